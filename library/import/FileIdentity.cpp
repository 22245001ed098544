// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FileIdentity.h"

#include <QCryptographicHash>
#include <QFile>

// Ties a path to the file behind it, by its stat data alone or together with a digest of its
// content.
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
    // Stat data and bytes come from the one open handle, so a rename over the path cannot mix two
    // files.
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &info) != 0)
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return std::make_pair(TSeenFile::Of(info), hash.result().toHex());
}
