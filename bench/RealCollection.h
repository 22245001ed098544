// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A generated cheat collection in the shape of RetroArch's: a folder per
// system, one .cht file per variant of a game ("Title (USA)", "Title
// (Europe) (Action Replay)", "Title (USA) (Rev 1)"), most games in one to
// three files and some in fifteen, files of 1 KB to 2.4 MB (most a few KB,
// a few big ones), and folders of systems the program does not take, which
// an import skips. The same every time.
struct TRealCollection {
    int Files = 0;      // in the systems the program takes
    int Games = 0;      // the games those files hold
    int OtherFiles = 0; // in the systems it does not take
    qint64 Bytes = 0;   // of every file
    qint64 Largest = 0;
};

// Writes the collection into the zip `zipFile` (deflated, as RetroArch's
// is) and the same files under `folder`.
TRealCollection MakeRealCollection(const QString& zipFile, const QString& folder);

// A collection of one game in one file, as the smallest import there is.
void MakeOneGameCollection(const QString& zipFile);
