// SPDX-License-Identifier: GPL-3.0-or-later
#include "Processes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// Runs commands for tests and watches for blocked locks. Run blocks until the command ends or is
// killed, then returns its exit code and both outputs; WaitForLockWaiter stands apart and polls
// the kernel's lock table.
TRun Run(const QString& program, const QStringList& arguments, const QStringList& environment, const QString& folder,
         int timeoutMs)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Changes apply in order to a copy of this process's environment. Only the first "=" splits,
    // so "A=b=c" sets A to "b=c".
    for (const QString& change : environment) {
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
    // A program that cannot be started ends here too, with ExitCode still -1 and its output
    // dropped.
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

bool WaitForLockWaiter(const QString& lockFile, int timeoutMs)
{
    // The file must already exist, since a failed stat returns false at once without waiting.
    struct stat st;
    if (::stat(QFile::encodeName(lockFile).constData(), &st) != 0)
        return false;
    // A waiter's line: "1: -> FLOCK  ADVISORY  WRITE 3061 fe:00:10953181 0 EOF",
    // the file as device (major:minor, hexadecimal) and inode.
    const QByteArray file = QString::asprintf(" %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                                              static_cast<unsigned long long>(st.st_ino))
                                .toLatin1();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QFile locks(QStringLiteral("/proc/locks"));
        if (locks.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : locks.readAll().split('\n')) {
                // The spaces around the device and inode keep inode 109 from matching 1095.
                if (line.contains(" -> FLOCK ") && line.contains(file))
                    return true;
            }
        }
        // Tested after the scan, so even a timeout of 0 looks once.
        if (clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(2);
    }
}
