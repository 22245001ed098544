// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipWriter.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

// Produces zip files by two independent routes. The class hands entries to one libarchive handle
// that writes to disk, so format and options are set before the file is opened, entries follow,
// and closing ends the archive. The free function shares nothing with it: it builds the entries
// and their central directory side by side in memory, then writes both in one go.
TZipWriter::TZipWriter(const QString& file, bool stored) : FArchive(archive_write_new())
{
    archive_write_set_format_zip(FArchive);
    if (stored)
        archive_write_set_format_option(FArchive, "zip", "compression", "store");
    archive_write_open_filename(FArchive, QFile::encodeName(file).constData());
}

TZipWriter::~TZipWriter()
{
    Close();
}

void TZipWriter::Add(const QByteArray& path, const QByteArray& bytes)
{
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, path.constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size must be in the entry before its header is written, as libarchive takes no more data
    // than the header announced.
    archive_entry_set_size(entry, bytes.size());
    archive_write_header(FArchive, entry);
    // Pieces of at most 1 MiB: 2.5 MiB go as 1, 1 and 0.5. Empty bytes skip the loop.
    for (qsizetype at = 0; at < bytes.size(); at += 1 << 20)
        archive_write_data(FArchive, bytes.constData() + at, size_t(qMin<qsizetype>(1 << 20, bytes.size() - at)));
    archive_entry_free(entry);
}

void TZipWriter::AddLink(const QByteArray& path, const QByteArray& target)
{
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, path.constData());
    archive_entry_set_filetype(entry, AE_IFLNK);
    archive_entry_set_perm(entry, 0777);
    // The target travels in the entry itself, so no data call follows the header.
    archive_entry_set_symlink(entry, target.constData());
    archive_write_header(FArchive, entry);
    archive_entry_free(entry);
}

void TZipWriter::Close()
{
    // A null handle marks a closed archive, so the destructor after an explicit Close frees
    // nothing twice.
    if (!FArchive)
        return;
    archive_write_close(FArchive);
    archive_write_free(FArchive);
    FArchive = nullptr;
}

namespace {

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast keeps a byte above 0x7F from spreading its sign over the upper bits.
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Little-endian, as every number of a zip.
void Put(QByteArray& out, quint32 value, int bytes)
{
    // Lowest byte first: value 20 in 2 bytes becomes 14 00.
    for (int k = 0; k < bytes; ++k)
        out.append(char(value >> (8 * k) & 0xFF));
}

} // namespace

void WriteRawZip(const QString& file, const QList<TRawZipEntry>& entries)
{
    QByteArray out, directory;
    for (const TRawZipEntry& entry : entries) {
        // Taken before the entry is appended, as its directory record must point at the start of
        // its local header.
        const quint32 at = quint32(out.size());
        const quint32 flags = entry.Utf8Flag ? 0x800 : 0;
        const quint32 crc = Crc32(entry.Bytes);
        // The fields that local header and directory record hold in the same order; what precedes
        // them differs.
        const auto common = [&](QByteArray& to) {
            Put(to, flags, 2);
            Put(to, 0, 2); // stored
            Put(to, 0, 4); // time and date
            Put(to, crc, 4);
            Put(to, quint32(entry.Bytes.size()), 4);
            Put(to, quint32(entry.Bytes.size()), 4);
            Put(to, quint32(entry.Name.size()), 2);
            Put(to, 0, 2); // no extra field
        };
        Put(out, 0x04034B50, 4);
        Put(out, 20, 2);
        common(out);
        out += entry.Name + entry.Bytes;
        Put(directory, 0x02014B50, 4);
        Put(directory, 20, 2);
        Put(directory, 20, 2);
        common(directory);
        Put(directory, 0, 2); // comment
        Put(directory, 0, 2); // disk
        Put(directory, 0, 2); // internal attributes
        Put(directory, 0, 4); // external attributes
        Put(directory, at, 4);
        directory += entry.Name;
    }
    const quint32 directoryAt = quint32(out.size());
    out += directory;
    Put(out, 0x06054B50, 4);
    Put(out, 0, 4); // disks
    Put(out, quint32(entries.size()), 2);
    Put(out, quint32(entries.size()), 2);
    Put(out, quint32(directory.size()), 4);
    Put(out, directoryAt, 4);
    Put(out, 0, 2); // comment
    QFile zip(file);
    zip.open(QIODevice::WriteOnly);
    zip.write(out);
}
