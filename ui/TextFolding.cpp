// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TextFolding.h"

#include <QChar>

#include <array>

namespace {

// Every character of the code page's lower half, Latin-1, folded ahead of
// time: a search runs this over millions of characters per keystroke.
std::array<TFoldedChar, 256> MakeLatin1Table()
{
    std::array<TFoldedChar, 256> table{};
    const auto set = [&table](int from, int to, const char* folded) {
        for (int c = from; c <= to; ++c) {
            table[c].Size = 0;
            for (const char* p = folded; *p; ++p)
                table[c].Units[table[c].Size++] = char16_t(*p);
        }
    };
    for (int c = '0'; c <= '9'; ++c)
        table[c] = {{char16_t(c), 0}, 1};
    for (int c = 'a'; c <= 'z'; ++c) {
        table[c] = {{char16_t(c), 0}, 1};
        table[c - 'a' + 'A'] = {{char16_t(c), 0}, 1};
    }
    set(0xAA, 0xAA, "a"); // ª
    set(0xBA, 0xBA, "o"); // º
    set(0xB9, 0xB9, "1");
    set(0xB2, 0xB2, "2");
    set(0xB3, 0xB3, "3");
    table[0xB5] = {{0xB5, 0}, 1}; // µ has no accent to lose
    // Capitals and small letters alike, 0x20 apart.
    for (int base : {0xC0, 0xE0}) {
        set(base + 0x00, base + 0x05, "a");
        set(base + 0x06, base + 0x06, "ae");
        set(base + 0x07, base + 0x07, "c");
        set(base + 0x08, base + 0x0B, "e");
        set(base + 0x0C, base + 0x0F, "i");
        set(base + 0x10, base + 0x10, "d"); // Ð ð
        set(base + 0x11, base + 0x11, "n");
        set(base + 0x12, base + 0x16, "o");
        set(base + 0x18, base + 0x18, "o"); // Ø ø
        set(base + 0x19, base + 0x1C, "u");
        set(base + 0x1D, base + 0x1D, "y");
        set(base + 0x1E, base + 0x1E, "th"); // Þ þ
    }
    set(0xDF, 0xDF, "ss");
    set(0xFF, 0xFF, "y");
    return table; // × and ÷ (0xD7, 0xF7) stay empty: signs, not letters
}

const std::array<TFoldedChar, 256> kLatin1 = MakeLatin1Table();

} // namespace

TFoldedChar FoldCharForSearch(char16_t c)
{
    if (c < 0x100)
        return kLatin1[c];
    // The code page's letters above Latin-1.
    switch (c) {
    case 0x152: // Œ
    case 0x153:
        return {{u'o', u'e'}, 2};
    case 0x160: // Š
    case 0x161:
        return {{u's', 0}, 1};
    case 0x17D: // Ž
    case 0x17E:
        return {{u'z', 0}, 1};
    case 0x178: // Ÿ
        return {{u'y', 0}, 1};
    case 0x192: // ƒ
        return {{u'f', 0}, 1};
    default:
        break;
    }
    // Typed text may hold letters a cheat cannot: they match only themselves.
    const QChar qc(c);
    if (!qc.isLetterOrNumber())
        return {{0, 0}, 0};
    return {{qc.toCaseFolded().unicode(), 0}, 1};
}

QString FoldForSearch(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        const TFoldedChar f = FoldCharForSearch(c.unicode());
        folded.append(reinterpret_cast<const QChar*>(f.Units), f.Size);
    }
    return folded;
}
