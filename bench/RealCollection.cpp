// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealCollection.h"

#include "ZipWriter.h"
#include "import/GameNames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// How cheats are written for a system's codes.
enum class TCodes {
    PlayStation, // "8009C6E4+03E7", some "D007+7FB0+????"
    Nintendo64,  // "8033B21D+0064", descriptions grouped with "\"
    GameBoy,     // Game Genie "00A-17B-C49" or GameShark "01FF4AD5"
    Wide,        // PlayStation 2 and Dreamcast: "2048A8F4+0000270F"
    Memory,      // RetroArch's own memory cheats: address and value
};

struct TSystem {
    const char* Folder;
    int Share; // of the games, in per mille
    TCodes Codes;
};

// The folders of the six machine types, each with its share of the games,
// the PlayStation's the largest as in RetroArch's collection; then folders
// of systems the program does not take.
const TSystem kTaken[] = {
    {"Sony - PlayStation", 340, TCodes::PlayStation},
    {"Sony - PlayStation 2", 200, TCodes::Wide},
    {"Nintendo - Nintendo 64", 150, TCodes::Nintendo64},
    {"Sega - Dreamcast", 100, TCodes::Wide},
    {"Nintendo - Game Boy", 110, TCodes::GameBoy},
    {"Nintendo - Game Boy Color", 80, TCodes::GameBoy},
    {"DOS", 20, TCodes::Memory},
};
const TSystem kOthers[] = {
    {"Nintendo - Super Nintendo Entertainment System", 300, TCodes::GameBoy},
    {"Sega - Mega Drive - Genesis", 250, TCodes::Wide},
    {"Nintendo - Game Boy Advance", 200, TCodes::Wide},
    {"Nintendo - Nintendo Entertainment System", 150, TCodes::GameBoy},
    {"Atari - 2600", 100, TCodes::Memory},
};

// Games by the number of files they are in: most in one to three, some in
// a file for each region, revision and code device.
const struct {
    int Games, Files;
} kSpread[] = {{1900, 1}, {650, 2}, {330, 3}, {80, 4}, {40, 15}};
constexpr int kOtherGames = 600; // in 1,000 files

// A game's variants in the order a collection most often has them.
const char* const kVariants[] = {
    "(USA)",
    "(Europe)",
    "(Japan)",
    "(USA) (Rev 1)",
    "(USA) (GameShark)",
    "(Europe) (Action Replay)",
    "(Japan) (Rev 1)",
    "(USA) (Code Breaker)",
    "(Europe) (En,Fr,De)",
    "(USA) (Rev 2)",
    "(Germany)",
    "(France)",
    "(USA) (Beta)",
    "(Europe) (GameShark)",
    "(Japan) (Action Replay)",
};
// A game in one file is most often the American release.
const char* const kOnlyVariant[] = {
    "(USA)", "(USA)", "(USA)", "(Europe)", "(Japan)", "(USA) (GameShark)", "(Europe) (Action Replay)", "(USA) (Rev 1)"};

const char* const kWords[] = {
    "Crash",    "Dragon",  "Racing",  "Legend",   "Fighter",    "Tennis",  "Soccer",  "World",   "Tour",
    "Quest",    "Knights", "Metal",   "Star",     "Ocean",      "Shadow",  "Thunder", "Rally",   "Street",
    "Turbo",    "Mega",    "Super",   "Ninja",    "Galaxy",     "Dungeon", "Castle",  "Monster", "Robot",
    "Pinball",  "Golf",    "Hockey",  "Baseball", "Wrestling",  "Kart",    "Blade",   "Force",   "Alien",
    "Zombie",   "Pirate",  "Wizard",  "Space",    "Tank",       "Jet",     "Dino",    "Cyber",   "Neon",
    "Storm",    "Fire",    "Ice",     "Moon",     "Sun",        "Hero",    "Squad",   "Mission", "Puzzle",
    "Party",    "Island",  "Kingdom", "Empire",   "Warrior",    "Hunter",  "Racer",   "Drift",   "Arcade",
    "Champion", "Masters", "Extreme", "Tactics",  "Chronicles", "Saga",    "Revenge", "Rising",  "Origins",
};
const char* const kSubtitles[] = {"The Lost Age",
                                  "Special Edition",
                                  "Return of the King",
                                  "Director's Cut",
                                  "Gold",
                                  "2000",
                                  "Tournament Edition",
                                  "Battle Royale",
                                  "Deluxe",
                                  "Part II",
                                  "The Final Chapter",
                                  "Remix"};
const char* const kCheats[] = {
    "Infinite Health",
    "Infinite Lives",
    "Max Money",
    "Have All Weapons",
    "Moon Jump (Hold L1)",
    "Infinite Ammo",
    "Unlock All Levels",
    "Invincibility",
    "Max Stats",
    "Infinite Time",
    "Always 1st Place",
    "Have All Cars",
    "Debug Menu",
    "Walk Through Walls",
    "Enable Code (Must Be On)",
    "Max Experience",
    "Have All Items",
    "Infinite Magic",
    "One Hit Kills",
    "Infinite Continues",
    "Press Select for Full Energy",
    "Max Score",
    "Low Timer",
    "Infinite Boost",
    "Have All Keys",
    // Text as the collection has some of it: an HTML entity, letters
    // encoded twice.
    "Pok&eacute;mon Storage Always Open",
    "Cheatmen\xC3\x83\xC2\xBC (Hold Start)",
};
const char* const kGroups[] = {"Infinite", "Player 1", "Player 2", "Have", "Max", "Stage Select"};

QString Hex(QRandomGenerator& random, int digits)
{
    return QString::number(random.generate64() & ((quint64(1) << (4 * digits)) - 1), 16)
        .rightJustified(digits, QLatin1Char('0'))
        .toUpper();
}

// One cheat's code of `lines` lines, as the system writes them.
QString Code(QRandomGenerator& random, TCodes codes, int lines, bool splitAddresses)
{
    QStringList parts;
    for (int i = 0; i < lines; ++i) {
        switch (codes) {
        case TCodes::PlayStation:
            parts << (splitAddresses ? QStringLiteral("800A+%1+%2").arg(Hex(random, 4), Hex(random, 4))
                                     : QStringLiteral("80%1+%2").arg(Hex(random, 6), Hex(random, 4)));
            break;
        case TCodes::Nintendo64:
            parts << QStringLiteral("81%1+%2").arg(Hex(random, 6), Hex(random, 4));
            break;
        case TCodes::GameBoy:
            parts << (random.bounded(2) ? QStringLiteral("%1-%2-%3").arg(Hex(random, 3), Hex(random, 3), Hex(random, 3))
                                        : QStringLiteral("01%1").arg(Hex(random, 6)));
            break;
        case TCodes::Wide:
            parts << QStringLiteral("20%1+%2").arg(Hex(random, 6), Hex(random, 8));
            break;
        case TCodes::Memory:
            break;
        }
    }
    return parts.join(QLatin1Char('+'));
}

// A .cht file of about `size` bytes: RetroArch's older form (description,
// code, enable) or, for some games, the newer one with every field a
// cheat has in its editor.
QByteArray ChtFile(QRandomGenerator& random, TCodes codes, qint64 size)
{
    const bool full = codes == TCodes::Memory || random.bounded(10) == 0;
    const bool grouped = codes == TCodes::Nintendo64 && random.bounded(3) == 0;
    const bool split = codes == TCodes::PlayStation && random.bounded(40) == 0;
    // A big file is big for its long codes: every item, every level.
    const int lines = size > 200000 ? 40 : 4;
    QByteArray cheats;
    int k = 0;
    while (cheats.size() < size - 12) {
        QString desc = QString::fromUtf8(kCheats[random.bounded(int(std::size(kCheats)))]);
        if (grouped)
            desc = QString::fromLatin1(kGroups[random.bounded(int(std::size(kGroups)))]) + QLatin1Char('\\') + desc;
        if (k >= int(std::size(kCheats)))
            desc += QStringLiteral(" %1").arg(k);
        QString text = QStringLiteral("cheat%1_desc = \"%2\"\n").arg(k).arg(desc);
        if (codes == TCodes::Memory) {
            text += QStringLiteral("cheat%1_code = \"\"\ncheat%1_address = \"%2\"\ncheat%1_value = \"%3\"\n")
                        .arg(k)
                        .arg(random.bounded(1 << 22))
                        .arg(random.bounded(256));
        } else {
            text += QStringLiteral("cheat%1_code = \"%2\"\n")
                        .arg(k)
                        .arg(Code(random, codes, 1 + random.bounded(lines), split));
        }
        text += QStringLiteral("cheat%1_enable = false\n").arg(k);
        if (full)
            text += QStringLiteral("cheat%1_big_endian = false\ncheat%1_cheat_type = \"1\"\ncheat%1_handler = "
                                   "\"%2\"\ncheat%1_memory_search_size = \"3\"\ncheat%1_repeat_count = \"1\"\n"
                                   "cheat%1_repeat_add_to_value = \"0\"\ncheat%1_repeat_add_to_address = \"1\"\n")
                        .arg(k)
                        .arg(codes == TCodes::Memory ? 1 : 0);
        cheats += text.toUtf8() + '\n';
        ++k;
    }
    return "cheats = " + QByteArray::number(k) + "\n\n" + cheats;
}

// Most files a few KB, a long tail to a few hundred.
qint64 FileSize(QRandomGenerator& random)
{
    const double octaves = random.generateDouble() * 2 + random.generateDouble() * 2.5;
    return qint64(1000 * std::pow(2.0, octaves) * (random.bounded(60) == 0 ? 12 : 1));
}

// A title no other game of the collection has, as the import reads it.
QString NewTitle(QRandomGenerator& random, QSet<QString>& taken)
{
    for (;;) {
        QString title;
        const int words = 1 + random.bounded(3);
        for (int w = 0; w < words; ++w)
            title += (w ? QStringLiteral(" ") : QString())
                + QString::fromLatin1(kWords[random.bounded(int(std::size(kWords)))]);
        switch (random.bounded(8)) {
        case 0:
            title += QStringLiteral(" %1").arg(2 + random.bounded(3));
            break;
        case 1:
            title
                += QStringLiteral(" - ") + QString::fromLatin1(kSubtitles[random.bounded(int(std::size(kSubtitles)))]);
            break;
        case 2: // RetroArch moves the article to the end
            title = QStringLiteral("Legend of %1, The").arg(title);
            break;
        default:
            break;
        }
        if (!taken.contains(GameMatchKey(GameTitleFromFileName(title)))) {
            taken.insert(GameMatchKey(GameTitleFromFileName(title)));
            return title;
        }
    }
}

class TWriter {
public:
    TWriter(const QString& zipFile, const QString& folder) : FZip(zipFile), FFolder(folder) { }

    void Add(const QString& path, const QByteArray& bytes)
    {
        FZip.Add(path.toUtf8(), bytes);
        const QString file = FFolder + QLatin1Char('/') + path;
        QDir().mkpath(file.section(QLatin1Char('/'), 0, -2));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            std::exit(1);
        }
    }

private:
    TZipWriter FZip;
    QString FFolder;
};

// The system of the n-th of `count` games, by the systems' shares.
const TSystem& SystemOf(const TSystem* systems, size_t systemCount, int n, int count)
{
    int bound = 0;
    for (size_t s = 0; s < systemCount; ++s) {
        bound += systems[s].Share;
        if (n * 1000 < bound * count)
            return systems[s];
    }
    return systems[systemCount - 1];
}

} // namespace

TRealCollection MakeRealCollection(const QString& zipFile, const QString& folder)
{
    QRandomGenerator random(2026);
    TWriter writer(zipFile, folder);
    TRealCollection made;
    QSet<QString> titles;
    // The few biggest files of the real collection, a game each.
    const std::vector<qint64> big{2400000, 1900000, 1500000, 1200000, 1100000, 1000000};
    std::vector<int> fileCounts;
    for (const auto& spread : kSpread)
        fileCounts.insert(fileCounts.end(), size_t(spread.Games), spread.Files);
    // Games of every kind in every system, in an order of their own.
    for (size_t i = fileCounts.size() - 1; i > 0; --i)
        std::swap(fileCounts[i], fileCounts[size_t(random.bounded(int(i + 1)))]);
    const int games = int(fileCounts.size());
    const auto write = [&](const TSystem& system, const QString& title, int files, qint64 firstSize) {
        for (int v = 0; v < files; ++v) {
            const QString variant = files == 1
                ? QString::fromLatin1(kOnlyVariant[random.bounded(int(std::size(kOnlyVariant)))])
                : QString::fromLatin1(kVariants[v]);
            const qint64 size = v == 0 && firstSize > 0 ? firstSize : FileSize(random);
            const QByteArray bytes = ChtFile(random, system.Codes, size);
            writer.Add(QStringLiteral("%1/%2 %3.cht").arg(QString::fromLatin1(system.Folder), title, variant), bytes);
            made.Bytes += bytes.size();
            made.Largest = qMax(made.Largest, qint64(bytes.size()));
        }
    };
    for (int g = 0; g < games; ++g) {
        const TSystem& system = SystemOf(kTaken, std::size(kTaken), g, games);
        const size_t nth = size_t(g / 500);
        const qint64 first = g % 500 == 7 && nth < big.size() ? big[nth] : 0;
        write(system, NewTitle(random, titles), fileCounts[size_t(g)], first);
        made.Files += fileCounts[size_t(g)];
    }
    made.Games = games;
    for (int g = 0; g < kOtherGames; ++g) {
        const int files = g % 3 == 0 ? 1 : 2;
        write(SystemOf(kOthers, std::size(kOthers), g, kOtherGames), NewTitle(random, titles), files, 0);
        made.OtherFiles += files;
    }
    return made;
}

void MakeOneGameCollection(const QString& zipFile)
{
    TZipWriter zip(zipFile);
    zip.Add(
        "Sony - PlayStation/One Game (USA).cht",
        "cheats = 1\n\ncheat0_desc = \"Infinite Health\"\ncheat0_code = \"8009C6E4+03E7\"\ncheat0_enable = false\n");
}
