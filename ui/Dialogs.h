// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QPrinter;
class QWidget;

// The main window's dialog components. Each keeps its settings for the whole
// run, but the platform's dialog exists only while it is shown: a file dialog
// watches folders and a print dialog asks the printing system for printers,
// which is work for when the user asks, not for start-up.

class TPrintDialog : public QObject {
public:
    explicit TPrintDialog(QWidget* owner);
    ~TPrintDialog() override;

    // The printer chosen last; Execute shows the platform's dialog for it.
    // Made when first asked for: making one loads the printing system.
    QPrinter& Printer();
    // Modal; true when the user chose to print.
    bool Execute();

private:
    QWidget* FOwner;
    std::unique_ptr<QPrinter> FPrinter;
};

class TSaveDialog : public QObject {
public:
    explicit TSaveDialog(QWidget* owner);

    QString Filter;     // "Cheat File (*.cht)"
    QString DefaultExt; // added to a name typed without one
    bool OverwritePrompt = true;
    QString FileName; // the name chosen last

    // Modal; true when the user chose a file, which is then in FileName.
    bool Execute();

private:
    QWidget* FOwner;
};
