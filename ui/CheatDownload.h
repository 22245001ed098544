// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class THTTPGet;
class TStatusLine;
struct TPlatform;

// Get Cheat's download of a cheat the library lacks, one at a time, through
// the window's fetcher; the fetcher's end events stay the window's.
class TCheatDownload : public QObject {
    Q_OBJECT

public:
    // Sets up `fetcher` for cheats.
    TCheatDownload(THTTPGet* fetcher, TStatusLine* status, QObject* parent);

    // Starts fetching `name`'s cheat into the library; false, and the status
    // line names the download that is running, when one already is.
    bool Start(const TPlatform& platform, const QString& name);
    // A stop the program or the user asked for: no box, nothing stored.
    void Stop();
    // Called just before a cheat file of the user's own is written.
    void CheatWritten(const QString& nativePath);

    const QString& Game() const { return FGame; }
    // After the fetcher failed: the cheat file that another Vantrel put in
    // place meanwhile, or nothing after a stop; else throws why it failed.
    std::optional<QByteArray> CheatAfterFailure();

private:
    THTTPGet* FFetcher;
    TStatusLine* FStatus;
    QString FAddress;        // of the transfer running now
    QString FFile;           // its target on disk
    bool FStopAsked = false; // the program stopped it on purpose
    QString FGame;
    const TPlatform* FPlatform = nullptr;
};
