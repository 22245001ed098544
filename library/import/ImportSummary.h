// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The reasons a file or a cheat is left out, as the summary counts them:
// each the English text for several, which the summary shows translated.
namespace ImportSkip {
inline const QString UnknownSystem
    = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "files of a system without a list here"));
inline const QString NotACheatFile
    = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "files that are not cheat files"));
inline const QString Unreadable = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "files that could not be read"));
inline const QString TooLarge
    = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "files larger than any cheat (64 MiB)"));
inline const QString OutsidePath
    = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "archive entries with a path outside the archive"));
inline const QString SymbolicLink = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "symbolic links in the archive"));
inline const QString UnsafeName
    = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "games whose name cannot be a file name"));
inline const QString NameTooLong
    = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "games whose name is too long for a file name"));
inline const QString Unstorable
    = QStringLiteral(QT_TRANSLATE_NOOP("TImportTexts", "cheats holding characters the library cannot store"));
// `count` games that `listFile` cannot take for `problem`, translated.
QString NotListed(const QString& listFile, const QString& problem, qsizetype count);
} // namespace ImportSkip

// What was left out for one reason, by name: the first kNamedSkips files
// (or games) met, the rest only counted. Files of a system without a list
// go by their folder, which names the system: a collection of every system
// holds thousands of them.
struct TSkippedNames {
    static constexpr int kNamedSkips = 100;
    QList<QPair<QString, int>> Named; // a file or a game, or a folder ending in '/' with its files
    int Unnamed = 0;                  // met once Named was full
};

struct TImportSummary {
    int GamesAdded = 0;         // new entries in the lists
    int GamesWritten = 0;       // cheat files written, new or replaced
    int Replaced = 0;           // of them, files an import wrote before, replaced by the collection's version
    int CheatsImported = 0;     // cheats in them
    int AlreadyInLibrary = 0;   // games whose cheat file was kept as it was, for any of these reasons:
    int Current = 0;            //   an import wrote it, and the collection's version is the same
    int KeptChanged = 0;        //   an import wrote it, and it has been changed since
                                //   (the others: the user's own, or downloaded)
    QMap<QString, int> Skipped; // reason (ImportSkip) -> how many
    QMap<QString, TSkippedNames> SkippedNames; // reason -> what, by name
    QStringList UnstorableCharacters;
    // Files that could not be written (a full disk), each as its message:
    // their games are neither counted nor listed, and keep what they had.
    QStringList Failed;
    bool Stopped = false; // cancelled: what was done is kept

    // Counts `count` more of `reason` (files, games or cheats, as the reason
    // says), left out from `name`: the entry's path in its source, or a
    // game's name; `characters` are those the library could not store.
    void Skip(const QString& reason, const QString& name, int count = 1, const QStringList& characters = {});

    // The summary in a few lines, for a box or a terminal.
    QString Text() const;
    // What was skipped by name, under each reason's line of Text(); empty
    // when nothing was. Names are shown escaped (PrintableText).
    QString Details() const;
    // "12 cheats for 3 games", "1 cheat for 1 game"
    QString ImportedText() const;
};
