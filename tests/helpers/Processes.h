// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TRun {
    int ExitCode = -1; // -1 when it crashed or did not finish
    QByteArray Out;
    QByteArray Err;
};

// Runs a command to its end, with `environment` changes: "NAME=value" sets,
// "-NAME" unsets. One that runs longer than `timeoutMs` is killed.
TRun Run(const QString& program, const QStringList& arguments, const QStringList& environment = {},
         const QString& folder = QString(), int timeoutMs = 120000);

// Whether something waits for the advisory lock (flock) on `lockFile`: a
// thread of this process, or another process, blocked in taking it while
// another holds it, as the kernel lists the waiters in /proc/locks. Looks
// again until one does, for `timeoutMs` at most.
bool WaitForLockWaiter(const QString& lockFile, int timeoutMs = 10000);
