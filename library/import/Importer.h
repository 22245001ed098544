// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportSummary.h"

#include <QMap>
#include <QString>

#include <functional>

// Turning the cheat collections of emulators into the library: RetroArch's
// .cht files in folders named after systems, PCSX2's .pnach files, and .txt
// files in folders named after a machine type, from a folder or a zip
// archive, at any depth.

// Called after each file with the count done and the total; returns false
// to stop the import there.
using TImportProgress = std::function<bool(int done, int total)>;

struct TImportOptions {
    // Where the collection came from, as the record keeps it for each file
    // written (an address, a name); empty: the source's own name
    // ("cheats.zip").
    QString Origin;
    // Stored in the record once the import has gone through to its end (not
    // when it is stopped or fails), for the caller to read back with
    // CollectionValues: an ETag, a date. An empty value removes its key.
    // Keys hold no '=', tab or line break.
    QMap<QString, QString> Values;
    // Called once the source has been opened and found whole, before
    // anything is read or written: a source refused leaves the folder as
    // it was (the library's folders, made here, included).
    std::function<void()> BeforeReading = nullptr;
};

// Imports every cheat file found in `source` (a folder or a .zip) into the
// library in the working directory. A fault of the whole source (missing,
// not an archive, damaged, over the bounds of one import) throws Exception
// before anything is written; a fault of one file skips it and is counted,
// and a cheat file that cannot be written (a full disk) is named in the
// summary's Failed while the others are written and listed.
//
// Each game's cheat file is written once, with all its variants, after the
// whole source has been read (or where a stop ends the reading), so that a
// kill at any moment leaves it whole or absent. A game whose file is there
// already gets the collection's version only where an import wrote that
// file and nobody has changed it since (see CollectionRecord.h); any other
// file is the user's and is kept byte for byte. Nothing is ever removed.
// The zip archive imported last, again into a library that nobody has
// changed since, is known without unpacking it (see UnchangedImport.h): the
// summary then counts every game as current and names no skipped file.
TImportSummary ImportCheats(const QString& source, const TImportProgress& progress = {},
                            const TImportOptions& options = {});

// The values stored with the imports into the working directory's library
// (TImportOptions::Values), or none.
QMap<QString, QString> CollectionValues();
