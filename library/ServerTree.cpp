// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerTree.h"

#include "Ansi.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "lists/ListFile.h"
#include "Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts of this file that people read, for translation.
struct TServerTreeTexts {
    // Supplies tr() to functions that belong to no QObject. The struct's name is the translation
    // context, so renaming it detaches the existing translations.
    Q_DECLARE_TR_FUNCTIONS(TServerTreeTexts)
};

// The tree's file names are raw bytes (a game's Windows-1252 name), which a
// QString path cannot carry; these work on bytes throughout.

QByteArray ReadBytes(const QByteArray& path, bool& exists)
{
    // Tells a missing or unopenable file from an empty one, since both return no bytes.
    exists = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    exists = true;
    QByteArray bytes;
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0)
            break;
        bytes.append(block, got);
    }
    ::close(fd);
    return bytes;
}

// The error number is passed in because cleanup calls made before this one may change errno.
[[noreturn]] void CannotWrite(const QByteArray& path, int error)
{
    throw EFCreateError(QFile::decodeName(path), SystemErrorText(error));
}

// Writes `bytes` to `path` whole or not at all, unless it holds them
// already; true when it wrote.
bool WriteIfChanged(const QByteArray& path, const QByteArray& bytes)
{
    bool exists = false;
    // Comparing bytes alone is not enough: an absent file reads as empty, so without the check on
    // exists an empty cheat file would never be created.
    if (ReadBytes(path, exists) == bytes && exists)
        return false;
    // Beside the target, so that the rename stays within one file system and replaces the old file
    // in one step.
    const QByteArray temporary = path + ".vantrel-export";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        CannotWrite(path, errno);
    qsizetype done = 0;
    // write may take fewer bytes than it was offered, so the loop goes on from where the last call
    // ended.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.constData());
            CannotWrite(path, error);
        }
        done += wrote;
    }
    // Some file systems report a failed write only at close, so the rename happens only after
    // close succeeds. Until then the old file is untouched.
    if (::close(fd) != 0 || ::rename(temporary.constData(), path.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        CannotWrite(path, error);
    }
    return true;
}

void MakeFolder(const QByteArray& path)
{
    // EEXIST also comes back when a plain file has the name, hence the stat. It follows symbolic
    // links, so a link to a folder is accepted.
    if (::mkdir(path.constData(), 0755) == 0 || errno == EEXIST) {
        struct stat info;
        if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return;
        // Gives the message below a fitting reason, as mkdir's EEXIST would not explain the
        // failure.
        errno = ENOTDIR;
    }
    throw Exception(TServerTreeTexts::tr("Cannot export to %1 (%2)").arg(QFile::decodeName(path), SystemErrorText(errno)));
}

// Shared by the writer and by the site text, which must refuse requests for the same name.
const QString kSiteFile = QStringLiteral("vantrel-cheats.conf");

} // namespace

// Both values go in through one arg call, so a "%2" inside the root path is left alone. The text
// itself may hold no other percent sign followed by a digit.
QString NginxSiteFile(const QString& root)
{
    return QStringLiteral(
               "# A Vantrel cheat server: the tree beside this file, as static files.\n"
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
               "    # Only the tree is served: not this file, nothing else.\n"
               "    location = /%2 { return 404; }\n"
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
        .arg(root, kSiteFile);
}

// Copies cheats first, then the lists, then the nginx site file, and flushes the file system last.
// Any failure to make a folder or write a file throws and ends the export there, leaving what was
// already written. Running it again is cheap, as files with the same content are only counted as
// unchanged.
TExportSummary ExportServerTree(const QString& folder)
{
    const QFileInfo target(folder);
    const QByteArray root = QFile::encodeName(target.absoluteFilePath());
    // Tested before mkpath so that a plain file in the way gets its own message.
    if (target.exists() && !target.isDir())
        throw Exception(TServerTreeTexts::tr("Cannot export to %1 (it is a file, not a folder)").arg(folder));
    if (!QDir().mkpath(target.absoluteFilePath()))
        throw Exception(TServerTreeTexts::tr("Cannot export to %1 (the folder cannot be made)").arg(folder));
    TExportSummary summary;
    MakeFolder(root + "/Cheats");
    for (const TPlatform& platform : Platforms()) {
        const QByteArray out = root + "/Cheats/" + platform.Caption.toLatin1();
        MakeFolder(out);
        const QString library = NativePath(platform.LibraryFolder);
        // A client asks in the list's spelling; the library finds a file
        // whatever its letter case, a web server only in the same.
        QHash<QString, QString> listed;
        bool listExists = false;
        // A missing list gives no bytes, and the games then keep the spelling of their local
        // files.
        const QByteArray listBytes = ReadBytes(QFile::encodeName(NativePath(platform.ListFile)), listExists);
        // Keyed by the folded name. Of entries that differ only in letter case, the last one in
        // the list wins.
        for (const QString& entry : SplitTextLines(listBytes))
            listed.insert(entry.toCaseFolded(), entry);
        const QStringList names = QDir(library).entryList({QStringLiteral("*.vnt")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            // Drops the four characters of ".vnt". With "Doom" in the list, a local "doom.vnt" is
            // exported as "Doom.vnt"; a game not listed keeps its own name.
            const QString game = listed.value(name.chopped(4).toCaseFolded(), name.chopped(4));
            const QStringList unstorable = UnstorableCharacters(game);
            // Checked before the name is turned into code page bytes, which could not represent
            // these characters.
            if (!unstorable.isEmpty()) {
                ++summary.Unstorable;
                for (const QString& c : unstorable) {
                    // The count is of games, but each character is noted once, however many names
                    // hold it.
                    if (!summary.UnstorableCharacters.contains(c))
                        summary.UnstorableCharacters.append(c);
                }
                continue;
            }
            bool exists = false;
            const QByteArray bytes = ReadBytes(QFile::encodeName(library + QLatin1Char('/') + name), exists);
            // A file that cannot be opened is passed over and enters none of the counts.
            if (!exists)
                continue;
            // The name as a client's request decodes to it: its code page bytes.
            if (WriteIfChanged(out + '/' + StringToAnsi(game) + ".vnt", bytes))
                ++summary.Written;
            else
                ++summary.Unchanged;
        }
    }
    // A second pass, so lists are replaced only once the cheats of every machine type are in
    // place. A machine type without a list file is skipped, and an unchanged list is not counted.
    for (const TPlatform& platform : Platforms()) {
        bool exists = false;
        const QByteArray list = ReadBytes(QFile::encodeName(NativePath(platform.ListFile)), exists);
        if (exists && WriteIfChanged(root + '/' + platform.ListFile.toLatin1(), list))
            ++summary.ListsWritten;
    }
    summary.SiteFile = target.absoluteFilePath() + QLatin1Char('/') + kSiteFile;
    // The result is ignored because the site file has no count in the summary; a failed write
    // still throws.
    WriteIfChanged(QFile::encodeName(summary.SiteFile), NginxSiteFile(target.absoluteFilePath()).toUtf8());
    SyncFileSystem(target.absoluteFilePath()); // durable at once, not file by file
    return summary;
}

QString TExportSummary::Text() const
{
    // The C locale writes numbers the same way whatever the user's settings.
    const QLocale c = QLocale::c();
    QStringList lines;
    lines.append(TServerTreeTexts::tr("Exported %1 cheats (%2 already there unchanged) and %3 lists.")
                     .arg(c.toString(Written), c.toString(Unchanged), c.toString(ListsWritten)));
    // Appears only when something was left out, and shows at most twenty characters to keep the
    // line short.
    if (Unstorable > 0)
        lines.append(TServerTreeTexts::tr("Left out %1 games whose names a server request cannot carry: %2")
                         .arg(c.toString(Unstorable), UnstorableCharacters.mid(0, 20).join(QLatin1Char(' '))));
    lines.append(TServerTreeTexts::tr("The nginx site file is %1.").arg(SiteFile));
    return lines.join(QLatin1Char('\n'));
}
