// SPDX-License-Identifier: GPL-3.0-or-later
// A second Vantrel process for tst_library, in the working directory:
//   addcheat_child              adds the cheat "Doom" for PC over and over,
//                               each time with a new 64 KB text, until it
//                               is killed (the kill test's victim)
//   addcheat_child many N NAME  adds N cheats "NAME 1" ... "NAME N" for PC,
//                               one after another, and exits
//   addcheat_child big PATH     writes 20 MiB as a download does, a kilobyte
//                               at a time, to PATH; exits 0 once it is
//                               there, 1 when the write failed
#include "library/Cheats.h"
#include "library/Platform.h"
#include "runtime/AtomicFile.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "big") == 0) {
        TAtomicFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray piece(1025, 'v');
        bool written = file.Open();
        for (int i = 0; written && i < 20 * 1024; ++i)
            written = file.Write(piece.constData(), piece.size());
        return written && file.CommitNew() ? 0 : 1;
    }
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
