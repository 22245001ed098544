// Adds the cheat "Doom" for PC over and over in the working directory,
// each time with a new text of 64 KB, until it is killed: the victim of
// tst_library's kill test.
#include "Cheats.h"
#include "Platform.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round)
        AddCheat(Platforms()[0], QStringLiteral("Doom"), QStringLiteral("round %1 ").arg(round) + QString(65536, 'x'));
}
