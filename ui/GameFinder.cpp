// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GameFinder.h"

#include "library/Library.h"
#include "runtime/Exceptions.h"
#include "ui/GameSearch.h"
#include "ui/ListBox.h"
#include "ui/Settings.h"
#include "ui/StatusLine.h"

#include <QLineEdit>
#include <QLocale>

namespace {

// Turns what the user types, and the games got before, into what the list shows. Typing runs
// through Follow, which reads the other lists if needed, stores the text in FTyped and calls Show;
// Show asks FSearch for hits in all lists and hands them to FList. FTyped and FShownList decide
// between search results and the whole list, so both must be set before Show runs. FSearch holds
// its own share of each list's lines and has to be told of changes.
constexpr int kRecentGames = 10;

// The subtraction works because PlatformByCaption points into Platforms(); a caption it does not
// know gives -1.
int PlatformIndex(const QString& caption)
{
    const TPlatform* platform = PlatformByCaption(caption);
    return platform ? int(platform - Platforms().data()) : -1;
}

// A list that cannot be read is found in as an empty one.
TTextLines ReadOrEmpty(int platform)
{
    try {
        return ReadListLines(Platforms()[size_t(platform)]);
    } catch (const Exception&) {
        return {};
    }
}

} // namespace

TGameFinder::TGameFinder(QLineEdit* name, TListBox* list, TStatusLine* status, QObject* parent)
    : QObject(parent), FName(name), FList(list), FStatus(status), FSearch(std::make_unique<TGameSearch>())
{
    // Only the user's typing: a pick copies its name into the field with
    // setText, which leaves the list as it is.
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) { Follow(text); });
}

TGameFinder::~TGameFinder() = default;

// FList must hold the new list by now, since its lines and order are passed on to the search.
void TGameFinder::ListShown(int platform)
{
    FShownList = platform;
    FSearch->SetList(platform, FList->Lines(), FList->Order());
    Show(!FTyped.isEmpty());
}

void TGameFinder::ListGrew()
{
    FSearch->ListGrew(FShownList, FList->Lines(), FList->Order());
    Show(false);
}

void TGameFinder::GameAdded(int platform, const QString& name)
{
    // The shown list's new entry arrives through ListGrew; adding it here too would list it twice.
    if (platform != FShownList)
        FSearch->AddLine(platform, name);
}

void TGameFinder::ReadOtherLists()
{
    FOthersRead = true;
    for (int platform = 0; platform < PlatformCount; ++platform) {
        // The shown list was handed over by ListShown. With none shown yet (-1), all lists are
        // read.
        if (platform != FShownList)
            FSearch->SetList(platform, ReadOrEmpty(platform));
    }
}

void TGameFinder::OtherListsChanged()
{
    // Nothing is read here: the next Follow or OnlyOtherListing does it through ReadOthersOnce.
    FOthersRead = false;
}

void TGameFinder::ReadOthersOnce()
{
    // At the first search, not at the start: the window shows sooner.
    if (!FOthersRead)
        ReadOtherLists();
}

void TGameFinder::Follow(const QString& typed)
{
    ReadOthersOnce();
    FTyped = typed;
    Show(true);
    // The numbers in the user's way of writing them ("1,418").
    const QLocale locale;
    // With no list shown, list 0 is counted, as -1 is no index.
    const QString total = locale.toString(FSearch->Count(FShownList < 0 ? 0 : FShownList));
    if (typed.trimmed().isEmpty())
        FStatus->Say(tr("All %1 games").arg(total));
    else
        FStatus->Say(tr("%1 of %2 games").arg(locale.toString(FList->OwnCount()), total));
}

void TGameFinder::Show(bool choose)
{
    TShownGames games;
    games.OwnList = FShownList;
    if (FTyped.trimmed().isEmpty() || FShownList < 0) {
        // Only while the field is empty: a pick's name in it is no search.
        const QList<std::pair<QString, QString>> recent
            = FName->text().isEmpty() ? RecentGames() : QList<std::pair<QString, QString>>();
        for (const auto& [caption, name] : recent) {
            const int platform = PlatformIndex(caption);
            // A stored game whose caption matches no machine type is left out, but stays stored.
            if (platform >= 0)
                games.Recent.emplace_back(platform, name);
        }
        FList->ShowGames(std::move(games));
        return;
    }
    const TGameSearch::TAnswer answer = FSearch->Find(FTyped);
    games.Own = answer.Lists[size_t(FShownList)];
    games.Search = FSearch.get();
    games.Others = answer;
    FList->ShowGames(std::move(games));
    if (choose)
        FList->ChooseRow(FList->NextPickableRow(1));
}

// QLineEdit sends textEdited for typing alone, so Follow is called by hand. The field is emptied
// first, or Show would leave out the recent games.
void TGameFinder::Clear()
{
    FName->clear();
    Follow(QString());
}

void TGameFinder::Step(int step)
{
    const int row = FList->NextPickableRow(step);
    if (row >= 0)
        FList->ChooseRow(row);
}

std::optional<std::pair<int, QString>> TGameFinder::Chosen() const
{
    const int row = FList->CurrentRow();
    if (FTyped.trimmed().isEmpty() || row < 0 || FList->IsHeading(row))
        return std::nullopt;
    const int platform = FList->RowPlatform(row);
    // RowPlatform gives -1 for the shown list's own entries, so these get FShownList.
    return std::pair{platform >= 0 ? platform : FShownList, FList->Text(row)};
}

std::optional<std::pair<int, QString>> TGameFinder::OnlyOtherListing(const QString& name)
{
    ReadOthersOnce();
    // Held by the shown list alone, it is the shown list's: the same get.
    const QList<std::pair<int, QString>> holding = FSearch->ListsHolding(name);
    // No list, or two and more, gives no answer.
    if (holding.size() != 1)
        return std::nullopt;
    return holding.first();
}

void TGameFinder::Got(int platform, const QString& name)
{
    const QString caption = Platforms()[size_t(platform)].Caption;
    QList<std::pair<QString, QString>> games = RecentGames();
    // An earlier entry of the same game goes first, so a repeat moves to the top. With ten others
    // stored, a new game makes eleven and the oldest drops off.
    games.removeIf([&](const std::pair<QString, QString>& game) {
        return game.first == caption && game.second.compare(name, Qt::CaseInsensitive) == 0;
    });
    games.prepend({caption, name});
    if (games.size() > kRecentGames)
        games.resize(kRecentGames);
    SaveRecentGames(games);
    if (FName->text().isEmpty())
        Show(false);
}

void TGameFinder::ClearRecent()
{
    SaveRecentGames({});
    if (FTyped.trimmed().isEmpty())
        Show(false);
}
