// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSystem.h"

#include "Ansi.h"
#include "Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts of this file that people read, for translation.
struct TFileSystemTexts {
    Q_DECLARE_TR_FUNCTIONS(TFileSystemTexts)
};

bool EntryExists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Folds as QString::compare(..., Qt::CaseInsensitive) does, a character at
// a time, so that names it finds equal hash alike.
size_t FoldedHash(QStringView name)
{
    size_t hash = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        hash = hash * 1000003 ^ QChar::toCaseFolded(c);
    }
    return hash;
}

// File times tick coarsely: an entry made in the same tick as the listing
// might leave the time as it was. A listing that only the times keep valid
// is kept only once the folder had been left alone this long when it was
// read.
constexpr qint64 kSettledNanoseconds = 2'000'000'000;

bool Settled(const struct stat& st)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return nanoseconds(now) - nanoseconds(st.st_mtim) >= kSettledNanoseconds;
}

// File systems whose changes made by other machines the kernel does not
// report: there only the folder's times tell that it changed.
bool ChangesReported(const QByteArray& path)
{
    struct statfs fs;
    if (::statfs(path.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x00C36400UL: // Ceph
    case 0x01021997UL: // 9P
    case 0x6B414653UL: // AFS
        return false;
    default:
        return true;
    }
}

// A folder's names by their case-folded hash, for finding one without
// regard to case. Listing a folder of thousands of cheats for every name
// that is not there as spelled would cost as much as the folder is long, so
// the names are kept: up to date through the kernel's change notifications
// (inotify), which report each entry made, removed or renamed before the
// call that did it returns, by this program or any other; or, where there
// are none, valid until the folder's modification or change time moves.
struct TFolderIndex {
    dev_t Device = 0;
    ino_t Inode = 0;
    int Watch = -1; // the notification watch; -1 when only the times keep it
    timespec Modified{};
    timespec Changed{};
    std::unordered_multimap<size_t, QString> ByFoldedName;

    void Add(const QString& name)
    {
        const size_t hash = FoldedHash(name);
        const auto [first, last] = ByFoldedName.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (it->second == name)
                return;
        }
        ByFoldedName.emplace(hash, name);
    }
    void Remove(const QString& name)
    {
        const auto [first, last] = ByFoldedName.equal_range(FoldedHash(name));
        for (auto it = first; it != last; ++it) {
            if (it->second == name) {
                ByFoldedName.erase(it);
                return;
            }
        }
    }
    // Of several that match, the first in code-unit order, so the choice
    // never depends on the order the system lists them in.
    QString Match(const QString& name) const
    {
        QString found;
        const auto [first, last] = ByFoldedName.equal_range(FoldedHash(name));
        for (auto it = first; it != last; ++it) {
            if (it->second.compare(name, Qt::CaseInsensitive) == 0 && (found.isNull() || it->second < found))
                found = it->second;
        }
        return found;
    }
};

class TFolderIndexes {
public:
    QString Match(const QString& folder, const QString& name)
    {
        const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
        struct stat st;
        if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return QString();
        std::lock_guard lock(FGuard);
        TakeNotifications();
        for (auto it = FKept.begin(); it != FKept.end(); ++it) {
            TFolderIndex& index = **it;
            if (index.Device != st.st_dev || index.Inode != st.st_ino)
                continue;
            if (index.Watch >= 0 || (SameTime(index.Modified, st.st_mtim) && SameTime(index.Changed, st.st_ctim)))
                return index.Match(name);
            Forget(it);
            break;
        }
        std::unique_ptr<TFolderIndex> index = Index(path, st);
        const QString found = index->Match(name);
        if (index->Watch >= 0 || Settled(st)) {
            if (FKept.size() >= kFoldersKept)
                Forget(FKept.begin());
            FKept.push_back(std::move(index));
        }
        return found;
    }

    void UseNotifications(bool use)
    {
        std::lock_guard lock(FGuard);
        while (!FKept.empty())
            Forget(FKept.begin());
        FUseNotifications = use;
    }

private:
    static constexpr size_t kFoldersKept = 8;
    static constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    static constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

    std::unique_ptr<TFolderIndex> Index(const QByteArray& path, const struct stat& st)
    {
        auto index = std::make_unique<TFolderIndex>();
        index->Device = st.st_dev;
        index->Inode = st.st_ino;
        index->Modified = st.st_mtim;
        index->Changed = st.st_ctim;
        // Watched before it is read: what changes meanwhile is in both, and
        // adding and removing names twice changes nothing.
        if (FUseNotifications && Notifications() >= 0 && ChangesReported(path))
            index->Watch = ::inotify_add_watch(FNotify, path.constData(), kEntryEvents | kFolderGone | IN_ONLYDIR);
        if (DIR* dir = ::opendir(path.constData())) {
            while (const dirent* entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    index->Add(QFile::decodeName(entry->d_name));
            }
            ::closedir(dir);
        }
        return index;
    }

    int Notifications()
    {
        if (FNotify == kNotTried)
            FNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); // -1 where there are none
        return FNotify;
    }

    // Applies what the kernel reported since the last lookup.
    void TakeNotifications()
    {
        if (FNotify < 0)
            return;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(FNotify, buffer, sizeof buffer);
            if (got <= 0)
                return; // EAGAIN: nothing more
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    // Changes were lost: read every folder afresh.
                    while (!FKept.empty())
                        Forget(FKept.begin());
                    continue;
                }
                const auto it = std::find_if(FKept.begin(), FKept.end(),
                                             [&](const auto& index) { return index->Watch == event->wd; });
                if (it == FKept.end())
                    continue;
                if (event->mask & kFolderGone) {
                    Forget(it);
                } else if (event->len > 0) {
                    const QString name = QFile::decodeName(event->name);
                    if (event->mask & (IN_CREATE | IN_MOVED_TO))
                        (*it)->Add(name);
                    else
                        (*it)->Remove(name);
                }
            }
        }
    }

    void Forget(std::vector<std::unique_ptr<TFolderIndex>>::iterator it)
    {
        if ((*it)->Watch >= 0 && FNotify >= 0)
            ::inotify_rm_watch(FNotify, (*it)->Watch);
        FKept.erase(it);
    }

    static constexpr int kNotTried = -2;
    std::mutex FGuard;
    int FNotify = kNotTried;
    bool FUseNotifications = true;
    std::vector<std::unique_ptr<TFolderIndex>> FKept;
};

TFolderIndexes& FolderIndexes()
{
    static TFolderIndexes indexes;
    return indexes;
}

// The one entry of `folder` that matches `name` without regard to case.
QString MatchIgnoringCase(const QString& folder, const QString& name)
{
    return FolderIndexes().Match(folder, name);
}

QString Join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

void UseFolderNotifications(bool use)
{
    FolderIndexes().UseNotifications(use);
}

QString NativePath(const QString& path)
{
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString current = slashed.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    bool resolving = true;
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QString name = part;
        if (resolving && part != QLatin1String(".") && part != QLatin1String("..")
            && !EntryExists(Join(current, part))) {
            const QString match = MatchIgnoringCase(current, part);
            if (match.isEmpty())
                resolving = false; // nothing below a missing name can exist
            else
                name = match;
        }
        current = Join(current, name);
    }
    return current.isEmpty() ? QStringLiteral(".") : current;
}

bool FileExists(const QString& path)
{
    return QFileInfo(NativePath(path)).isFile();
}

bool DirectoryExists(const QString& path)
{
    return QFileInfo(NativePath(path)).isDir();
}

void CreateDir(const QString& path)
{
    if (::mkdir(QFile::encodeName(NativePath(path)).constData(), 0777) != 0)
        throw EInOutError(WindowsErrorFromErrno(errno));
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(NativePath(path));
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(path);
    return bytes;
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    const QString target = NativePath(path);
    if (QFileInfo(target).isDir())
        throw EFCreateError(path, SystemErrorText(EISDIR));
    TAtomicFile file(target);
    if (!file.Open() || !file.Write(bytes.constData(), bytes.size()) || !file.Commit())
        throw EFCreateError(path, file.ErrorText());
}

QString ReadTextFile(const QString& path)
{
    return AnsiToString(ToCrLf(ReadFileBytes(path)));
}

QString ReadViewText(const QString& path)
{
    return ToViewText(ReadFileBytes(path));
}

QStringList ReadLines(const QString& path)
{
    return SplitTextLines(ReadFileBytes(path));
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

// ".~<name>.vantrel-<6 letters or digits>": hidden, and unlike any name a
// person or another program gives a file.
const QRegularExpression kTemporaryName(QStringLiteral("^\\.~.*\\.vantrel-[A-Za-z0-9]{6}$"));

QByteArray TemporaryName(const QByteArray& folder, const QByteArray& target)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    QByteArray name = target.mid(target.lastIndexOf('/') + 1).left(200);
    return folder + "/.~" + name + ".vantrel-" + suffix;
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
    if (!WriteAll(FFd, data, size))
        return Fail();
    return Written(size);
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
    if (::stat(FTarget.constData(), &old) == 0)
        ::fchmod(FFd, old.st_mode & 07777); // the replacement keeps the file's permissions
    if (!Flush() || !FinishBackgroundSync() || (FDurable && ::fdatasync(FFd) != 0))
        return Fail();
    // Unnamed data gets a name only now, for the moment until the rename.
    if (FUnnamed && !ClaimTemporaryName([this](const QByteArray& name) { return LinkAs(name); }))
        return false;
    if (::rename(FTemporary.constData(), FTarget.constData()) != 0)
        return Fail();
    FTemporary.clear();
    if (FDurable)
        SyncFolder(QFile::decodeName(FFolder));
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
        if (!kTemporaryName.match(entry).hasMatch())
            continue;
        const QByteArray path = folderPath + '/' + QFile::encodeName(entry);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && (changedBefore < 0 || st.st_mtim.tv_sec < changedBefore) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

TListLock::TListLock(const QString& listPath)
{
    // Beside the list as the list is found, whatever the letter case of its name.
    const QFileInfo list(NativePath(listPath));
    const QString lockFile = list.path() + QStringLiteral("/.") + list.fileName() + QStringLiteral(".lock");
    FFd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (FFd >= 0)
        while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
        }
}

TListLock::~TListLock()
{
    if (FFd >= 0)
        ::close(FFd); // and with it the lock
}
