// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/Platform.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Getting and adding cheats. Texts use CR LF line breaks throughout.

// False for a game name that would leave the machine type's folder or that
// holds a control character (a line break, a tab, a NUL).
bool IsSafeGameName(const QString& gameName);
// Throws, in words the user can act on, for a name that is not a safe one.
void CheckGameName(const QString& gameName);

// The game's cheat from the library, or nothing when the library lacks it
// (then it is to be downloaded). Throws EFOpenError naming the local cheat
// path when the file cannot be read, and as CheckGameName does.
std::optional<QString> ReadLocalCheat(const TPlatform& platform, const QString& gameName);
// The same as the file's bytes, for a text view to make its text of.
std::optional<QByteArray> ReadLocalCheatFile(const TPlatform& platform, const QString& gameName);

// A cheat file of the user's own: the name, four empty lines, the text, and
// a final CR LF.
QString ComposeCheatFile(const QString& gameName, const QString& cheatText);

// Writes the cheat file, then the list file with the name as its new last
// line, in the list's encoding (its line breaks become CR LF, every other
// byte is kept; a name already listed is listed again). A failure throws and
// leaves what was written before it: nothing when the list cannot be read
// or the name or text holds characters the files cannot store, the list
// unchanged when the cheat file cannot be created. `beforeWrite` is called
// with the cheat file's path on disk just before it is written.
void AddCheat(const TPlatform& platform, const QString& gameName, const QString& cheatText,
              const std::function<void(const QString&)>& beforeWrite = {});
