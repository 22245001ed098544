// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Paths are given the way the program spells them ("Cheats\PC\Doom.vnt"),
// relative to the working directory, with either separator. Names match
// without regard to letter case, as on Windows: each component is the exact
// name when it exists, else the one entry of its folder that differs only in
// case, else the name as given (for something about to be created).
QString NativePath(const QString& path);

// Whether the names of the folders looked up are kept up to date through the
// kernel's change notifications (the default) or only as long as a folder's
// times stay the same, as on file systems without notifications.
void UseFolderNotifications(bool use);

// True for a regular file, not for a folder.
bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);

// Throws EInOutError with the Windows code of the failure.
void CreateDir(const QString& path);
