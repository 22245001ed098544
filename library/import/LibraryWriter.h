// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportSummary.h"
#include "import/Prepare.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// The library in the working directory, as the import adds to it.
// Entries go in with Add in the order they came; WriteGames writes each
// game's file once, and Finish puts what was done on record and in the lists.
class TImporter {
public:
    TImporter(TImportSummary& summary, const QString& origin);
    ~TImporter();
    TImporter(const TImporter&) = delete;
    TImporter& operator=(const TImporter&) = delete;

    // Gathers the entry's game; its file is written by WriteGames.
    void Add(TPrepared prepared);
    // Writes the file of each game gathered. The files are composed and
    // written on every core, as their digests cost more than the writing;
    // what became of them is counted, recorded and listed here, in the
    // order the games came. A file that could not be written is neither,
    // and is named in the summary's Failed.
    void WriteGames();
    // What the import did, put on record and in the lists; `values` go in
    // the record too. A record that cannot be written is named in Failed.
    void Finish(const QMap<QString, QString>& values);
    // The cheat file of each game WriteGames wrote or kept, as a path of
    // the library.
    QStringList GameFiles() const;

private:
    class TLibrary;
    std::unique_ptr<TLibrary> FLibrary;
};
