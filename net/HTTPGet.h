// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class THTTPGetThread;

using TOnProgressEvent = std::function<void(QObject* Sender, int TotalSize, int Readed)>;
using TOnDoneFileEvent = std::function<void(QObject* Sender, const QString& FileName, int FileSize)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Downloads one HTTP resource into a file on a worker thread and reports the
// end on the UI thread. At most one transfer runs at a time; a start while
// one runs is ignored. The target file appears only once the whole body has
// arrived; a failed or stopped transfer leaves it as it was.
class THTTPGet : public QObject {
    Q_OBJECT

public:
    explicit THTTPGet(QObject* owner = nullptr);
    ~THTTPGet() override;

    QString AcceptTypes = QStringLiteral("*/*");
    QString Agent = QStringLiteral("Vantrel HTTPGet");
    bool BinaryData = false; // a response without a declared length is then not read
    QString URL;
    bool UseCache = false;
    QString FileName;
    QString UserName;
    QString Password;
    QString PostQuery; // not empty: the request is a POST with this body
    QString Referer;
    // More header lines for the request, "Name: value" (If-None-Match, say);
    // a line holding a line break is not sent.
    QStringList RequestHeaders;
    bool WaitThread = false; // StartFetch returns only when the transfer has ended
    // Limits that end a transfer as a failure; 0 means none. A body larger
    // than MaxFileSize bytes is not stored, and no transfer runs longer
    // than TimeLimit seconds.
    qint64 MaxFileSize = 0;
    // False: an answer without a body (204, or 200 with nothing in it) is a
    // failure and nothing is stored, for a caller to whom an empty file is
    // never the file it asked for.
    bool AcceptEmpty = true;
    // True: the file is put in place only if none has appeared under its
    // name (in any letter case) since the transfer began; otherwise the
    // transfer fails and what appeared is kept. Checked while LockFile (the
    // path of a lock file, see TFileLock), when set, is locked.
    bool KeepExisting = false;
    QString LockFile;
    int TimeLimit = 0;
    // A transfer that receives less than MinSpeed bytes a second for this
    // many seconds fails: with the default, one that receives nothing. A
    // server that sends a byte now and then is held to more.
    int StallLimit = 60;
    int MinSpeed = 1;

    // OnProgress comes after each chunk; with an interval above 0, only
    // after a chunk that comes that many milliseconds or more after the
    // last report, and after the last chunk. The worker waits while the UI
    // thread runs each report, which for a large body on a fast network
    // costs more than the transfer.
    int ProgressInterval = 0;
    TOnProgressEvent OnProgress; // Sender is the worker, not the component
    TOnDoneFileEvent OnDoneFile;
    TNotifyEvent OnError;

    void StartFetch();
    void AbortFetch();

    bool Busy() const { return FThread != nullptr; }
    // Why the last transfer failed, in a few words; empty after a success.
    QString ErrorMessage() const { return FErrorMessage; }
    // The HTTP status of the last transfer's answer, 0 when none came.
    int StatusCode() const { return FStatusCode; }
    // True when the last transfer failed before any server answered: the
    // host could not be found or reached, so ErrorMessage says why.
    bool Unreached() const { return FUnreached; }
    // A header of the last transfer's answer (ETag, Last-Modified), found
    // without regard to case; empty when it had none or none came.
    QString ResponseHeader(const QString& name) const;

    // Waits, dispatching events, until every worker of every component has
    // ended and freed itself; false if some still run after `msecs`.
    static bool WaitForWorkers(int msecs);

private:
    friend class THTTPGetThread;
    void WorkerDone(THTTPGetThread* worker);

    struct TLink;
    std::shared_ptr<TLink> FLink;
    THTTPGetThread* FThread = nullptr;
    QString FErrorMessage;
    int FStatusCode = 0;
    bool FUnreached = false;
    QList<std::pair<QByteArray, QByteArray>> FResponseHeaders;
    class QEventLoop* FWaitLoop = nullptr;
};
