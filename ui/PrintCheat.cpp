// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintCheat.h"

#include "Ansi.h"
#include "CheatView.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "Form1Texts.h"
#include "PrintSystem.h"
#include "StatusLine.h"
#include "TextDevice.h"

#include <QPlainTextEdit>
#include <QPrinter>

#include <ctime>

void PrintShownCheat(TPrintDialog& dialog, TCheatView& shown, const QString& game, TStatusLine* status)
{
    if (!dialog.Execute())
        return;
    QPlainTextEdit& view = shown.Finished();
    QPrinter& printer = dialog.Printer();
    // Print queues and PDF printers show the job under this name.
    const QString title = game.isEmpty() ? TForm1Texts::tr("Vantrel cheat") : game;
    printer.setDocName(title);
    const bool queue = printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
    if (queue) {
        if (const std::optional<QString> refusal = QueueRefusal(printer.printerName()))
            throw Exception(TForm1Texts::tr("The printer %1 cannot take the job (%2)").arg(printer.printerName(), *refusal));
    }
    const std::time_t since = std::time(nullptr);
    PrintLines(printer, DisplayedLines(view), view.font(), view.palette().color(QPalette::Text));
    if (queue && !JobTaken(printer.printerName(), title, since)) {
        const std::optional<QString> refusal = QueueRefusal(printer.printerName());
        throw Exception(TForm1Texts::tr("The printer %1 did not take the job (%2)")
                            .arg(printer.printerName(), refusal.value_or(TForm1Texts::tr("it was lost on the way"))));
    }
    status->Say(TForm1Texts::tr("Printed \"%1\" on %2").arg(title, queue ? printer.printerName() : printer.outputFileName()));
}

void PrintShownCheatToFile(TSaveDialog& dialog, TCheatView& shown, TStatusLine* status)
{
    if (!dialog.Execute())
        return;
    WriteTextFile(dialog.FileName, ViewTextToCrLf(shown.Finished().toPlainText()));
    status->Say(TForm1Texts::tr("Saved to %1").arg(dialog.FileName));
}
