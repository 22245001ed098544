// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipWriter.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

// Streams entries into a zip file through one libarchive handle, which the constructor opens, Add
// and AddLink write to in call order, and Close finishes and frees. Once Close has run the handle
// is null, so entries must be added before it.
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
    archive_entry_set_size(entry, bytes.size());
    archive_write_header(FArchive, entry);
    // Data goes in pieces of at most 1 MiB: 2.5 MiB gives writes of 1, 1 and 0.5 MiB, and empty
    // bytes give none.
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
    archive_entry_set_symlink(entry, target.constData());
    archive_write_header(FArchive, entry);
    archive_entry_free(entry);
}

void TZipWriter::Close()
{
    // The destructor comes here after an explicit Close too, and a freed handle must not be closed
    // again.
    if (!FArchive)
        return;
    archive_write_close(FArchive);
    archive_write_free(FArchive);
    FArchive = nullptr;
}
