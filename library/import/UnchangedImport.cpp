// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/UnchangedImport.h"

#include "import/CollectionRecord.h"

#include "library/Platform.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Raised whenever the importer writes other files from the same entries
// (names, text, order), so that every library takes the new form at its
// next update although the archive has not changed. A new version of the
// program does the same by itself.
constexpr int kImporterRevision = 1;

// The end of central directory record: its signature, and its size
// without the comment that may follow it.
constexpr char kEndSignature[] = "PK\x05\x06";
constexpr int kEndSize = 22;
constexpr int kMaxCommentSize = 0xFFFF;
// Far beyond the directory of any collection (some 100 bytes an entry).
constexpr qint64 kMaxDirectorySize = 64LL * 1024 * 1024;

quint32 Little(const char* at, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | quint8(at[i]);
    return value;
}

QByteArray Hex(QCryptographicHash& hash)
{
    return hash.result().toHex();
}

void AddTimes(QByteArray& state, const struct stat& info)
{
    state += QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino)) + ' '
        + QByteArray::number(qint64(info.st_size)) + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qint64(info.st_ctim.tv_sec)) + '.'
        + QByteArray::number(qint64(info.st_ctim.tv_nsec)) + '\n';
}

// A list as the stamp sees it: a replacement or an append changes it.
void AddList(QCryptographicHash& hash, const QString& path)
{
    struct stat info { };
    QByteArray state;
    if (::stat(QFile::encodeName(NativePath(path)).constData(), &info) == 0)
        AddTimes(state, info);
    hash.addData(state + "list\n");
}

// A machine type's folder and every file in it: a file added, removed,
// replaced or written in place changes it. Each file counts, not only the
// folder's times, which keep the kernel's coarse clock: two files made
// within a few milliseconds of each other can leave the folder one time.
void AddFolder(QCryptographicHash& hash, const QString& path)
{
    const QByteArray native = QFile::encodeName(NativePath(path));
    QByteArray state;
    struct stat info { };
    if (DIR* dir = ::opendir(native.constData())) {
        if (::fstat(::dirfd(dir), &info) == 0)
            AddTimes(state, info);
        while (const dirent* entry = ::readdir(dir)) {
            // ".." is the library's folder, which the record's writes change.
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            state += entry->d_name;
            state += ' ';
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                AddTimes(state, info);
            else
                state += '\n';
        }
        ::closedir(dir);
    }
    hash.addData(state + "folder\n");
}

QByteArray LibraryState()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TPlatform& platform : Platforms()) {
        AddFolder(hash, platform.LibraryFolder);
        AddList(hash, platform.ListFile);
    }
    return Hex(hash);
}

// The archive and the library as they are now; the stamp adds the games.
QString Stamp(const QByteArray& archive)
{
    return QString::fromLatin1(archive + ' ' + LibraryState() + ' ');
}

} // namespace

QByteArray ArchiveIdentity(const QString& file)
{
    QFile zip(file);
    if (!zip.open(QIODevice::ReadOnly) || zip.isSequential())
        return {};
    const qint64 size = zip.size();
    const qint64 tailSize = qMin<qint64>(size, kEndSize + kMaxCommentSize);
    if (tailSize < kEndSize || !zip.seek(size - tailSize))
        return {};
    const QByteArray tail = zip.read(tailSize);
    if (tail.size() != tailSize)
        return {};
    // The last record whose comment reaches exactly to the end of the file.
    qsizetype end = tail.size() - kEndSize;
    for (; end >= 0; --end) {
        if (tail.at(end) == 'P' && tail.mid(end, 4) == kEndSignature
            && Little(tail.constData() + end + 20, 2) == quint32(tail.size() - end - kEndSize))
            break;
    }
    if (end < 0)
        return {};
    const char* record = tail.constData() + end;
    const quint32 disk = Little(record + 4, 2), directoryDisk = Little(record + 6, 2);
    const quint32 entriesHere = Little(record + 8, 2), entries = Little(record + 10, 2);
    const quint32 directorySize = Little(record + 12, 4), directoryAt = Little(record + 16, 4);
    // Split archives and zip64 ones (whose sizes stand elsewhere) are imported whole.
    if (disk != 0 || directoryDisk != 0 || entriesHere != entries || entries == 0xFFFF || directorySize == 0xFFFFFFFF
        || directoryAt == 0xFFFFFFFF)
        return {};
    const qint64 endAt = size - tailSize + end;
    if (qint64(directoryAt) + directorySize > endAt || directorySize > kMaxDirectorySize || !zip.seek(directoryAt))
        return {};
    const QByteArray directory = zip.read(directorySize);
    if (directory.size() != qsizetype(directorySize))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("importer " + QByteArray::number(kImporterRevision) + " of Vantrel " VANTREL_VERSION "\n");
    hash.addData(QByteArray::number(size) + '\n');
    hash.addData(directory);
    hash.addData(QByteArrayView(record, tail.size() - end));
    return Hex(hash);
}

std::optional<TUnchangedGames> GamesIfUnchanged(const QByteArray& archive)
{
    if (archive.isEmpty())
        return std::nullopt;
    const QString stamp = TCollectionRecord::Read().Values().value(UnchangedStampKey());
    const QString now = Stamp(archive);
    if (!stamp.startsWith(now))
        return std::nullopt;
    // A stamp of an older form, without all three counts, is no stamp.
    const QStringList counts = QStringView(stamp).mid(now.size()).toString().split(QLatin1Char(' '));
    if (counts.size() != 3)
        return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool number = false;
        values[i] = counts[i].toInt(&number);
        if (!number || values[i] < 0)
            return std::nullopt;
    }
    const TUnchangedGames games{values[0], values[1], values[2]};
    if (games.Games <= 0 || games.Current + games.KeptChanged > games.Games)
        return std::nullopt;
    return games;
}

void StampUnchanged(const QByteArray& archive, const TUnchangedGames& games, const QStringList& files)
{
    if (archive.isEmpty() || games.Games <= 0)
        return;
    // A file removed while the import ran is not the library it left: the
    // next import brings it back.
    for (const QString& file : files) {
        if (!FileExists(file))
            return;
    }
    TCollectionRecord record = TCollectionRecord::Read();
    record.SetValue(UnchangedStampKey(),
                    Stamp(archive) + QString::number(games.Games) + QLatin1Char(' ') + QString::number(games.Current)
                        + QLatin1Char(' ') + QString::number(games.KeptChanged));
    try {
        record.Save();
    } catch (const Exception&) {
    }
}

QString UnchangedStampKey()
{
    return QStringLiteral("unchanged");
}
