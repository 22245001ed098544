// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// An advisory lock (flock) on the file at `lockFile`, made when missing,
// held from construction until the object goes. Every process that locks
// the same file waits for the one holding it. A lock file that cannot be
// made (a read-only folder) locks nothing.
class TFileLock {
public:
    explicit TFileLock(const QString& lockFile);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    int FFd = -1;
};
