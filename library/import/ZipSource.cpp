// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Source.h"

#include "import/ArchiveLibrary.h"
#include "import/ImportSummary.h"
#include "import/ImportTexts.h"

#include "runtime/Exceptions.h"

#include <QFile>
#include <QLocale>

namespace {

struct TArchiveFree {
    void operator()(archive* a) const { Archives().archive_read_free(a); }
};
using TArchive = std::unique_ptr<archive, TArchiveFree>;

// A zip read through its central directory: a truncated or damaged archive
// is refused when it is opened, before any entry is read.
class TZipSource : public TSource {
public:
    explicit TZipSource(const QString& file) : FFile(file)
    {
        // The first pass reads only the directory: the count and the sizes.
        TArchive a = Open();
        archive_entry* header = nullptr;
        qint64 total = 0;
        int status;
        while ((status = Archives().archive_read_next_header(a.get(), &header)) == ARCHIVE_OK
               || status == ARCHIVE_WARN) {
            if (Archives().archive_entry_filetype(header) == AE_IFDIR)
                continue;
            ++FCount;
            total += Archives().archive_entry_size_is_set(header) ? Archives().archive_entry_size(header) : 0;
            if (FCount > kImportMaxEntries)
                throw Exception(TImportTexts::tr("Cannot import %1: it holds more than %2 files")
                                    .arg(file, QLocale::c().toString(kImportMaxEntries)));
            if (total > kImportMaxTotalBytes)
                throw Exception(TImportTexts::tr("Cannot import %1: its files come to more than %2 GiB")
                                    .arg(file)
                                    .arg(kImportMaxTotalBytes >> 30));
        }
        if (status != ARCHIVE_EOF)
            throw Damaged(a.get());
        FArchive = Open();
    }
    int Count() const override { return FCount; }
    bool Next(TEntry& entry, QByteArray& bytes, QString& skip) override
    {
        archive_entry* header = nullptr;
        int status;
        do {
            status = Archives().archive_read_next_header(FArchive.get(), &header);
            if (status == ARCHIVE_EOF || status == ARCHIVE_FATAL || FEnded)
                return false;
        } while (Archives().archive_entry_filetype(header) == AE_IFDIR);
        bytes.clear();
        skip.clear();
        const char* utf8 = Archives().archive_entry_pathname_utf8(header);
        entry.Path = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(Archives().archive_entry_pathname(header));
        entry.Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        entry.Size = Archives().archive_entry_size(header);
        if (entry.Path.startsWith(QLatin1Char('/')) || entry.Path.split(QLatin1Char('/')).contains(QLatin1String(".."))
            || (entry.Path.size() > 1 && entry.Path[1] == QLatin1Char(':'))) {
            skip = ImportSkip::OutsidePath;
            return true;
        }
        if (Archives().archive_entry_filetype(header) == AE_IFLNK) {
            skip = ImportSkip::SymbolicLink;
            return true;
        }
        if (Archives().archive_entry_filetype(header) != AE_IFREG || !IsCollectionFile(entry.Path))
            return true;
        // The declared size may lie: the data counts, read a block at a time.
        if (entry.Size > 0)
            bytes.reserve(qsizetype(qMin(entry.Size, kImportMaxEntryBytes)));
        char block[64 * 1024];
        for (;;) {
            const la_ssize_t got = Archives().archive_read_data(FArchive.get(), block, sizeof block);
            if (got == 0)
                break;
            if (got < 0) {
                bytes.clear();
                skip = ImportSkip::Unreadable;
                // After a fatal error the archive cannot be read on.
                FEnded = got == ARCHIVE_FATAL;
                return true;
            }
            if (bytes.size() + got > kImportMaxEntryBytes) {
                bytes.clear();
                bytes.squeeze();
                skip = ImportSkip::TooLarge;
                return true;
            }
            bytes.append(block, got);
        }
        return true;
    }

private:
    TArchive Open() const
    {
        if (!Archives().Loaded)
            throw Exception(
                TImportTexts::tr("Cannot import %1: the zip reader (libarchive) cannot be loaded").arg(FFile));
        TArchive a(Archives().archive_read_new());
        Archives().archive_read_support_format_zip_seekable(a.get());
        if (Archives().archive_read_open_filename(a.get(), QFile::encodeName(FFile).constData(), 64 * 1024)
            != ARCHIVE_OK)
            throw Damaged(a.get());
        return a;
    }
    Exception Damaged(archive* a) const
    {
        const char* reason = Archives().archive_error_string(a);
        return Exception(
            TImportTexts::tr("Cannot import %1: it is not a zip archive, or a damaged or incomplete one (%2)")
                .arg(FFile, reason ? QString::fromUtf8(reason) : TImportTexts::tr("unreadable")));
    }

    QString FFile;
    TArchive FArchive;
    int FCount = 0;
    bool FEnded = false;
};

} // namespace

std::unique_ptr<TSource> OpenZipSource(const QString& file)
{
    return std::make_unique<TZipSource>(file);
}
