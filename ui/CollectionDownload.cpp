// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CollectionDownload.h"

#include "import/Source.h"
#include "net/HTTPGet.h"
#include "runtime/ErrorBox.h"
#include "runtime/Exceptions.h"
#include "ui/CollectionImport.h"
#include "ui/Form1Texts.h"
#include "ui/Settings.h"
#include "ui/StatusLine.h"

#include <QAction>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

// Runs one collection download at a time from start to finish, then hands the archive to the
// importer. Start creates the fetch and its dialog, Progress repaints the dialog from the fetch's
// reports, and Ended, queued through the event loop, takes both down and acts on the outcome. A
// held FFetch is the mark of a running download, so Ended must empty it before another can begin.
QString Count(qint64 n)
{
    return QLocale::c().toString(n);
}

} // namespace

TCollectionDownload::TCollectionDownload(QWidget* window, TStatusLine* status, TCollectionImport* import,
                                         QAction* menuItem)
    : QObject(window), FWindow(window), FStatus(status), FImport(import), FMenuItem(menuItem)
{
    ShowMenuText();
}

TCollectionDownload::~TCollectionDownload() = default;

// The label depends on a saved setting, so call this again whenever that setting may have changed.
void TCollectionDownload::ShowMenuText()
{
    FMenuItem->setText(CollectionDownloaded() ? TForm1Texts::tr("Up&date Cheat Collection...")
                                              : TForm1Texts::tr("&Download Cheat Collection..."));
}

void TCollectionDownload::Start()
{
    // A second call would otherwise replace the running fetch, and its temporary file would go
    // with it.
    if (FFetch) {
        FStatus->Say(TForm1Texts::tr("Still downloading the cheat collection..."));
        return;
    }
    FFetch = std::make_unique<TCollectionFetch>(CollectionAddress());
    FFetch->OnProgress = [this](int received, int total) { Progress(received, total); };
    // Once the fetcher's own event is over, as the fetch goes in it.
    FFetch->OnEnd
        = [this](TCollectionFetch::TEnd end) { QTimer::singleShot(0, this, Guarded([this, end] { Ended(end); })); };

    FProgress = new QProgressDialog(FWindow);
    FProgress->setObjectName(QStringLiteral("CollectionDownloadProgress"));
    FProgress->setWindowTitle(TForm1Texts::tr("Download Cheat Collection"));
    // Only Cancel itself stops the download: an Enter meant for the window
    // behind, pressed as the dialog comes up, must not end it.
    auto* cancel = new QPushButton(TForm1Texts::tr("Cancel"), FProgress);
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    FProgress->setCancelButton(cancel);
    FProgress->setWindowModality(Qt::WindowModal);
    // Reaching the maximum must not hide or reset the dialog; it stays until Ended deletes it.
    FProgress->setAutoClose(false);
    FProgress->setAutoReset(false);
    FProgress->setMinimumDuration(0);
    // An empty range shows a busy bar until the server has told the total.
    FProgress->setRange(0, 0);
    FProgress->setMinimumWidth(420);
    // Cancel only asks the fetch to stop; the cleanup still goes through Ended, which gets Failed.
    connect(FProgress, &QProgressDialog::canceled, this, [this] {
        if (FFetch)
            FFetch->Stop();
    });
    const QString host = QUrl(FFetch->Address()).host();
    FProgress->setLabelText(TForm1Texts::tr("Downloading the cheat collection from %1...").arg(host));
    FStatus->Say(TForm1Texts::tr("Downloading the cheat collection from %1...").arg(host));
    FProgress->show();
    // Last, because it can fail at once, when no temporary file can be created: the callbacks and
    // the dialog must exist by then.
    FFetch->Start();
}

void TCollectionDownload::Progress(int received, int total)
{
    if (!FProgress)
        return;
    const QString host = QUrl(FFetch->Address()).host();
    if (total > 0) {
        FProgress->setLabelText(TForm1Texts::tr("Downloading the cheat collection from %1... %2 of %3 bytes")
                                    .arg(host, Count(received), Count(total)));
        FProgress->setMaximum(total);
        // The bar is capped at the total: 1200 received of 1000 sets it to 1000, while the label
        // still says 1200.
        FProgress->setValue(qMin(received, total));
    } else {
        FProgress->setLabelText(
            TForm1Texts::tr("Downloading the cheat collection from %1... %2 bytes").arg(host, Count(received)));
    }
}

void TCollectionDownload::Ended(TCollectionFetch::TEnd end)
{
    // The fetch ends after this event, whatever happens in it.
    const std::unique_ptr<TCollectionFetch> fetch = std::move(FFetch);
    // Read before the dialog is deleted, since the answer is kept only there.
    const bool cancelled = FProgress && FProgress->wasCanceled();
    delete FProgress;
    FProgress = nullptr;
    if (end == TCollectionFetch::UpToDate) {
        FStatus->Say(TForm1Texts::tr("The cheat collection is up to date"));
        QMessageBox box(QMessageBox::Information, TForm1Texts::tr("Download Cheat Collection"),
                        TForm1Texts::tr("The cheat collection is up to date."), QMessageBox::Ok, FWindow);
        box.setObjectName(QStringLiteral("CollectionUpToDateBox"));
        box.exec();
        return;
    }
    if (end == TCollectionFetch::Failed) {
        FStatus->Say(fetch->DownloadFailure());
        // Whoever pressed Cancel knows why it stopped.
        if (cancelled)
            return;
        throw Exception(fetch->DownloadFailure());
    }
    TImportSummary summary;
    try {
        // The local fetch keeps the temporary archive on disk until the import returns. People see
        // the address, not the hidden file's name.
        summary = FImport->ImportFrom(fetch->FileName(), fetch->Address());
    } catch (const Exception& e) {
        FStatus->Say(fetch->ImportFailure(e.Message()));
        throw Exception(fetch->ImportFailure(e.Message()));
    }
    // A stopped import, one that could not write all it found, or one that
    // found nothing for this library, is not the collection: the next
    // update brings it whole.
    if (!summary.Stopped && summary.Failed.isEmpty() && (summary.GamesWritten > 0 || summary.AlreadyInLibrary > 0)) {
        // Stores the server's validators for the next request and sets the downloaded mark, which
        // ShowMenuText then reads. With 0 games written but 40 already in the library, and no
        // failures, this is reached too.
        fetch->Imported();
        ShowMenuText();
    }
}
