// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

// One machine type. The selector caption doubles as the folder name in the
// library and on the server.
struct TPlatform {
    QString Caption;
    QString LibraryFolder; // "Cheats\PC"
    QString ListFile;      // "pclist.txt", beside the library, not in it
    QString ServerFolder;  // "Cheats/PC/"
};

constexpr int PlatformCount = 6;

// In selector order: PC, N64, PSX2, PSX, DC, GB.
const std::array<TPlatform, PlatformCount>& Platforms();
