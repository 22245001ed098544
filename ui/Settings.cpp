// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include "Library.h"

#include <QStandardPaths>

std::unique_ptr<QSettings> UserSettings()
{
    // Asked anew each time, so the place follows XDG_CONFIG_HOME as it is now.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(folder + QStringLiteral("/vantrel/vantrel.conf"), QSettings::IniFormat);
}

namespace {

const QString kServerAddress = QStringLiteral("Server/Address");
bool gServerForThisRun = false;

} // namespace

void UseServerSetting()
{
    if (gServerForThisRun)
        return;
    const QString saved = UserSettings()->value(kServerAddress).toString();
    SetServerAddress(CanonicalServerAddress(saved).value_or(QString()));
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
