// SPDX-License-Identifier: GPL-3.0-or-later
// A second Vantrel process for tst_library, in the working directory:
//   addcheat_child              adds the cheat "Doom" for PC over and over,
//                               each time with a new 64 KB text, until it
//                               is killed (the kill test's victim)
//   addcheat_child many N NAME  adds N cheats "NAME 1" ... "NAME N" for PC,
//                               one after another, and exits
#include "Cheats.h"
#include "Platform.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "many") == 0) {
        const int count = std::atoi(argv[2]);
        const QString name = QString::fromLocal8Bit(argv[3]);
        std::printf("ready\n");
        std::fflush(stdout);
        for (int i = 1; i <= count; ++i)
            AddCheat(Platforms()[0], QStringLiteral("%1 %2").arg(name).arg(i), QStringLiteral("Press up."));
        return 0;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round)
        AddCheat(Platforms()[0], QStringLiteral("Doom"), QStringLiteral("round %1 ").arg(round) + QString(65536, 'x'));
}
