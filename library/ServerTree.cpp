// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerTree.h"

#include "Ansi.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "Cheats.h"
#include "Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts of this file that people read, for translation.
struct TServerTreeTexts {
    Q_DECLARE_TR_FUNCTIONS(TServerTreeTexts)
};

} // namespace

int MergeServerList(const TPlatform& platform, const QByteArray& serverList)
{
    if (serverList.contains('\0'))
        throw Exception(TServerTreeTexts::tr("it is not a text file"));
    if (serverList.trimmed().startsWith('<'))
        throw Exception(TServerTreeTexts::tr("the server sent a web page, not a list"));
    const TListLock lock(platform.ListFile);
    const QByteArray own = ReadFileBytes(platform.ListFile);
    if (const std::optional<QString> problem = ListCannotBeExtended(own))
        throw Exception(TServerTreeTexts::tr("the list file %1 cannot take new games: %2").arg(platform.ListFile, *problem));
    QSet<QString> known;
    for (const QString& entry : SplitTextLines(own))
        known.insert(entry.toCaseFolded());
    QStringList added;
    for (const QString& line : SplitTextLines(serverList)) {
        const QString name = line.trimmed();
        if (name.isEmpty() || known.contains(name.toCaseFolded()))
            continue;
        if (!IsSafeGameName(name))
            throw Exception(TServerTreeTexts::tr("it holds the name \"%1\", which cannot be a game's").arg(QString(name).replace(QLatin1Char('\t'), QLatin1Char(' '))));
        known.insert(name.toCaseFolded());
        added.append(name);
    }
    if (added.isEmpty())
        return 0;
    // Stored in the list's own encoding; an ANSI list cannot hold every name.
    if (DetectEncoding(own) == TTextEncoding::Ansi) {
        const QStringList unstorable = UnstorableCharacters(added.join(QLatin1Char(' ')));
        if (!unstorable.isEmpty())
            throw Exception(TServerTreeTexts::tr("it holds characters the list cannot store: %1").arg(unstorable.join(QLatin1Char(' '))));
    }
    WriteFileBytes(platform.ListFile, AppendTextLine(own, added.join(QStringLiteral("\r\n"))));
    return int(added.size());
}
