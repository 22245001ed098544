// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/TextLines.h"

#include "library/Platform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The library lives in the working directory: the folder "Cheats" with one
// folder per machine type, and the list files beside it.

// Creates the folders when "Cheats" is missing, stopping at the first
// failure (EInOutError); an existing "Cheats" is left as it is.
void PrepareLibrary();

// Removes what an interrupted write of the program's left beside the list
// files, in "Cheats" and in the machine types' folders; touches nothing
// else. With `changedBefore` (seconds since the epoch), only what a process
// that is gone wrote, or what was last changed before then (see
// RemoveStrayTemporaries).
void RemoveStrayFiles(qint64 changedBefore = -1);

// The machine type's list file, in file order, in one block of text for
// lists of any length. Throws EFOpenError.
TTextLines ReadListLines(const TPlatform& platform);
// Update Game Lists' merge of the server's list into the machine type's
// (see lists/ServerList.h), with the names a game may have.
int MergeServerList(const TPlatform& platform, const QByteArray& serverList);

// "Cheats\<type>\<name>.vnt"; the name is used unchanged.
QString LocalCheatPath(const TPlatform& platform, const QString& gameName);

// "<server>/Cheats/<type>/<name>.vnt", the name as its Windows-1252
// bytes with each one that a path segment cannot hold as it is written %XX,
// so that a server decodes it back to exactly those bytes.
QString DownloadAddress(const TPlatform& platform, const QString& gameName);
