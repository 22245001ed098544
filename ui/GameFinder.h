// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QLineEdit;
class TGameSearch;
class TListBox;
class TStatusLine;

// The game list following the name field: as the user types, the list
// shows the games of every machine type that hold the typed words, the
// chosen type's first, and chooses the first; with nothing typed, the
// games got last stand above the whole list. Machine types are places in
// Platforms().
class TGameFinder : public QObject {
    Q_OBJECT

public:
    TGameFinder(QLineEdit* name, TListBox* list, TStatusLine* status, QObject* parent);
    ~TGameFinder() override;

    // The list now shows `platform`'s entries, just read; the other
    // machine types' lists are read the first time.
    void ListShown(int platform);
    // The shown list gained an entry at its end.
    void ListGrew();
    // A game was added to the list of a machine type not shown.
    void GameAdded(int platform, const QString& name);
    // Lists changed on disk, the shown one already read again: the others
    // are read again at the next search.
    void OtherListsChanged();

    // Escape: empties the name field and shows the whole list.
    void Clear();
    // Up (-1) and Down (1) in the name field.
    void Step(int step);
    // The game chosen in the list while the user typed, to get on Enter.
    std::optional<std::pair<int, QString>> Chosen() const;
    // The one machine type that lists `name`, with its spelling there.
    std::optional<std::pair<int, QString>> OnlyOtherListing(const QString& name);

    // A game's cheat was shown: it goes first among the recent games.
    void Got(int platform, const QString& name);
    void ClearRecent();

private:
    void Follow(const QString& typed);
    void ReadOtherLists();
    void ReadOthersOnce();
    void Show(bool choose);

    QLineEdit* FName;
    TListBox* FList;
    TStatusLine* FStatus;
    std::unique_ptr<TGameSearch> FSearch;
    int FShownList = -1;
    bool FOthersRead = false;
    QString FTyped; // as the user typed it, not as a pick copied it
};
