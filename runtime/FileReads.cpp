// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FileReads.h"

#include "runtime/Ansi.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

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

bool FileHoldsBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(NativePath(path));
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    QByteArray piece(qMin<qsizetype>(bytes.size(), 1 << 20), Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0 || at + got > bytes.size())
            return false;
        if (got == 0)
            return at == bytes.size();
        if (std::memcmp(piece.constData(), bytes.constData() + at, size_t(got)) != 0)
            return false;
        at += got;
    }
}

QString ReadTextFile(const QString& path)
{
    return AnsiToString(ToCrLf(ReadFileBytes(path)));
}
