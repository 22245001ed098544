// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/FileLock.h"

#include <QString>

// The lock file of a list: ".<list>.lock" beside the list as the list is
// found, whatever the letter case of its name. Every Vantrel process locks
// it before it reads a list file to change it, and before it puts a new
// cheat file of that list's machine type in place.
QString ListLockPath(const QString& listPath);

// Held for the milliseconds a read-modify-write of the list takes.
class TListLock {
public:
    explicit TListLock(const QString& listPath) : FLock(ListLockPath(listPath)) { }

private:
    TFileLock FLock;
};
