// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTemporaryFile;
class THTTPGet;

// What the server said of the collection that was last imported whole into
// the library in the working directory, so that the next update asks
// whether it has changed since. Kept with the library: another library gets
// a whole download.
struct TCollectionValidators {
    QString Address;
    QString ETag;
    QString LastModified;
};
TCollectionValidators ReadCollectionValidators();
void SaveCollectionValidators(const TCollectionValidators& validators);

// One download of a cheat collection (a zip archive) into a hidden
// temporary file in the working directory, beside the library and never in
// it; the file goes with this object.
class TCollectionFetch : public QObject {
public:
    enum TEnd { Fetched, UpToDate, Failed };

    explicit TCollectionFetch(const QString& address, QObject* parent = nullptr);
    ~TCollectionFetch() override;

    // The bytes received and the total, 0 while the server has not said it.
    std::function<void(int received, int total)> OnProgress;
    // Once, when the download has ended; FileName holds the archive for Fetched.
    std::function<void(TEnd end)> OnEnd;

    // Starts the download; OnEnd follows.
    void Start();
    // Starts and waits, dispatching events, until the download has ended.
    TEnd Run();
    // Ends a running download as Failed, its reason "stopped".
    void Stop();

    QString Address() const { return FAddress; }
    QString FileName() const;
    // "Cannot download the cheat collection from HOST: REASON"
    QString Failure(const QString& reason) const;
    // For Failed: that sentence with the download's reason.
    QString DownloadFailure() const;
    // The sentence for an import of FileName that threw `message`.
    QString ImportFailure(const QString& message) const;
    // After the whole archive was imported: its validators are kept.
    void Imported();

private:
    void End(TEnd end);

    QString FAddress;
    THTTPGet* FFetcher;
    std::unique_ptr<QTemporaryFile> FFile;
    QString FFailure;
    bool FAskedIfChanged = false;
    TEnd FEnd = Failed;
};
