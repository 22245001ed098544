// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListUpdate.h"

#include "library/Library.h"
#include "net/HTTPGet.h"
#include "runtime/ErrorBox.h"
#include "runtime/Exceptions.h"
#include "server/ServerAddress.h"
#include "ui/Form1Texts.h"
#include "ui/StatusLine.h"

#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

// Downloads the platforms' list files one at a time into a temporary folder and merges each before
// the next is requested. Start creates the folder, and its existence is what Running() reports.
// FetchNextList and ListFetched then take turns through the event loop until Finish or Stopped
// deletes the folder. FListIndex is the platform being fetched, and FListOutcomes and FListsGained
// gather the results for the closing messages.
TListUpdate::TListUpdate(THTTPGet* fetcher, TStatusLine* status, std::function<void()> reloadList, QWidget* window)
    : QObject(window), FFetcher(fetcher), FStatus(status), FReloadList(std::move(reloadList)), FWindow(window)
{
    FFetcher->AcceptTypes = QStringLiteral("*/*");
    FFetcher->UseCache = false;
    FFetcher->WaitThread = false;
    FFetcher->MaxFileSize = 16 * 1024 * 1024; // some hundred thousand games
    FFetcher->TimeLimit = 5 * 60;
    // A list comes at kilobytes a second on the slowest line: a server that
    // sends less for this long only holds the update, a byte now and then.
    FFetcher->MinSpeed = 256;
    FFetcher->StallLimit = 20;
    FFetcher->AcceptEmpty = false;
    FFetcher->OnDoneFile = Guarded([this](QObject*, const QString&, int) { ListFetched(true); });
    FFetcher->OnError = Guarded([this](QObject*) { ListFetched(false); });
}

TListUpdate::~TListUpdate() = default;

void TListUpdate::Start()
{
    if (FListsFolder) {
        FStatus->Say(TForm1Texts::tr("Still updating the game lists..."));
        return;
    }
    // The previous run's results are cleared here, not when it ends, because Finish still reads
    // them after the folder is gone.
    FListsFolder = std::make_unique<QTemporaryDir>();
    FListIndex = 0;
    FListOutcomes.clear();
    FListsGained = 0;
    FStopAsked = false;
    FetchNextList();
}

void TListUpdate::Stop()
{
    if (!Running() || FStopAsked)
        return;
    // Set before the abort, so that the FetchNextList following the failed list finds it and ends
    // the run.
    FStopAsked = true;
    // The list on its way fails (its end comes as an event), and no list is
    // fetched after it.
    FFetcher->AbortFetch();
}

void TListUpdate::FetchNextList()
{
    // Tested before the end of the table: a stop asked during the last list still ends in Stopped,
    // with no box.
    if (FStopAsked) {
        Stopped();
        return;
    }
    if (FListIndex >= PlatformCount) {
        Finish();
        return;
    }
    const TPlatform& platform = Platforms()[FListIndex];
    FStatus->Say(
        TForm1Texts::tr("Updating the game lists from %1... (%2; Esc stops)").arg(ServerAddress(), platform.Caption));
    FFetcher->URL = ServerAddress() + QLatin1Char('/') + platform.ListFile;
    FFetcher->FileName = FListsFolder->filePath(platform.ListFile);
    FFetcher->StartFetch();
}

// A failed list only adds its line to the outcomes; the run goes on to the next platform.
void TListUpdate::ListFetched(bool ok)
{
    const TPlatform& platform = Platforms()[FListIndex];
    if (!ok) {
        // HTTP 404 (not found) and 410 (gone) mean the server lacks this list, so they get a
        // plainer text than a failed download.
        const int status = FFetcher->StatusCode();
        FListOutcomes.append(status == 404 || status == 410
                                 ? TForm1Texts::tr("%1: the server has no list").arg(platform.Caption)
                                 : TForm1Texts::tr("%1: not changed (cannot download %2: %3)")
                                       .arg(platform.Caption, FFetcher->URL, FFetcher->ErrorMessage()));
    } else {
        QFile file(FFetcher->FileName);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        try {
            // When the merge throws, neither the total nor a success line is added, only the line
            // from the handler.
            const int added = MergeServerList(platform, bytes);
            FListsGained += added;
            FListOutcomes.append(added == 1 ? TForm1Texts::tr("%1: 1 new game").arg(platform.Caption)
                                            : TForm1Texts::tr("%1: %2 new games").arg(platform.Caption).arg(added));
        } catch (const Exception& e) {
            FListOutcomes.append(TForm1Texts::tr("%1: not changed (%2)").arg(platform.Caption, e.Message()));
        }
    }
    // Advances after failures too; otherwise the same list would be fetched again without end.
    ++FListIndex;
    // The fetcher takes the next start only once this event is over.
    QTimer::singleShot(0, this, Guarded([this] { FetchNextList(); }));
}

void TListUpdate::Stopped()
{
    FListsFolder.reset();
    // Lists merged before the stop keep their games: gains of 3 and 0 make 3, so the shown list is
    // reloaded.
    if (FListsGained > 0)
        FReloadList();
    FStatus->Say(FListsGained == 1
                     ? TForm1Texts::tr("Stopped updating the game lists: 1 new game")
                     : TForm1Texts::tr("Stopped updating the game lists: %1 new games").arg(FListsGained));
}

void TListUpdate::Finish()
{
    // Ends the run before the box opens, so Running() is already false while exec() handles
    // events.
    FListsFolder.reset();
    FReloadList();
    FStatus->Say(FListsGained == 1 ? TForm1Texts::tr("Updated the game lists: 1 new game")
                                   : TForm1Texts::tr("Updated the game lists: %1 new games").arg(FListsGained));
    QMessageBox done(QMessageBox::Information, TForm1Texts::tr("Update Game Lists"),
                     FListOutcomes.join(QLatin1Char('\n')), QMessageBox::Ok, FWindow);
    done.setObjectName(QStringLiteral("ListUpdateBox"));
    done.exec();
}
