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

// Lists a folder's files once, when it is made, and then hands them out one per Next call, with
// paths relative to the folder. A file that cannot be used still counts as an entry: Next returns
// true with empty bytes and a reason in `skip`, and false only at the end of the list. Content is
// read no earlier than its own call, so a file may have changed or gone since it was listed.
class TFolderSource : public TSource {
public:
    explicit TFolderSource(const QString& folder) : FFolder(folder)
    {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            FFiles.append(it.filePath());
            // Checked while walking, so that a huge tree is given up at the first file over the
            // limit. Links to folders are not followed.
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
        entry.Path = QDir(FFolder).relativeFilePath(path);
        bytes.clear();
        skip.clear();
        const QFileInfo info(path);
        entry.Size = info.size();
        // Bytes and `skip` both stay empty here, so the entry is passed over without a reason.
        if (!IsCollectionFile(entry.Path))
            return true; // its name tells it is not a cheat file
        if (entry.Size > kImportMaxEntryBytes) {
            skip = ImportSkip::TooLarge;
            return true;
        }
        // Opened without waiting and read only when it is a regular file: a
        // FIFO (or a link to one) would hold the import for ever.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status;
        if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(fd);
            skip = ImportSkip::NotACheatFile;
            return true;
        }
        QFile file;
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            // QFile takes over the descriptor only when its open succeeds; until then it has to be
            // closed here.
            if (fd >= 0)
                ::close(fd);
            skip = ImportSkip::Unreadable;
            return true;
        }
        // One byte more than allowed is asked for, so a file that grew after its size was taken
        // shows itself without being read whole.
        bytes = file.read(kImportMaxEntryBytes + 1);
        if (bytes.size() > kImportMaxEntryBytes) { // it grew
            bytes.clear();
            skip = ImportSkip::TooLarge;
        } else if (file.error() != QFileDevice::NoError) {
            bytes.clear();
            skip = ImportSkip::Unreadable;
        }
        return true;
    }

private:
    QString FFolder;
    QStringList FFiles;
    qsizetype FAt = 0;
};

} // namespace

std::unique_ptr<TSource> OpenFolderSource(const QString& folder)
{
    return std::make_unique<TFolderSource>(folder);
}
