// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpellingsMet.h"

#include "import/GameNames.h"
#include "import/ImportSummary.h"

#include "library/Cheats.h"
#include "runtime/Ansi.h"

#include <QFile>

#include <climits>

QString GameNameProblem(const QString& name, QStringList& characters)
{
    characters.clear();
    if (!IsSafeGameName(name))
        return ImportSkip::UnsafeName;
    // The entry's fault, not the import's: the file system would refuse the
    // file and end the import with a message as long as the name.
    if (QFile::encodeName(name + QLatin1String(".vnt")).size() > NAME_MAX)
        return ImportSkip::NameTooLong;
    characters = UnstorableCharacters(name);
    return characters.isEmpty() ? QString() : ImportSkip::Unstorable;
}

bool TSpellingsMet::Meet(const QString& listed, const QString& title, const QString& path, int cheatCount)
{
    TRefused refused{path, {}, {}, cheatCount};
    refused.Reason = GameNameProblem(LibraryGameName(listed, title), refused.Characters);
    if (!refused.Reason.isEmpty()) {
        FRefused.append(refused);
        return false;
    }
    const bool first = FBest.isEmpty();
    FBest = first ? title : BetterSpelling(FBest, title);
    return first;
}

QString TSpellingsMet::Name(const QString& listed) const
{
    return FBest.isEmpty() ? QString() : LibraryGameName(listed, FBest);
}
