#include "UserLibrary.h"

#include "Exceptions.h"
#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// mkdtemp and mkstemp make what only the owner may read; the library is
// made with the permissions any new folder or file of the user gets.
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QString Reason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

[[noreturn]] void FolderFailure(const QString& folder, int errorNumber)
{
    throw Exception(QStringLiteral("Cannot create folder %1 (%2)").arg(folder, Reason(errorNumber)));
}

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QStringList SuppliedListNames(const QString& suppliedLists)
{
    const QStringList names = QDir(suppliedLists).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        throw Exception(QStringLiteral("Cannot open folder %1 (the supplied game lists are missing)")
                            .arg(suppliedLists));
    }
    return names;
}

// Writes a copy of `source` into the new file open at `fd`, flushed to
// disk, and closes it. Returns 0 or the errno of the failure.
int CopyInto(const QString& source, int fd)
{
    QFile in(source);
    QByteArray bytes;
    int error = 0;
    if (!in.open(QIODevice::ReadOnly))
        error = EIO;
    else
        bytes = in.readAll();
    if (error == 0 && in.error() != QFileDevice::NoError)
        error = EIO;
    for (qint64 done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// A copy of `source` under the new name `target`; never replaces a file.
int CopyNew(const QString& source, const QString& target)
{
    const int fd = ::open(Encoded(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    const int error = CopyInto(source, fd);
    if (error != 0)
        ::unlink(Encoded(target).constData());
    return error;
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Copies in each supplied list the folder lacks. A hidden copy is linked in
// under the list's name, so a list that appears meanwhile is never replaced
// and no half-copied list is ever seen.
void CopyMissingLists(const QString& folder, const QString& suppliedLists, const QStringList& names)
{
    for (const QString& name : names) {
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(NativePath(target)))
            continue;
        // Named like the program's own temporaries, which it clears away
        // at its start should this one be left behind.
        QByteArray hidden = Encoded(QDir(folder).filePath(QStringLiteral(".~%1.vantrel-XXXXXX").arg(name)));
        const int fd = ::mkostemp(hidden.data(), O_CLOEXEC);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0)
                error = errno;
            const int copied = CopyInto(QDir(suppliedLists).filePath(name), fd);
            if (error == 0)
                error = copied;
            if (error == 0 && ::link(hidden.constData(), Encoded(target).constData()) != 0 && errno != EEXIST)
                error = errno;
            ::unlink(hidden.constData());
        }
        if (error != 0)
            throw Exception(QStringLiteral("Cannot create file %1 (%2)").arg(target, Reason(error)));
    }
    SyncFolder(folder);
}

// The folders from `folder` upwards that do not exist yet, outermost first.
QStringList MissingFolders(const QString& folder)
{
    QStringList missing;
    QString current = QDir::cleanPath(folder);
    while (!QFileInfo::exists(current) && !QFileInfo(current).isSymLink()) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return missing;
}

void RemoveFolders(const QStringList& folders)
{
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        ::rmdir(Encoded(*it).constData());
}

// Builds the folder under a hidden name beside it and renames it into
// place, so it appears whole. Returns false when the folder appeared
// meanwhile.
bool CreateLibrary(const QString& folder, const QString& suppliedLists, const QStringList& names)
{
    const QStringList missing = MissingFolders(folder);
    QStringList made;
    for (int i = 0; i + 1 < missing.size(); ++i) {
        if (::mkdir(Encoded(missing[i]).constData(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            RemoveFolders(made);
            FolderFailure(folder, error);
        }
        made.append(missing[i]);
    }
    const QString parent = QFileInfo(folder).path();
    QByteArray hidden = Encoded(QDir(parent).filePath(QStringLiteral(".vantrel-XXXXXX")));
    if (!::mkdtemp(hidden.data())) {
        const int error = errno;
        RemoveFolders(made);
        FolderFailure(folder, error);
    }
    const QString building = QFile::decodeName(hidden);
    int error = ::chmod(hidden.constData(), 0777 & ~CurrentUmask()) == 0 ? 0 : errno;
    QStringList copied;
    for (const QString& name : names) {
        if (error != 0)
            break;
        error = CopyNew(QDir(suppliedLists).filePath(name), QDir(building).filePath(name));
        if (error == 0)
            copied.append(name);
    }
    if (error == 0) {
        SyncFolder(building);
        if (::rename(hidden.constData(), Encoded(folder).constData()) == 0) {
            SyncFolder(parent);
            return true;
        }
        error = errno;
    }
    for (const QString& name : copied)
        ::unlink(Encoded(QDir(building).filePath(name)).constData());
    ::rmdir(hidden.constData());
    if ((error == EEXIST || error == ENOTEMPTY) && QFileInfo(folder).isDir())
        return false;
    RemoveFolders(made);
    FolderFailure(folder, error);
}

} // namespace

QString UserLibraryFolder()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome))
        return QDir(dataHome).filePath(QStringLiteral("vantrel"));
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return QString();
    return QDir(home).filePath(QStringLiteral(".local/share/vantrel"));
}

void PrepareUserLibrary(const QString& folder, const QString& suppliedLists)
{
    const QStringList names = SuppliedListNames(suppliedLists);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        FolderFailure(folder, EEXIST);
    if (!info.exists() && CreateLibrary(folder, suppliedLists, names))
        return;
    CopyMissingLists(folder, suppliedLists, names);
}
