#pragma once

#include "Platform.h"

#include <QString>
#include <QStringList>

// The library lives in the working directory: the folder "Cheats" with one
// folder per machine type, and the list files beside it.

// Creates the folders when "Cheats" is missing, stopping at the first
// failure (EInOutError); an existing "Cheats" is left as it is.
void PrepareLibrary();

// The machine type's list file, in file order. Throws EFOpenError.
QStringList ReadList(const TPlatform& platform);

// "Cheats\<type>\<name>.vnt"; the name is used unchanged.
QString LocalCheatPath(const TPlatform& platform, const QString& gameName);

// "http://<host>/Cheats/<type>/<name>.vnt". The name is not escaped here; the
// Internet layer encodes what a URL path cannot hold.
QString DownloadAddress(const TPlatform& platform, const QString& gameName);

// The cheat server's host name, fixed when the program is built.
QString CheatHost();
