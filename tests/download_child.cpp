// SPDX-License-Identifier: GPL-3.0-or-later
// A download in a process of its own, for tst_runtime to watch through a
// preloaded probe:
//   download_child ADDRESS PATH   fetches ADDRESS into PATH as Get Cheat
//                                 does, only where no file has that name;
//                                 exits 0 once it is there, 1 when the
//                                 transfer failed (saying why on stderr)
#include "net/HTTPGet.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    THTTPGet get;
    get.URL = QString::fromLocal8Bit(argv[1]);
    get.FileName = QString::fromLocal8Bit(argv[2]);
    get.KeepExisting = true;
    get.WaitThread = true;
    bool done = false;
    get.OnDoneFile = [&done](QObject*, const QString&, int) { done = true; };
    get.StartFetch();
    if (!done)
        std::fprintf(stderr, "%s\n", qPrintable(get.ErrorMessage()));
    THTTPGet::WaitForWorkers(3000);
    return done ? 0 : 1;
}
