// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform.h"

#include <QString>

// The names a collection gives its games and systems, and the library's.

// The game's name from a collection's file name: groups in parentheses and
// brackets and version words dropped, a moved article put back in front,
// " - " made ": ". "Legend of Zelda, The - Ocarina of Time (USA)" gives
// "The Legend of Zelda: Ocarina of Time".
QString GameTitleFromFileName(const QString& baseName);
// Equal for names that differ only in letter case, punctuation and spacing.
QString GameMatchKey(const QString& title);
// The machine type a RetroArch system folder ("Sony - PlayStation") stands
// for, if any.
const TPlatform* PlatformOfSystemFolder(const QString& folderName);
// The machine type a folder named after one ("PC", "psx") stands for, if any.
const TPlatform* PlatformOfTypeFolder(const QString& folderName);
