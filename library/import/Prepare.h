// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportedGame.h"
#include "import/Source.h"
#include "import/VariantOrder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a worker thread makes of one entry, away from the library: the game
// and its cheat text in the code page, ready to be written.
struct TPrepared {
    QString Path; // the entry's, in its source
    QString Skip;
    std::optional<TImportedGame> Game; // its cheats dropped once in BlockBytes
    TVariantRank Rank;                 // the game's variant's
    int CheatCount = 0;
    QStringList Unstorable; // the characters of the cheats left out
    int UnstorableCheats = 0;
    QByteArray BlockBytes; // the variant's block, as TGatheredBlocks takes it
};

// Reads one entry with the reader its name calls for, and a folder's file
// (TEntry::File) first; safe on any thread.
TPrepared Prepare(const TEntry& entry, const QByteArray& bytes, const QString& skip);
