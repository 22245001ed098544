// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A cheat file as an import of a .cht collection writes it: the game's name
// and four empty lines, the contents list of its variants, then each
// variant under its heading, its cheats a description line and short code
// lines, an empty line between cheats and between variants. The biggest
// game of a real collection has thousands of cheats in such a file.

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>

// About `lines` lines in about `bytes` bytes: the descriptions grow or
// shrink as the text goes, so that the file ends near both. Always the same
// text for the same arguments.
inline QByteArray ImportedCheat(const QByteArray& name, qsizetype lines, qsizetype bytes)
{
    // clang-format off
    static const char* const words[] = {
        "Infinite", "Health", "Lives", "Ammo", "Max", "Money", "Have", "All", "Items", "Stars", "Keys", "Level",
        "Select", "Moon", "Jump", "Time", "Stop", "Timer", "Always", "Rank", "Power", "Weapon", "Enable", "Code",
        "Debug", "Menu", "P1", "P2", "Coins", "Gold", "Invincible", "Cap", "Speed", "Mode",
    };
    // clang-format on
    constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));
    const char* const variants[] = {"(USA)", "(Europe)", "(Japan)", "(USA) (Rev 1)"};
    constexpr int variantCount = int(sizeof(variants) / sizeof(variants[0]));
    QRandomGenerator random(quint32(name.size()));

    QByteArray out = name + "\r\n\r\n\r\n\r\n\r\nVariants:\r\n";
    for (const char* variant : variants)
        out += "  " + name + " " + variant + "\r\n";
    out += "\r\n";
    qsizetype lineCount = 6 + variantCount;
    int codeAddress = 0x0C6E4;
    for (int v = 0; v < variantCount; ++v) {
        if (v > 0) {
            out += "\r\n\r\n";
            ++lineCount;
        }
        const QByteArray heading = name + " " + variants[v];
        out += heading + "\r\n" + QByteArray(heading.size(), '=') + "\r\n";
        lineCount += 2;
        const qsizetype variantEnd = lines * (v + 1) / variantCount;
        bool first = true;
        while (lineCount < variantEnd - 2) {
            // An empty line, the description, one to three codes.
            const int codes = std::min<qsizetype>(random.bounded(8) == 0       ? 3
                                                      : random.bounded(4) == 0 ? 2
                                                                               : 1,
                                                  variantEnd - lineCount - 2);
            const qsizetype cheatLines = codes + (first ? 1 : 2);
            // What the description may take for the text to keep its pace.
            const qsizetype left = bytes - out.size();
            const qsizetype wanted
                = left * cheatLines / std::max<qsizetype>(1, lines - lineCount) - 2 * cheatLines - 13 * codes;
            QByteArray description;
            while (description.size() < std::clamp<qsizetype>(wanted, 3, 60)) {
                if (!description.isEmpty())
                    description += ' ';
                description += words[random.bounded(wordCount)];
            }
            if (!first)
                out += "\r\n";
            out += description + "\r\n";
            for (int c = 0; c < codes; ++c) {
                codeAddress = (codeAddress + 4 * random.bounded(1, 64)) & 0xFFFFFF;
                out += QByteArray::number(0x80000000u | uint(codeAddress), 16).toUpper() + " "
                    + QByteArray::number(random.bounded(0x10000), 16).toUpper().rightJustified(4, '0') + "\r\n";
            }
            lineCount += cheatLines;
            first = false;
        }
        out.chop(2); // the gap or the file's end adds the break
    }
    return out + "\r\n";
}
