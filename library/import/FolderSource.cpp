// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Source.h"

#include "import/ImportSummary.h"
#include "import/ImportTexts.h"

#include "runtime/Exceptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TFolderSource : public TSource {
public:
    explicit TFolderSource(const QString& folder) : FRoot(folder)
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
        entry.Path = FRoot.relativeFilePath(path);
        entry.File.clear();
        bytes.clear();
        skip.clear();
        entry.Size = QFileInfo(path).size();
        if (!IsCollectionFile(entry.Path))
            return true; // its name tells it is not a cheat file
        if (entry.Size > kImportMaxEntryBytes)
            skip = ImportSkip::TooLarge;
        else
            entry.File = path; // read by the worker that prepares it
        return true;
    }

private:
    QDir FRoot;
    QStringList FFiles;
    qsizetype FAt = 0;
};

} // namespace

namespace {

// Reads on into `bytes` until it holds `want` bytes or the file ends; false
// on an error.
bool ReadUpTo(int fd, QByteArray& bytes, qint64 want)
{
    qsizetype got = bytes.size();
    bytes.resize(want);
    while (got < want) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(want - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            bytes.resize(got);
            return n == 0;
        }
        got += n;
    }
    return true;
}

} // namespace

void ReadEntryFile(const QString& file, QByteArray& bytes, QString& skip)
{
    bytes.clear();
    skip.clear();
    // Opened without waiting and read only when it is a regular file: a
    // FIFO (or a link to one) would hold the import for ever.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        skip = ImportSkip::Unreadable;
        return;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        skip = ImportSkip::NotACheatFile;
        return;
    }
    // Room for the size the file has, not for the bound, whose unmapping
    // would stop every core the import runs on, once for each file. One
    // byte more tells that it grew since. Read with the descriptor as it
    // is: a QFile on it would look at the file again first.
    const qint64 size = qMin<qint64>(status.st_size, kImportMaxEntryBytes);
    bool read = ReadUpTo(fd, bytes, size + 1);
    if (read && bytes.size() > size)
        read = ReadUpTo(fd, bytes, kImportMaxEntryBytes + 1);
    ::close(fd);
    if (read && bytes.size() > kImportMaxEntryBytes) { // it grew
        bytes.clear();
        skip = ImportSkip::TooLarge;
    } else if (!read) {
        bytes.clear();
        skip = ImportSkip::Unreadable;
    }
}

std::unique_ptr<TSource> OpenFolderSource(const QString& folder)
{
    return std::make_unique<TFolderSource>(folder);
}
