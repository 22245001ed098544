// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CollectionFetch.h"

#include "import/Source.h"
#include "net/HTTPGet.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"
#include "ui/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QUrl>

namespace {

// The texts of this file that people read, for translation.
struct TCollectionTexts {
    Q_DECLARE_TR_FUNCTIONS(TCollectionTexts)
};

// Beside the machine types' folders, where no list or cheat is ever looked for.
const QString kValidatorsFile = QStringLiteral("Cheats/.vantrel-collection-http");

// RetroArch's collection is some tens of megabytes; an archive the import
// would refuse anyway is not worth the disk it fills.
constexpr qint64 kMaxArchiveBytes = 16 * kImportMaxEntryBytes;

// "key=value" lines; a value is the server's bytes, which hold no line break.
QByteArray Line(const char* key, const QString& value)
{
    return QByteArray(key) + '=' + value.toLatin1() + '\n';
}

} // namespace

TCollectionValidators ReadCollectionValidators()
{
    TCollectionValidators validators;
    if (!FileExists(kValidatorsFile))
        return validators;
    QByteArray bytes;
    try {
        bytes = ReadFileBytes(kValidatorsFile);
    } catch (const Exception&) {
        return validators; // unreadable: the next download is a whole one
    }
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QString value = QString::fromLatin1(line.mid(equals + 1));
        if (equals < 0)
            continue;
        if (key == "address")
            validators.Address = value;
        else if (key == "etag")
            validators.ETag = value;
        else if (key == "last-modified")
            validators.LastModified = value;
    }
    return validators;
}

void SaveCollectionValidators(const TCollectionValidators& validators)
{
    WriteFileBytes(kValidatorsFile,
                   Line("address", validators.Address) + Line("etag", validators.ETag)
                       + Line("last-modified", validators.LastModified));
}

TCollectionFetch::TCollectionFetch(const QString& address, QObject* parent)
    : QObject(parent), FAddress(address), FFetcher(new THTTPGet(this))
{
    FFetcher->URL = address;
    FFetcher->UseCache = false;
    FFetcher->MaxFileSize = kMaxArchiveBytes;
    FFetcher->AcceptEmpty = false;
    // Tens of megabytes: a report for each kilobyte would take longer than
    // the download itself, and no one reads them that fast.
    FFetcher->ProgressInterval = 50;
    FFetcher->OnProgress = [this](QObject*, int total, int received) {
        if (OnProgress)
            OnProgress(received, total);
    };
    FFetcher->OnDoneFile = [this](QObject*, const QString&, int) { End(Fetched); };
    FFetcher->OnError = [this](QObject*) {
        // Nothing was stored for a 304; the library has what the server has.
        if (FAskedIfChanged && FFetcher->StatusCode() == 304) {
            End(UpToDate);
            return;
        }
        FFailure = FFetcher->ErrorMessage();
        End(Failed);
    };
}

TCollectionFetch::~TCollectionFetch()
{
    // Stopped first, so that no transfer can put its file in place once the
    // temporary file is gone.
    delete FFetcher;
}

void TCollectionFetch::Start()
{
    if (FFetcher->Busy())
        return;
    // A name of its own in the working directory, hidden and outside Cheats,
    // on the library's file system so that the archive is never copied.
    FFile
        = std::make_unique<QTemporaryFile>(QDir::current().filePath(QStringLiteral(".vantrel-collection-XXXXXX.zip")));
    if (!FFile->open()) {
        FFailure = TCollectionTexts::tr("cannot create a temporary file in %1 (%2)")
                       .arg(QDir::currentPath(), FFile->errorString());
        FFile.reset();
        End(Failed);
        return;
    }
    FFile->close();
    FFetcher->FileName = FFile->fileName();
    QStringList headers;
    const TCollectionValidators last = ReadCollectionValidators();
    if (last.Address == FAddress) {
        if (!last.ETag.isEmpty())
            headers.append(QStringLiteral("If-None-Match: ") + last.ETag);
        if (!last.LastModified.isEmpty())
            headers.append(QStringLiteral("If-Modified-Since: ") + last.LastModified);
    }
    FAskedIfChanged = !headers.isEmpty();
    FFetcher->RequestHeaders = headers;
    FFailure.clear();
    FFetcher->StartFetch();
}

TCollectionFetch::TEnd TCollectionFetch::Run()
{
    FFetcher->WaitThread = true;
    Start();
    FFetcher->WaitThread = false;
    return FEnd;
}

void TCollectionFetch::Stop()
{
    FFetcher->AbortFetch();
}

QString TCollectionFetch::FileName() const
{
    return FFile ? FFile->fileName() : QString();
}

QString TCollectionFetch::Failure(const QString& reason) const
{
    const QString host = QUrl(FAddress).host();
    return TCollectionTexts::tr("Cannot download the cheat collection from %1: %2").arg(host, reason);
}

QString TCollectionFetch::DownloadFailure() const
{
    return Failure(FFailure);
}

QString TCollectionFetch::ImportFailure(const QString& message) const
{
    // The importer names the file it was given, which is ours and hidden:
    // what is wrong with the archive is said after that name.
    const QString file = FileName();
    if (file.isEmpty())
        return Failure(message);
    const qsizetype at = message.indexOf(file + QStringLiteral(": "));
    if (at >= 0)
        return Failure(message.mid(at + file.size() + 2));
    return Failure(QString(message).replace(file, FAddress));
}

void TCollectionFetch::Imported()
{
    SaveCollectionValidators({FAddress, FFetcher->ResponseHeader(QStringLiteral("ETag")),
                              FFetcher->ResponseHeader(QStringLiteral("Last-Modified"))});
    SetCollectionDownloaded();
}

void TCollectionFetch::End(TEnd end)
{
    FEnd = end;
    // What did not come whole is never read; what did is read only once.
    if (end != Fetched)
        FFile.reset();
    if (OnEnd)
        OnEnd(end);
}
