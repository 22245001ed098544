// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <array>

// One machine type. The selector caption doubles as the folder name in the
// library and on the server.
struct TPlatform {
    QString Caption;
    QString LibraryFolder; // "Cheats\PC"
    QString ListFile;      // "pclist.txt", beside the library, not in it
    QString ServerFolder;  // "Cheats/PC/"
    int CreationRank;      // when its library folder is made, among the six
    // RetroArch's names of the systems whose cheat folders import into it
    // ("Sony - PlayStation"), matched without regard to letter case.
    QStringList CollectionFolders;
};

constexpr int PlatformCount = 6;

// The one table of machine types, in selector order: PC, N64, PSX2, PSX, DC,
// GB. Everything else that needs their names reads them from here.
const std::array<TPlatform, PlatformCount>& Platforms();

// The machine type of that caption, letter case counting; nullptr if none.
const TPlatform* PlatformByCaption(const QString& caption);

// "PC, N64, PSX2, PSX, DC and GB", for texts that name them all.
QString PlatformCaptionList(const QString& lastSeparator);
