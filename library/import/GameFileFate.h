// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/FileIdentity.h"

#include "library/Platform.h"

#include <QByteArray>
#include <QSet>
#include <QString>

class TCollectionRecord;

// What an import does with a game's cheat file, decided when it looks at
// the file by the game's name.
enum class TFate {
    New,         // there is none: written
    Recorded,    // an import wrote it: Replace or KeptChanged, once LookAgain has read it
    Replace,     // an import wrote it, nobody changed it: the collection's version goes in
    Kept,        // the user's own, or from the cheat server: kept as it is
    KeptChanged, // an import wrote it and the user changed it since: kept as it is
    Unnamed,     // no spelling of the game can name a file: skipped
};

struct TGameFileFate {
    TFate Fate = TFate::New;
    QString File;      // on disk, for New and Replace
    TSeenFile Seen;    // Replace: the file, as the import looked at it,
    QByteArray Digest; // and its digest; Recorded: the record's
};

// The fate of the file of `name` in the machine type's folder `folder`
// (native), whose file names were `fileNames` (case-folded) when the import
// listed it: a file that appeared since is met when it is written, and kept.
// A recorded file is not read here, but left Recorded for LookAgain.
TGameFileFate SeeGameFile(const TPlatform& platform, const QString& name, const QString& folder,
                          const QSet<QString>& fileNames, const TCollectionRecord& record);

// A Recorded file read, on any thread: Replace if its bytes are still the
// ones the record has, KeptChanged if anybody changed it or made it
// unreadable since. Any other fate comes back as it is.
TGameFileFate LookAgain(const TGameFileFate& seen);
