// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Importer.h"
#include "import/Source.h"
#include "library/Library.h"
#include "library/UserLibrary.h"
#include "net/HTTPGet.h"
#include "runtime/Exceptions.h"
#include "server/ServerExport.h"
#include "ui/Appearance.h"
#include "ui/CollectionDownload.h"
#include "ui/CollectionImport.h"
#include "ui/CommandLine.h"
#include "ui/Forms.h"
#include "ui/Settings.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <unistd.h>

namespace {

// The texts of the start that people read, for translation.
struct TStartTexts {
    Q_DECLARE_TR_FUNCTIONS(TStartTexts)
};

// Prints "vantrel: " and `message` on stderr, in the user's language.
void Complain(const QString& message)
{
    std::fprintf(stderr, "vantrel: %s\n", qPrintable(message));
}

// The supplied lists are installed at a fixed place relative to the
// program, so an installation can be moved as a whole.
QString SuppliedListsFolder()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(program).path() + QStringLiteral("/" VANTREL_SUPPLIED_LISTS));
}

bool EnterUserLibrary()
{
    const QString folder = UserLibraryFolder();
    if (folder.isEmpty()) {
        Complain(TStartTexts::tr("cannot find the user's library folder (neither XDG_DATA_HOME nor HOME is set)"));
        return false;
    }
    try {
        PrepareUserLibrary(folder, SuppliedListsFolder());
    } catch (const Exception& e) {
        Complain(e.Message());
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        Complain(TStartTexts::tr("cannot work in folder %1").arg(folder));
        return false;
    }
    return true;
}

// A display that cannot be reached ends Qt's start with a few warnings, a
// fatal message and an abort; say it in one line and end as a failed start
// instead. Warnings of a start that succeeds are shown once it has.
QStringList gStartWarnings;
void StartMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        gStartWarnings.append(message);
        return;
    }
    const QString reason = gStartWarnings.isEmpty() ? message : gStartWarnings.first();
    Complain(TStartTexts::tr("cannot open a window (%1)").arg(reason.section(QLatin1Char('\n'), 0, 0)));
    std::fflush(stderr);
    ::_exit(1);
}

// An import with its progress and its summary on stderr: 0 when the library
// has the collection's cheats now, 1 when it could not get them all. Throws
// Exception when the source as a whole is refused.
int ImportShowingProgress(const QString& source)
{
    // What an import killed a moment ago left goes first; a file another
    // Vantrel is writing now stays (see RemoveStrayFiles).
    RemoveStrayFiles(QDateTime::currentSecsSinceEpoch() - 1);
    int shownAt = 0;
    const TImportSummary summary = ImportCheats(source, [&shownAt](int done, int total) {
        // About every 5 %, and at the end.
        if (done == total || done - shownAt >= qMax(100, total / 20)) {
            shownAt = done;
            Complain(TStartTexts::tr("%1 of %2 files").arg(done).arg(total));
        }
        return true;
    });
    std::fprintf(stderr, "%s\n", qPrintable(summary.Text()));
    // What was skipped, by name, for whoever wants to know which files.
    if (const QString details = summary.Details(); !details.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(details));
    return summary.Failed.isEmpty() && (summary.GamesWritten > 0 || summary.AlreadyInLibrary > 0) ? 0 : 1;
}

// `vantrel --import PATH`.
int ImportWithoutWindow(const QString& source)
{
    try {
        PrepareLibrary();
        return ImportShowingProgress(source);
    } catch (const Exception& e) {
        Complain(e.Message());
        return 1;
    }
}

// `vantrel --update-collection [ADDRESS]`: the download's progress, then the
// import's, and its summary on stderr; 0 when the library is as current as
// the collection, 1 when it could not be made so.
int UpdateCollectionWithoutWindow(const QString& given)
{
    TCollectionFetch fetch(given.isEmpty() ? CollectionAddress() : given);
    qint64 shownAt = 0;
    fetch.OnProgress = [&shownAt](int received, int total) {
        // About every 5 % of what is declared, or every 4 MiB.
        const qint64 step = total > 0 ? qMax<qint64>(1 << 20, total / 20) : 4 << 20;
        if (received == total || received - shownAt >= step) {
            shownAt = received;
            Complain(total > 0 ? TStartTexts::tr("%1 of %2 bytes").arg(received).arg(total)
                               : TStartTexts::tr("%1 bytes").arg(received));
        }
    };
    Complain(TStartTexts::tr("downloading %1").arg(fetch.Address()));
    const TCollectionFetch::TEnd end = fetch.Run();
    // The transfer is over; its worker ends and frees itself before the program does.
    THTTPGet::WaitForWorkers(3000);
    switch (end) {
    case TCollectionFetch::UpToDate:
        Complain(TStartTexts::tr("The cheat collection is up to date"));
        return 0;
    case TCollectionFetch::Failed:
        Complain(fetch.DownloadFailure());
        return 1;
    case TCollectionFetch::Fetched:
        break;
    }
    // Only a whole archive makes a library, so a failed download, or an
    // answer that is no zip, leaves the folder as it was.
    try {
        OpenSource(fetch.FileName());
    } catch (const Exception& e) {
        Complain(fetch.ImportFailure(e.Message()));
        return 1;
    }
    try {
        PrepareLibrary();
    } catch (const Exception& e) {
        Complain(e.Message());
        return 1;
    }
    try {
        const int result = ImportShowingProgress(fetch.FileName());
        // An archive with nothing for this library is asked for whole again.
        if (result == 0)
            fetch.Imported();
        return result;
    } catch (const Exception& e) {
        Complain(fetch.ImportFailure(e.Message()));
        return 1;
    }
}

// `vantrel --export-server DIR`: the summary on stderr.
int ExportWithoutWindow(const QString& folder)
{
    try {
        const TExportSummary summary = ExportServerTree(folder);
        std::fprintf(stderr, "%s\n", qPrintable(summary.Text()));
        return summary.Complete() ? 0 : 1;
    } catch (const Exception& e) {
        Complain(e.Message());
        return 1;
    }
}

// A command without a window, in the library the command line chose; a
// path given is named from where the command was given.
int InLibrary(const TCommandLine& line, const QString& path, int (*work)(const QString&))
{
    if (!line.UserLibrary)
        return work(path);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return EnterUserLibrary() ? work(absolute) : 1;
}

// The program's texts and Qt's own in the user's language, where there is a
// translation for it. The program's come from the package's data folder, or
// from the build beside the program when it runs where it was built.
std::unique_ptr<TTranslations> InstallTranslations()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return std::make_unique<TTranslations>(QLocale(),
                                           QStringList{SuppliedListsFolder() + QStringLiteral("/translations"),
                                                       QFileInfo(program).path() + QStringLiteral("/../translations")});
}

// What the command line asks for that needs no window.
int WithoutWindow(int argc, char** argv)
{
    QCoreApplication core(argc, argv);
    const std::unique_ptr<TTranslations> translations = InstallTranslations();
    // Again, now that its messages can be translated.
    const TCommandLine line = ParseCommandLine(argc, argv);
    switch (line.Action) {
    case TCommandLine::ShowVersion:
        std::printf("%s\n", qPrintable(VersionText()));
        return 0;
    case TCommandLine::ShowHelp:
        std::printf("%s", qPrintable(UsageText()));
        return 0;
    case TCommandLine::Refuse:
        Complain(line.Problem);
        std::fprintf(stderr, "%s", qPrintable(UsageText()));
        return 2;
    case TCommandLine::Import:
        return InLibrary(line, line.ImportSource, ImportWithoutWindow);
    case TCommandLine::ExportServer:
        return InLibrary(line, line.ExportFolder, ExportWithoutWindow);
    case TCommandLine::UpdateCollection:
        // An address is not a path to be named from where the command was given.
        if (line.UserLibrary && !EnterUserLibrary())
            return 1;
        return UpdateCollectionWithoutWindow(line.Collection);
    case TCommandLine::Run:
        break;
    }
    Complain(TStartTexts::tr("no display to show a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                             "start Vantrel in a desktop session"));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The zone the system's C library reads when TZ is unset, named so
    // that it reads it once: unnamed, every local time it makes looks at
    // the file again, and the zip reader makes a few for each entry of an
    // archive, some 40 ms for RetroArch's. Set before any thread starts.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    const TCommandLine line = ParseCommandLine(argc, argv);
    if (line.Action != TCommandLine::Run || !DisplayAvailable(line))
        return WithoutWindow(argc, argv);
    if (!line.Server.isEmpty())
        UseServerForThisRun(line.Server);
    if (!line.FileToImport.isEmpty())
        TCollectionImport::ImportAtStart(line.FileToImport);

    int result = 0;
    {
        const QtMessageHandler usual = qInstallMessageHandler(StartMessages);
        QApplication app(argc, argv);
        qInstallMessageHandler(usual);
        const std::unique_ptr<TTranslations> translations = InstallTranslations();
        // A library that cannot be entered ends the start in one line.
        if (line.UserLibrary && !EnterUserLibrary())
            return 1;
        for (const QString& warning : std::as_const(gStartWarnings))
            std::fprintf(stderr, "%s\n", qPrintable(warning));
        QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
        // Lets the desktop match the window to its menu entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(VANTREL_APP_ID));
        TCollectionImport::OfferDownloadAtStart(line.UserLibrary);
        {
            TForms forms = CreateForms();
            UseProgramIconOnceDrawn(forms.Form1.get());
            forms.Form1->show();
            result = QApplication::exec();
        }
        // Closing the window stopped a running download; let its worker end
        // before the program does.
        THTTPGet::WaitForWorkers(3000);
    }
    return result;
}
