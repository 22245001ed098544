// SPDX-License-Identifier: GPL-3.0-or-later
// Imports a generated collection shaped like RetroArch's (bench/
// RealCollection.h), each round into a fresh library: from a zip against
// unpacking it with unzip and syncing the files, and from a folder against
// cp -r and sync. With SERVED_FOLDER and its address, it also puts the zip
// there (bench/run.sh serves it with nginx, reached as the proxy) and times
// `vantrel --update-collection` into a fresh library against curl -o of
// the same archive, unzip and sync; a second update from the same archive,
// every file current, against the first; and an update answered 304
// against curl asking with the same validators. The update from the same
// archive is made without the validators of the first (its
// Cheats/.vantrel-collection-http removed), so that the archive comes again
// and is imported, not answered 304. Peak memory is measured above an
// import of one file, and for the download above the update answered 304:
// the program started, with nothing to import. Every measure is made on
// all cores and again on the first 2. Prints the ratios in the form
// bench/run.sh prints every measure in.
// Then imports 30 games into a library whose list holds 1,000,000 names,
// and into one whose six lists do, against a shell's atomic replace of
// those lists.
// Usage: bench_import VANTREL ROUNDS [SERVED_FOLDER ADDRESS_OF_IT]
//        bench_import VANTREL ROUNDS biglists   (only the big lists)
//        bench_import make FOLDER   (only writes FOLDER/cheats.zip and
//                                    FOLDER/cheats/, to profile an import)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Inputs.h"
#include "RealCollection.h"
#include "Rounds.h"
#include "library/Platform.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// What every measure of a run shares.
struct TBench {
    QByteArray Vantrel;
    int Rounds = 1;
    QTemporaryDir Dir;
    QByteArray Zip, Folder, OneGame;
    QByteArray Address; // of the served zip; empty when nothing is served
};

QByteArray InDir(const TBench& bench, const QString& name)
{
    return QFile::encodeName(bench.Dir.filePath(name));
}

// A library with every (empty) list, as a fresh installation has.
QByteArray FreshLibrary(const TBench& bench, const QString& name)
{
    const QString folder = QFile::decodeName(InDir(bench, name));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const TPlatform& platform : Platforms())
        QFile(folder + QLatin1Char('/') + platform.ListFile).open(QIODevice::WriteOnly);
    return QFile::encodeName(folder);
}

void Remove(const QByteArray& path)
{
    const QString name = QFile::decodeName(path);
    if (!QDir(name).removeRecursively())
        QFile::remove(name);
}

// `command` in `folder` on `cores` cores (all when 0), its stderr into
// `errors`: the import's progress lines would only slow a terminal down.
TRun RunIn(const QByteArray& folder, int cores, std::vector<QByteArray> command, const QByteArray& errors = "/dev/null")
{
    std::vector<char*> argv;
    for (QByteArray& a : command)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray what = command.front() + ' ' + command[1];
    return Measure(
        [&] {
            KeepToCores(cores);
            if (chdir(folder.constData()) != 0)
                return 126;
            dup2(open(errors.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            execvp(argv[0], argv.data());
            return 127;
        },
        what.constData());
}

// A shell command line, its arguments as $1, $2 and on.
TRun Shell(int cores, const char* script, std::vector<QByteArray> arguments)
{
    arguments.insert(arguments.begin(), {"sh", "-c", script, "sh"});
    return RunIn("/", cores, arguments);
}

// The measure's words as the 2-core line gives them.
QByteArray Words(const char* words, int cores, const char* unit = "")
{
    return QByteArray(words) + (cores ? QByteArray(", on ") + QByteArray::number(cores) + " cores" : QByteArray())
        + unit;
}

double MiB(long kib)
{
    return kib / 1024.0;
}

// What a run said on stderr besides its progress: its summary.
QByteArray Summary(const QByteArray& errors)
{
    static const QRegularExpression progress(
        QStringLiteral("^vantrel: (downloading |\\d+ of \\d+ (files|bytes)$|\\d+ bytes$)"));
    QFile file(QFile::decodeName(errors));
    file.open(QIODevice::ReadOnly);
    QStringList said;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!progress.match(line).hasMatch())
            said.append(line.trimmed());
    }
    return said.join(QLatin1Char(' ')).toUtf8();
}

void MeasureImports(const TBench& bench, int cores)
{
    TFigures zip, unzip, folder, copy;
    long peak = 0, onePeak = 0;
    const QByteArray unpacked = InDir(bench, QStringLiteral("unpacked"));
    const QByteArray errors = InDir(bench, QStringLiteral("errors.txt"));
    QByteArray summary;
    for (int i = 0; i < bench.Rounds; ++i) {
        const QByteArray library = FreshLibrary(bench, QStringLiteral("library"));
        const TRun a = RunIn(library, cores, {bench.Vantrel, "--import", bench.Zip}, errors);
        summary = Summary(errors);
        zip.Add(a.Seconds);
        peak = std::max(peak, a.PeakKiB);
        unzip.Add(Shell(cores, "unzip -q \"$1\" -d \"$2\" && sync", {bench.Zip, unpacked}).Seconds);
        Remove(unpacked);
        FreshLibrary(bench, QStringLiteral("library"));
        folder.Add(RunIn(library, cores, {bench.Vantrel, "--import", bench.Folder}).Seconds);
        copy.Add(Shell(cores, "cp -r \"$1\" \"$2\" && sync", {bench.Folder, unpacked}).Seconds);
        Remove(unpacked);
        FreshLibrary(bench, QStringLiteral("library"));
        onePeak = std::max(onePeak, RunIn(library, cores, {bench.Vantrel, "--import", bench.OneGame}).PeakKiB);
    }
    Ratio(Words("import of a real-shaped collection from a zip / unzip then sync", cores),
          zip.Median() / unzip.Median(), "at most 1.5");
    Ratio(Words("import of a real-shaped collection from a folder / cp -r then sync", cores),
          folder.Median() / copy.Median(), "at most 1.5");
    Ratio(Words("import peak memory above an import of one file", cores, ", MiB"), MiB(peak - onePeak), "at most 64");
    Figures("vantrel --import of the zip", zip);
    Figures("unzip -q, then sync", unzip);
    Figures("vantrel --import of the folder", folder);
    Figures("cp -r, then sync", copy);
    std::printf("    peak memory: import %.1f MiB, import of one file %.1f MiB\n", MiB(peak), MiB(onePeak));
    std::printf("    the import of the zip said: %s\n", summary.constData());
}

// The validators the last download left in `library`, as request headers.
std::vector<QByteArray> AskedIfChanged(const QByteArray& library)
{
    QFile file(QFile::decodeName(library) + QStringLiteral("/Cheats/.vantrel-collection-http"));
    file.open(QIODevice::ReadOnly);
    std::vector<QByteArray> headers;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("etag=") && line.size() > 5)
            headers.push_back("If-None-Match: " + line.mid(5));
        else if (line.startsWith("last-modified=") && line.size() > 14)
            headers.push_back("If-Modified-Since: " + line.mid(14));
    }
    if (headers.empty()) {
        std::fprintf(stderr, "the download left no validators\n");
        std::exit(1);
    }
    return headers;
}

void MeasureDownloads(const TBench& bench, int cores)
{
    TFigures first, reference, again, notModified, curl;
    long peak = 0, idlePeak = 0;
    const QByteArray fetched = InDir(bench, QStringLiteral("fetched.zip"));
    const QByteArray unpacked = InDir(bench, QStringLiteral("unpacked"));
    const QByteArray errors = InDir(bench, QStringLiteral("errors.txt"));
    const QByteArray update = "--update-collection=" + bench.Address;
    QByteArray firstSummary, againSummary, notModifiedSummary;
    for (int i = 0; i < bench.Rounds; ++i) {
        const QByteArray library = FreshLibrary(bench, QStringLiteral("library"));
        const TRun a = RunIn(library, cores, {bench.Vantrel, update}, errors);
        firstSummary = Summary(errors);
        first.Add(a.Seconds);
        peak = std::max(peak, a.PeakKiB);
        reference.Add(Shell(cores, "curl -s -f -o \"$1\" \"$2\" && unzip -q \"$1\" -d \"$3\" && sync",
                            {fetched, bench.Address, unpacked})
                          .Seconds);
        Remove(unpacked);
        Remove(fetched);
        // Without the validators the archive comes whole again: the work
        // of an update that finds every file current, not a 304.
        const std::vector<QByteArray> headers = AskedIfChanged(library);
        QFile::remove(QFile::decodeName(library) + QStringLiteral("/Cheats/.vantrel-collection-http"));
        again.Add(RunIn(library, cores, {bench.Vantrel, update}, errors).Seconds);
        againSummary = Summary(errors);
        const TRun idle = RunIn(library, cores, {bench.Vantrel, update}, errors);
        notModified.Add(idle.Seconds);
        idlePeak = std::max(idlePeak, idle.PeakKiB);
        notModifiedSummary = Summary(errors);
        std::vector<QByteArray> asked{"curl", "-s", "-f", "-o", "/dev/null"};
        for (const QByteArray& header : headers)
            asked.insert(asked.end(), {"-H", header});
        asked.push_back(bench.Address);
        curl.Add(RunIn("/", cores, asked).Seconds);
    }
    Ratio(Words("download and import of the collection / curl, unzip and sync", cores),
          first.Median() / reference.Median(), "at most 1.3");
    Ratio(Words("update of the collection from the same archive / its first import", cores),
          again.Median() / first.Median(), "at most 0.3");
    Ratio(Words("update of the collection answered 304 / curl", cores), notModified.Median() / curl.Median(),
          "at most 2");
    Ratio(Words("peak memory of download and import above an idle start", cores, ", MiB"), MiB(peak - idlePeak),
          "at most 64");
    Figures("vantrel --update-collection, a fresh library", first);
    Figures("curl -o, unzip -q, then sync", reference);
    Figures("the same archive again, without validators", again);
    Figures("asked with the validators, answered 304", notModified, "ms", 1e3);
    Figures("curl -o /dev/null, the same validators", curl, "ms", 1e3);
    std::printf("    peak memory: download and import %.1f MiB, the update answered 304 (the idle start) %.1f MiB\n",
                MiB(peak), MiB(idlePeak));
    std::printf("    the first said: %s\n    the update from the same archive said: %s\n"
                "    the one answered 304 said: %s\n",
                firstSummary.constData(), againSummary.constData(), notModifiedSummary.constData());
}

// What a shell does to add a line to each list at once, safely: copies it,
// appends, flushes the copy and renames it over the list.
const char* const kShellAppends = "cd \"$1\" && shift && for list; do"
                                  " cat \"$list\" > \"$list.new\" && printf 'Shell Game\\r\\n' >> \"$list.new\""
                                  " && sync \"$list.new\" && mv \"$list.new\" \"$list\"; done";

// 30 games, as many for each machine type of `lists`, imported into a
// library whose `lists` hold 1,000,000 names each, a new library each round.
void MeasureBigLists(const TBench& bench, int lists, const char* measure)
{
    const QString collection = QFile::decodeName(InDir(bench, QStringLiteral("thirty%1").arg(lists)));
    for (int i = 0; i < 30; ++i) {
        const TPlatform& platform = Platforms()[size_t(i % lists)];
        WriteFile(QStringLiteral("%1/%2/New Game %3 (USA).cht")
                      .arg(collection, platform.CollectionFolders.constFirst())
                      .arg(i),
                  "cheats = 1\ncheat0_desc = \"Infinite lives\"\ncheat0_code = \"8009C6E4+0064\"\n");
    }
    const QByteArray names = Titles(1000000, 15);
    std::vector<QByteArray> listFiles;
    for (int k = 0; k < lists; ++k)
        listFiles.push_back(QFile::encodeName(Platforms()[size_t(k)].ListFile));
    TFigures ours, theirs;
    for (int i = 0; i < bench.Rounds; ++i) {
        const QByteArray library = FreshLibrary(bench, QStringLiteral("big%1").arg(lists));
        for (const QByteArray& list : listFiles)
            WriteFile(QFile::decodeName(library + '/' + list), names);
        ours.Add(RunIn(library, 0, {bench.Vantrel, "--import", QFile::encodeName(collection)}).Seconds);
        std::vector<QByteArray> arguments{library};
        arguments.insert(arguments.end(), listFiles.begin(), listFiles.end());
        theirs.Add(Shell(0, kShellAppends, arguments).Seconds);
        Remove(library);
    }
    Ratio(measure, ours.Median() / theirs.Median(), "at most 3");
    Figures("vantrel --import of 30 games", ours);
    Figures("cat, printf >>, sync, mv for each list", theirs);
}

void MeasureBigLists(const TBench& bench)
{
    MeasureBigLists(bench, 1, "import of 30 games into a list of 1,000,000 names / a shell's atomic replace of it");
    MeasureBigLists(bench, PlatformCount,
                    "import of 30 games into six lists of 1,000,000 names / a shell's atomic replace of them");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
        const QString folder = QFile::decodeName(argv[2]);
        QDir().mkpath(folder);
        MakeRealCollection(folder + QStringLiteral("/cheats.zip"), folder + QStringLiteral("/cheats"));
        return 0;
    }
    const bool onlyBigLists = argc == 4 && std::strcmp(argv[3], "biglists") == 0;
    if (argc != 3 && argc != 5 && !onlyBigLists) {
        std::fprintf(stderr, "usage: %s VANTREL ROUNDS [SERVED_FOLDER ADDRESS_OF_IT | biglists]\n", argv[0]);
        return 2;
    }
    TBench bench;
    // Absolute: the import runs in the library folder.
    bench.Vantrel = QFile::encodeName(QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath());
    bench.Rounds = std::max(1, atoi(argv[2]));
    if (onlyBigLists) {
        MeasureBigLists(bench);
        return 0;
    }
    const QString zip = argc == 5 ? QFile::decodeName(argv[3]) + QStringLiteral("/cheats.zip")
                                  : bench.Dir.filePath(QStringLiteral("cheats.zip"));
    bench.Zip = QFile::encodeName(zip);
    bench.Folder = InDir(bench, QStringLiteral("cheats"));
    bench.OneGame = InDir(bench, QStringLiteral("one.zip"));
    if (argc == 5)
        bench.Address = QByteArray(argv[4]).chopped(QByteArray(argv[4]).endsWith('/') ? 1 : 0) + "/cheats.zip";
    QDir().mkpath(QFileInfo(zip).path());
    const TRealCollection made = MakeRealCollection(zip, QFile::decodeName(bench.Folder));
    MakeOneGameCollection(QFile::decodeName(bench.OneGame));
    const QLocale c(QLocale::English);
    std::printf(
        "    the generated collection: %s .cht files of %s games in the systems Vantrel takes, %s in others; %.1f MB, "
        "the largest file %.1f MB, the zip %.1f MB\n",
        qPrintable(c.toString(made.Files)), qPrintable(c.toString(made.Games)), qPrintable(c.toString(made.OtherFiles)),
        made.Bytes / 1e6, made.Largest / 1e6, QFileInfo(zip).size() / 1e6);
    for (const int cores : {0, 2}) {
        MeasureImports(bench, cores);
        if (!bench.Address.isEmpty())
            MeasureDownloads(bench, cores);
    }
    MeasureBigLists(bench);
    return 0;
}
