// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/Platform.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the readers make of another program's cheat file, before the
// library's rules are applied to it.

// One cheat: its description and its codes, one per line.
struct TImportedCheat {
    QString Description;
    QStringList Codes;
};

// What one collection file holds for one game.
struct TImportedGame {
    const TPlatform* Platform = nullptr;
    QString Title;   // the game as the library names it ("The Lion King")
    QString Variant; // what the file names: region, device ("Lion King, The (USA) (GameShark)")
    QList<TImportedCheat> Cheats;
};
