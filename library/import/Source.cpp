// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Source.h"

#include "import/ImportTexts.h"

#include "Exceptions.h"

#include <QFileInfo>

std::unique_ptr<TSource> OpenSource(const QString& source)
{
    const QFileInfo info(source);
    if (!info.exists())
        throw Exception(TImportTexts::tr("Cannot import %1: there is no such file or folder").arg(source));
    if (info.isDir())
        return OpenFolderSource(source);
    return OpenZipSource(source);
}

bool IsCollectionFile(const QString& path)
{
    return path.endsWith(QLatin1String(".cht"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".pnach"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}
