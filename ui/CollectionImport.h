// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportSummary.h"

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
    // `shownName` names the source for people, when not its path. Throws
    // Exception when the source as a whole is refused.
    TImportSummary ImportFrom(const QString& source, const QString& shownName = QString());
    // At a start with an empty library: offers RetroArch's cheat folder
    // once, or where there is none, a download of RetroArch's public
    // collection through `download`, once. A start given a file asks about
    // that file instead.
    void OfferFoundCollection(const std::function<void()>& download = {});
    // Makes the next start's question ask whether to import `file` (a .cht
    // or .pnach file, a zip archive or a folder), naming it, and on Import
    // import it.
    static void ImportAtStart(const QString& file);

    // Whether this run's windows offer the download: the program's start in
    // the user's own library does; a library in a folder of one's choosing
    // (a developer's, a script's) is one set up by hand.
    static void OfferDownloadAtStart(bool offer);

private:
    void ConfirmAndImport(const QString& file);
    // A question with `yesText` and Not Now, remembered under `settingsKey`
    // as asked; true when the answer was yes.
    bool AskOnce(const QString& settingsKey, const QString& title, const QString& question, const QString& objectName,
                 const QString& yesText);

    QWidget* FWindow;
    TStatusLine* FStatus;
    std::function<void()> FReloadList;
};
