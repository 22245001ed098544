// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/ListLock.h"

#include "runtime/CaselessPaths.h"

#include <QFileInfo>

// Splits the path NativePath returns: folder "a" and name "b.txt" give "a/.b.txt.lock".
QString ListLockPath(const QString& listPath)
{
    const QFileInfo list(NativePath(listPath));
    return list.path() + QStringLiteral("/.") + list.fileName() + QStringLiteral(".lock");
}
