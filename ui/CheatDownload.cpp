// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CheatDownload.h"

#include "library/Cheats.h"
#include "library/Library.h"
#include "lists/ListLock.h"
#include "net/HTTPGet.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"
#include "ui/Form1Texts.h"
#include "ui/StatusLine.h"

#include <QUrl>

namespace {

QString DownloadingMessage(const QString& game, const TPlatform& platform)
{
    return TForm1Texts::tr("Downloading \"%1\" for %2... (Esc stops)").arg(game, platform.Caption);
}

QString StillDownloadingMessage(const QString& game, const TPlatform& platform)
{
    return TForm1Texts::tr("Still downloading \"%1\" for %2... (Esc stops)").arg(game, platform.Caption);
}

} // namespace

TCheatDownload::TCheatDownload(THTTPGet* fetcher, TStatusLine* status, QObject* parent)
    : QObject(parent), FFetcher(fetcher), FStatus(status)
{
    FFetcher->AcceptTypes = QStringLiteral("*/*");
    FFetcher->Agent = QStringLiteral("Vantrel HTTPGet");
    FFetcher->BinaryData = false;
    FFetcher->UseCache = false;
    FFetcher->WaitThread = false;
    // Real cheats are a few kilobytes; these only keep a broken or hostile
    // server from filling the disk or holding the one download for ever.
    FFetcher->MaxFileSize = 64 * 1024 * 1024;
    FFetcher->TimeLimit = 5 * 60;
    // An empty answer is no cheat, and kept it would stay in place of one.
    FFetcher->AcceptEmpty = false;
    // A cheat another Vantrel added meanwhile is the user's: it stays.
    FFetcher->KeepExisting = true;
}

bool TCheatDownload::Start(const TPlatform& platform, const QString& name)
{
    if (FFetcher->Busy()) {
        // One download at a time; say which one is keeping this one waiting.
        FStatus->Say(StillDownloadingMessage(FGame, *FPlatform));
        return false;
    }
    FFetcher->URL = DownloadAddress(platform, name);
    FFetcher->FileName = NativePath(LocalCheatPath(platform, name));
    FFetcher->LockFile = ListLockPath(platform.ListFile);
    FFetcher->StartFetch();
    if (!FFetcher->Busy())
        return false;
    FAddress = FFetcher->URL;
    FFile = FFetcher->FileName;
    FGame = name;
    FPlatform = &platform;
    FStopAsked = false;
    FStatus->Say(DownloadingMessage(name, platform));
    return true;
}

void TCheatDownload::Stop()
{
    if (!FFetcher->Busy())
        return;
    FStopAsked = true;
    FFetcher->AbortFetch();
}

void TCheatDownload::CheatWritten(const QString& nativePath)
{
    // The user's own cheat wins over a download of the same file that is
    // still running: once the stop is in, the download can no longer put
    // its file in place.
    if (nativePath.compare(FFile, Qt::CaseInsensitive) == 0)
        Stop();
}

std::optional<QByteArray> TCheatDownload::CheatAfterFailure()
{
    if (FStopAsked) {
        FStatus->Say(TForm1Texts::tr("Stopped"));
        return std::nullopt;
    }
    if (std::optional<QByteArray> cheat = ReadLocalCheatFile(*FPlatform, FGame))
        return cheat;
    FStatus->Say(TForm1Texts::tr("Download failed"));
    const QString technical = TForm1Texts::tr("Cannot download %1 (%2)").arg(FAddress, FFetcher->ErrorMessage());
    const int status = FFetcher->StatusCode();
    if (status == 404 || status == 410)
        throw Exception(TForm1Texts::tr("The cheat server has no cheat for \"%1\" (%2).\n\n%3")
                            .arg(FGame, FPlatform->Caption, technical));
    if (FFetcher->Unreached())
        throw Exception(TForm1Texts::tr("Cannot reach the cheat server %1: %2.")
                            .arg(QUrl(FAddress).host(), FFetcher->ErrorMessage()));
    throw Exception(technical);
}
