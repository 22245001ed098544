// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The order of one game's variants in its cheat file: those a player most
// likely has first. By region, USA (or the world) before Europe before Japan
// before the rest; within a region the plain release before a revision
// ("Rev 1", "v1.1"), a beta or prototype, a demo, a debug build; then by
// name. Variants are the collection's file names, "Legend of Zelda, The -
// Ocarina of Time (Europe) (En,Fr,De) (Rev 1) (GameShark)", or a PCSX2 game
// title with its serial ("[SLES-50001]").
bool VariantBefore(const QString& first, const QString& second);

// A variant's region and release, which VariantBefore compares first: read
// once for a variant that is compared with many.
struct TVariantRank {
    int Region = 0;
    int Release = 0;
    friend bool operator==(const TVariantRank&, const TVariantRank&) = default;
};
TVariantRank VariantRank(const QString& variant);
// VariantBefore of two variants whose ranks are known.
bool RankedVariantBefore(const QString& first, TVariantRank firstRank, const QString& second, TVariantRank secondRank);
