// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include "Library.h"
#include "PrintableText.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

std::unique_ptr<QSettings> UserSettings()
{
    // Asked anew each time, so the place follows XDG_CONFIG_HOME as it is now.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(folder + QStringLiteral("/vantrel/vantrel.conf"), QSettings::IniFormat);
}

namespace {

// The texts of this file that people read, for translation.
struct TSettingsTexts {
    Q_DECLARE_TR_FUNCTIONS(TSettingsTexts)
};

const QString kServerAddress = QStringLiteral("Server/Address");
bool gServerForThisRun = false;

} // namespace

void UseServerSetting()
{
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
    SetServerAddress(address.value_or(QString()));
}

void UseServerForThisRun(const QString& address)
{
    gServerForThisRun = true;
    SetServerAddress(address);
}

void SaveServerSetting(const QString& address)
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    if (address == DefaultServerAddress())
        settings->remove(kServerAddress);
    else
        settings->setValue(kServerAddress, address);
    SetServerAddress(address);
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
    if (entries.isEmpty())
        settings->remove(kRecentGames);
    else
        settings->setValue(kRecentGames, entries);
}
