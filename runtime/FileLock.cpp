// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Waits in flock for the exclusive lock, calling again when a signal interrupts the wait; the
// destructor closes the same descriptor to end it.
TFileLock::TFileLock(const QString& lockFile)
{
    FFd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (FFd >= 0)
        while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) { }
}

TFileLock::~TFileLock()
{
    if (FFd >= 0)
        ::close(FFd); // and with it the lock
}
