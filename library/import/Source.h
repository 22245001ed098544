// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Where a collection's files come from: a folder or a zip archive, entry by
// entry, with the bounds that keep a hostile source from filling memory or
// the disk.

// The bounds of one import: entries, their declared size in all, and the
// size of one entry, which is never held in memory whole beyond this.
constexpr int kImportMaxEntries = 500000;
constexpr qint64 kImportMaxTotalBytes = 8LL * 1024 * 1024 * 1024;
constexpr qint64 kImportMaxEntryBytes = 64LL * 1024 * 1024;

struct TEntry {
    QString Path; // relative, '/' between folders
    qint64 Size = 0;
    // A folder's file, read where the entry is prepared (ReadEntryFile),
    // on any thread, rather than where the folder is listed; empty when
    // the entry's bytes come with it.
    QString File;
};

// What a source gives one entry at a time.
class TSource {
public:
    virtual ~TSource() = default;
    virtual int Count() const = 0;
    // The next entry and its bytes; false at the end. `skip` tells why an
    // entry was left out instead (then `bytes` is empty).
    virtual bool Next(TEntry& entry, QByteArray& bytes, QString& skip) = 0;
};

// The folder or zip archive `source`. A fault of the whole source (missing,
// not an archive, damaged, over the bounds) throws Exception.
std::unique_ptr<TSource> OpenSource(const QString& source);

// Whether an entry's name says it may be a cheat file of a machine type
// here; the others are passed on without their bytes.
bool IsCollectionFile(const QString& path);

// The bytes of the file `file` of a folder being imported, within the
// bounds of one import, or why there are none (`skip`). Safe on any thread.
void ReadEntryFile(const QString& file, QByteArray& bytes, QString& skip);

// The two kinds of source, for OpenSource.
std::unique_ptr<TSource> OpenFolderSource(const QString& folder);
std::unique_ptr<TSource> OpenZipSource(const QString& file);
