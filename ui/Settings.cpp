// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Settings.h"

#include "library/Library.h"
#include "library/PrintableText.h"
#include "server/ServerAddress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>
#include <utility>

namespace {

// The texts of this file that people read, for translation.
struct TSettingsTexts {
    Q_DECLARE_TR_FUNCTIONS(TSettingsTexts)
};

// The settings of years take a few kilobytes.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

QString SettingsFile()
{
    // Asked anew each time, so the place follows XDG_CONFIG_HOME as it is now.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QStringLiteral("/vantrel/vantrel.conf");
}

} // namespace

std::optional<QString> RefusedSettingsFile()
{
    const QFileInfo file(SettingsFile());
    // A missing file is not refused, and one of exactly 1048576 bytes is still read; one byte more
    // is too many.
    if (!file.isFile() || file.size() <= kMaxSettingsBytes)
        return std::nullopt;
    return TSettingsTexts::tr("The settings file %1 is not used: at %2 MB it holds far more than settings take. "
                              "Vantrel uses its defaults and leaves the file as it is.")
        .arg(file.filePath())
        .arg(file.size() / (1000 * 1000));
}

// Each call builds a new QSettings that the caller owns. Its changes are written at the latest
// when it is destroyed, so a setter that uses it as a temporary has saved by the end of the
// statement.
std::unique_ptr<QSettings> UserSettings()
{
    const QString file = SettingsFile();
    if (const std::optional<QString> refused = RefusedSettingsFile()) {
        static bool said = false;
        // The exchange returns the old value, so only the first call prints, however often the
        // settings are opened.
        if (!std::exchange(said, true))
            std::fprintf(stderr, "vantrel: %s\n", qPrintable(*refused));
        // Settings below the file itself, where nothing can be: they read as
        // none, and a write fails without touching anything.
        return std::make_unique<QSettings>(file + QStringLiteral("/unused.conf"), QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

namespace {

const QString kServerAddress = QStringLiteral("Server/Address");
const QString kCollectionAddress = QStringLiteral("Collection/Address");
const QString kCollectionDownloaded = QStringLiteral("Collection/Downloaded");
bool gServerForThisRun = false;

} // namespace

void UseServerSetting()
{
    // An address given for this run outranks the saved one, which is then not even read.
    if (gServerForThisRun)
        return;
    const QString saved = UserSettings()->value(kServerAddress).toString();
    QString problem;
    const std::optional<QString> address = saved.isEmpty() ? std::nullopt : CanonicalServerAddress(saved, &problem);
    // A hand-edited file is never used as it is: what is not an address
    // gives way to the built-in server, and the user is told why.
    if (!saved.isEmpty() && !address)
        std::fprintf(stderr, "%s\n",
                     qPrintable(TSettingsTexts::tr("vantrel: the saved cheat server %1 is not used: %2 Using %3.")
                                    .arg(PrintableText(saved), problem, DefaultServerAddress())));
    // No saved address and a refused one both arrive here as an empty string.
    SetServerAddress(address.value_or(QString()));
}

// The flag is set before the address and is not cleared again, so a later UseServerSetting leaves
// this address alone. SaveServerSetting ignores the flag and still replaces it.
void UseServerForThisRun(const QString& address)
{
    gServerForThisRun = true;
    SetServerAddress(address);
}

void SaveServerSetting(const QString& address)
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    // The default is stored as a missing key, so a later change of the built-in server reaches
    // users who never chose another.
    if (address == DefaultServerAddress())
        settings->remove(kServerAddress);
    else
        settings->setValue(kServerAddress, address);
    SetServerAddress(address);
}

QString DefaultCollectionAddress()
{
    return QStringLiteral("https://buildbot.libretro.com/assets/frontend/cheats.zip");
}

// A missing key reads as an empty string, which CanonicalCollectionAddress refuses, so the default
// covers that case as well as a bad address.
QString CollectionAddress()
{
    const QString saved = UserSettings()->value(kCollectionAddress).toString();
    // A hand-edited file that holds no address gives way to the default.
    return CanonicalCollectionAddress(saved).value_or(DefaultCollectionAddress());
}

void SaveCollectionAddress(const QString& address)
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    // This is an exact comparison and the text is stored unchecked, so pass the canonical form:
    // the default typed with a capital in its scheme would otherwise be saved as a choice of its
    // own.
    if (address == DefaultCollectionAddress())
        settings->remove(kCollectionAddress);
    else
        settings->setValue(kCollectionAddress, address);
}

// The checks run in order and the first that fails sets the reason; on success `problem` is left
// untouched.
std::optional<QString> CanonicalCollectionAddress(const QString& text, QString* problem)
{
    const auto refuse = [problem](const QString& why) -> std::optional<QString> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const QString address = text.trimmed();
    if (address.isEmpty())
        return refuse(TSettingsTexts::tr("The cheat collection's address is empty."));
    // \p{Cf} adds invisible format characters, such as the zero-width space, which \s does not
    // match.
    static const QRegularExpression unwritable(QStringLiteral("[\\s\\x00-\\x1f\\x7f\\p{Cf}]"));
    if (address.contains(unwritable))
        return refuse(TSettingsTexts::tr("The cheat collection's address cannot hold spaces or control characters."));
    // Without "://" section() returns the whole text, so a bare "https" would pass as a scheme;
    // hence the separate contains() test below.
    const QString scheme = address.section(QLatin1String("://"), 0, 0).toLower();
    if (!address.contains(QLatin1String("://"))
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return refuse(TSettingsTexts::tr("The cheat collection's address must start with http:// or https://."));
    // Matches a "%" not followed by two hexadecimal digits, such as "%2G" or one at the very end.
    static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    const QUrl url(address, QUrl::StrictMode);
    if (address.contains(badEscape) || !url.isValid() || url.host().isEmpty())
        return refuse(TSettingsTexts::tr("The cheat collection's address is not a valid address."));
    if (!url.userInfo().isEmpty())
        return refuse(TSettingsTexts::tr("The cheat collection's address cannot hold a user name or password."));
    // QUrl reads a port it cannot hold as none at all.
    const QString authority = address.section(QLatin1Char('/'), 2, 2);
    // Only a colon with no "]" after it introduces a port: "[::1]" has none, "[::1]:80" has one.
    // "host:" counts as well, and is refused below because port() is then -1.
    const bool portGiven = authority.contains(QRegularExpression(QStringLiteral(":[^\\]]*$")));
    if (portGiven && (url.port() < 1 || url.port() > 65535))
        return refuse(TSettingsTexts::tr("The cheat collection's port must be a number from 1 to 65535."));
    if (url.hasQuery() || url.hasFragment())
        return refuse(TSettingsTexts::tr("The cheat collection's address cannot hold \"?\" or \"#\"."));
    if (url.path().isEmpty() || url.path().endsWith(QLatin1Char('/')))
        return refuse(
            TSettingsTexts::tr("The cheat collection's address must name a file (https://host/folder/cheats.zip)."));
    return url.toString(QUrl::FullyEncoded);
}

bool CollectionDownloaded()
{
    return UserSettings()->value(kCollectionDownloaded, false).toBool();
}

void SetCollectionDownloaded()
{
    UserSettings()->setValue(kCollectionDownloaded, true);
}

namespace {

// Each game as "<machine type>:<name>": no caption holds a colon.
const QString kRecentGames = QStringLiteral("Recent/Games");

} // namespace

QList<std::pair<QString, QString>> RecentGames()
{
    QList<std::pair<QString, QString>> games;
    for (const QString& entry : UserSettings()->value(kRecentGames).toStringList()) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        // The first colon splits the entry, so a name may hold more of them. Both parts must be
        // non-empty: "A:B" has its colon at 1 and passes as 2 < 3, while "A:" fails as 2 < 2.
        // Entries that fail are skipped.
        if (colon > 0 && colon + 1 < entry.size())
            games.append({entry.left(colon), entry.mid(colon + 1)});
    }
    return games;
}

void SaveRecentGames(const QList<std::pair<QString, QString>>& games)
{
    QStringList entries;
    for (const auto& [caption, name] : games)
        entries.append(caption + QLatin1Char(':') + name);
    const std::unique_ptr<QSettings> settings = UserSettings();
    // An empty list removes the key, which RecentGames reads back as no games.
    if (entries.isEmpty())
        settings->remove(kRecentGames);
    else
        settings->setValue(kRecentGames, entries);
}
