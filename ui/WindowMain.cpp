// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowMain.h"
#include "net/HTTPGet.h"
#include "ui/Appearance.h"
#include "ui/CollectionImport.h"
#include "ui/CommandLine.h"
#include "ui/Forms.h"
#include "ui/ProgramStart.h"
#include "ui/Settings.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

namespace {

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

} // namespace

int VantrelRunWindow(int argc, char** argv)
{
    const TCommandLine line = ParseCommandLine(argc, argv);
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
