// SPDX-License-Identifier: GPL-3.0-or-later
// Downloads one URL with THTTPGet and with `curl -o`, several rounds each,
// and prints the ratios of their wall times and THTTPGet's peak memory, in
// the form bench/run.sh prints every measure in.
// THTTPGet flushes the file to disk before it replaces the target (so a
// crash never leaves a cut-off file); curl does not, so the benchmark also
// times curl followed by the same flush (`sync -d`).
// Each round downloads into new files, as Vantrel only ever downloads a
// cheat it does not have. With SMALL_PREFIX, it also fetches 200 small
// cheats (SMALL_PREFIX0.vnt to SMALL_PREFIX199.vnt) one after another
// against curl fetching the same 200 in one process and then `sync -d` of
// each file, as each download flushes its file.
// Below the figures, the disk's own share: the same bytes written to new
// files and flushed with no network at all, which no download that flushes
// can beat.
// Usage: bench_download URL ROUNDS [SMALL_PREFIX]   (the proxy comes from http_proxy)
#include "net/HTTPGet.h"
#include "runtime/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "Rounds.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Fetches each URL into its file, one after another, with one THTTPGet as
// the main window does.
int FetchWithTHTTPGet(int argc, char** argv, const QStringList& urls, const QStringList& targets)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    THTTPGet get;
    int done = 0;
    get.OnDoneFile = [&](QObject*, const QString&, int) { ++done; };
    get.OnError = [&](QObject*) { std::fprintf(stderr, "%s\n", qPrintable(get.ErrorMessage())); };
    get.WaitThread = true;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        get.URL = urls[i];
        get.FileName = targets[i];
        get.StartFetch();
    }
    return done == urls.size() ? 0 : 1;
}

// Makes `count` new files of `size` bytes each in `folder`, one after
// another, each flushed to disk before it is named as a download's is.
int CommitFiles(const QString& folder, int count, qint64 size)
{
    const QByteArray data(size, 'x');
    for (int i = 0; i < count; ++i) {
        TAtomicFile file(QStringLiteral("%1/disk %2.vnt").arg(folder).arg(i));
        if (!file.Open() || !file.Write(data.constData(), data.size()) || !file.CommitNew())
            return 1;
    }
    return 0;
}

void RemoveAll(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s URL ROUNDS\n", argv[0]);
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int rounds = std::max(1, atoi(argv[2]));
    QTemporaryDir dir;
    const QString target = dir.filePath("fetched.bin");
    const QByteArray curlTarget = QFile::encodeName(dir.filePath("curl.bin"));

    const QByteArray diskTarget = QFile::encodeName(dir.filePath("disk.bin"));
    std::vector<double> ours, theirs, theirsSynced, disk;
    long oursPeak = 0, theirsPeak = 0;
    qint64 size = 0;
    for (int i = 0; i < rounds; ++i) {
        // Into new files: overwriting the last round's slows every writer.
        RemoveAll(dir.path());
        const TRun a = Measure([&] { return FetchWithTHTTPGet(argc, argv, {url}, {target}); });
        size = QFile(target).size();
        RemoveAll(dir.path());
        const TRun b = Measure([&] {
            execlp("curl", "curl", "-s", "-f", "-o", curlTarget.constData(), argv[1], nullptr);
            return 127;
        });
        if (size != QFile(QFile::decodeName(curlTarget)).size()) {
            std::fprintf(stderr, "the two downloads differ in size\n");
            return 1;
        }
        RemoveAll(dir.path());
        const TRun c = Measure([&] {
            execlp("sh", "sh", "-c", "curl -s -f -o \"$1\" \"$2\" && sync -d \"$1\"", "sh", curlTarget.constData(),
                   argv[1], nullptr);
            return 127;
        });
        // The same file copied from memory (it was just downloaded) and flushed.
        QFile::copy(QFile::decodeName(curlTarget), target);
        const QByteArray in = "if=" + QFile::encodeName(target), out = "of=" + diskTarget;
        const TRun d = Measure([&] {
            execlp("dd", "dd", in.constData(), out.constData(), "bs=1M", "conv=fdatasync", "status=none", nullptr);
            return 127;
        });
        ours.push_back(a.Seconds);
        theirs.push_back(b.Seconds);
        disk.push_back(d.Seconds);
        theirsSynced.push_back(c.Seconds);
        oursPeak = std::max(oursPeak, a.PeakKiB);
        theirsPeak = std::max(theirsPeak, b.PeakKiB);
    }
    const double t1 = Median(ours), t2 = Median(theirs), t3 = Median(theirsSynced);
    const double mib = size / 1048576.0;
    std::printf("ratio download of %.0f MiB into a new file / curl -o into a new file: %.2f (target at most 1.2)\n",
                mib, t1 / t2);
    std::printf("ratio download of %.0f MiB / curl -o then sync -d: %.2f (target at most 0.8)\n", mib, t1 / t3);
    std::printf("ratio download peak memory, MiB: %.1f (target under 64)\n", oursPeak / 1024.0);
    Figures("THTTPGet, file flushed before it is named", ours);
    Figures("curl -o", theirs);
    Figures("curl -o, then sync -d", theirsSynced);
    Figures("the disk alone: dd conv=fdatasync", disk);
    std::printf("    peak memory: THTTPGet %.1f MiB, curl %.1f MiB\n", oursPeak / 1024.0, theirsPeak / 1024.0);
    std::fflush(stdout);

    if (argc < 4)
        return 0;
    // 200 small cheats, each a new file.
    QStringList urls, targets;
    std::vector<QByteArray> curlArgs{"curl", "-s", "-f"}, syncArgs{"sync", "-d"};
    for (int i = 0; i < 200; ++i) {
        urls.append(QString::fromLocal8Bit(argv[3]) + QString::number(i) + ".vnt");
        targets.append(dir.filePath(QStringLiteral("small %1.vnt").arg(i)));
        curlArgs.push_back("-o");
        curlArgs.push_back(QFile::encodeName(dir.filePath(QStringLiteral("curl %1.vnt").arg(i))));
        syncArgs.push_back(curlArgs.back());
        curlArgs.push_back(urls.last().toLocal8Bit());
    }
    const auto argvOf = [](std::vector<QByteArray>& args) {
        std::vector<char*> out;
        for (QByteArray& a : args)
            out.push_back(a.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> curlArgv = argvOf(curlArgs), syncArgv = argvOf(syncArgs);
    std::vector<double> oursSmall, curlSmall, diskSmall;
    for (int i = 0; i < rounds; ++i) {
        RemoveAll(dir.path());
        oursSmall.push_back(Measure([&] { return FetchWithTHTTPGet(argc, argv, urls, targets); }).Seconds);
        RemoveAll(dir.path());
        curlSmall.push_back(Measure([&] {
                                const pid_t curl = fork();
                                if (curl == 0) {
                                    execvp("curl", curlArgv.data());
                                    _exit(127);
                                }
                                int status = 0;
                                if (waitpid(curl, &status, 0) != curl || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                                    return 1;
                                execvp("sync", syncArgv.data());
                                return 127;
                            }).Seconds);
        RemoveAll(dir.path());
        diskSmall.push_back(Measure([&] { return CommitFiles(dir.path(), 200, 2048); }).Seconds);
    }
    std::printf("ratio 200 small cheats (2 KiB) downloaded one after the other / curl fetching the same 200 in one "
                "process, then sync -d of each file: %.2f (target at most 1.5)\n",
                Median(oursSmall) / Median(curlSmall));
    Figures("THTTPGet, one after the other", oursSmall);
    Figures("curl, one process, then sync -d of each", curlSmall);
    Figures("the disk alone: 200 files flushed", diskSmall);
    return 0;
}
