// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Source.h"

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

// Only the ending counts, in any case: "GAME.CHT" passes, "game.cht.bak" does not.
bool IsCollectionFile(const QString& path)
{
    return path.endsWith(QLatin1String(".cht"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".pnach"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}
