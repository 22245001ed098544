// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Importer.h"
#include "import/Source.h"
#include "library/Library.h"
#include "library/UserLibrary.h"
#include "net/HTTPGet.h"
#include "net/Internet.h"
#include "runtime/Exceptions.h"
#include "runtime/LateLibrary.h"
#include "server/ServerExport.h"
#include "ui/CollectionFetch.h"
#include "ui/CommandLine.h"
#include "ui/ProgramStart.h"
#include "ui/Settings.h"
#include "ui/Translations.h"
#include "ui/WindowMain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// An import with its progress and its summary on stderr: 0 when the library
// has the collection's cheats now, 1 when it could not get them all. Throws
// Exception when the source as a whole is refused.
int ImportShowingProgress(const QString& source, const TImportOptions& options = {})
{
    // What an import killed a moment ago left goes first; a file another
    // Vantrel is writing now stays (see RemoveStrayFiles).
    RemoveStrayFiles(QDateTime::currentSecsSinceEpoch() - 1);
    int shownAt = 0;
    const TImportSummary summary = ImportCheats(
        source,
        [&shownAt](int done, int total) {
            // About every 5 %, and at the end.
            if (done == total || done - shownAt >= qMax(100, total / 20)) {
                shownAt = done;
                Complain(TStartTexts::tr("%1 of %2 files").arg(done).arg(total));
            }
            return true;
        },
        options);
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
        // The library's folders are made only for a source that can be read.
        TImportOptions options;
        options.BeforeReading = PrepareLibrary;
        return ImportShowingProgress(source, options);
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

// The window is in a module of its own, so that a command without one does
// not load Qt's widgets and the chain of libraries they bring (some 9 ms).
int RunWindow(int argc, char** argv)
{
    const QByteArray module = QFile::encodeName(ProgramFolder() + QStringLiteral("/vantrel-window.so"));
    void* window = ::dlopen(module.constData(), RTLD_LAZY | RTLD_LOCAL);
    const auto run = window ? reinterpret_cast<int (*)(int, char**)>(::dlsym(window, VANTREL_WINDOW_ENTRY)) : nullptr;
    if (!run) {
        const char* reason = ::dlerror();
        Complain(TStartTexts::tr("cannot open a window (%1)").arg(QString::fromLocal8Bit(reason ? reason : "")));
        return 1;
    }
    return run(argc, argv);
}

// What the command line asks for that needs no window.
int WithoutWindow(int argc, char** argv, TCommandLine::TAction action)
{
    // libcurl and what it brings take longer to load than the program's
    // own start, and a collection that has not changed takes no longer
    // than that to ask for: both at once.
    TBackgroundLoads loads;
    if (action == TCommandLine::UpdateCollection)
        loads.Start({LoadInternetLibrary});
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
        return WithoutWindow(argc, argv, line.Action);
    return RunWindow(argc, argv);
}
