#include "Cheats.h"

#include "Exceptions.h"
#include "FileSystem.h"
#include "Library.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

bool IsSafeGameName(const QString& gameName)
{
    return !gameName.contains(QLatin1Char('/')) && !gameName.contains(QLatin1Char('\\'));
}

std::optional<QString> ReadLocalCheat(const TPlatform& platform, const QString& gameName)
{
    const QString path = LocalCheatPath(platform, gameName);
    if (!IsSafeGameName(gameName))
        throw EFOpenError(path);
    if (!FileExists(path))
        return std::nullopt;
    return ReadTextFile(path);
}

QString ComposeCheatFile(const QString& gameName, const QString& cheatText)
{
    return gameName + kCrLf.repeated(5) + cheatText + kCrLf;
}

QString ExtendList(const QString& listText, const QString& gameName)
{
    if (listText.isEmpty())
        return gameName + kCrLf;
    if (listText.endsWith(kCrLf))
        return listText + gameName + kCrLf;
    return listText + kCrLf + gameName;
}

void AddCheat(const TPlatform& platform, const QString& gameName, const QString& cheatText)
{
    const QString cheat = ComposeCheatFile(gameName, cheatText);
    const QString list = ExtendList(ReadTextFile(platform.ListFile), gameName);
    const QString path = LocalCheatPath(platform, gameName);
    if (!IsSafeGameName(gameName))
        throw EFCreateError(path);
    WriteTextFile(path, cheat);
    WriteTextFile(platform.ListFile, list);
}
