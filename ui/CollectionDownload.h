// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/CollectionFetch.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QProgressDialog;
class QWidget;
class TCollectionImport;
class TStatusLine;

// File > Download Cheat Collection: the download with a progress dialog over
// the window, then the import with its own progress and summary. Any
// failure leaves the library as it was and says why in the error box.
class TCollectionDownload : public QObject {
public:
    // `menuItem`'s text follows whether a collection was downloaded before.
    TCollectionDownload(QWidget* window, TStatusLine* status, TCollectionImport* import, QAction* menuItem);
    ~TCollectionDownload() override;

    // From the address in the settings; says so when one is running.
    void Start();

private:
    void Progress(int received, int total);
    void Ended(TCollectionFetch::TEnd end);
    void ShowMenuText();

    QWidget* FWindow;
    TStatusLine* FStatus;
    TCollectionImport* FImport;
    QAction* FMenuItem;
    std::unique_ptr<TCollectionFetch> FFetch;
    QProgressDialog* FProgress = nullptr;
};
