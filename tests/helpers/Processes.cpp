// SPDX-License-Identifier: GPL-3.0-or-later
#include "Processes.h"

#include <QProcess>
#include <QProcessEnvironment>

// Runs a program in the current environment plus the given changes, waits for it, and hands back
// its exit code and both outputs.
TRun Run(const QString& program, const QStringList& arguments, const QStringList& environment, const QString& folder,
         int timeoutMs)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& change : environment) {
        // "A=b=c" sets A to "b=c", as only the first equals sign separates name from value.
        if (change.startsWith('-'))
            env.remove(change.mid(1));
        else
            env.insert(change.section('=', 0, 0), change.section('=', 1));
    }
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    TRun run;
    // A program that could not be started ends up here too, with ExitCode left at -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        run.Err = "<did not finish>";
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}
