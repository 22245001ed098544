// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct archive;

// A zip archive made with libarchive, entry by entry, as the collections a
// test imports or serves are.
class TZipWriter {
public:
    // Stored entries have their sizes in their headers, as zip tools write them.
    explicit TZipWriter(const QString& file, bool stored = false);
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    void Add(const QByteArray& path, const QByteArray& bytes);
    void AddLink(const QByteArray& path, const QByteArray& target);
    // Writes the central directory; the archive is whole only then.
    void Close();

private:
    archive* FArchive;
};

// An entry of a zip made byte by byte, its name as given: as zip tools
// write names that libarchive would write otherwise (bytes of CP437 without
// the flag that says UTF-8, say).
struct TRawZipEntry {
    QByteArray Name;
    QByteArray Bytes;
    bool Utf8Flag = false;
};
// A zip of stored entries, their names exactly as given.
void WriteRawZip(const QString& file, const QList<TRawZipEntry>& entries);
