// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/TextLines.h"

#include "library/Platform.h"
#include "ui/GameSearch.h"

#include <QAbstractListModel>

#include <array>
#include <utility>
#include <vector>

// What the list shows of a search: the entries of its own list that hold
// the typed words, then under a heading those of the other machine types;
// or, with nothing typed, the games got last under a heading, then every
// entry.
struct TShownGames {
    std::vector<std::pair<int, QString>> Recent; // machine type, name
    TGameSearch::THits Own;                      // null: every entry
    const TGameSearch* Search = nullptr;         // the others' names
    TGameSearch::TAnswer Others;                 // unset lists: none
    int OwnList = -1;                            // left out of Others
};

// No file name holds more than a few hundred characters; a list line of
// millions (a file that is not a list at all) is shown cut, so that laying
// out its row takes no longer than any other's.
constexpr qsizetype kShownCharacters = 1024;
QString ShownLine(QStringView line);

// The game list's rows: the whole list sorted by index, or a search's
// games with their headings.
class TGameListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void Reset(TTextLines lines, QList<quint32> order);
    void Show(TShownGames shown);
    // `line` as the file's next line, shown at `position` of the whole list.
    void Insert(int position, const QString& line);

    bool Composed() const { return FShown.Own || !FShown.Recent.empty() || FOthersCount > 0; }

    // The whole list, by position in its order.
    QString Line(int position) const { return FLines.Line(FOrder[position]); }
    QStringView Line(int position, TTextLines::TBuffer& buffer) const { return FLines.Line(FOrder[position], buffer); }
    qsizetype Length(int position) const { return FLines.Length(FOrder[position]); }
    const TTextLines& Lines() const { return FLines; }
    const QList<quint32>& Order() const { return FOrder; }

    // The rows: the recent games and their heading, the own entries, then
    // the other machine types' heading and entries.
    int PrefixRows() const { return FShown.Recent.empty() ? 0 : int(FShown.Recent.size()) + 1; }
    int OwnRows() const { return FShown.Own ? int(FShown.Own->size()) : int(FOrder.size()); }
    int OthersStart() const { return PrefixRows() + OwnRows(); }
    // The own entry's position in the whole list, or -1 for another row.
    int PositionOf(int row) const;
    int RowOf(int position) const;
    bool IsHeading(int row) const;
    int RowPlatform(int row) const;
    // A row's game, or a heading's text.
    QString RowText(int row) const;
    QString RowShown(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    // Another machine type's row: its list, and the position there.
    std::pair<int, quint32> Other(int row) const;

    TTextLines FLines;
    QList<quint32> FOrder;
    TShownGames FShown;
    // Where each list's rows start among the other types' rows.
    std::array<int, PlatformCount> FOthersStart{};
    int FOthersCount = 0;
};
