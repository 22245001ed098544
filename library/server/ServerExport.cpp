// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ServerExport.h"

#include "library/Cheats.h"
#include "library/Platform.h"
#include "library/PrintableText.h"
#include "lists/ListFile.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts of this file that people read, for translation.
struct TServerTreeTexts {
    Q_DECLARE_TR_FUNCTIONS(TServerTreeTexts)
};

const QString kSiteFile = QStringLiteral("vantrel-cheats.conf");
// Hidden, and below Cheats so that the export folder holds only what a
// server serves and what the user put there.
const QByteArray kRecord = "Cheats/.vantrel-exported";

// The tree's file names are raw bytes (a game's Windows-1252 name), which a
// QString path cannot carry; these work on bytes throughout.

struct TRead {
    QByteArray Bytes;
    QString Problem; // why it could not be read whole; empty when it was
};

// A regular file whole, never a link, a FIFO or a device: opened without
// following a link and without waiting for a writer, and checked before a
// byte is read. A read error is the file's failure, never its end.
TRead ReadRegularFile(const QByteArray& path)
{
    TRead read;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        read.Problem = errno == ELOOP ? TServerTreeTexts::tr("it is a symbolic link") : SystemErrorText(errno);
        return read;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        read.Problem = TServerTreeTexts::tr("it is not a regular file");
        ::close(fd);
        return read;
    }
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            read.Problem = SystemErrorText(errno);
            read.Bytes.clear();
            break;
        }
        read.Bytes.append(block, got);
    }
    ::close(fd);
    return read;
}

// A file of the library: a link is followed only to a regular file inside
// `home` (the Cheats folder for a cheat, the working directory for a list,
// as the system names it), so an export serves nothing from elsewhere on
// the machine.
TRead ReadLibraryFile(const QString& path, const QString& home)
{
    TRead read = ReadRegularFile(QFile::encodeName(path));
    if (!QFileInfo(path).isSymLink())
        return read;
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || !target.startsWith(home + QLatin1Char('/'))) {
        read.Problem = TServerTreeTexts::tr("it is a link that leads to no file inside the library");
        return read;
    }
    return ReadRegularFile(QFile::encodeName(target));
}

QByteArray Fingerprint(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// What the export wrote last time: each file's path below the folder and
// its bytes' fingerprint. One line per file, "<fingerprint> <path in hex>",
// since a path is bytes that may hold anything but "/" and NUL.
using TRecord = QHash<QByteArray, QByteArray>;

TRecord ReadRecord(const QByteArray& root)
{
    TRecord record;
    for (const QByteArray& line : ReadRegularFile(root + '/' + kRecord).Bytes.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            record.insert(QByteArray::fromHex(line.mid(space + 1)), line.left(space));
    }
    return record;
}

QByteArray RecordBytes(const TRecord& record)
{
    QList<QByteArray> paths = record.keys();
    std::sort(paths.begin(), paths.end());
    QByteArray bytes;
    for (const QByteArray& path : paths)
        bytes += record.value(path) + ' ' + path.toHex() + '\n';
    return bytes;
}

[[noreturn]] void CannotWrite(const QByteArray& path, const QString& why)
{
    throw EFCreateError(QFile::decodeName(path), why);
}

// Puts `bytes` at `path` through the runtime's atomic writer: made under a
// fresh hidden name that nothing else can hold (the writer's own name cannot
// carry a path's raw bytes), then renamed over the path, so the entry there
// is replaced and never written through, whatever it is.
void Replace(const QByteArray& path, const QByteArray& bytes)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    QByteArray suffix(6, Qt::Uninitialized);
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    // The runtime's temporary name, so a stray one is known for what it is.
    const QByteArray standIn = folder + "/.~export.vantrel-" + suffix;
    TAtomicFile file(QFile::decodeName(standIn));
    // The whole tree is made durable at once at the end.
    file.SetDurable(false);
    if (!file.Open() || !file.Write(bytes.constData(), bytes.size()) || !file.CommitNew())
        CannotWrite(path, file.ErrorText());
    if (::rename(standIn.constData(), path.constData()) != 0) {
        const int error = errno;
        ::unlink(standIn.constData());
        CannotWrite(path, SystemErrorText(error));
    }
}

enum class TOutcome { Written, Unchanged, LeftAlone };

// Writes `bytes` to `path` (below `root`) unless it holds them already,
// and only over a file that the record says the export wrote, as it wrote it.
TOutcome Export(const QByteArray& root, const QByteArray& path, const QByteArray& bytes, TRecord& record)
{
    const QByteArray key = path.mid(root.size() + 1);
    struct stat info;
    if (::lstat(path.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return TOutcome::LeftAlone;
        const TRead there = ReadRegularFile(path);
        if (!there.Problem.isEmpty())
            return TOutcome::LeftAlone;
        if (there.Bytes == bytes) {
            record.insert(key, Fingerprint(bytes)); // the same as it would be: its to keep
            return TOutcome::Unchanged;
        }
        if (record.value(key) != Fingerprint(there.Bytes))
            return TOutcome::LeftAlone;
    } else if (errno != ENOENT) {
        CannotWrite(path, SystemErrorText(errno));
    }
    Replace(path, bytes);
    record.insert(key, Fingerprint(bytes));
    return TOutcome::Written;
}

// A folder of the tree, never a link to one: that would put the export's
// files wherever it points.
void MakeFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0755) == 0 || errno == EEXIST) {
        struct stat info;
        if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return;
        errno = ENOTDIR;
    }
    throw Exception(
        TServerTreeTexts::tr("Cannot export to %1 (%2)").arg(QFile::decodeName(path), SystemErrorText(errno)));
}

// Whether `path` is the working directory, where the lists are, or in its
// Cheats folder: an export there would overwrite the library with itself.
bool InLibrary(const QString& path, const QString& home, const QString& cheats)
{
    const QString clean = QDir::cleanPath(path);
    return clean == home || clean == cheats || clean.startsWith(cheats + QLatin1Char('/'));
}

QString Quoted(const QString& root)
{
    for (const QChar c : root) {
        if (!c.isLetterOrNumber() && !QStringLiteral("/._-+~@%,:=").contains(c))
            return QLatin1Char('"') + root + QLatin1Char('"');
    }
    return root;
}

} // namespace

QString NginxCannotServe(const QString& root)
{
    for (const QChar c : root) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\"'{};$\\").contains(c))
            return PrintableText(c);
    }
    return {};
}

QString NginxSiteFile(const QString& root)
{
    return QStringLiteral("# A Vantrel cheat server: the tree beside this file, as static files.\n"
                          "# Put this file in /etc/nginx/sites-enabled/ (or include it), set the\n"
                          "# server name, and reload nginx.\n"
                          "server {\n"
                          "    listen 80;\n"
                          "    listen [::]:80;\n"
                          "    server_name cheats.example.org;\n"
                          "    root %1;\n"
                          "    charset off;\n"
                          "    types { text/plain vnt txt; }\n"
                          "    default_type application/octet-stream;\n"
                          "    # Only the tree is served: not this file, not the export's record,\n"
                          "    # nothing else.\n"
                          "    location = /%2 { return 404; }\n"
                          "    location = /%3 { return 404; }\n"
                          "    location / {\n"
                          "        try_files $uri =404;\n"
                          "        # Vantrel asks with \"Cache-Control: no-cache\" and \"Pragma: no-cache\".\n"
                          "        # nginx serves static files alike either way; a content delivery\n"
                          "        # network in front would pass every such request to this server,\n"
                          "        # so its own cache time is given apart, in the headers CDNs\n"
                          "        # honour whatever the client asks (CDN-Cache-Control,\n"
                          "        # Surrogate-Control), and set the CDN to ignore the request's\n"
                          "        # cache headers where it offers that.\n"
                          "        add_header Cache-Control \"public, max-age=3600\";\n"
                          "        add_header CDN-Cache-Control \"max-age=86400\";\n"
                          "        add_header Surrogate-Control \"max-age=86400\";\n"
                          "        etag on;\n"
                          "    }\n"
                          "}\n")
        .arg(Quoted(root), kSiteFile, QString::fromLatin1(kRecord));
}

TExportSummary ExportServerTree(const QString& folder)
{
    const QFileInfo target(folder);
    const QString absolute = target.absoluteFilePath();
    const QString cannot = NginxCannotServe(absolute);
    if (!cannot.isEmpty())
        throw Exception(
            TServerTreeTexts::tr("Cannot export to %1 (an nginx site file cannot name a folder whose path holds %2)")
                .arg(PrintableText(folder), cannot));
    const QString home = QDir::current().canonicalPath();
    const QString cheats = QFileInfo(NativePath(QStringLiteral("Cheats"))).canonicalFilePath();
    const auto refuseLibrary = [&](const QString& path) {
        if (InLibrary(path, home, cheats.isEmpty() ? home + QStringLiteral("/Cheats") : cheats))
            throw Exception(
                TServerTreeTexts::tr("Cannot export to %1 (it is the library itself)").arg(PrintableText(folder)));
    };
    refuseLibrary(absolute);
    if (target.exists() && !target.isDir())
        throw Exception(TServerTreeTexts::tr("Cannot export to %1 (it is a file, not a folder)").arg(folder));
    if (!QDir().mkpath(absolute))
        throw Exception(TServerTreeTexts::tr("Cannot export to %1 (the folder cannot be made)").arg(folder));
    refuseLibrary(QFileInfo(absolute).canonicalFilePath()); // through a link
    const QByteArray root = QFile::encodeName(absolute);
    TExportSummary summary;
    // A file that cannot be written is named and the export goes on: what
    // it did write must reach the record, or the next export would take
    // those files for someone else's and never replace them.
    TRecord record = ReadRecord(root);
    const auto exportFile = [&](const QByteArray& path, const QByteArray& bytes, int& written) {
        try {
            const TOutcome outcome = Export(root, path, bytes, record);
            if (outcome == TOutcome::Written)
                ++written;
            else if (outcome == TOutcome::LeftAlone)
                summary.LeftAlone.append(QFile::decodeName(path));
            return outcome;
        } catch (const Exception& e) {
            summary.NotWritten.append(e.Message());
            return TOutcome::LeftAlone;
        }
    };
    MakeFolder(root + "/Cheats");
    // Every folder before any file, so that one the tree cannot have ends
    // the export before it has written anything.
    for (const TPlatform& platform : Platforms())
        MakeFolder(root + "/Cheats/" + platform.Caption.toLatin1());
    for (const TPlatform& platform : Platforms()) {
        const QByteArray out = root + "/Cheats/" + platform.Caption.toLatin1();
        const QString library = NativePath(platform.LibraryFolder);
        // A client asks in the list's spelling; the library finds a file
        // whatever its letter case, a web server only in the same.
        QHash<QString, QString> listed;
        for (const QString& entry : SplitTextLines(ReadLibraryFile(NativePath(platform.ListFile), home).Bytes))
            listed.insert(entry.toCaseFolded(), entry);
        // Links too: what they are is decided when each is read.
        const QStringList names
            = QDir(library).entryList({QStringLiteral("*.vnt")}, QDir::Files | QDir::System, QDir::Name);
        for (const QString& name : names) {
            const QString game = listed.value(name.chopped(4).toCaseFolded(), name.chopped(4));
            const QStringList unstorable = UnstorableCharacters(game);
            if (!unstorable.isEmpty()) {
                ++summary.Unstorable;
                for (const QString& c : unstorable) {
                    if (!summary.UnstorableCharacters.contains(c))
                        summary.UnstorableCharacters.append(c);
                }
                continue;
            }
            const QString source = library + QLatin1Char('/') + name;
            const TRead cheat = ReadLibraryFile(source, cheats);
            if (!cheat.Problem.isEmpty()) {
                summary.Failed.append(QStringLiteral("%1 (%2)").arg(source, cheat.Problem));
                continue;
            }
            // The name as a client's request decodes to it: its code page bytes.
            const QByteArray path = out + '/' + StringToAnsi(game) + ".vnt";
            if (exportFile(path, cheat.Bytes, summary.Written) == TOutcome::Unchanged)
                ++summary.Unchanged;
        }
    }
    for (const TPlatform& platform : Platforms()) {
        const QString source = NativePath(platform.ListFile);
        if (!QFileInfo(source).exists() && !QFileInfo(source).isSymLink())
            continue;
        const TRead list = ReadLibraryFile(source, home);
        if (!list.Problem.isEmpty()) {
            summary.Failed.append(QStringLiteral("%1 (%2)").arg(source, list.Problem));
            continue;
        }
        exportFile(root + '/' + platform.ListFile.toLatin1(), list.Bytes, summary.ListsWritten);
    }
    summary.SiteFile = absolute + QLatin1Char('/') + kSiteFile;
    int sites = 0;
    exportFile(QFile::encodeName(summary.SiteFile), NginxSiteFile(absolute).toUtf8(), sites);
    const QByteArray recordPath = root + '/' + kRecord;
    const QByteArray recordBytes = RecordBytes(record);
    try {
        if (ReadRegularFile(recordPath).Bytes != recordBytes)
            Replace(recordPath, recordBytes);
    } catch (const Exception& e) {
        summary.NotWritten.append(e.Message());
    }
    SyncFileSystem(absolute); // durable at once, not file by file
    return summary;
}

QString TExportSummary::Text() const
{
    const QLocale c = QLocale::c();
    QStringList lines;
    const QString exported = Written == 1
        ? (ListsWritten == 1 ? TServerTreeTexts::tr("Exported %1 cheat (%2 already there unchanged) and %3 list.")
                             : TServerTreeTexts::tr("Exported %1 cheat (%2 already there unchanged) and %3 lists."))
        : (ListsWritten == 1 ? TServerTreeTexts::tr("Exported %1 cheats (%2 already there unchanged) and %3 list.")
                             : TServerTreeTexts::tr("Exported %1 cheats (%2 already there unchanged) and %3 lists."));
    lines.append(exported.arg(c.toString(Written), c.toString(Unchanged), c.toString(ListsWritten)));
    if (Unstorable > 0) {
        const QString leftOut = Unstorable == 1
            ? TServerTreeTexts::tr("Left out %1 game whose name a server request cannot carry: %2")
            : TServerTreeTexts::tr("Left out %1 games whose names a server request cannot carry: %2");
        lines.append(
            leftOut.arg(c.toString(Unstorable), PrintableText(UnstorableCharacters.mid(0, 20).join(QLatin1Char(' ')))));
    }
    if (!Failed.isEmpty()) {
        const QString failed = Failed.size() == 1
            ? TServerTreeTexts::tr("Failed to export %1 file, which could not be read whole: %2")
            : TServerTreeTexts::tr("Failed to export %1 files, which could not be read whole: %2");
        lines.append(failed.arg(c.toString(Failed.size()), PrintableItems(Failed)));
    }
    if (!NotWritten.isEmpty()) {
        const QString notWritten = NotWritten.size() == 1 ? TServerTreeTexts::tr("Failed to write %1 file: %2")
                                                          : TServerTreeTexts::tr("Failed to write %1 files: %2");
        lines.append(notWritten.arg(c.toString(NotWritten.size()), PrintableItems(NotWritten)));
    }
    if (!LeftAlone.isEmpty()) {
        const QString left = LeftAlone.size() == 1
            ? TServerTreeTexts::tr("Left %1 file as it is, which the export did not write: %2")
            : TServerTreeTexts::tr("Left %1 files as they are, which the export did not write: %2");
        lines.append(left.arg(c.toString(LeftAlone.size()), PrintableItems(LeftAlone)));
    }
    lines.append(TServerTreeTexts::tr("The nginx site file is %1.").arg(PrintableText(SiteFile)));
    return lines.join(QLatin1Char('\n'));
}
