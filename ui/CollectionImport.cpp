// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CollectionImport.h"

#include "import/Importer.h"
#include "library/Library.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"
#include "ui/Form1Texts.h"
#include "ui/Settings.h"
#include "ui/StartFolder.h"
#include "ui/StatusLine.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <unistd.h>

namespace {

const QString kCollectionOffered = QStringLiteral("Import/RetroArchOffered");
const QString kDownloadOffered = QStringLiteral("Collection/Offered");
bool gOfferDownload = false;

// The file the program was started with, until the window asks about it.
QString gFileToImportAtStart;

bool IsLoneCheatFile(const QString& path)
{
    return QFileInfo(path).isFile()
        && (path.endsWith(QLatin1String(".cht"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".pnach"), Qt::CaseInsensitive));
}

// The importer takes a folder or a zip archive, and a .cht file's machine
// type comes from the folders above it within the source ("Sony -
// PlayStation/Crash.cht"). A lone file is imported as the one entry of a
// temporary folder that repeats every folder above it, so it gets the type
// it would get from an import of any of them. The file is linked there, not
// copied, and the link goes with the folder.
class TLoneFileFolder {
public:
    explicit TLoneFileFolder(const QString& file)
    {
        const QString link = FFolder.path() + QFileInfo(file).absoluteFilePath();
        const QString folder = QFileInfo(link).path();
        if (!FFolder.isValid() || !QDir().mkpath(folder))
            throw EFCreateError(folder);
        if (::symlink(QFile::encodeName(QFileInfo(file).absoluteFilePath()).constData(),
                      QFile::encodeName(link).constData())
            != 0)
            throw EFCreateError(link, SystemErrorText(errno));
    }
    QString Path() const { return FFolder.path(); }

private:
    QTemporaryDir FFolder;
};

// RetroArch's cheat folder, as installed from Debian or as a Flatpak.
QString FoundCollection()
{
    QStringList candidates;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    candidates << config + QStringLiteral("/retroarch/cheats")
               << QDir::homePath() + QStringLiteral("/.var/app/org.libretro.RetroArch/config/retroarch/cheats");
    for (const QString& folder : std::as_const(candidates)) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

bool LibraryHoldsACheat()
{
    for (const TPlatform& platform : Platforms()) {
        QDirIterator it(NativePath(QString(platform.LibraryFolder).replace(QLatin1Char('\\'), QLatin1Char('/'))),
                        QDir::Files | QDir::NoDotAndDotDot);
        if (it.hasNext())
            return true;
    }
    return false;
}

// The offer of a download names its size where it is known without asking
// the server, which nothing may do before the user agrees.
QString DownloadQuestion()
{
    const QString address = CollectionAddress();
    const QString host = QUrl(address).host();
    if (address == DefaultCollectionAddress())
        return TForm1Texts::tr("Your library holds no cheats yet. Download RetroArch's public cheat collection "
                               "(cheats for thousands of games, about %1 MB) from %2 and import it?")
            .arg(QString::number(kDefaultCollectionMegabytes), host);
    return TForm1Texts::tr("Your library holds no cheats yet. Download RetroArch's public cheat collection "
                           "(cheats for thousands of games) from %1 and import it?")
        .arg(host);
}

} // namespace

TCollectionImport::TCollectionImport(QWidget* window, TStatusLine* status, std::function<void()> reloadList)
    : FWindow(window), FStatus(status), FReloadList(std::move(reloadList))
{
}

void TCollectionImport::AskAndImport()
{
    QMessageBox which(
        QMessageBox::Question, TForm1Texts::tr("Import Cheats"),
        TForm1Texts::tr("Import the cheats of a folder (RetroArch's \"cheats\" folder, say) or of a zip archive?"),
        QMessageBox::Cancel, FWindow);
    which.setObjectName(QStringLiteral("ImportSourceBox"));
    QPushButton* folder = which.addButton(TForm1Texts::tr("&Folder..."), QMessageBox::AcceptRole);
    QPushButton* zip = which.addButton(TForm1Texts::tr("&Zip Archive..."), QMessageBox::AcceptRole);
    which.setDefaultButton(folder);
    which.exec();
    if (which.clickedButton() != folder && which.clickedButton() != zip)
        return;
    QFileDialog dialog(FWindow, TForm1Texts::tr("Import Cheats"));
    dialog.setDirectory(StartFolder());
    if (which.clickedButton() == folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({TForm1Texts::tr("Zip archives (*.zip)"), TForm1Texts::tr("All files (*)")});
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ImportFrom(dialog.selectedFiles().constFirst());
}

TImportSummary TCollectionImport::ImportFrom(const QString& source, const QString& shownName)
{
    QProgressDialog progress(TForm1Texts::tr("Importing cheats..."), QString(), 0, 0, FWindow);
    // Only Cancel itself stops an import: an Enter meant for the window
    // behind, pressed as the dialog comes up, must not end it half-way.
    auto* cancel = new QPushButton(TForm1Texts::tr("Cancel"), &progress);
    cancel->setAutoDefault(false);
    progress.setCancelButton(cancel);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(TForm1Texts::tr("Import Cheats"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    FStatus->Say(TForm1Texts::tr("Importing cheats from %1...").arg(shownName.isEmpty() ? source : shownName));
    QElapsedTimer shown;
    shown.start();
    TImportSummary summary;
    try {
        summary = ImportCheats(source, [&](int done, int total) {
            // Showing costs more than importing a file; a few times a second
            // is plenty, from the first file on.
            if (done == 1 || done == total || shown.elapsed() >= 50) {
                shown.restart();
                progress.setMaximum(total);
                progress.setLabelText(TForm1Texts::tr("Importing cheats... %1 of %2 files")
                                          .arg(QLocale::c().toString(done), QLocale::c().toString(total)));
                progress.setValue(done); // lets the window answer, Cancel included
            }
            return !progress.wasCanceled();
        });
    } catch (...) {
        progress.close();
        FStatus->Say(TForm1Texts::tr("Import failed"));
        FReloadList();
        throw;
    }
    progress.close();
    FReloadList();
    FStatus->Say(TForm1Texts::tr("Imported %1").arg(summary.ImportedText()));
    QMessageBox done(summary.Failed.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                     TForm1Texts::tr("Import Cheats"), summary.Text(), QMessageBox::Ok, FWindow);
    done.setObjectName(QStringLiteral("ImportSummaryBox"));
    // Which files were skipped, behind Show Details: the box stays short.
    done.setDetailedText(summary.Details());
    done.exec();
    return summary;
}

void TCollectionImport::ImportAtStart(const QString& file)
{
    gFileToImportAtStart = file;
}

void TCollectionImport::ConfirmAndImport(const QString& file)
{
    const QString shown = QDir::toNativeSeparators(file);
    QMessageBox confirm(QMessageBox::Question, TForm1Texts::tr("Import Cheats"),
                        TForm1Texts::tr("Import the cheats of %1 into your library?").arg(shown), QMessageBox::NoButton,
                        FWindow);
    confirm.setObjectName(QStringLiteral("ImportFileBox"));
    QPushButton* import = confirm.addButton(TForm1Texts::tr("&Import"), QMessageBox::AcceptRole);
    // The user chose this file to open with Vantrel: Enter goes on, and
    // Escape or closing the box is Cancel.
    confirm.addButton(QMessageBox::Cancel);
    confirm.setDefaultButton(import);
    confirm.exec();
    if (confirm.clickedButton() != import)
        return;
    if (!IsLoneCheatFile(file)) {
        ImportFrom(file, shown);
        return;
    }
    const TLoneFileFolder folder(file);
    ImportFrom(folder.Path(), shown);
}

void TCollectionImport::OfferDownloadAtStart(bool offer)
{
    gOfferDownload = offer;
}

void TCollectionImport::OfferFoundCollection(const std::function<void()>& download)
{
    if (!gFileToImportAtStart.isEmpty()) {
        // Asked once, in place of the offer: one question at a start.
        ConfirmAndImport(std::exchange(gFileToImportAtStart, QString()));
        return;
    }
    if (UserSettings()->value(kCollectionOffered, false).toBool() || LibraryHoldsACheat())
        return;
    const QString folder = FoundCollection();
    if (folder.isEmpty()) {
        if (gOfferDownload && download && !UserSettings()->value(kDownloadOffered, false).toBool()
            && AskOnce(kDownloadOffered, TForm1Texts::tr("Download Cheat Collection"), DownloadQuestion(),
                       QStringLiteral("CollectionOfferBox"), TForm1Texts::tr("&Download")))
            download();
        return;
    }
    int files = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++files;
    const QString question = files == 1
        ? TForm1Texts::tr("RetroArch's cheat collection is in %1 (1 file). Import its cheats into your library?")
              .arg(folder)
        : TForm1Texts::tr("RetroArch's cheat collection is in %1 (%2 files). Import its cheats into your library?")
              .arg(folder, QLocale::c().toString(files));
    if (AskOnce(kCollectionOffered, TForm1Texts::tr("Import Cheats"), question, QStringLiteral("ImportOfferBox"),
                TForm1Texts::tr("&Import")))
        ImportFrom(folder);
}

bool TCollectionImport::AskOnce(const QString& settingsKey, const QString& title, const QString& question,
                                const QString& objectName, const QString& yesText)
{
    QMessageBox offer(QMessageBox::Question, title, question, QMessageBox::NoButton, FWindow);
    offer.setObjectName(objectName);
    QPushButton* yes = offer.addButton(yesText, QMessageBox::AcceptRole);
    offer.addButton(TForm1Texts::tr("&Not Now"), QMessageBox::RejectRole);
    offer.setDefaultButton(yes);
    offer.exec();
    // Asked once, whatever the answer: the File menu keeps the command.
    const std::unique_ptr<QSettings> settings = UserSettings();
    settings->setValue(settingsKey, true);
    settings->sync();
    return offer.clickedButton() == yes;
}
