// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportedGame.h"
#include "import/Source.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a worker thread makes of one entry, away from the library: the game
// and its cheat text in the code page, ready to be written.
struct TPrepared {
    qsizetype InputSize = 0;
    QString Skip;
    std::optional<TImportedGame> Game; // its cheats dropped once in BlockBytes
    int CheatCount = 0;
    QStringList Unstorable; // the characters of the cheats left out
    int UnstorableCheats = 0;
    QByteArray BlockBytes; // the game's one block, as ComposeVariants takes it
};

// One variant's part of a game's cheat file, as Prepare made it.
struct TVariantBlock {
    QString Variant; // its heading (TImportedGame::Variant)
    QByteArray Bytes; // TPrepared::BlockBytes
};

// The cheat file of a game with these variants, after its name and the
// empty lines below it: the variants a player most likely has first
// (VariantBefore), under a list of them when there are several, each block
// set off from the next by an empty line; no line break at the end.
QByteArray ComposeVariants(QList<TVariantBlock> blocks);

// Reads one entry with the reader its name calls for; safe on any thread.
TPrepared Prepare(const TEntry& entry, const QByteArray& bytes, const QString& skip);
