// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;
class QWidget;
class THTTPGet;
class TStatusLine;

// Update Game Lists: fetches the server's list of each machine type in
// turn, adds the games the local lists lack, and says what came in a box.
class TListUpdate : public QObject {
    Q_OBJECT

public:
    // `fetcher` is set up for lists; `reloadList` shows the list again once
    // the files are merged. The box opens over `window`, the parent.
    TListUpdate(THTTPGet* fetcher, TStatusLine* status, std::function<void()> reloadList, QWidget* window);
    ~TListUpdate() override;

    // Starts an update, or says one is running.
    void Start();
    bool Running() const { return FListsFolder != nullptr; }
    // Ends the update at once: the list on its way is left as it was, those
    // merged before it keep what they gained.
    void Stop();

private:
    void FetchNextList();
    void ListFetched(bool ok);
    void Finish();
    void Stopped();

    THTTPGet* FFetcher;
    TStatusLine* FStatus;
    std::function<void()> FReloadList;
    QWidget* FWindow;
    // Where the server's lists arrive, and what came.
    std::unique_ptr<QTemporaryDir> FListsFolder;
    int FListIndex = 0;
    QStringList FListOutcomes;
    int FListsGained = 0;
    bool FStopAsked = false;
};
