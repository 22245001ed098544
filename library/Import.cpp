// SPDX-License-Identifier: GPL-3.0-or-later
#include "Import.h"

#include "Ansi.h"
#include "Cheats.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <archive.h>
#include <archive_entry.h>

#include "LateLibrary.h"

#include <algorithm>
#include <deque>
#include <memory>

#include <cerrno>

namespace {

// The texts of this file that people read, for translation.
struct TImportTexts {
    Q_DECLARE_TR_FUNCTIONS(TImportTexts)
};

const QString kCrLf = QStringLiteral("\r\n");

// ---- Names ----

struct TSystemFolder {
    const char* Name;
    const char* Platform; // its caption
};
// RetroArch's folder names of the systems that have a list here.
const TSystemFolder kSystemFolders[] = {
    {"Sony - PlayStation", "PSX"},     {"Sony - PlayStation 2", "PSX2"},     {"Nintendo - Nintendo 64", "N64"},
    {"Nintendo - Game Boy", "GB"},     {"Nintendo - Game Boy Color", "GB"}, {"Sega - Dreamcast", "DC"},
    {"DOS", "PC"},
};

} // namespace

const TPlatform* PlatformOfSystemFolder(const QString& folderName)
{
    for (const TSystemFolder& folder : kSystemFolders) {
        if (folderName.compare(QLatin1String(folder.Name), Qt::CaseInsensitive) == 0)
            return PlatformByCaption(QLatin1String(folder.Platform));
    }
    return nullptr;
}

namespace {

const TPlatform* PlatformOfTypeFolder(const QString& folderName)
{
    for (const TPlatform& platform : Platforms()) {
        if (folderName.compare(platform.Caption, Qt::CaseInsensitive) == 0)
            return &platform;
    }
    return nullptr;
}

// "Lion King, The" and "Legend of Zelda The": the article back in front.
QString ArticleInFront(const QString& title)
{
    thread_local const QRegularExpression withComma(QStringLiteral("^(.*\\S),\\s*(The|A|An)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression withoutComma(QStringLiteral("^(.*\\S)\\s+(The)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpression* pattern : {&withComma, &withoutComma}) {
        const QRegularExpressionMatch match = pattern->match(title);
        if (match.hasMatch())
            return match.captured(2) + QLatin1Char(' ') + match.captured(1);
    }
    return title;
}

} // namespace

QString GameTitleFromFileName(const QString& baseName)
{
    thread_local const QRegularExpression groups(QStringLiteral("\\s*(\\([^()]*\\)|\\[[^\\[\\]]*\\])"));
    thread_local const QRegularExpression version(
        QStringLiteral("\\s+(Version\\s*\\d[\\w.]*|V\\d+(\\.\\d+)*[a-z]?|Rev\\s*[\\w.]+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString title = baseName;
    title.replace(QLatin1Char('_'), QLatin1Char(' ')).remove(groups);
    title = title.simplified().remove(version).simplified();
    // The first " - " is where the title had its colon; the article moved
    // to the end of the part before it.
    const qsizetype dash = title.indexOf(QLatin1String(" - "));
    if (dash < 0)
        return ArticleInFront(title);
    const QString rest = title.mid(dash + 3).trimmed();
    const QString main = ArticleInFront(title.left(dash).trimmed());
    return rest.isEmpty() ? main : main + QLatin1String(": ") + rest;
}

QString GameMatchKey(const QString& title)
{
    QString key;
    key.reserve(title.size());
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            key.append(c.toCaseFolded());
        else if (!key.isEmpty() && key.back() != QLatin1Char(' '))
            key.append(QLatin1Char(' '));
    }
    return key.trimmed();
}

// ---- Text ----

QString DecodeCollectionText(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (utf8.hasError())
        return AnsiToString(view);
    // Text that was encoded as UTF-8 twice reads as Latin-1 letters that
    // are themselves UTF-8; decoded once more it is what was meant.
    bool onlyLatin1 = true;
    bool anyHigh = false;
    for (const QChar c : text) {
        onlyLatin1 = onlyLatin1 && c.unicode() < 0x100;
        anyHigh = anyHigh || c.unicode() >= 0x80;
    }
    if (onlyLatin1 && anyHigh) {
        QStringDecoder again(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString once = again.decode(text.toLatin1());
        if (!again.hasError())
            return once;
    }
    return text;
}

namespace {

// "801AC4AC+0032;813AD894 42C8" -> "801AC4AC 0032", "813AD894 42C8"
bool AllOf(QStringView token, qsizetype length, bool placeholders)
{
    if (token.size() != length)
        return false;
    for (const QChar c : token) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                      || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        const bool placeholder = c == QLatin1Char('?') || c == QLatin1Char('x') || c == QLatin1Char('X');
        if (!hex && !(placeholders && placeholder))
            return false;
    }
    return true;
}

QStringList SplitCodes(const QString& codes)
{
    QList<QStringView> tokens;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= codes.size(); ++i) {
        if (i < codes.size() && codes[i] != QLatin1Char('+') && codes[i] != QLatin1Char(';'))
            continue;
        const QStringView token = QStringView(codes).mid(start, i - start).trimmed();
        if (!token.isEmpty())
            tokens.append(token);
        start = i + 1;
    }
    QStringList result;
    result.reserve(tokens.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (i + 1 < tokens.size() && AllOf(tokens[i], 8, false) && AllOf(tokens[i + 1], 4, true)) {
            result.append(tokens[i].toString() + QLatin1Char(' ') + tokens[i + 1].toString());
            ++i;
        } else {
            result.append(tokens[i].toString());
        }
    }
    return result;
}

} // namespace

namespace {

// The fields of cheat k, as views into the file's text.
struct TChtFields {
    QStringView Desc, Code, Address, Value;
};

// "cheat12_desc" -> 12 and "desc"; false for any other key.
bool CheatKey(QStringView key, qsizetype& index, QStringView& field)
{
    if (!key.startsWith(QLatin1String("cheat"), Qt::CaseInsensitive))
        return false;
    qsizetype at = 5;
    index = 0;
    while (at < key.size() && key[at].isDigit() && at < 14)
        index = index * 10 + key[at++].digitValue();
    if (at == 5 || at >= key.size() || key[at] != QLatin1Char('_'))
        return false;
    field = key.mid(at + 1);
    return true;
}

} // namespace

std::optional<QList<TImportedCheat>> ParseCht(const QString& text)
{
    // One pass over the lines; nothing is copied until a cheat is made.
    std::optional<qsizetype> count;
    std::vector<TChtFields> fields;
    qsizetype lines = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        ++lines;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        QStringView value = line.mid(equals + 1).trimmed();
        if (value.startsWith(QLatin1Char('"'))) {
            const qsizetype end = value.lastIndexOf(QLatin1Char('"'));
            value = end > 0 ? value.mid(1, end - 1) : value.mid(1);
        }
        if (key.compare(QLatin1String("cheats"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qsizetype n = value.toLongLong(&ok);
            if (ok && n >= 0)
                count = n;
            continue;
        }
        qsizetype index = 0;
        QStringView field;
        if (!CheatKey(key, index, field) || index > lines) // no more cheats than lines
            continue;
        if (qsizetype(fields.size()) <= index)
            fields.resize(size_t(index + 1));
        TChtFields& cheat = fields[size_t(index)];
        if (field.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
            cheat.Desc = value;
        else if (field.compare(QLatin1String("code"), Qt::CaseInsensitive) == 0)
            cheat.Code = value;
        else if (field.compare(QLatin1String("address"), Qt::CaseInsensitive) == 0)
            cheat.Address = value;
        else if (field.compare(QLatin1String("value"), Qt::CaseInsensitive) == 0)
            cheat.Value = value;
    }
    if (!count || *count > lines)
        return std::nullopt;
    QList<TImportedCheat> cheats;
    cheats.reserve(qMin<qsizetype>(*count, qsizetype(fields.size())));
    for (qsizetype k = 0; k < *count && k < qsizetype(fields.size()); ++k) {
        const TChtFields& raw = fields[size_t(k)];
        TImportedCheat cheat;
        cheat.Description = raw.Desc.trimmed().toString();
        cheat.Codes = SplitCodes(raw.Code.toString());
        if (cheat.Codes.isEmpty() && !raw.Address.isEmpty()) {
            // A memory cheat: RetroArch keeps the address and value in decimal.
            bool ok = false;
            const qulonglong at = raw.Address.toULongLong(&ok, 0);
            const QString shown = ok ? QStringLiteral("0x") + QString::number(at, 16).toUpper() : raw.Address.toString();
            cheat.Codes.append(QStringLiteral("Address %1, value %2")
                                   .arg(shown, raw.Value.isEmpty() ? QStringLiteral("0") : raw.Value.toString()));
        }
        if (cheat.Description.isEmpty() && cheat.Codes.isEmpty())
            continue;
        if (cheat.Description.isEmpty())
            cheat.Description = QStringLiteral("Cheat %1").arg(k + 1);
        cheats.append(std::move(cheat));
    }
    return cheats;
}

std::optional<TImportedGame> ParsePnach(const QString& text)
{
    thread_local const QRegularExpression patch(QStringLiteral("^patch\\s*=\\s*[^,]*,[^,]*,([0-9A-Fa-f]+),[^,]*,([0-9A-Fa-f]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    TImportedGame game;
    game.Platform = PlatformByCaption(QStringLiteral("PSX2")); // PCSX2 patches are for the PlayStation 2
    QString fileComment;
    TImportedCheat* current = nullptr;
    QList<TImportedCheat> cheats;
    TImportedCheat loose; // codes before any heading
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            cheats.append(TImportedCheat{line.mid(1, line.size() - 2).trimmed().toString(), {}});
            current = &cheats.last();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals > 0 ? line.left(equals).trimmed().toString().toLower() : QString();
        const QString value = equals > 0 ? line.mid(equals + 1).trimmed().toString() : QString();
        if (key == QLatin1String("gametitle")) {
            game.Variant = value;
        } else if (key == QLatin1String("comment") || key == QLatin1String("description")) {
            TImportedCheat& target = current ? *current : loose;
            if (current || !loose.Codes.isEmpty())
                target.Description += (target.Description.isEmpty() ? QString() : QStringLiteral(" ")) + value;
            else
                fileComment += (fileComment.isEmpty() ? QString() : QStringLiteral(" ")) + value;
        } else if (const QRegularExpressionMatch match = patch.match(line); match.hasMatch()) {
            (current ? *current : loose).Codes.append(match.captured(1).toUpper() + QLatin1Char(' ') + match.captured(2).toUpper());
        }
    }
    if (!loose.Codes.isEmpty()) {
        if (loose.Description.isEmpty())
            loose.Description = fileComment.isEmpty() ? QStringLiteral("Codes") : fileComment;
        cheats.prepend(loose);
    }
    if (game.Variant.isEmpty() || cheats.isEmpty())
        return std::nullopt;
    game.Title = GameTitleFromFileName(game.Variant);
    game.Cheats = cheats;
    return game;
}

QString CheatText(const QList<TImportedGame>& variants)
{
    QString text;
    for (const TImportedGame& variant : variants) {
        if (!text.isEmpty())
            text += kCrLf;
        if (!variant.PlainText.isNull()) {
            text += variant.PlainText;
            if (!text.endsWith(kCrLf))
                text += kCrLf;
            continue;
        }
        // A heading names the variant: its region, its device.
        text += variant.Variant + kCrLf + QString(variant.Variant.size(), QLatin1Char('=')) + kCrLf;
        for (const TImportedCheat& cheat : variant.Cheats) {
            text += kCrLf + cheat.Description + kCrLf;
            for (const QString& code : cheat.Codes)
                text += code + kCrLf;
        }
    }
    if (text.endsWith(kCrLf))
        text.chop(2); // the cheat file adds the last one
    return text;
}

namespace {

// ---- Sources ----

struct TEntry {
    QString Path; // relative, '/' between folders
    qint64 Size = 0;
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

class TFolderSource : public TSource {
public:
    explicit TFolderSource(const QString& folder) : FFolder(folder)
    {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            FFiles.append(it.filePath());
            if (FFiles.size() > kImportMaxEntries)
                throw Exception(TImportTexts::tr("Cannot import %1: it holds more than %2 files")
                                    .arg(folder, QLocale::c().toString(kImportMaxEntries)));
        }
        FFiles.sort(); // the same order on every run
    }
    int Count() const override { return int(FFiles.size()); }
    bool Next(TEntry& entry, QByteArray& bytes, QString& skip) override
    {
        if (FAt >= FFiles.size())
            return false;
        const QString path = FFiles[FAt++];
        entry.Path = QDir(FFolder).relativeFilePath(path);
        bytes.clear();
        skip.clear();
        const QFileInfo info(path);
        entry.Size = info.size();
        if (!Interesting(entry.Path))
            return true; // its name tells it is not a cheat file
        if (entry.Size > kImportMaxEntryBytes) {
            skip = ImportSkip::TooLarge;
            return true;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            skip = ImportSkip::Unreadable;
            return true;
        }
        bytes = file.read(kImportMaxEntryBytes + 1);
        if (bytes.size() > kImportMaxEntryBytes) { // it grew
            bytes.clear();
            skip = ImportSkip::TooLarge;
        } else if (file.error() != QFileDevice::NoError) {
            bytes.clear();
            skip = ImportSkip::Unreadable;
        }
        return true;
    }

    static bool Interesting(const QString& path)
    {
        return path.endsWith(QLatin1String(".cht"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".pnach"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    }

private:
    QString FFolder;
    QStringList FFiles;
    qsizetype FAt = 0;
};

// libarchive, loaded when a zip is first imported, with the XML and
// compression libraries it brings.
#define VANTREL_ARCHIVE_FUNCTIONS(F) \
    F(archive_read_free) \
    F(archive_read_next_header) \
    F(archive_entry_filetype) \
    F(archive_entry_size_is_set) \
    F(archive_entry_size) \
    F(archive_entry_pathname_utf8) \
    F(archive_entry_pathname) \
    F(archive_read_data) \
    F(archive_read_new) \
    F(archive_read_support_format_zip_seekable) \
    F(archive_read_open_filename) \
    F(archive_error_string)
struct TArchiveFunctions {
    VANTREL_ARCHIVE_FUNCTIONS(VANTREL_LATE_FUNCTION)
    bool Loaded = false;
};

const TArchiveFunctions& Archives()
{
    static const TArchiveFunctions functions =
        LoadLate<TArchiveFunctions>("libarchive.so.13", [](auto& functions, auto& library) {
            VANTREL_ARCHIVE_FUNCTIONS(VANTREL_TAKE_LATE_FUNCTION)
        });
    return functions;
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
        // The first pass reads only the directory: the count and the sizes.
        TArchive a = Open();
        archive_entry* header = nullptr;
        qint64 total = 0;
        int status;
        while ((status = Archives().archive_read_next_header(a.get(), &header)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
            if (Archives().archive_entry_filetype(header) == AE_IFDIR)
                continue;
            ++FCount;
            total += Archives().archive_entry_size_is_set(header) ? Archives().archive_entry_size(header) : 0;
            if (FCount > kImportMaxEntries)
                throw Exception(TImportTexts::tr("Cannot import %1: it holds more than %2 files")
                                    .arg(file, QLocale::c().toString(kImportMaxEntries)));
            if (total > kImportMaxTotalBytes)
                throw Exception(TImportTexts::tr("Cannot import %1: its files come to more than %2 GiB")
                                    .arg(file).arg(kImportMaxTotalBytes >> 30));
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
        if (Archives().archive_entry_filetype(header) != AE_IFREG || !TFolderSource::Interesting(entry.Path))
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
            throw Exception(TImportTexts::tr("Cannot import %1: the zip reader (libarchive) cannot be loaded").arg(FFile));
        TArchive a(Archives().archive_read_new());
        Archives().archive_read_support_format_zip_seekable(a.get());
        if (Archives().archive_read_open_filename(a.get(), QFile::encodeName(FFile).constData(), 64 * 1024) != ARCHIVE_OK)
            throw Damaged(a.get());
        return a;
    }
    Exception Damaged(archive* a) const
    {
        const char* reason = Archives().archive_error_string(a);
        return Exception(TImportTexts::tr("Cannot import %1: it is not a zip archive, or a damaged or incomplete one (%2)")
                             .arg(FFile, reason ? QString::fromUtf8(reason) : TImportTexts::tr("unreadable")));
    }

    QString FFile;
    TArchive FArchive;
    int FCount = 0;
    bool FEnded = false;
};

std::unique_ptr<TSource> OpenSource(const QString& source)
{
    const QFileInfo info(source);
    if (!info.exists())
        throw Exception(TImportTexts::tr("Cannot import %1: there is no such file or folder").arg(source));
    if (info.isDir())
        return std::make_unique<TFolderSource>(source);
    return std::make_unique<TZipSource>(source);
}

// ---- Reading one entry ----

QString BaseName(const QString& path)
{
    const QString file = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.left(dot) : file;
}

// The folders above the entry, nearest first.
QStringList Folders(const QString& path)
{
    QStringList folders = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    folders.removeLast();
    std::reverse(folders.begin(), folders.end());
    return folders;
}

// The game the entry holds, or why it was left out.
std::optional<TImportedGame> ReadEntry(const TEntry& entry, const QByteArray& bytes, QString& skip)
{
    const QString lower = entry.Path.toLower();
    if (lower.endsWith(QLatin1String(".pnach"))) {
        std::optional<TImportedGame> game = ParsePnach(DecodeCollectionText(bytes));
        if (!game)
            skip = ImportSkip::NotACheatFile;
        return game;
    }
    if (lower.endsWith(QLatin1String(".txt"))) {
        const QStringList folders = Folders(entry.Path);
        const TPlatform* platform = folders.isEmpty() ? nullptr : PlatformOfTypeFolder(folders.first());
        if (!platform || bytes.contains('\0')) {
            skip = ImportSkip::NotACheatFile;
            return std::nullopt;
        }
        TImportedGame game;
        game.Platform = platform;
        game.Title = BaseName(entry.Path).trimmed();
        game.Variant = game.Title;
        game.PlainText = DecodeCollectionText(ToCrLf(bytes));
        return game;
    }
    if (!lower.endsWith(QLatin1String(".cht"))) {
        skip = ImportSkip::NotACheatFile;
        return std::nullopt;
    }
    const TPlatform* platform = nullptr;
    for (const QString& folder : Folders(entry.Path)) {
        if ((platform = PlatformOfSystemFolder(folder)))
            break;
    }
    std::optional<QList<TImportedCheat>> cheats = ParseCht(DecodeCollectionText(bytes));
    if (!cheats || cheats->isEmpty()) {
        skip = ImportSkip::NotACheatFile;
        return std::nullopt;
    }
    if (!platform) {
        skip = ImportSkip::UnknownSystem;
        return std::nullopt;
    }
    TImportedGame game;
    game.Platform = platform;
    game.Variant = BaseName(entry.Path).trimmed();
    game.Title = GameTitleFromFileName(game.Variant);
    game.Cheats = *cheats;
    return game;
}

// Below U+0100 every character but a few C1 places is in the code page;
// nearly every cheat is, and needs no closer look.
bool StorableFast(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && (c.unicode() < 0xA0 || c.unicode() > 0xFF))
            return false;
    }
    return true;
}

// What a worker thread makes of one entry, away from the library: the game
// and its cheat text in the code page, ready to be written.
struct TPrepared {
    qsizetype InputSize = 0;
    QString Skip;
    std::optional<TImportedGame> Game; // its cheats dropped once in BlockBytes
    int CheatCount = 0;
    QStringList Unstorable; // the characters of the cheats left out
    int UnstorableCheats = 0;
    QByteArray BlockBytes; // CheatText of the game alone
};

// Leaves out the cheats the code page cannot hold, noting them.
void LeaveOutUnstorable(TImportedGame& game, TPrepared& prepared)
{
    const auto note = [&prepared](const QStringList& characters) {
        ++prepared.UnstorableCheats;
        for (const QString& c : characters) {
            if (!prepared.Unstorable.contains(c))
                prepared.Unstorable.append(c);
        }
    };
    if (!game.PlainText.isNull()) {
        const QStringList characters = UnstorableCharacters(game.PlainText);
        if (!characters.isEmpty()) {
            note(characters);
            game.PlainText = QString();
        }
        return;
    }
    bool allStorable = StorableFast(game.Variant);
    for (const TImportedCheat& cheat : std::as_const(game.Cheats)) {
        allStorable = allStorable && StorableFast(cheat.Description);
        for (const QString& code : cheat.Codes)
            allStorable = allStorable && StorableFast(code);
    }
    if (allStorable)
        return;
    QList<TImportedCheat> kept;
    for (const TImportedCheat& cheat : std::as_const(game.Cheats)) {
        const QStringList characters = UnstorableCharacters(cheat.Description + cheat.Codes.join(QLatin1Char('\n')));
        if (characters.isEmpty())
            kept.append(cheat);
        else
            note(characters);
    }
    game.Cheats = kept;
    if (!UnstorableCharacters(game.Variant).isEmpty())
        game.Variant = game.Title; // the heading only; the cheats are fine
}

TPrepared Prepare(const TEntry& entry, const QByteArray& bytes, const QString& skip)
{
    TPrepared prepared;
    prepared.InputSize = bytes.size();
    prepared.Skip = skip;
    if (!skip.isEmpty())
        return prepared;
    prepared.Game = ReadEntry(entry, bytes, prepared.Skip);
    if (!prepared.Game)
        return prepared;
    TImportedGame& game = *prepared.Game;
    LeaveOutUnstorable(game, prepared);
    prepared.CheatCount = game.PlainText.isNull() ? int(game.Cheats.size()) : 1;
    if (game.Cheats.isEmpty() && game.PlainText.isNull())
        prepared.CheatCount = 0;
    if (prepared.CheatCount > 0)
        prepared.BlockBytes = StringToAnsi(CheatText({game}));
    game.Cheats.clear();
    game.PlainText = QString();
    return prepared;
}

// ---- Into the library ----

class TImporter {
public:
    explicit TImporter(TImportSummary& summary) : FSummary(summary)
    {
        for (const TPlatform& platform : Platforms()) {
            TListState& list = FLists[&platform];
            // A list that cannot be read takes no new entries; its games'
            // cheats are still written.
            QByteArray bytes;
            try {
                bytes = ReadFileBytes(platform.ListFile);
                list.Readable = true;
            } catch (const Exception&) {
                continue;
            }
            for (const QString& entry : SplitTextLines(bytes))
                list.Listed.insert(GameMatchKey(entry), entry);
        }
    }

    void Add(TPrepared prepared)
    {
        if (!prepared.Skip.isEmpty()) {
            Skip(prepared.Skip);
            return;
        }
        if (!prepared.Game)
            return;
        if (prepared.UnstorableCheats > 0)
            Skip(ImportSkip::Unstorable, prepared.Unstorable, prepared.UnstorableCheats);
        const TImportedGame& game = *prepared.Game;
        TListState& list = FLists[game.Platform];
        const QString key = GameMatchKey(game.Title);
        if (key.isEmpty()) {
            Skip(ImportSkip::NotACheatFile);
            return;
        }
        const QString name = list.Listed.value(key, game.Title);
        if (!IsSafeGameName(name)) {
            Skip(ImportSkip::UnsafeName);
            return;
        }
        const QStringList nameUnstorable = UnstorableCharacters(name);
        if (!nameUnstorable.isEmpty()) {
            Skip(ImportSkip::Unstorable, nameUnstorable, qMax(1, prepared.CheatCount));
            return;
        }
        if (prepared.CheatCount == 0)
            return;
        const QString path = LocalCheatPath(*game.Platform, name);
        const QString written = game.Platform->Caption + QLatin1Char('/') + key;
        QStringList& variants = FWritten[written]; // their headings, in file order
        const QString fileName = name + QLatin1String(".vnt");
        OpenFolder(list, *game.Platform);
        if (variants.isEmpty() && list.Files.contains(fileName.toCaseFolded())) {
            // The user's own or a downloaded cheat: kept as it is, counted once.
            if (!FKept.contains(written)) {
                FKept.insert(written);
                ++FSummary.AlreadyInLibrary;
                ListLater(list, key, name);
            }
            FWritten.remove(written);
            return;
        }
        const QString nativePath = list.Folder + QLatin1Char('/') + fileName;
        QByteArray bytes = StringToAnsi(name + kCrLf.repeated(5));
        if (!variants.isEmpty()) {
            // A second file of the same game joins what this import wrote,
            // read back from the file rather than kept in memory, in the
            // order of the headings whatever order the source gives them in.
            const qsizetype at = std::lower_bound(variants.begin(), variants.end(), game.Variant,
                                                  [](const QString& a, const QString& b) {
                                                      return a.compare(b, Qt::CaseInsensitive) < 0;
                                                  }) - variants.begin();
            bytes += StringToAnsi(MergedBody(ReadFileBytes(nativePath), name, variants, at, AnsiToString(prepared.BlockBytes)));
            variants.insert(at, game.Variant);
        } else {
            bytes += prepared.BlockBytes;
            variants.append(game.Variant);
        }
        bytes += "\r\n";
        if (!WriteCheatFile(nativePath, path, bytes, variants.size() > 1)) {
            // Another Vantrel wrote this game's cheat a moment ago: it stays.
            FWritten.remove(written);
            FKept.insert(written);
            ++FSummary.AlreadyInLibrary;
            ListLater(list, key, name);
            return;
        }
        FUnsynced = true;
        list.Files.insert(fileName.toCaseFolded());
        if (variants.size() == 1)
            ++FSummary.GamesWritten;
        FSummary.CheatsImported += prepared.CheatCount;
        ListLater(list, key, name);
    }

    void Skip(const QString& reason, const QStringList& characters = {}, qsizetype count = 1)
    {
        FSummary.Skipped[reason] += int(count);
        for (const QString& c : characters) {
            if (!FSummary.UnstorableCharacters.contains(c))
                FSummary.UnstorableCharacters.append(c);
        }
    }

    // Each list once, with every new entry: all of them or none.
    void WriteLists()
    {
        // The cheat files reach the disk before any list names them.
        if (FUnsynced) {
            SyncFileSystem(NativePath(QStringLiteral("Cheats")));
            FUnsynced = false;
        }
        for (const TPlatform& platform : Platforms()) {
            TListState& list = FLists[&platform];
            if (list.New.isEmpty() || !list.Readable)
                continue;
            // Read again under the lock: another Vantrel may have added to
            // the list since the import began, and keeps what it added.
            const TListLock lock(platform.ListFile);
            const QByteArray current = ReadFileBytes(platform.ListFile);
            QSet<QString> present;
            for (const QString& entry : SplitTextLines(current))
                present.insert(GameMatchKey(entry));
            QStringList missing;
            for (const QString& name : std::as_const(list.New)) {
                if (!present.contains(GameMatchKey(name)))
                    missing.append(name);
            }
            list.New = missing;
            if (list.New.isEmpty())
                continue;
            if (const std::optional<QString> problem = ListCannotBeExtended(current)) {
                // The cheats are there; once the list is mended, importing
                // again lists them.
                Skip(TImportTexts::tr("games not listed, as %1 cannot take them (%2)").arg(platform.ListFile, *problem),
                     {}, list.New.size());
                list.New.clear();
                continue;
            }
            // All the new lines in one append, as one block of lines.
            const QByteArray bytes = AppendTextLine(current, list.New.join(kCrLf));
            WriteFileBytes(platform.ListFile, bytes);
            FSummary.GamesAdded += int(list.New.size());
            list.New.clear();
        }
    }

private:
    struct TListState {
        bool Readable = false;
        QString Folder;     // the machine type's folder on disk, once looked up
        QSet<QString> Files; // its file names, case-folded
        QHash<QString, QString> Listed; // match key -> spelling in the list
        QStringList New;
    };

    // The text of a cheat file this import wrote for `variants`, with
    // `block` put in as variant number `at`. Each variant's block starts
    // with its heading and is set off from the next by an empty line.
    static QString MergedBody(const QByteArray& file, const QString& name, const QStringList& variants, qsizetype at,
                              const QString& block)
    {
        QString body = AnsiToString(file).mid(name.size() + 5 * kCrLf.size());
        if (body.endsWith(kCrLf))
            body.chop(kCrLf.size());
        const QString gap = kCrLf + kCrLf;
        if (at >= variants.size())
            return body + gap + block;
        const QString& next = variants[at];
        const QString heading = next + kCrLf + QString(next.size(), QLatin1Char('=')) + kCrLf;
        const qsizetype where = at == 0 ? (body.startsWith(heading) ? 0 : -1) : body.indexOf(gap + heading);
        if (where < 0)
            return body + gap + block; // a plain text among them: no headings to go by
        return at == 0 ? block + gap + body : body.left(where) + gap + block + body.mid(where);
    }

    // Whole or not at all, without waiting for the disk each time; a new
    // file only where nothing has its name yet (false then), unless it is
    // one this import wrote and now extends.
    static bool WriteCheatFile(const QString& nativePath, const QString& path, const QByteArray& bytes, bool replace)
    {
        TAtomicFile file(nativePath);
        file.SetDurable(false);
        if (file.Open() && file.Write(bytes.constData(), bytes.size()) && (replace ? file.Commit() : file.CommitNew()))
            return true;
        if (file.Error() == EEXIST && !replace)
            return false;
        throw EFCreateError(path, file.ErrorText());
    }

    // The folder is listed once: looking each name up anew without regard
    // to case would read the whole folder for every game.
    static void OpenFolder(TListState& list, const TPlatform& platform)
    {
        if (!list.Folder.isEmpty())
            return;
        list.Folder = NativePath(platform.LibraryFolder);
        // A library that lost a machine type's folder gets it back.
        QDir().mkpath(list.Folder);
        const QStringList names = QDir(list.Folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& existing : names)
            list.Files.insert(existing.toCaseFolded());
    }

    void ListLater(TListState& list, const QString& key, const QString& name)
    {
        if (list.Listed.contains(key))
            return;
        list.Listed.insert(key, name);
        list.New.append(name);
    }

    TImportSummary& FSummary;
    QHash<const TPlatform*, TListState> FLists;
    QHash<QString, QStringList> FWritten; // this import's games and their variants
    QSet<QString> FKept;
    bool FUnsynced = false;
};

} // namespace

TImportSummary ImportCheats(const QString& source, const TImportProgress& progress)
{
    const std::unique_ptr<TSource> entries = OpenSource(source);
    TImportSummary summary;
    TImporter importer(summary);
    TEntry entry;
    QByteArray bytes;
    QString skip;
    int done = 0;
    // Entries are read in order and prepared on worker threads, then put
    // into the library in order here; only a few megabytes are in flight.
    std::deque<QFuture<TPrepared>> inFlight;
    qsizetype inFlightBytes = 0;
    const size_t maxInFlight = size_t(4 * qMax(1, QThread::idealThreadCount()));
    constexpr qsizetype kMaxBytesInFlight = 8 * 1024 * 1024;
    const auto putFirstInPlace = [&] {
        TPrepared prepared = inFlight.front().takeResult();
        inFlight.pop_front();
        inFlightBytes -= prepared.InputSize;
        importer.Add(std::move(prepared));
        ++done;
        if (progress && !progress(done, entries->Count()))
            summary.Stopped = true;
    };
    const auto wait = [&inFlight] {
        for (QFuture<TPrepared>& future : inFlight)
            future.waitForFinished();
        inFlight.clear();
    };
    try {
        while (!summary.Stopped && entries->Next(entry, bytes, skip)) {
            inFlightBytes += bytes.size();
            inFlight.push_back(QtConcurrent::run(Prepare, entry, bytes, skip));
            bytes = QByteArray(); // the worker's copy is the only one
            while (!summary.Stopped && !inFlight.empty()
                   && (inFlight.size() >= maxInFlight || inFlightBytes > kMaxBytesInFlight
                       || inFlight.front().isFinished()))
                putFirstInPlace();
        }
        while (!summary.Stopped && !inFlight.empty())
            putFirstInPlace();
        wait(); // what was read after a stop is dropped
    } catch (...) {
        // A cheat file that cannot be written ends the import; the games
        // written before it are listed all the same.
        wait();
        importer.WriteLists();
        throw;
    }
    importer.WriteLists();
    return summary;
}

namespace {

QString CheatsText(int count)
{
    return count == 1 ? TImportTexts::tr("1 cheat") : TImportTexts::tr("%1 cheats").arg(QLocale::c().toString(count));
}

QString GamesText(int count)
{
    return count == 1 ? TImportTexts::tr("1 game") : TImportTexts::tr("%1 games").arg(QLocale::c().toString(count));
}

} // namespace

QString TImportSummary::ImportedText() const
{
    return TImportTexts::tr("%1 for %2", "12 cheats for 3 games").arg(CheatsText(CheatsImported), GamesText(GamesWritten));
}

QString TImportSummary::Text() const
{
    const QLocale c = QLocale::c();
    QStringList lines;
    if (Stopped)
        lines.append(TImportTexts::tr("The import was stopped; what it had imported is kept."));
    lines.append(TImportTexts::tr("Imported %1 (%2 new in the lists).").arg(ImportedText(), c.toString(GamesAdded)));
    if (AlreadyInLibrary > 0)
        lines.append(AlreadyInLibrary == 1
                         ? TImportTexts::tr("1 game was already in the library, kept as it is.")
                         : TImportTexts::tr("%1 games were already in the library, kept as they are.")
                               .arg(c.toString(AlreadyInLibrary)));
    if (!Skipped.isEmpty()) {
        lines.append(TImportTexts::tr("Skipped:"));
        for (auto it = Skipped.cbegin(); it != Skipped.cend(); ++it) {
            // The reasons are counted in English and shown translated.
            QString line = QStringLiteral("  %1 %2").arg(
                c.toString(it.value()), QCoreApplication::translate("TImportTexts", it.key().toUtf8().constData()));
            if (it.key() == ImportSkip::Unstorable && !UnstorableCharacters.isEmpty())
                line += QStringLiteral(": ") + UnstorableCharacters.mid(0, 20).join(QLatin1Char(' '));
            lines.append(line);
        }
    }
    return lines.join(QLatin1Char('\n'));
}
