// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FileIdentity.h"

#include "runtime/Sha256.h"

#include <QFile>

// Takes a file's identity from stat: SeeFile by path alone, LookAt from the open descriptor while
// it also hashes the bytes.
std::optional<TSeenFile> SeeFile(const QString& nativePath)
{
    struct stat info;
    if (::stat(QFile::encodeName(nativePath).constData(), &info) != 0)
        return std::nullopt;
    return TSeenFile::Of(info);
}

std::optional<std::pair<TSeenFile, QByteArray>> LookAt(const QString& nativePath)
{
    QFile file(nativePath);
    struct stat info;
    // Asked of the descriptor, not the path, so identity and digest belong to one file even if a
    // rename replaces it meanwhile.
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &info) != 0)
        return std::nullopt;
    TSha256 hash;
    if (!hash.Add(file))
        return std::nullopt;
    const QByteArray digest = hash.Hex();
    if (digest.isEmpty())
        return std::nullopt;
    return std::make_pair(TSeenFile::Of(info), digest);
}
