// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PrintCheat.h"

#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/Exceptions.h"
#include "ui/CheatView.h"
#include "ui/Dialogs.h"
#include "ui/Form1Texts.h"
#include "ui/PrintSystem.h"
#include "ui/StartFolder.h"
#include "ui/StatusLine.h"
#include "ui/TextDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrinter>

#include <ctime>

namespace {

// What the print is called: in a print queue, and as a file name.
QString PrintTitle(const QString& game)
{
    // Without a game the general name stands in, so neither the print job nor the proposed file
    // has an empty name.
    return game.isEmpty() ? TForm1Texts::tr("Vantrel cheat") : game;
}

} // namespace

void PrintShownCheat(TPrintDialog& dialog, TCheatView& shown, const QString& game, TStatusLine* status)
{
    if (!dialog.Execute())
        return;
    QPlainTextEdit& view = shown.Finished();
    QPrinter& printer = dialog.Printer();
    // Print queues and PDF printers show the job under this name.
    const QString title = PrintTitle(game);
    printer.setDocName(title);
    // Output to a file has no queue to ask, so both checks below are skipped for it.
    const bool queue = printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
    if (queue) {
        // Asked before printing, so that a queue known to refuse gets no job and the user sees its
        // reason.
        if (const std::optional<QString> refusal = QueueRefusal(printer.printerName()))
            throw Exception(
                TForm1Texts::tr("The printer %1 cannot take the job (%2)").arg(printer.printerName(), *refusal));
    }
    // Taken before the job is sent: JobTaken ignores older jobs, so an earlier print of the same
    // game does not pass for this one.
    const std::time_t since = std::time(nullptr);
    PrintLines(printer, DisplayedLines(view), view.font(), view.palette().color(QPalette::Text));
    if (queue && !JobTaken(printer.printerName(), title, since)) {
        // The queue may have begun refusing in the meantime, so it is asked again for a reason. If
        // it still accepts jobs, there is none to give and the general text is used.
        const std::optional<QString> refusal = QueueRefusal(printer.printerName());
        throw Exception(TForm1Texts::tr("The printer %1 did not take the job (%2)")
                            .arg(printer.printerName(), refusal.value_or(TForm1Texts::tr("it was lost on the way"))));
    }
    status->Say(
        TForm1Texts::tr("Printed \"%1\" on %2").arg(title, queue ? printer.printerName() : printer.outputFileName()));
}

void PrintShownCheatToFile(TSaveDialog& dialog, TCheatView& shown, const QString& game, TStatusLine* status)
{
    const QString folder = dialog.FileName.isEmpty() ? StartFolder() : QFileInfo(dialog.FileName).absolutePath();
    // Keeps the folder of the last save but replaces the name: after /home/a/Old.txt, the game
    // "New" with the extension "txt" is proposed as /home/a/New.txt.
    dialog.FileName = QDir(folder).filePath(PrintTitle(game) + QLatin1Char('.') + dialog.DefaultExt);
    if (!dialog.Execute())
        return;
    WriteTextFile(dialog.FileName, ViewTextToCrLf(shown.Finished().toPlainText()));
    status->Say(TForm1Texts::tr("Saved to %1").arg(dialog.FileName));
}
