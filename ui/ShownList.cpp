// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShownList.h"

#include "library/Library.h"
#include "library/Platform.h"
#include "ui/Form1Texts.h"
#include "ui/GameFinder.h"
#include "ui/ListBox.h"
#include "ui/StatusLine.h"

#include <QLocale>

TShownList::TShownList(TListBox* list, TGameFinder* finder, TStatusLine* status, QObject* parent)
    : QObject(parent), FList(list), FFinder(finder), FStatus(status)
{
}

void TShownList::Load(const TPlatform& platform)
{
    // Read first: a list that cannot be read leaves the old entries in place.
    TTextLines entries = ReadListLines(platform);
    FLoading = true;
    FList->SetLines(std::move(entries));
    FPlatform = &platform;
    FFinder->ListShown(int(&platform - Platforms().data()));
    FLoading = false;
}

void TShownList::Switch(const TPlatform& platform, bool running)
{
    // What the line said of the list before, a game's cheat shown from it
    // say, would read as if it were of this one; what a download or list
    // update still running says stays until it ends.
    if (!running)
        FStatus->Say(QString());
    Load(platform);
    if (running)
        return;
    const int games = FList->Count();
    FStatus->Say(games == 1
                     ? TForm1Texts::tr("%1: 1 game in the list").arg(platform.Caption)
                     : TForm1Texts::tr("%1: %2 games in the list").arg(platform.Caption, QLocale::c().toString(games)));
}

void TShownList::Add(const TPlatform& platform, const QString& gameName)
{
    if (FPlatform != &platform) {
        FFinder->GameAdded(int(&platform - Platforms().data()), gameName);
        return;
    }
    // The list file gained this line at its end; so does the shown list,
    // without reading and sorting a long list again.
    FLoading = true;
    FList->AddLine(gameName);
    FFinder->ListGrew();
    FLoading = false;
}

void TShownList::Choose(const QString& name)
{
    FLoading = true;
    FList->ChooseRow(FList->FindRowIgnoringCase(name));
    FLoading = false;
}

QString TShownList::ListedSpelling(const TPlatform& platform, const QString& name) const
{
    if (FPlatform != &platform)
        return name;
    const int row = FList->FindRowIgnoringCase(name);
    return row >= 0 ? FList->Text(row) : name;
}
