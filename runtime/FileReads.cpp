// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FileReads.h"

#include "runtime/Ansi.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"

#include <QFile>
#include <QFileInfo>

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(NativePath(path));
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(path);
    return bytes;
}

QString ReadTextFile(const QString& path)
{
    return AnsiToString(ToCrLf(ReadFileBytes(path)));
}
