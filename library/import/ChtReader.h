// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportedGame.h"

#include <optional>

// RetroArch's .cht files: "cheats = N" and cheatK_desc, cheatK_code (codes
// joined by '+' or ';') or cheatK_address and cheatK_value, in any order.
// The game and its system come from the file's name and folders, not from
// its text.

// The cheats of a .cht file's text, or nothing when it is not one.
std::optional<QList<TImportedCheat>> ParseCht(const QString& text);
