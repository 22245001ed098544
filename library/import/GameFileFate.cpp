// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/GameFileFate.h"

#include "import/CollectionRecord.h"

#include "library/Library.h"
#include "runtime/CaselessPaths.h"

TGameFileFate SeeGameFile(const TPlatform& platform, const QString& name, const QString& folder,
                          const QSet<QString>& fileNames, const TCollectionRecord& record)
{
    TGameFileFate seen;
    const QString fileName = name + QLatin1String(".vnt");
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
    const auto looked = LookAt(seen.File);
    if (!looked || looked->second != recorded->Digest) {
        seen.Fate = TFate::KeptChanged;
        return seen;
    }
    seen.Fate = TFate::Replace;
    seen.Seen = looked->first;
    seen.Digest = looked->second;
    return seen;
}
