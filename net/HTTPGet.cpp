// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HTTPGet.h"

#include <QFileInfo>

#include <cerrno>
#include <optional>

#include "runtime/Ansi.h"
#include "net/ContentDecoder.h"
#include "runtime/CaselessPaths.h"
#include "runtime/AtomicFile.h"
#include "runtime/FileLock.h"
#include "net/Internet.h"
#include "net/Url.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <climits>
#include <mutex>
#include <semaphore>

// The component and its workers share this link. A worker reaches the UI
// thread only through the owner it names, and the component clears the owner
// when it is destroyed, so no event of a running transfer reaches a destroyed
// component.
struct THTTPGet::TLink {
    std::mutex Mutex;
    THTTPGet* Owner = nullptr;
};

namespace {

constexpr qint64 kChunkSize = 1025;
const QByteArray kFormContentType = "Content-Type: application/x-www-form-urlencoded";

std::atomic<int> gLiveWorkers{0};

// Addresses, names and the post query travel as Windows-1252 bytes, made
// by the same code page as the program's files.
QByteArray Ansi(const QString& text)
{
    return StringToAnsi(text);
}

// The declared length must be a plain decimal count; libcurl alone would
// take "5x" for 5.
bool ParseLength(const QByteArray& text, int& length)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX)
        return false;
    length = int(value);
    return true;
}

QString Duration(int seconds)
{
    if (seconds % 60 == 0)
        return seconds == 60 ? THTTPGet::tr("1 minute") : THTTPGet::tr("%1 minutes").arg(seconds / 60);
    return seconds == 1 ? THTTPGet::tr("1 second") : THTTPGet::tr("%1 seconds").arg(seconds);
}

} // namespace

// One transfer. It works on its own copies of the component's properties,
// hands progress and its end to the UI thread and waits there, and frees
// itself once it has ended.
class THTTPGetThread : public QThread {
public:
    THTTPGetThread(const THTTPGet& c, std::shared_ptr<THTTPGet::TLink> link)
        : FAcceptTypes(c.AcceptTypes), FAgent(c.Agent), FURL(c.URL), FFileName(c.FileName),
          FUserName(c.UserName), FPassword(c.Password), FPostQuery(c.PostQuery),
          FReferer(c.Referer), FRequestHeaders(c.RequestHeaders), FBinaryData(c.BinaryData), FUseCache(c.UseCache),
          FMaxFileSize(c.MaxFileSize), FAcceptEmpty(c.AcceptEmpty), FKeepExisting(c.KeepExisting), FLockFile(c.LockFile), FTimeLimit(c.TimeLimit), FStallLimit(c.StallLimit), FOnProgress(c.OnProgress),
          FLink(std::move(link))
    {
        ++gLiveWorkers;
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    }

    ~THTTPGetThread() override { --gLiveWorkers; }

    // From the UI thread. Once the file has been put in place the transfer
    // has succeeded, and a late stop changes nothing.
    void RequestStop()
    {
        std::lock_guard lock(FDecision);
        if (!FDecided)
            FStop = true;
    }

    bool Outcome() const { return FOutcome; }
    const QString& Failure() const { return FFailure; }
    const QString& FileName() const { return FFileName; }
    int DeclaredSize() const { return FDeclaredSize; }
    int Status() const { return FStatus; }
    bool Unreached() const { return FUnreached; }
    const QList<std::pair<QByteArray, QByteArray>>& ResponseHeaders() const { return FResponseHeaders; }

protected:
    void run() override
    {
        if (FTimeLimit > 0)
            FDeadline.setRemainingTime(qint64(FTimeLimit) * 1000);
        FOutcome = Execute();
        RunOnUiThread([this](THTTPGet& owner) { owner.WorkerDone(this); });
    }

private:
    bool Execute();
    bool Stopped() const { return FStop; }
    bool TimedOut() const { return FDeadline.hasExpired(); }
    bool MustEnd() const { return Stopped() || TimedOut(); }
    // Why the transfer must end now, or nothing.
    std::optional<QString> EndReason() const
    {
        if (Stopped())
            return THTTPGet::tr("stopped");
        if (TimedOut())
            return THTTPGet::tr("the transfer took longer than %1").arg(Duration(FTimeLimit));
        return std::nullopt;
    }
    QString TooLarge() const
    {
        return THTTPGet::tr("the answer is larger than %1 bytes").arg(FMaxFileSize);
    }
    bool Fail(const QString& reason)
    {
        FFailure = reason;
        return false;
    }
    bool RunOnUiThread(std::function<void(THTTPGet&)> call);

    const QString FAcceptTypes, FAgent, FURL, FFileName, FUserName, FPassword, FPostQuery, FReferer;
    const QStringList FRequestHeaders;
    const bool FBinaryData, FUseCache;
    const qint64 FMaxFileSize;
    const bool FAcceptEmpty;
    const bool FKeepExisting;
    const QString FLockFile;
    const int FTimeLimit;
    const int FStallLimit;
    QDeadlineTimer FDeadline{QDeadlineTimer::Forever};
    const TOnProgressEvent FOnProgress;
    const std::shared_ptr<THTTPGet::TLink> FLink;

    std::atomic<bool> FStop{false};
    std::mutex FDecision;
    bool FDecided = false;
    bool FOutcome = false;
    QString FFailure;
    int FDeclaredSize = 0;
    int FStatus = 0;
    bool FUnreached = false;
    QList<std::pair<QByteArray, QByteArray>> FResponseHeaders;
};

bool THTTPGetThread::Execute()
{
    const TUrlParts url = SplitUrl(FURL);
    if (const auto reason = EndReason())
        return Fail(*reason);

    const bool post = !FPostQuery.isEmpty();
    const TInternetSession session{Ansi(FAgent)};
    const TInternetConnection connection{session, Ansi(url.Host), Ansi(FUserName), Ansi(FPassword), url.Port,
                                         url.Secure ? "https" : "http"};
    TRequestOptions options{post ? "POST" : "GET", Ansi(url.Path), Ansi(FReferer),
                            Ansi(FAcceptTypes), !FUseCache, FStallLimit, {}};
    // Header values are bytes: ETags are kept as the server sent them.
    for (const QString& line : FRequestHeaders)
        options.Headers.append(line.toLatin1());
    THttpRequest request(connection, options, [this] { return MustEnd(); });
    const bool answered = post ? request.Send(kFormContentType, Ansi(FPostQuery))
                               : request.Send(QByteArray(), QByteArray());
    if (const auto reason = EndReason())
        return Fail(*reason);
    // Without an answer, or with an error page, there is nothing to keep.
    if (!answered) {
        FUnreached = request.Unreached();
        return Fail(FUnreached ? request.UnreachedReason() : request.ErrorText());
    }
    const int status = request.StatusCode();
    FStatus = status;
    FResponseHeaders = request.Headers();
    if (status / 100 == 3 && request.Failed())
        return Fail(request.ErrorText()); // a redirect that could not be followed
    // "404 Not Found", as the server words it.
    const QString answer = QString::fromLatin1(request.StatusLine()).section(QLatin1Char(' '), 1);
    if (status / 100 != 2)
        return Fail(THTTPGet::tr("server answered %1").arg(answer));
    // Successes that are not the file: nothing, or a part of it.
    if ((status == 204 || status == 205) && !FAcceptEmpty)
        return Fail(THTTPGet::tr("the server sent no file (%1)").arg(answer));
    if (status == 206)
        return Fail(THTTPGet::tr("the server sent only a part of the file (%1)").arg(answer));
    const QByteArray encoding = request.ContentEncoding();
    TContentDecoder decoder(encoding);
    if (!decoder.Readable())
        return Fail(THTTPGet::tr("the server sent the file in the \"%1\" encoding, which cannot be read")
                        .arg(QString::fromLatin1(encoding)));

    QByteArray lengthText;
    const bool hasLength = request.QueryContentLength(lengthText);
    if (!hasLength && FBinaryData)
        return Fail(THTTPGet::tr("the server declared no length"));
    if (hasLength && !ParseLength(lengthText, FDeclaredSize))
        return Fail(THTTPGet::tr("the server declared the length \"%1\"")
                        .arg(QString::fromLatin1(lengthText)));
    if (FMaxFileSize > 0 && FDeclaredSize > FMaxFileSize)
        return Fail(TooLarge());

    // The body goes to a file beside the target, which replaces the target
    // only once the whole body is there.
    TAtomicFile file(FFileName);
    if (!file.Open())
        return Fail(THTTPGet::tr("cannot create %1 (%2)").arg(FFileName, file.ErrorText()));
    char buffer[kChunkSize];
    qint64 total = 0;   // as sent
    qint64 written = 0; // as stored, decoded
    const auto shortBody = [&] {
        return THTTPGet::tr("transfer ended after %1 of %2 bytes").arg(total).arg(FDeclaredSize);
    };
    for (;;) {
        if (const auto reason = EndReason())
            return Fail(*reason);
        const qint64 n = request.Read(buffer, kChunkSize);
        if (n < 0) {
            if (const auto reason = EndReason())
                return Fail(*reason);
            return Fail(hasLength ? shortBody() + QStringLiteral(" (%1)").arg(request.ErrorText())
                                  : request.ErrorText());
        }
        if (n == 0)
            break;
        if (FMaxFileSize > 0 && total + n > FMaxFileSize)
            return Fail(TooLarge());
        total += n;
        // The limit holds for what the bytes decode to, so a small
        // compressed bomb cannot fill the disk.
        std::optional<QString> failure;
        const bool ok = decoder.Feed(buffer, n, [&](const char* data, qint64 size) {
            if (FMaxFileSize > 0 && written + size > FMaxFileSize) {
                failure = TooLarge();
                return false;
            }
            if (!file.Write(data, size)) {
                failure = THTTPGet::tr("cannot write %1").arg(FFileName);
                return false;
            }
            written += size;
            return true;
        });
        if (!ok)
            return Fail(failure.value_or(THTTPGet::tr("the server's compressed file is damaged")));
        if (FOnProgress) {
            const int declared = FDeclaredSize;
            const int received = int(qMin<qint64>(total, INT_MAX));
            RunOnUiThread([this, declared, received](THTTPGet&) { FOnProgress(this, declared, received); });
        }
    }
    if (hasLength && total != FDeclaredSize)
        return Fail(shortBody());
    if (!decoder.Complete())
        return Fail(THTTPGet::tr("the server's compressed file ends too early"));
    if (written == 0 && !FAcceptEmpty)
        return Fail(THTTPGet::tr("the server sent an empty file"));
    // OnDoneFile reports what the file holds, which for a decoded body is
    // not what the server declared.
    FDeclaredSize = int(qMin<qint64>(written, INT_MAX));

    std::lock_guard lock(FDecision);
    if (const auto reason = EndReason())
        return Fail(*reason);
    if (FKeepExisting) {
        // Another Vantrel may have added this cheat while it downloaded.
        std::optional<TFileLock> lock;
        if (!FLockFile.isEmpty())
            lock.emplace(FLockFile);
        const QString appeared = THTTPGet::tr("a cheat file of that name appeared meanwhile, and is kept");
        if (QFileInfo::exists(NativePath(FFileName)))
            return Fail(appeared);
        if (!file.CommitNew())
            return Fail(file.Error() == EEXIST ? appeared : THTTPGet::tr("cannot create %1 (%2)").arg(FFileName, file.ErrorText()));
    } else if (!file.Commit()) {
        return Fail(THTTPGet::tr("cannot create %1").arg(FFileName));
    }
    FDecided = true;
    return true;
}

namespace {

// Held by a worker while it hands a call to the UI thread, and taken by the
// call before it reads what the worker gave it. Qt's queue orders the two
// already; this says so in a way ThreadSanitizer sees, and keeps the worker
// from being the one that frees the call while it still runs.
std::mutex& HandOff()
{
    static std::mutex handOff;
    return handOff;
}

} // namespace

bool THTTPGetThread::RunOnUiThread(std::function<void(THTTPGet&)> call)
{
    std::binary_semaphore done(0);
    {
        std::lock_guard lock(FLink->Mutex);
        if (!FLink->Owner)
            return false;
        // Released when the call has run, or when the event is dropped
        // because the component went away before it could run.
        std::shared_ptr<void> release(nullptr, [&done](void*) { done.release(); });
        const std::lock_guard handOff(HandOff());
        QMetaObject::invokeMethod(
            FLink->Owner,
            [call = std::move(call), release = std::move(release), link = FLink] {
                { const std::lock_guard handedOver(HandOff()); }
                if (link->Owner)
                    call(*link->Owner);
            },
            Qt::QueuedConnection);
    }
    done.acquire();
    return true;
}

THTTPGet::THTTPGet(QObject* owner) : QObject(owner), FLink(std::make_shared<TLink>())
{
    FLink->Owner = this;
}

THTTPGet::~THTTPGet()
{
    AbortFetch();
    {
        std::lock_guard lock(FLink->Mutex);
        FLink->Owner = nullptr;
    }
    if (FWaitLoop)
        FWaitLoop->quit();
}

void THTTPGet::StartFetch()
{
    if (FThread)
        return;
    auto* worker = new THTTPGetThread(*this, FLink);
    FThread = worker;
    worker->start();
    if (!WaitThread)
        return;
    // Sleeps until an event arrives; the worker's hand-overs are events.
    QPointer<THTTPGet> self(this);
    QEventLoop loop;
    FWaitLoop = &loop;
    if (FThread == worker)
        loop.exec();
    if (self)
        FWaitLoop = nullptr;
}

void THTTPGet::AbortFetch()
{
    if (FThread)
        FThread->RequestStop();
}

void THTTPGet::WorkerDone(THTTPGetThread* worker)
{
    if (worker != FThread)
        return;
    const bool succeeded = worker->Outcome();
    FErrorMessage = succeeded ? QString() : worker->Failure();
    FStatusCode = worker->Status();
    FUnreached = !succeeded && worker->Unreached();
    FResponseHeaders = worker->ResponseHeaders();
    // Forget the worker after the event, even if a handler throws, so that
    // a start from inside the event is ignored but later ones are not.
    struct TForget {
        THTTPGet* Self;
        ~TForget()
        {
            Self->FThread = nullptr;
            if (Self->FWaitLoop)
                Self->FWaitLoop->quit();
        }
    } forget{this};
    if (succeeded) {
        if (OnDoneFile)
            OnDoneFile(this, worker->FileName(), worker->DeclaredSize());
    } else if (OnError) {
        OnError(this);
    }
}

QString THTTPGet::ResponseHeader(const QString& name) const
{
    const QByteArray wanted = name.toLatin1();
    for (const auto& [key, value] : FResponseHeaders) {
        if (key.compare(wanted, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return {};
}

bool THTTPGet::WaitForWorkers(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (gLiveWorkers > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return gLiveWorkers == 0;
}
