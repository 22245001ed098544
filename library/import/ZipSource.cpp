// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Source.h"

#include "import/ArchiveLibrary.h"
#include "import/ImportSummary.h"
#include "import/ImportTexts.h"

#include "runtime/Exceptions.h"

#include <QByteArrayView>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <clocale>
#include <locale.h>

namespace {

// libarchive hands names over in the thread's locale. Read with UTF-8 as
// that locale, whatever the user's (a C locale would refuse every name
// beyond ASCII), a name flagged as UTF-8 comes as it is stored, and any
// other as its bytes, which EntryName decodes.
class TUtf8Names {
public:
    TUtf8Names()
    {
        static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        if (utf8)
            FOld = ::uselocale(utf8);
    }
    ~TUtf8Names()
    {
        if (FOld)
            ::uselocale(FOld);
    }
    TUtf8Names(const TUtf8Names&) = delete;
    TUtf8Names& operator=(const TUtf8Names&) = delete;

private:
    locale_t FOld = locale_t(0);
};

// The code page of DOS, in which zip tools have written names since before
// the archives had a flag for UTF-8: its upper half.
QString Cp437ToString(QByteArrayView bytes)
{
    // clang-format off
    static constexpr char16_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80-87
        0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88-8F
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90-97
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98-9F
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0-A7
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8-AF
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0-B7
        0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8-BF
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0-C7
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8-CF
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0-D7
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8-DF
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0-E7
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8-EF
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0-F7
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8-FF
    };
    // clang-format on
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text.append(QChar(b < 0x80 ? char16_t(b) : high[b - 0x80]));
    }
    return text;
}

// An entry's name: UTF-8 when it reads as UTF-8, as names flagged so do and
// as many tools write them without the flag; otherwise CP437.
QString EntryName(archive_entry* header)
{
    const char* name = Archives().archive_entry_pathname(header);
    if (!name) {
        const char* utf8 = Archives().archive_entry_pathname_utf8(header);
        return utf8 ? QString::fromUtf8(utf8) : QString();
    }
    const QByteArrayView bytes(name);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? Cp437ToString(bytes) : text;
}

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
        const TUtf8Names names;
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
        const TUtf8Names names;
        archive_entry* header = nullptr;
        int status;
        do {
            status = Archives().archive_read_next_header(FArchive.get(), &header);
            if (status == ARCHIVE_EOF || status == ARCHIVE_FATAL || FEnded)
                return false;
        } while (Archives().archive_entry_filetype(header) == AE_IFDIR);
        bytes.clear();
        skip.clear();
        entry.Path = EntryName(header);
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
