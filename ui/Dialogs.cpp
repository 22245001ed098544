// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

TPrintDialog::TPrintDialog(QWidget* owner) : QObject(owner), FOwner(owner) { }

TPrintDialog::~TPrintDialog() = default;

QPrinter& TPrintDialog::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>();
    return *FPrinter;
}

bool TPrintDialog::Execute()
{
    QPrintDialog dialog(&Printer(), FOwner);
    // A cheat always prints whole: the text is laid out for the page only
    // once printing starts, so a page range would name pages unseen.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    FPrinter->setPrintRange(QPrinter::AllPages);
    return dialog.exec() == QDialog::Accepted;
}

TSaveDialog::TSaveDialog(QWidget* owner) : QObject(owner), FOwner(owner) { }

bool TSaveDialog::Execute()
{
    QFileDialog dialog(FOwner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(Filter);
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}
