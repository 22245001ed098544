// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform.h"

#include <QMap>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Turning the cheat collections of emulators into the library: RetroArch's
// .cht files in folders named after systems, PCSX2's .pnach files, and .txt
// files in folders named after a machine type, from a folder or a zip
// archive, at any depth.

// One cheat: its description and its codes, one per line.
struct TImportedCheat {
    QString Description;
    QStringList Codes;
};

// What one collection file holds for one game.
struct TImportedGame {
    const TPlatform* Platform = nullptr;
    QString Title;   // the game as the library names it ("The Lion King")
    QString Variant; // what the file names: region, device ("Lion King, The (USA) (GameShark)")
    QList<TImportedCheat> Cheats;
    QString PlainText; // a .txt cheat, taken as it is; then Cheats is empty
};

// The reasons a file or a cheat is left out, as the summary counts them.
namespace ImportSkip {
inline const QString UnknownSystem = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "files of a system without a list here"));
inline const QString NotACheatFile = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "files that are not cheat files"));
inline const QString Unreadable = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "files that could not be read"));
inline const QString TooLarge = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "files larger than any cheat (64 MiB)"));
inline const QString OutsidePath = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "archive entries with a path outside the archive"));
inline const QString SymbolicLink = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "symbolic links in the archive"));
inline const QString UnsafeName = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "games whose name cannot be a file name"));
inline const QString Unstorable = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "cheats holding characters the library cannot store"));
} // namespace ImportSkip

struct TImportSummary {
    int GamesAdded = 0;        // new entries in the lists
    int GamesWritten = 0;      // cheat files written
    int CheatsImported = 0;    // cheats in them
    int AlreadyInLibrary = 0;  // games whose cheat file was kept as it was
    QMap<QString, int> Skipped; // reason (ImportSkip) -> how many
    QStringList UnstorableCharacters;
    bool Stopped = false;      // cancelled: what was done is kept

    // The summary in a few lines, for a box or a terminal.
    QString Text() const;
    // "12 cheats for 3 games", "1 cheat for 1 game"
    QString ImportedText() const;
};

// Called after each file with the count done and the total; returns false
// to stop the import there.
using TImportProgress = std::function<bool(int done, int total)>;

// Imports every cheat file found in `source` (a folder or a .zip) into the
// library in the working directory. A fault of the whole source (missing,
// not an archive, damaged, over the bounds below) throws Exception before
// anything is written; a fault of one file skips it and is counted.
TImportSummary ImportCheats(const QString& source, const TImportProgress& progress = {});

// The bounds of one import: entries, their declared size in all, and the
// size of one entry, which is never held in memory whole beyond this.
constexpr int kImportMaxEntries = 500000;
constexpr qint64 kImportMaxTotalBytes = 8LL * 1024 * 1024 * 1024;
constexpr qint64 kImportMaxEntryBytes = 64LL * 1024 * 1024;

// The parts, for tests.

// The game's name from a collection's file name: groups in parentheses and
// brackets and version words dropped, a moved article put back in front,
// " - " made ": ". "Legend of Zelda, The - Ocarina of Time (USA)" gives
// "The Legend of Zelda: Ocarina of Time".
QString GameTitleFromFileName(const QString& baseName);
// Equal for names that differ only in letter case, punctuation and spacing.
QString GameMatchKey(const QString& title);
// The machine type a folder of a collection stands for, if any.
const TPlatform* PlatformOfSystemFolder(const QString& folderName);
// A collection file's text: UTF-8 (repaired when it was encoded twice) or,
// when it is not valid UTF-8, Windows-1252.
QString DecodeCollectionText(const QByteArray& bytes);
// The cheats of a .cht or .pnach file, or nothing when it is not one.
std::optional<QList<TImportedCheat>> ParseCht(const QString& text);
std::optional<TImportedGame> ParsePnach(const QString& text);
// The cheat file's text (without its name and the empty lines after it)
// for the variants of one game.
QString CheatText(const QList<TImportedGame>& variants);
