// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

namespace {

TPlatform Make(const char* caption, const char* listFile)
{
    const QString name = QString::fromLatin1(caption);
    return {name, QStringLiteral("Cheats\\") + name, QString::fromLatin1(listFile),
            QStringLiteral("Cheats/") + name + QLatin1Char('/')};
}

} // namespace

const std::array<TPlatform, PlatformCount>& Platforms()
{
    static const std::array<TPlatform, PlatformCount> table = {
        Make("PC", "pclist.txt"),    Make("N64", "N64list.txt"), Make("PSX2", "psx2list.txt"),
        Make("PSX", "psxlist.txt"), Make("DC", "DClist.txt"),   Make("GB", "GBList.txt"),
    };
    return table;
}
