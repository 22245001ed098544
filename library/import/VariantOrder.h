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
