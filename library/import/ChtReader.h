// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportedGame.h"

#include <functional>
#include <optional>

// RetroArch's .cht files: "cheats = N" and cheatK_desc, cheatK_code (codes
// joined by '+' or ';') or cheatK_address and cheatK_value, in any order.
// The game and its system come from the file's name and folders, not from
// its text.

// The cheats of a .cht file's text, given to `take` one at a time in their
// order, each made only once the one before it is done with, so that the
// cheats of a big file are never all held at once. False, and none given,
// when the text is not a .cht file.
bool ReadChtCheats(const QString& text, const std::function<void(const TCheatLines&)>& take);
// All of them at once, or nothing when it is not one.
std::optional<QList<TImportedCheat>> ParseCht(const QString& text);
