// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/UserLibrary.h"

#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts of this file that people read, for translation.
struct TUserLibraryTexts {
    Q_DECLARE_TR_FUNCTIONS(TUserLibraryTexts)
};

// mkdtemp makes a folder only the owner may read; the library gets the
// permissions any new folder of the user gets.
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
    throw Exception(TUserLibraryTexts::tr("Cannot create folder %1 (%2)").arg(folder, Reason(errorNumber)));
}

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QStringList SuppliedListNames(const QString& suppliedLists)
{
    const QStringList names = QDir(suppliedLists).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        throw Exception(
            TUserLibraryTexts::tr("Cannot open folder %1 (the supplied game lists are missing)").arg(suppliedLists));
    }
    return names;
}

// A copy of `source`, flushed to disk, under the new name `target`; it
// never replaces a file. Returns 0, or the errno of the failure (EEXIST when
// something took the name meanwhile).
int CopyNew(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return EIO;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return EIO;
    TAtomicFile file(target);
    if (!file.Open() || !file.Write(bytes.constData(), bytes.size()) || !file.CommitNew())
        return file.Error();
    return 0;
}

// Copies in each supplied list the folder lacks. A list that appears
// meanwhile is never replaced, and no half-copied list is ever seen.
void CopyMissingLists(const QString& folder, const QString& suppliedLists, const QStringList& names)
{
    for (const QString& name : names) {
        const QString target = QDir(folder).filePath(name);
        const QFileInfo existing(NativePath(target));
        if (existing.exists() || existing.isSymLink())
            continue;
        const int error = CopyNew(QDir(suppliedLists).filePath(name), target);
        if (error != 0 && error != EEXIST)
            throw Exception(TUserLibraryTexts::tr("Cannot create file %1 (%2)").arg(target, Reason(error)));
    }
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
