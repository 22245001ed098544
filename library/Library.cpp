// SPDX-License-Identifier: GPL-3.0-or-later
#include "Library.h"

#include "Ansi.h"
#include "Cheats.h"
#include "FileSystem.h"
#include "lists/ListFile.h"
#include "lists/ServerList.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstring>

namespace {

// The texts of this file that people read, for translation.
struct TLibraryTexts {
    Q_DECLARE_TR_FUNCTIONS(TLibraryTexts)
};

const QString kRoot = QStringLiteral("Cheats");
const QString kCheatExtension = QStringLiteral(".vnt");

// What a path segment may hold as it is: letters, digits, "-._~", the
// sub-delimiters and ":@". Everything else, "%", "?" and "#" above all,
// travels as %XX of its Windows-1252 byte.
QString EscapePathSegment(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const unsigned char c : StringToAnsi(text)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                        || (c != 0 && std::strchr("-._~!$&'()*+,;=:@", c) != nullptr);
        if (plain) {
            out.append(QLatin1Char(char(c)));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    return out;
}

} // namespace

void PrepareLibrary()
{
    if (DirectoryExists(kRoot))
        return;
    CreateDir(kRoot);
    std::array<const TPlatform*, PlatformCount> order;
    for (int i = 0; i < PlatformCount; ++i)
        order[Platforms()[i].CreationRank] = &Platforms()[i];
    for (const TPlatform* platform : order)
        CreateDir(platform->LibraryFolder);
}

void RemoveStrayFiles(qint64 changedBefore)
{
    RemoveStrayTemporaries(QStringLiteral("."), changedBefore);
    for (const TPlatform& platform : Platforms())
        RemoveStrayTemporaries(NativePath(platform.LibraryFolder), changedBefore); // a missing folder has nothing to remove
}

TTextLines ReadListLines(const TPlatform& platform)
{
    return TextLines(ReadFileBytes(platform.ListFile));
}

int MergeServerList(const TPlatform& platform, const QByteArray& serverList)
{
    return MergeServerList(platform.ListFile, serverList, IsSafeGameName);
}

QString LocalCheatPath(const TPlatform& platform, const QString& gameName)
{
    return platform.LibraryFolder + QLatin1Char('\\') + gameName + kCheatExtension;
}

QString DownloadAddress(const TPlatform& platform, const QString& gameName)
{
    return ServerAddress() + QLatin1Char('/') + platform.ServerFolder + EscapePathSegment(gameName) + kCheatExtension;
}

QString CheatHost()
{
    return QStringLiteral(VANTREL_CHEAT_HOST);
}

namespace {

QString& ChosenServer()
{
    static QString chosen;
    return chosen;
}

} // namespace

QString DefaultServerAddress()
{
    return QStringLiteral("http://") + CheatHost();
}

QString ServerAddress()
{
    return ChosenServer().isEmpty() ? DefaultServerAddress() : ChosenServer();
}

void SetServerAddress(const QString& address)
{
    ChosenServer() = address;
}

std::optional<QString> CanonicalServerAddress(const QString& text, QString* problem)
{
    const auto refuse = [problem](const QString& why) -> std::optional<QString> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')) || trimmed.contains(QLatin1Char('\t')))
        return refuse(trimmed.isEmpty() ? TLibraryTexts::tr("The cheat server's address is empty.")
                                        : TLibraryTexts::tr("The cheat server's address cannot hold spaces."));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return refuse(TLibraryTexts::tr("The cheat server's address must start with http:// or https://."));
    if (url.host().isEmpty())
        return refuse(TLibraryTexts::tr("The cheat server's address must name a host."));
    if (!url.userInfo().isEmpty())
        return refuse(TLibraryTexts::tr("The cheat server's address cannot hold a user name or password."));
    if (url.hasQuery() || url.hasFragment())
        return refuse(TLibraryTexts::tr("The cheat server's address cannot hold \"?\" or \"#\"."));
    QString address = url.toString(QUrl::FullyEncoded);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}
