// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/CaselessPaths.h"

#include "runtime/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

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
