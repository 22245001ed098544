// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/HTTPGet.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// The component and its workers share this link. A worker reaches the UI
// thread only through the owner it names, and the component clears the owner
// when it is destroyed, so no event of a running transfer reaches a destroyed
// component.
struct THTTPGet::TLink {
    std::mutex Mutex;
    THTTPGet* Owner = nullptr;
};

// The workers alive, each counted from its start until it has freed itself.
int LiveWorkers();

// For a test that must act at the last moment of a transfer: run by each
// worker once the whole body is stored, before it decides whether to put
// the file in place. Set only while no transfer runs; the program sets none.
void SetBeforeCommitHook(std::function<void()> hook);

// One transfer. It works on its own copies of the component's properties,
// hands progress and its end to the UI thread and waits there, and frees
// itself once it has ended.
class THTTPGetThread : public QThread {
public:
    THTTPGetThread(const THTTPGet& c, std::shared_ptr<THTTPGet::TLink> link)
        : FAcceptTypes(c.AcceptTypes), FAgent(c.Agent), FURL(c.URL), FFileName(c.FileName), FUserName(c.UserName),
          FPassword(c.Password), FPostQuery(c.PostQuery), FReferer(c.Referer), FRequestHeaders(c.RequestHeaders),
          FBinaryData(c.BinaryData), FUseCache(c.UseCache), FMaxFileSize(c.MaxFileSize), FAcceptEmpty(c.AcceptEmpty),
          FKeepExisting(c.KeepExisting), FLockFile(c.LockFile), FTimeLimit(c.TimeLimit), FStallLimit(c.StallLimit),
          FMinSpeed(c.MinSpeed), FProgressInterval(c.ProgressInterval), FOnProgress(c.OnProgress),
          FLink(std::move(link))
    {
        Born();
    }

    ~THTTPGetThread() override;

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
    std::optional<QString> EndReason() const;
    QString TooLarge() const { return THTTPGet::tr("the answer is larger than %1 bytes").arg(FMaxFileSize); }
    bool Fail(const QString& reason)
    {
        FFailure = reason;
        return false;
    }
    bool RunOnUiThread(std::function<void(THTTPGet&)> call);
    void Born();

    const QString FAcceptTypes, FAgent, FURL, FFileName, FUserName, FPassword, FPostQuery, FReferer;
    const QStringList FRequestHeaders;
    const bool FBinaryData, FUseCache;
    const qint64 FMaxFileSize;
    const bool FAcceptEmpty;
    const bool FKeepExisting;
    const QString FLockFile;
    const int FTimeLimit;
    const int FStallLimit;
    const int FMinSpeed;
    QDeadlineTimer FDeadline{QDeadlineTimer::Forever};
    const int FProgressInterval;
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
