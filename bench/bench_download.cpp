// SPDX-License-Identifier: GPL-3.0-or-later
// Downloads one URL with THTTPGet and with `curl -o`, several rounds each,
// and prints the ratios of their wall times and THTTPGet's peak memory, in
// the form bench/run.sh prints every measure in.
// THTTPGet flushes the file to disk before it replaces the target (so a
// crash never leaves a cut-off file); curl does not, so the benchmark also
// times curl followed by the same flush (`sync -d`).
// Usage: bench_download URL ROUNDS   (the proxy comes from http_proxy)
#include "HTTPGet.h"

#include <QCoreApplication>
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

int FetchWithTHTTPGet(int argc, char** argv, const QString& url, const QString& target)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    THTTPGet get;
    bool ok = false;
    get.OnDoneFile = [&](QObject*, const QString&, int) { ok = true; };
    get.OnError = [&](QObject*) { std::fprintf(stderr, "%s\n", qPrintable(get.ErrorMessage())); };
    get.URL = url;
    get.FileName = target;
    get.WaitThread = true;
    get.StartFetch();
    return ok ? 0 : 1;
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

    std::vector<double> ours, theirs, theirsSynced;
    long oursPeak = 0, theirsPeak = 0;
    for (int i = 0; i < rounds; ++i) {
        const TRun a = Measure([&] { return FetchWithTHTTPGet(argc, argv, url, target); });
        const TRun b = Measure([&] {
            execlp("curl", "curl", "-s", "-f", "-o", curlTarget.constData(), argv[1], nullptr);
            return 127;
        });
        const TRun c = Measure([&] {
            execlp("sh", "sh", "-c", "curl -s -f -o \"$1\" \"$2\" && sync -d \"$1\"", "sh",
                   curlTarget.constData(), argv[1], nullptr);
            return 127;
        });
        ours.push_back(a.Seconds);
        theirs.push_back(b.Seconds);
        theirsSynced.push_back(c.Seconds);
        oursPeak = std::max(oursPeak, a.PeakKiB);
        theirsPeak = std::max(theirsPeak, b.PeakKiB);
    }
    const qint64 size = QFile(target).size();
    if (size != QFile(QFile::decodeName(curlTarget)).size()) {
        std::fprintf(stderr, "the two downloads differ in size\n");
        return 1;
    }
    const double t1 = Median(ours), t2 = Median(theirs), t3 = Median(theirsSynced);
    const double mib = size / 1048576.0;
    std::printf("ratio download of %.0f MiB / curl -o then sync -d: %.2f (target at most 1.0)\n", mib, t1 / t3);
    std::printf("ratio download of %.0f MiB / curl -o: %.2f (target at most 1.3)\n", mib, t1 / t2);
    std::printf("ratio download peak memory, MiB: %.1f (target under 64)\n", oursPeak / 1024.0);
    Figures("THTTPGet, file flushed before it replaces", ours);
    Figures("curl -o", theirs);
    Figures("curl -o, then sync -d", theirsSynced);
    std::printf("    peak memory: THTTPGet %.1f MiB, curl %.1f MiB\n", oursPeak / 1024.0, theirsPeak / 1024.0);
    return 0;
}
