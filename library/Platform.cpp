// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/Platform.h"

namespace {

// Holds the fixed table of machine types and looks entries up in it. Each row is built from one
// caption, from which both the library folder, with a backslash, and the server folder, with
// slashes and one at the end, are derived. Lookups hand out pointers into that table, so its rows
// can be compared by address.
TPlatform Make(const char* caption, const char* listFile, int creationRank, const QStringList& collectionFolders)
{
    const QString name = QString::fromLatin1(caption);
    return {name,
            QStringLiteral("Cheats\\") + name,
            QString::fromLatin1(listFile),
            QStringLiteral("Cheats/") + name + QLatin1Char('/'),
            creationRank,
            collectionFolders};
}

} // namespace

const std::array<TPlatform, PlatformCount>& Platforms()
{
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid.
    static const std::array<TPlatform, PlatformCount> table = {
        // The library folders have always been made in the order PC, PSX,
        // PSX2, N64, DC, GB, which decides what exists after a failure
        // part-way.
        Make("PC", "pclist.txt", 0, {"DOS"}),
        Make("N64", "N64list.txt", 3, {"Nintendo - Nintendo 64"}),
        Make("PSX2", "psx2list.txt", 2, {"Sony - PlayStation 2"}),
        Make("PSX", "psxlist.txt", 1, {"Sony - PlayStation"}),
        Make("DC", "DClist.txt", 4, {"Sega - Dreamcast"}),
        Make("GB", "GBList.txt", 5, {"Nintendo - Game Boy", "Nintendo - Game Boy Color"}),
    };
    return table;
}

const TPlatform* PlatformByCaption(const QString& caption)
{
    for (const TPlatform& platform : Platforms()) {
        if (platform.Caption == caption)
            return &platform;
    }
    return nullptr;
}

QString PlatformCaptionList(const QString& lastSeparator)
{
    QString text;
    for (int i = 0; i < PlatformCount; ++i) {
        // The last separator brings its own spaces: with " and " the sixth caption gives "DC and
        // GB".
        if (i > 0)
            text += i == PlatformCount - 1 ? lastSeparator : QStringLiteral(", ");
        text += Platforms()[i].Caption;
    }
    return text;
}
