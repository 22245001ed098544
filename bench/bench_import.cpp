// SPDX-License-Identifier: GPL-3.0-or-later
// Imports a generated RetroArch-style collection of 5,000 .cht files (1 to
// 20 KB each, every 500th 1 MB) from a zip, each round into a fresh library,
// against unpacking the same zip with unzip and syncing the files, and
// measures the import's peak memory above an import of one file. Prints the
// ratios in the form bench/run.sh prints every measure in. Then imports 30
// games into a library whose list holds 1,000,000 names, and into one whose
// six lists do, against a shell's atomic replace of those lists.
// Usage: bench_import VANTREL ROUNDS [biglists]   (biglists: only the latter)
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "Inputs.h"
#include "Rounds.h"
#include "library/Platform.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void MakeCollection(const QString& zipFile)
{
    // One RetroArch system folder for each machine type, in turn.
    QStringList systems;
    for (const TPlatform& platform : Platforms())
        systems.append(platform.CollectionFolders.constFirst());
    QRandomGenerator random(2026);
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_open_filename(zip, QFile::encodeName(zipFile).constData());
    for (int i = 0; i < 5000; ++i) {
        const int size = i % 500 == 0 ? 1 << 20 : int(random.bounded(1000, 20000));
        QByteArray cheats;
        int k = 0;
        while (cheats.size() < size) {
            cheats
                += QStringLiteral(
                       "cheat%1_desc = \"Cheat %1 of game %2\"\ncheat%1_code = \"%3+%4\"\ncheat%1_enable = false\n\n")
                       .arg(k)
                       .arg(i)
                       .arg(random.generate(), 8, 16, QLatin1Char('0'))
                       .arg(random.bounded(0x10000), 4, 16, QLatin1Char('0'))
                       .toLatin1();
            ++k;
        }
        const QByteArray text = "cheats = " + QByteArray::number(k) + "\n\n" + cheats;
        const QByteArray path
            = QStringLiteral("cheats/%1/Game %2 (USA).cht").arg(systems[i % systems.size()]).arg(i).toUtf8();
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, path.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, text.size());
        archive_write_header(zip, entry);
        archive_write_data(zip, text.constData(), size_t(text.size()));
        archive_entry_free(entry);
    }
    archive_write_close(zip);
    archive_write_free(zip);
}

// A library with every (empty) list, as a fresh installation has.
QString FreshLibrary(const QTemporaryDir& dir, int round)
{
    const QString folder = dir.filePath(QStringLiteral("library%1").arg(round));
    QDir().mkpath(folder);
    for (const TPlatform& platform : Platforms())
        QFile(folder + QLatin1Char('/') + platform.ListFile).open(QIODevice::WriteOnly);
    return folder;
}

// Runs `vantrel --import source` in `library`, its messages dropped.
TRun ImportInto(const QByteArray& vantrel, const QByteArray& library, const QByteArray& source)
{
    return Measure(
        [&] {
            if (chdir(library.constData()) != 0)
                return 1;
            dup2(open("/dev/null", O_WRONLY), 2);
            execl(vantrel.constData(), "vantrel", "--import", source.constData(), nullptr);
            return 127;
        },
        "vantrel --import");
}

// What a shell does to add a line to each list at once, safely: copies it,
// appends, flushes the copy and renames it over the list.
const char* const kShellAppends = "cd \"$1\" && shift && for list; do"
                                  " cat \"$list\" > \"$list.new\" && printf 'Shell Game\\r\\n' >> \"$list.new\""
                                  " && sync \"$list.new\" && mv \"$list.new\" \"$list\"; done";

// 30 games, as many for each machine type of `lists`, imported into a
// library whose `lists` hold 1,000,000 names each, a new library each round.
void MeasureBigLists(const QByteArray& vantrel, const QTemporaryDir& dir, int rounds, int lists, const char* measure)
{
    const QString collection = dir.filePath(QStringLiteral("thirty%1").arg(lists));
    for (int i = 0; i < 30; ++i) {
        const TPlatform& platform = Platforms()[size_t(i % lists)];
        WriteFile(QStringLiteral("%1/%2/New Game %3 (USA).cht")
                      .arg(collection, platform.CollectionFolders.constFirst())
                      .arg(i),
                  "cheats = 1\ncheat0_desc = \"Infinite lives\"\ncheat0_code = \"8009C6E4+0064\"\n");
    }
    const QByteArray names = Titles(1000000, 15);
    QStringList listFiles;
    for (int k = 0; k < lists; ++k)
        listFiles.append(Platforms()[size_t(k)].ListFile);
    std::vector<double> ours, theirs;
    for (int i = 0; i < rounds; ++i) {
        const QString library = dir.filePath(QStringLiteral("big%1-%2").arg(lists).arg(i));
        for (const TPlatform& platform : Platforms())
            WriteFile(library + QLatin1Char('/') + platform.ListFile,
                      listFiles.contains(platform.ListFile) ? names : QByteArray());
        const QByteArray libraryPath = QFile::encodeName(library);
        ours.push_back(ImportInto(vantrel, libraryPath, QFile::encodeName(collection)).Seconds);
        std::vector<QByteArray> args{"sh", "-c", kShellAppends, "sh", libraryPath};
        for (const QString& list : listFiles)
            args.push_back(QFile::encodeName(list));
        theirs.push_back(Measure([&] {
                             std::vector<char*> argv;
                             for (QByteArray& a : args)
                                 argv.push_back(a.data());
                             argv.push_back(nullptr);
                             execvp("sh", argv.data());
                             return 127;
                         }).Seconds);
        QDir(library).removeRecursively();
    }
    std::printf("ratio %s: %.2f (target at most 3)\n", measure, Median(ours) / Median(theirs));
    Figures("vantrel --import of 30 games", ours);
    Figures("cat, printf >>, sync, mv for each list", theirs);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s VANTREL ROUNDS\n", argv[0]);
        return 2;
    }
    // Absolute: the import runs in the library folder.
    const QByteArray vantrel = QFile::encodeName(QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath());
    const int rounds = std::max(1, atoi(argv[2]));
    const bool onlyBigLists = argc > 3 && std::strcmp(argv[3], "biglists") == 0;
    QTemporaryDir dir;
    const auto bigLists = [&] {
        MeasureBigLists(vantrel, dir, rounds, 1,
                        "import of 30 games into a list of 1,000,000 names / a shell's atomic replace of it");
        MeasureBigLists(vantrel, dir, rounds, PlatformCount,
                        "import of 30 games into six lists of 1,000,000 names / a shell's atomic replace of them");
    };
    if (onlyBigLists) {
        bigLists();
        return 0;
    }
    const QByteArray zip = QFile::encodeName(dir.filePath(QStringLiteral("collection.zip")));
    MakeCollection(QFile::decodeName(zip));
    // The smallest import there is, as the base for memory.
    const QByteArray empty = QFile::encodeName(dir.filePath(QStringLiteral("one")));
    const QString system = QFile::decodeName(empty) + QLatin1Char('/') + Platforms()[0].CollectionFolders.constFirst();
    QDir().mkpath(system);
    QFile one(system + QStringLiteral("/One (USA).cht"));
    one.open(QIODevice::WriteOnly);
    one.write("cheats = 1\ncheat0_desc = \"x\"\ncheat0_code = \"x\"\n");
    one.close();

    std::vector<double> ours, theirs;
    long oursPeak = 0, idlePeak = 0;
    for (int i = 0; i < rounds; ++i) {
        const QByteArray library = QFile::encodeName(FreshLibrary(dir, i));
        const QByteArray unpacked = QFile::encodeName(dir.filePath(QStringLiteral("unzipped%1").arg(i)));
        // The import's progress lines would only slow the terminal down.
        const auto import = [&](const QByteArray& source) {
            return Measure([&] {
                if (chdir(library.constData()) != 0)
                    return 1;
                dup2(open("/dev/null", O_WRONLY), 2);
                execl(vantrel.constData(), "vantrel", "--import", source.constData(), nullptr);
                return 127;
            });
        };
        const TRun a = import(zip);
        const TRun b = Measure([&] {
            execlp("sh", "sh", "-c", "unzip -q \"$1\" -d \"$2\" && sync", "sh", zip.constData(), unpacked.constData(),
                   nullptr);
            return 127;
        });
        const TRun idle = import(empty);
        ours.push_back(a.Seconds);
        theirs.push_back(b.Seconds);
        oursPeak = std::max(oursPeak, a.PeakKiB);
        idlePeak = std::max(idlePeak, idle.PeakKiB);
        QDir(QFile::decodeName(unpacked)).removeRecursively();
        QDir(QFile::decodeName(library)).removeRecursively();
    }
    std::printf("ratio import of 5,000 .cht from a zip / unzip then sync: %.2f (target at most 1.5)\n",
                Median(ours) / Median(theirs));
    std::printf("ratio import peak memory above an import of one file, MiB: %.1f (target at most 64)\n",
                (oursPeak - idlePeak) / 1024.0);
    Figures("vantrel --import", ours);
    Figures("unzip -q, then sync", theirs);
    std::printf("    peak memory: import %.1f MiB, import of one file %.1f MiB\n", oursPeak / 1024.0,
                idlePeak / 1024.0);
    bigLists();
    return 0;
}
