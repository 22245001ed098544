// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/Cheats.h"

#include "library/Library.h"
#include "lists/AppendNames.h"
#include "lists/ListFile.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"

#include <QCoreApplication>

namespace {

// The texts of this file that people read, for translation.
struct TCheatTexts {
    Q_DECLARE_TR_FUNCTIONS(TCheatTexts)
};

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

bool IsSafeGameName(const QString& gameName)
{
    for (const QChar c : gameName) {
        // A control character (a line break pasted with the name, say) would
        // split the list entry from its cheat file.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void CheckGameName(const QString& gameName)
{
    if (IsSafeGameName(gameName))
        return;
    for (const QChar c : gameName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            throw Exception(TCheatTexts::tr("A game's name cannot hold \"%1\".").arg(c));
    }
    throw Exception(TCheatTexts::tr("A game's name cannot hold a line break, a tab or another control character."));
}

namespace {

// The cheat's file, when the library has it.
std::optional<QString> ExistingCheatPath(const TPlatform& platform, const QString& gameName)
{
    const QString path = LocalCheatPath(platform, gameName);
    CheckGameName(gameName);
    if (!FileExists(path))
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> ReadLocalCheat(const TPlatform& platform, const QString& gameName)
{
    const std::optional<QString> path = ExistingCheatPath(platform, gameName);
    return path ? std::optional(ReadTextFile(*path)) : std::nullopt;
}

std::optional<QByteArray> ReadLocalCheatFile(const TPlatform& platform, const QString& gameName)
{
    const std::optional<QString> path = ExistingCheatPath(platform, gameName);
    return path ? std::optional(ReadFileBytes(*path)) : std::nullopt;
}

QString ComposeCheatFile(const QString& gameName, const QString& cheatText)
{
    return gameName + kCrLf.repeated(5) + cheatText + kCrLf;
}

void AddCheat(const TPlatform& platform, const QString& gameName, const QString& cheatText,
              const std::function<void(const QString&)>& beforeWrite)
{
    const QString path = LocalCheatPath(platform, gameName);
    CheckGameName(gameName);
    TListAppend append;
    append.Names = QStringList{gameName};
    append.BeforeWrite = [&](const QStringList&, TTextEncoding) {
        // Everything is encoded before anything is written, so a name or
        // text the files cannot hold leaves both files as they were. The
        // cheat file holds the name too, so an ANSI list can always take it.
        const QByteArray cheat = EncodeForFile(path, ComposeCheatFile(gameName, cheatText));
        if (beforeWrite)
            beforeWrite(NativePath(path));
        WriteFileBytes(path, cheat);
    };
    const TListAppended appended = AppendMissingNames(platform.ListFile, append);
    if (appended.Refused)
        throw Exception(
            TCheatTexts::tr("Cannot add \"%1\" to %2 (%3)").arg(gameName, platform.ListFile, *appended.Refused));
}
