#include "Library.h"

#include "FileSystem.h"

namespace {

const QString kRoot = QStringLiteral("Cheats");
const QString kCheatExtension = QStringLiteral(".vnt");

} // namespace

void PrepareLibrary()
{
    if (DirectoryExists(kRoot))
        return;
    CreateDir(kRoot);
    // The order in which folders have always been created, which decides what
    // exists after a failure part-way.
    for (const char* folder : {"PC", "PSX", "PSX2", "N64", "DC", "GB"})
        CreateDir(kRoot + QLatin1Char('\\') + QLatin1String(folder));
}

QStringList ReadList(const TPlatform& platform)
{
    return ReadLines(platform.ListFile);
}

QString LocalCheatPath(const TPlatform& platform, const QString& gameName)
{
    return platform.LibraryFolder + QLatin1Char('\\') + gameName + kCheatExtension;
}

QString DownloadAddress(const TPlatform& platform, const QString& gameName)
{
    return QStringLiteral("http://") + CheatHost() + QLatin1Char('/') + platform.ServerFolder
         + gameName + kCheatExtension;
}

QString CheatHost()
{
    return QStringLiteral(VANTREL_CHEAT_HOST);
}
