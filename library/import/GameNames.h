// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/Platform.h"

#include <QString>

// The names a collection gives its games and systems, and the library's.

// The game's name from a collection's file name: groups in parentheses and
// brackets, and the tags some names carry outside them ("Rev 1", "V1.1",
// "f1", a "PAL" or "NTSC"; "USA" after a title in capitals) dropped, a
// moved article put back in front, " - " made ": ", a "_" read as the
// character the file name could not hold, HTML entities and letters encoded
// twice mended. "Legend of Zelda, The - Ocarina of Time (USA) (Rev 1)" gives
// "The Legend of Zelda: Ocarina of Time".
QString GameTitleFromFileName(const QString& baseName);
// Equal for names that differ only in letter case, accents, punctuation,
// apostrophes and spacing ("Majora's Mask", "MAJORAS MASK"; "Doom64",
// "Doom 64").
QString GameMatchKey(const QString& title);
// Of two spellings of one game (equal GameMatchKey), the one to name it by:
// one that can be a file name, then mixed case over all capitals, then one
// with an apostrophe, then one with accents; `first` when neither is better.
QString BetterSpelling(const QString& first, const QString& second);
// The spelling of a game the list does not name: a title in capitals in
// the case of its words ("DARK RIFT" is "Dark Rift", "FINAL FANTASY VII"
// "Final Fantasy VII"), any other as it is.
QString UnlistedSpelling(const QString& title);
// The same game's name as a file name can hold it, for a listed spelling
// that cannot be one: "/" and "\" become "-", control characters spaces
// ("Clay Fighter 63 1/3" is stored as "Clay Fighter 63 1-3").
QString StorableSpelling(const QString& name);
// The name a game takes in the library: the list's spelling when the list
// has one (`listed`, empty when not), made storable when it cannot be a
// file name; else the best spelling met (BetterSpelling of all met), as
// UnlistedSpelling spells it.
QString LibraryGameName(const QString& listed, const QString& bestMet);
// The machine type a RetroArch system folder ("Sony - PlayStation") stands
// for, if any.
const TPlatform* PlatformOfSystemFolder(const QString& folderName);
// The machine type of the nearest folder above `path` (relative, '/'
// between folders) that is a system folder, if any.
const TPlatform* PlatformOfSystemPath(const QString& path);
// The machine type a folder named after one ("PC", "psx") stands for, if any.
const TPlatform* PlatformOfTypeFolder(const QString& folderName);
