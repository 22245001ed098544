// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportedGame.h"

#include <optional>

// PCSX2's .pnach files: the game in "gametitle=", its patches either
// loose under a comment (older files) or under [headings] (newer ones);
// patches before any comment or heading are a cheat of their own, first.

// The PlayStation 2 game and its cheats of a .pnach file's text, or nothing
// when it is not one.
std::optional<TImportedGame> ParsePnach(const QString& text);
