// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/AtomicFile.h"

#include "runtime/Ansi.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts of this file that people read, for translation.
struct TFileSystemTexts {
    Q_DECLARE_TR_FUNCTIONS(TFileSystemTexts)
};

} // namespace

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    WriteFileBytes(path, {QByteArrayView(bytes)});
}

void WriteFileBytes(const QString& path, std::initializer_list<QByteArrayView> pieces)
{
    const QString target = NativePath(path);
    if (QFileInfo(target).isDir())
        throw EFCreateError(path, SystemErrorText(EISDIR));
    TAtomicFile file(target);
    bool written = file.Open();
    for (const QByteArrayView piece : pieces)
        written = written && file.Write(piece.data(), piece.size());
    if (!written || !file.Commit())
        throw EFCreateError(path, file.ErrorText());
}

QByteArray EncodeForFile(const QString& path, const QString& text)
{
    const QStringList unstorable = UnstorableCharacters(text);
    if (!unstorable.isEmpty())
        throw Exception(TFileSystemTexts::tr("Cannot create file %1 (it cannot hold the characters %2)")
                            .arg(path, unstorable.join(QLatin1Char(' '))));
    return StringToAnsi(text);
}

void WriteTextFile(const QString& path, const QString& text)
{
    WriteFileBytes(path, EncodeForFile(path, text));
}

namespace {

// ".~<name>.vantrel-<process number>-<6 letters or digits>": hidden, unlike
// any name a person or another program gives a file, and telling whose it
// is. Older Vantrels wrote no process number.
const QRegularExpression kTemporaryName(QStringLiteral("^\\.~.*\\.vantrel-(?:([0-9]{1,10})-)?[A-Za-z0-9]{6}$"));

QByteArray TemporaryName(const QByteArray& folder, const QByteArray& target)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    QByteArray name = target.mid(target.lastIndexOf('/') + 1).left(200);
    return folder + "/.~" + name + ".vantrel-" + QByteArray::number(::getpid()) + '-' + suffix;
}

bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

TAtomicFile::TAtomicFile(const QString& nativePath)
{
    QFileInfo info(nativePath);
    // Replacing a link would cut it; the file it points to is the user's.
    if (info.isSymLink()) {
        if (!info.canonicalFilePath().isEmpty()) {
            info.setFile(info.canonicalFilePath());
        } else {
            // A link to nothing: a file is made through it only in the
            // link's own folder, never wherever the link happens to point.
            const QString target = info.symLinkTarget();
            const QString home = QFileInfo(info.path()).canonicalFilePath();
            const QString there = QFileInfo(QFileInfo(target).path()).canonicalFilePath();
            if (home.isEmpty() || there.isEmpty() || !(there == home || there.startsWith(home + QLatin1Char('/'))))
                FRefusedLink = QFile::encodeName(target);
            info.setFile(target);
        }
    }
    FTarget = QFile::encodeName(info.filePath());
    FFolder = QFile::encodeName(info.path());
}

QString TAtomicFile::ErrorText() const
{
    if (!FRefusedLink.isEmpty())
        return TFileSystemTexts::tr("it is a link to %1, outside its folder, and no such file exists")
            .arg(QFile::decodeName(FRefusedLink));
    return FError != 0 ? SystemErrorText(FError) : QString();
}

TAtomicFile::~TAtomicFile()
{
    FinishBackgroundSync();
    if (FFd >= 0)
        ::close(FFd);
    if (!FTemporary.isEmpty())
        ::unlink(FTemporary.constData());
}

bool TAtomicFile::Fail()
{
    FError = errno;
    return false;
}

bool TAtomicFile::Open()
{
    if (!FRefusedLink.isEmpty()) {
        errno = EPERM;
        return Fail();
    }
    FFd = ::open(FFolder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    FUnnamed = FFd >= 0;
    if (FFd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Fail();
        const bool named = ClaimTemporaryName([this](const QByteArray& name) {
            FFd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            return FFd >= 0;
        });
        if (!named)
            return false;
    }
    FBuffer.reserve(kWriteBuffer);
    // Held until the object goes, so that a clean-up never takes a file that
    // is still being written for a stray one.
    ::flock(FFd, LOCK_EX);
    return true;
}

bool TAtomicFile::Write(const char* data, qint64 size)
{
    if (FFd < 0) {
        errno = EBADF;
        return Fail();
    }
    // Small pieces (a download arrives a kilobyte at a time) are gathered
    // into few large writes.
    if (FBuffer.size() + size <= kWriteBuffer) {
        FBuffer.append(data, size);
        return true;
    }
    if (!Flush())
        return false;
    if (size < kWriteBuffer) {
        FBuffer.append(data, size);
        return true;
    }
    // A big piece in stretches, each handed on to the disk while the next
    // is written.
    for (qint64 done = 0; done < size;) {
        const qint64 stretch = std::min(size - done, kBackgroundSyncStretch);
        if (!WriteAll(FFd, data + done, stretch))
            return Fail();
        Written(stretch);
        done += stretch;
    }
    return true;
}

bool TAtomicFile::Flush()
{
    if (FBuffer.isEmpty())
        return true;
    if (!WriteAll(FFd, FBuffer.constData(), FBuffer.size()))
        return Fail();
    const qint64 size = FBuffer.size();
    FBuffer.resize(0);
    return Written(size);
}

bool TAtomicFile::Written(qint64 size)
{
    FWritten += size;
    // A big file is handed to the disk while it is written, not all at the
    // flush before the rename, so little is left for the end: a durable one
    // by flushes on another thread, which start the writing too, any other
    // by starting each finished stretch's writing at once. Both at a time
    // only slowed a download on two processors.
    if (FDurable) {
        if (FWritten - FSyncStarted >= kBackgroundSyncStretch && !FSyncRunning)
            StartBackgroundSync();
    } else if (FWritten - FStarted >= kWritebackStretch) {
        ::sync_file_range(FFd, FStarted, FWritten - FStarted, SYNC_FILE_RANGE_WRITE);
        FStarted = FWritten;
    }
    return true;
}

void TAtomicFile::StartBackgroundSync()
{
    // Writing back is not enough: the flush at the end would still wait for
    // the disk to make all of it durable, a tenth of a second for 100 MiB.
    // Flushes on another thread as the file grows leave the last one only
    // the last stretch, and the writing never waits for them.
    if (FSyncer.joinable())
        FSyncer.join();
    FSyncStarted = FWritten;
    FSyncRunning = true;
    FSyncer = std::thread([this, fd = FFd] {
        if (::fdatasync(fd) != 0 && FSyncError == 0)
            FSyncError = errno;
        FSyncRunning = false;
    });
}

bool TAtomicFile::FinishBackgroundSync()
{
    if (FSyncer.joinable())
        FSyncer.join();
    if (FSyncError == 0)
        return true;
    errno = FSyncError;
    return false;
}

bool TAtomicFile::ClaimTemporaryName(const std::function<bool(const QByteArray&)>& take)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryName(FFolder, FTarget);
        if (take(name)) {
            FTemporary = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return Fail();
}

bool TAtomicFile::LinkAs(const QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(FFd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    const int error = errno;
    if (error != ENOENT || ::linkat(FFd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) != 0) {
        errno = error;
        return false;
    }
    return true;
}

bool TAtomicFile::Commit()
{
    if (FFd < 0) {
        errno = EBADF;
        return Fail();
    }
    struct stat old;
    const bool replacing = ::stat(FTarget.constData(), &old) == 0;
    if (replacing)
        ::fchmod(FFd, old.st_mode & 07777); // the replacement keeps the file's permissions
    if (!Flush() || !FinishBackgroundSync() || (FDurable && ::fdatasync(FFd) != 0))
        return Fail();
    // Unnamed data gets a name only now, for the moment until the rename.
    if (FUnnamed && !ClaimTemporaryName([this](const QByteArray& name) { return LinkAs(name); }))
        return false;
    // The system frees a file's pages and blocks when its last name and
    // handle go, which made the rename over a list of a million names wait
    // 4 ms: a big file replaced is held by a handle across the rename, let
    // go on another thread while the program goes on.
    const int held = replacing && old.st_size >= kFreedLater ? ::open(FTarget.constData(), O_PATH | O_CLOEXEC) : -1;
    if (::rename(FTemporary.constData(), FTarget.constData()) != 0) {
        const int error = errno;
        if (held >= 0)
            ::close(held);
        errno = error;
        return Fail();
    }
    FTemporary.clear();
    if (FDurable)
        SyncFolder(QFile::decodeName(FFolder));
    // After the folder's flush, which the freeing would otherwise join.
    if (held >= 0)
        QThreadPool::globalInstance()->start([held] { ::close(held); });
    return true;
}

bool TAtomicFile::CommitNew()
{
    if (FFd < 0) {
        errno = EBADF;
        return Fail();
    }
    if (!Flush() || !FinishBackgroundSync() || (FDurable && ::fdatasync(FFd) != 0))
        return Fail();
    // A link, unlike a rename, fails when the name is taken.
    if (FUnnamed ? !LinkAs(FTarget) : ::link(FTemporary.constData(), FTarget.constData()) != 0)
        return Fail();
    if (!FTemporary.isEmpty()) {
        ::unlink(FTemporary.constData());
        FTemporary.clear();
    }
    if (FDurable)
        SyncFolder(QFile::decodeName(FFolder));
    return true;
}

void SyncFileSystem(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void RemoveStrayTemporaries(const QString& folder, qint64 changedBefore)
{
    // Read as the system lists it: a folder of many thousands of cheats has
    // only a few names, if any, that start with ".~".
    const QByteArray folderPath = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    QStringList entries;
    if (DIR* dir = ::opendir(folderPath.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.' && entry->d_name[1] == '~')
                entries.append(QFile::decodeName(entry->d_name));
        }
        ::closedir(dir);
    }
    for (const QString& entry : std::as_const(entries)) {
        const QRegularExpressionMatch name = kTemporaryName.match(entry);
        if (!name.hasMatch())
            continue;
        // A killed writer's file goes at once, however new it is.
        const bool writerGone = name.hasCaptured(1) && ProcessGone(name.captured(1).toLongLong());
        const QByteArray path = folderPath + '/' + QFile::encodeName(entry);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && (changedBefore < 0 || writerGone || st.st_mtim.tv_sec < changedBefore)
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

bool ProcessGone(qint64 pid)
{
    return pid > 0 && pid <= INT_MAX && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}
