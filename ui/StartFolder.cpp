// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString StartFolder()
{
    // Asked anew each time: the user may make or move the folder meanwhile.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}
