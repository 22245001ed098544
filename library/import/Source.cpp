// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Source.h"

#include "import/GameNames.h"
#include "import/ImportTexts.h"

#include "runtime/Exceptions.h"

#include <QFileInfo>

// Checks what a path names and passes it to the folder or zip opener, throwing when it is neither,
// and sorts entry names by whether they may hold cheats.
std::unique_ptr<TSource> OpenSource(const QString& source)
{
    const QFileInfo info(source);
    if (!info.exists())
        throw Exception(TImportTexts::tr("Cannot import %1: there is no such file or folder").arg(source));
    if (info.isDir())
        return OpenFolderSource(source);
    // Opening a FIFO or a device as an archive would wait for ever.
    if (!info.isFile())
        throw Exception(TImportTexts::tr("Cannot import %1: it is neither a folder nor a file").arg(source));
    return OpenZipSource(source);
}

bool IsCollectionFile(const QString& path)
{
    // RetroArch's collection holds every system it knows: the files of
    // those without a list here are left packed.
    if (path.endsWith(QLatin1String(".cht"), Qt::CaseInsensitive))
        return PlatformOfSystemPath(path) != nullptr;
    return path.endsWith(QLatin1String(".pnach"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}
