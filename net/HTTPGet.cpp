// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HTTPGet.h"

#include "net/HTTPGetThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

// Runs one transfer at a time on a worker thread and turns its end into OnDoneFile or OnError.
// StartFetch keeps the worker in FThread, which marks the component busy until WorkerDone has
// copied the outcome and called the handler. The two share a TLink, whose Owner tells the worker
// whether the component still exists. FThread has no lock, so these methods belong on the
// component's own thread.
THTTPGet::THTTPGet(QObject* owner) : QObject(owner), FLink(std::make_shared<TLink>())
{
    FLink->Owner = this;
}

THTTPGet::~THTTPGet()
{
    AbortFetch();
    {
        // The worker posts its calls to Owner under this mutex, so the component cannot vanish
        // between its check and its post. The worker itself is not waited for.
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
    // A handler may have deleted the component while the loop ran, and then no member may be
    // touched.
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
    while (LiveWorkers() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A worker that ended in those events ends the wait now, not after a sleep.
        if (LiveWorkers() == 0)
            break;
        QThread::msleep(1);
    }
    return LiveWorkers() == 0;
}
