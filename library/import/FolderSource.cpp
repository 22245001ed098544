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

void ReadEntryFile(const QString& file, QByteArray& bytes, QString& skip)
{
    bytes.clear();
    skip.clear();
    // Opened without waiting and read only when it is a regular file: a
    // FIFO (or a link to one) would hold the import for ever.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        skip = ImportSkip::NotACheatFile;
        return;
    }
    QFile in;
    if (fd < 0 || !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        skip = ImportSkip::Unreadable;
        return;
    }
    // QIODevice::read(n) takes room for n bytes: room for the size the file
    // has, not for the bound, whose unmapping would stop every core the
    // import runs on, once for each file. One byte more tells that it grew
    // since.
    const qint64 size = qMin<qint64>(status.st_size, kImportMaxEntryBytes);
    bytes = in.read(size + 1);
    if (bytes.size() > size && in.error() == QFileDevice::NoError)
        bytes += in.read(kImportMaxEntryBytes + 1 - bytes.size());
    if (bytes.size() > kImportMaxEntryBytes) { // it grew
        bytes.clear();
        skip = ImportSkip::TooLarge;
    } else if (in.error() != QFileDevice::NoError) {
        bytes.clear();
        skip = ImportSkip::Unreadable;
    }
}

std::unique_ptr<TSource> OpenFolderSource(const QString& folder)
{
    return std::make_unique<TFolderSource>(folder);
}
