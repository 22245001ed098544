#include "Settings.h"

#include <QStandardPaths>

std::unique_ptr<QSettings> UserSettings()
{
    // Asked anew each time, so the place follows XDG_CONFIG_HOME as it is now.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(folder + QStringLiteral("/vantrel/vantrel.conf"), QSettings::IniFormat);
}
