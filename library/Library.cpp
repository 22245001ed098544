// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/Library.h"
#include "server/ServerAddress.h"

#include "import/GatheredGames.h"
#include "library/Cheats.h"
#include "lists/ListFile.h"
#include "lists/ServerList.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"

#include <cstring>

namespace {

// Maps the list files and cheat files of the working directory to local paths and server
// addresses, and creates or tidies the folders that hold them. What differs between machine types
// comes from the Platforms() table, so the functions here keep no state of their own. Local paths
// keep a game's name as it is, while in a download address the name is escaped byte by byte.
const QString kRoot = QStringLiteral("Cheats");
const QString kCheatExtension = QStringLiteral(".vnt");

// What a path segment may hold as it is: letters, digits, "-._~", the
// sub-delimiters and ":@". Everything else, "%", "?" and "#" above all,
// travels as %XX of its Windows-1252 byte.
QString EscapePathSegment(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const unsigned char c : StringToAnsi(text)) {
        // The test for zero is needed because strchr also finds the terminating null of its
        // string, which would let a null byte through unescaped.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || (c != 0 && std::strchr("-._~!$&'()*+,;=:@", c) != nullptr);
        if (plain) {
            out.append(QLatin1Char(char(c)));
        } else {
            out.append(QLatin1Char('%'));
            // High half first, then the low one: "é" is byte E9, giving "%E9", and "50% Off"
            // becomes "50%25%20Off".
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    return out;
}

// Another Vantrel starting in the same folder at the same moment (two
// imports, an import and a window) may make the folder first: it is there
// all the same.
void CreateDirUnlessMadeMeanwhile(const QString& path)
{
    try {
        CreateDir(path);
    } catch (const EInOutError&) {
        if (!DirectoryExists(path))
            throw;
    }
}

} // namespace

void PrepareLibrary()
{
    if (DirectoryExists(kRoot))
        return;
    CreateDirUnlessMadeMeanwhile(kRoot);
    std::array<const TPlatform*, PlatformCount> order;
    for (int i = 0; i < PlatformCount; ++i)
        order[Platforms()[i].CreationRank] = &Platforms()[i];
    for (const TPlatform* platform : order)
        CreateDirUnlessMadeMeanwhile(platform->LibraryFolder);
}

void RemoveStrayFiles(qint64 changedBefore)
{
    RemoveStrayTemporaries(QStringLiteral("."), changedBefore);
    // The import's record, and what it gathers where no file goes unnamed.
    RemoveStrayTemporaries(NativePath(kRoot), changedBefore);
    TGatheredBlocks::RemoveStray(NativePath(kRoot));
    for (const TPlatform& platform : Platforms())
        RemoveStrayTemporaries(NativePath(platform.LibraryFolder),
                               changedBefore); // a missing folder has nothing to remove
}

TTextLines ReadListLines(const TPlatform& platform)
{
    return TextLines(ReadFileBytes(platform.ListFile));
}

int MergeServerList(const TPlatform& platform, const QByteArray& serverList)
{
    return MergeServerList(platform.ListFile, serverList, IsSafeGameName);
}

QString LocalCheatPath(const TPlatform& platform, const QString& gameName)
{
    return platform.LibraryFolder + QLatin1Char('\\') + gameName + kCheatExtension;
}

QString DownloadAddress(const TPlatform& platform, const QString& gameName)
{
    // ServerFolder already ends in a slash and is plain ASCII, so only the game's name goes
    // through the escaping.
    return ServerAddress() + QLatin1Char('/') + platform.ServerFolder + EscapePathSegment(gameName) + kCheatExtension;
}
