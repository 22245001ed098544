// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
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
