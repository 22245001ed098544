// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks make their inputs of.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <cstdio>
#include <cstdlib>

// The file with `bytes`, its folders made; a failure ends the run.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Titles like real ones: words in mixed case, spaces, apostrophes, colons,
// digits and Windows-1252 letters, about 26 bytes on average.
inline QByteArray Titles(int count, quint32 seed)
{
    // A table of words, read across.
    // clang-format off
    static const char* const words[] = {
        "Age", "of", "the", "Dark", "Forces", "Quake", "Doom", "Knight's", "Tale", "\xC9toile", "M\xFCnchen",
        "Se\xF1or", "Stra\xDF" "e", "Wars", "II", "III", "Racing", "Star", "Legend", "\xC6on", "Ninja", "GOLD",
        "edition", "Deluxe", "Zero", "Ultra", "Kart", "64", "2000", "Tony", "Hawk's", "Pro", "Skater",
        "Final", "Fantasy", "Metal", "Gear", "Solid", "Crash", "Bandicoot", "Resident", "Evil", "Sonic",
        "Adventure", "Z\xE9ro", "\xD8resund", "Fa\xE7" "ade", "Caf\xE9", "Gr\xE2" "ce", "island", "Isl\xE4nd",
    };
    // clang-format on
    constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));
    QRandomGenerator random(seed);
    QByteArray out;
    out.reserve(qsizetype(count) * 28);
    for (int i = 0; i < count; ++i) {
        const int n = random.bounded(2, 6);
        for (int k = 0; k < n; ++k) {
            if (k > 0)
                out.append(random.bounded(8) == 0 ? ": " : " ");
            out.append(words[random.bounded(wordCount)]);
        }
        out.append("\r\n");
    }
    return out;
}
