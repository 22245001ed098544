// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QWidget;
class TStatusLine;

// Importing another program's cheat collection (a folder or a zip) into the
// library: from the menu, or offered at a start, with a progress dialog
// and a summary box over the window.
class TCollectionImport {
public:
    // `reloadList` shows the list again, which the import may have grown.
    TCollectionImport(QWidget* window, TStatusLine* status, std::function<void()> reloadList);

    // Asks for a folder or a zip archive, then imports it.
    void AskAndImport();
    void ImportFrom(const QString& source);
    // At a start with an empty library: offers RetroArch's cheat folder once.
    // A start given a file asks about that file instead.
    void OfferFoundCollection();
    // Makes the next start's question ask whether to import `file` (a .cht
    // or .pnach file, a zip archive or a folder), naming it, and on Import
    // import it.
    static void ImportAtStart(const QString& file);

private:
    void ConfirmAndImport(const QString& file);
    // `shownName` is what the status line names as the source.
    void RunImport(const QString& source, const QString& shownName);

    QWidget* FWindow;
    TStatusLine* FStatus;
    std::function<void()> FReloadList;
};
