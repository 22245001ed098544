// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HTTPGetThread.h"

#include "net/ContentDecoder.h"
#include "net/Internet.h"
#include "net/Url.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/FileLock.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <semaphore>

namespace {

constexpr qint64 kChunkSize = 1025;
const QByteArray kFormContentType = "Content-Type: application/x-www-form-urlencoded";

std::atomic<int> gLiveWorkers{0};

std::function<void()>& BeforeCommitHook()
{
    static std::function<void()> hook;
    return hook;
}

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

int LiveWorkers()
{
    return gLiveWorkers;
}

void SetBeforeCommitHook(std::function<void()> hook)
{
    BeforeCommitHook() = std::move(hook);
}

void THTTPGetThread::Born()
{
    ++gLiveWorkers;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

THTTPGetThread::~THTTPGetThread()
{
    --gLiveWorkers;
}

std::optional<QString> THTTPGetThread::EndReason() const
{
    if (Stopped())
        return THTTPGet::tr("stopped");
    if (TimedOut())
        return THTTPGet::tr("the transfer took longer than %1").arg(Duration(FTimeLimit));
    return std::nullopt;
}

bool THTTPGetThread::Execute()
{
    const TUrlParts url = SplitUrl(FURL);
    if (const auto reason = EndReason())
        return Fail(*reason);

    const bool post = !FPostQuery.isEmpty();
    const TInternetSession session{Ansi(FAgent)};
    const TInternetConnection connection{session,         Ansi(url.Host), Ansi(FUserName),
                                         Ansi(FPassword), url.Port,       url.Secure ? "https" : "http"};
    TRequestOptions options{post ? "POST" : "GET",
                            Ansi(url.Path),
                            Ansi(FReferer),
                            Ansi(FAcceptTypes),
                            !FUseCache,
                            FStallLimit,
                            FMinSpeed,
                            {}};
    // Header values are bytes: ETags are kept as the server sent them.
    for (const QString& line : FRequestHeaders)
        options.Headers.append(line.toLatin1());
    THttpRequest request(connection, options, [this] { return MustEnd(); });
    const bool answered
        = post ? request.Send(kFormContentType, Ansi(FPostQuery)) : request.Send(QByteArray(), QByteArray());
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
        return Fail(THTTPGet::tr("the server declared the length \"%1\"").arg(QString::fromLatin1(lengthText)));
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
    const auto shortBody
        = [&] { return THTTPGet::tr("transfer ended after %1 of %2 bytes").arg(total).arg(FDeclaredSize); };
    qint64 reported = 0; // in the last progress report
    QElapsedTimer sinceReport;
    sinceReport.start();
    const auto report = [&] {
        reported = total;
        sinceReport.restart();
        if (!FOnProgress)
            return;
        const int declared = FDeclaredSize;
        const int received = int(qMin<qint64>(total, INT_MAX));
        RunOnUiThread([this, declared, received](THTTPGet&) { FOnProgress(this, declared, received); });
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
        if (FProgressInterval <= 0 || sinceReport.hasExpired(FProgressInterval))
            report();
    }
    if (reported != total)
        report();
    if (hasLength && total != FDeclaredSize)
        return Fail(shortBody());
    if (!decoder.Complete())
        return Fail(THTTPGet::tr("the server's compressed file ends too early"));
    if (written == 0 && !FAcceptEmpty)
        return Fail(THTTPGet::tr("the server sent an empty file"));
    // OnDoneFile reports what the file holds, which for a decoded body is
    // not what the server declared.
    FDeclaredSize = int(qMin<qint64>(written, INT_MAX));

    if (const std::function<void()>& hook = BeforeCommitHook())
        hook();
    // A stop asked until now is honoured: the file is not put in place.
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
            return Fail(file.Error() == EEXIST
                            ? appeared
                            : THTTPGet::tr("cannot create %1 (%2)").arg(FFileName, file.ErrorText()));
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
                {
                    const std::lock_guard handedOver(HandOff());
                }
                if (link->Owner)
                    call(*link->Owner);
            },
            Qt::QueuedConnection);
    }
    done.acquire();
    return true;
}
