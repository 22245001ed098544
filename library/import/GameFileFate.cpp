// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/GameFileFate.h"

#include "import/CollectionRecord.h"

#include "library/Library.h"
#include "runtime/CaselessPaths.h"

// Settles a game file's fate in two steps: SeeGameFile goes by the listed names and the record
// without reading the file, then LookAgain reads those left Recorded and compares digests.
TGameFileFate SeeGameFile(const TPlatform& platform, const QString& name, const QString& folder,
                          const QSet<QString>& fileNames, const TCollectionRecord& record)
{
    TGameFileFate seen;
    const QString fileName = name + QLatin1String(".vnt");
    // Folded like the listed names: a "DOOM.vnt" in the folder keeps "Doom.vnt" from counting as
    // New.
    if (!fileNames.contains(fileName.toCaseFolded())) {
        seen.File = folder + QLatin1Char('/') + fileName;
        return seen;
    }
    const TCollectionRecord::TFile* recorded = record.Find(platform, fileName);
    if (!recorded) {
        seen.Fate = TFate::Kept;
        return seen;
    }
    seen.File = NativePath(LocalCheatPath(platform, name));
    seen.Fate = TFate::Recorded;
    seen.Digest = recorded->Digest;
    return seen;
}

TGameFileFate LookAgain(const TGameFileFate& seen)
{
    if (seen.Fate != TFate::Recorded)
        return seen;
    TGameFileFate looked = seen;
    const auto file = LookAt(seen.File);
    // An unreadable file counts as changed, so doubt keeps the file instead of replacing it.
    if (!file || file->second != seen.Digest) {
        looked.Fate = TFate::KeptChanged;
        return looked;
    }
    looked.Fate = TFate::Replace;
    looked.Seen = file->first;
    looked.Digest = file->second;
    return looked;
}
