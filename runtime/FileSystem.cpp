#include "FileSystem.h"

#include "Ansi.h"
#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

bool EntryExists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString MatchIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

QString Join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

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
        throw EFCreateError(path);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(path);
}

QString ReadTextFile(const QString& path)
{
    return AnsiToString(ToCrLf(ReadFileBytes(path)));
}

QStringList ReadLines(const QString& path)
{
    QStringList lines;
    for (const QByteArray& line : SplitLines(ReadFileBytes(path)))
        lines.append(AnsiToString(line));
    return lines;
}

void WriteTextFile(const QString& path, const QString& text)
{
    WriteFileBytes(path, StringToAnsi(text));
}
