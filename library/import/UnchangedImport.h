// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// An update from the archive imported last, into a library that nobody has
// changed since, would write nothing: the same entries make the same files,
// each one either still the import's or the user's, and every game is
// listed. That is known from the archive's central directory and a look at
// the library's folders and lists, without unpacking anything, and the
// import then ends at once.
//
// What an import finds is stamped into the record once it has gone through
// to its end, lists included.

// What identifies the zip archive `file` for that: a digest of its central
// directory, which holds every entry's name, sizes and CRC, and of the
// importer that read it. Empty for a folder, and for an archive whose
// directory cannot be found that way (a zip64 one, a damaged one): those are
// always imported.
QByteArray ArchiveIdentity(const QString& file);

// What an import of it would now find of its games, all of them kept: how
// many there are, how many as the archive has them, how many changed since
// an import wrote them (the rest are the user's own).
struct TUnchangedGames {
    int Games = 0;
    int Current = 0;
    int KeptChanged = 0;
};

// Those games, when `archive` is what the last import into the working
// directory's library stamped and the library is as that import left it.
std::optional<TUnchangedGames> GamesIfUnchanged(const QByteArray& archive);

// Stamps the library as it is now, after an import of `archive` that went
// through to its end with `games`, whose cheat files are `files`: those it
// wrote count as current. Nothing is stamped when one of the files has gone
// meanwhile, and a stamp that cannot be written is no fault: the next
// import of it is a whole one.
void StampUnchanged(const QByteArray& archive, const TUnchangedGames& games, const QStringList& files);

// The record's value that holds the stamp, none of the caller's.
QString UnchangedStampKey();
