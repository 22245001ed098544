#pragma once

#include "Platform.h"

#include <QString>

#include <optional>

// Getting and adding cheats. Texts use CR LF line breaks throughout.

// False for a game name that would leave the machine type's folder.
bool IsSafeGameName(const QString& gameName);

// The game's cheat from the library, or nothing when the library lacks it
// (then it is to be downloaded). Throws EFOpenError naming the local cheat
// path when the file cannot be read or the name is not a safe one.
std::optional<QString> ReadLocalCheat(const TPlatform& platform, const QString& gameName);

// A cheat file of the user's own: the name, four empty lines, the text, and
// a final CR LF.
QString ComposeCheatFile(const QString& gameName, const QString& cheatText);

// The list text with the name as its new last line.
QString ExtendList(const QString& listText, const QString& gameName);

// Writes the cheat file, then the extended list file. A failure throws and
// leaves what was written before it: nothing when the list cannot be read,
// the list unchanged when the cheat file cannot be created.
void AddCheat(const TPlatform& platform, const QString& gameName, const QString& cheatText);
