// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StrayCleanup.h"

#include "library/Library.h"

#include <QDateTime>
#include <QThreadPool>
#include <QTimer>

#include <pthread.h>
#include <sched.h>

namespace {

constexpr int kStrayCleanupDelayMs = 1000;

} // namespace

void RemoveStrayFilesWhenIdle(QObject* context)
{
    // Finding strays means reading every name of a library that may hold
    // hundreds of thousands of cheats: done once the window is up, beside
    // it and only when the processors have nothing else to do. What a
    // writer that is gone left goes, and else only what is older than this
    // start, with a second to spare for the file system's coarse clock, so
    // that nothing the window starts writing meanwhile is ever taken; a
    // writer also holds its file locked.
    const qint64 changedBefore = QDateTime::currentSecsSinceEpoch() - 1;
    QTimer::singleShot(kStrayCleanupDelayMs, context, [changedBefore] {
        QThreadPool::globalInstance()->start([changedBefore] {
            sched_param idle{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
            RemoveStrayFiles(changedBefore);
            sched_param usual{};
            pthread_setschedparam(pthread_self(), SCHED_OTHER, &usual); // the pool's thread is used again
        });
    });
}
