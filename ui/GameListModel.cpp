// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GameListModel.h"

#include "ui/ListBox.h"

#include <QFont>

#include <algorithm>

// Lays out up to three blocks of rows: recent games, the list's own entries, and other machine
// types' hits, the outer two under headings. FLines keeps file order and FOrder maps a sorted
// position to a line; FShown, when set, picks among those positions. A row is therefore resolved
// in steps: PositionOf or Other finds the entry, RowText its name, RowShown the text drawn.
// Changes to these fields stay between the begin and end calls that tell the views.
QString ShownLine(QStringView line)
{
    if (line.size() <= kShownCharacters)
        return line.toString();
    return line.first(kShownCharacters).toString() + QChar(0x2026);
}

void TGameListModel::Reset(TTextLines lines, QList<quint32> order)
{
    beginResetModel();
    FLines = std::move(lines);
    FOrder = std::move(order);
    FShown = {};
    FOthersCount = 0;
    endResetModel();
}

void TGameListModel::Show(TShownGames shown)
{
    beginResetModel();
    FShown = std::move(shown);
    FOthersCount = 0;
    for (int list = 0; list < PlatformCount; ++list) {
        TGameSearch::THits& hits = FShown.Others.Lists[size_t(list)];
        // Own entries have a block of their own and would appear twice; without Search the names
        // cannot be looked up. The reset drops this copy's share of the hits, not the search's.
        if (list == FShown.OwnList || !FShown.Search)
            hits.reset();
        // Running totals: lists with 3, 0 and 2 hits start at 0, 3 and 3, and Other relies on
        // that.
        FOthersStart[size_t(list)] = FOthersCount;
        FOthersCount += hits ? int(hits->size()) : 0;
    }
    endResetModel();
}

void TGameListModel::Insert(int position, const QString& line)
{
    // The new entry shifts the positions after it, so the hits in Own would point at wrong games.
    // The search is dropped and the whole list shown until Show is called again.
    if (Composed()) {
        beginResetModel();
        FShown = {};
        FOthersCount = 0;
        FLines.Append(line);
        FOrder.insert(position, quint32(FLines.Count() - 1));
        endResetModel();
        return;
    }
    beginInsertRows(QModelIndex(), position, position);
    FLines.Append(line);
    // The order holds line numbers, so the line is appended first: as the sixth line it is number
    // 5, whatever its position.
    FOrder.insert(position, quint32(FLines.Count() - 1));
    endInsertRows();
}

int TGameListModel::PositionOf(int row) const
{
    const int own = row - PrefixRows();
    if (own < 0 || own >= OwnRows())
        return -1;
    // With no recent games and Own holding positions 4 and 9, row 1 is position 9.
    return FShown.Own ? int((*FShown.Own)[size_t(own)]) : own;
}

int TGameListModel::RowOf(int position) const
{
    if (!FShown.Own)
        return PrefixRows() + position;
    // Needs Own in ascending order, which is how TGameSearch::Find fills it. An entry the search
    // left out gives -1.
    const auto at = std::lower_bound(FShown.Own->begin(), FShown.Own->end(), quint32(position));
    return at != FShown.Own->end() && *at == quint32(position) ? PrefixRows() + int(at - FShown.Own->begin()) : -1;
}

bool TGameListModel::IsHeading(int row) const
{
    // Without other types' hits, OthersStart() is the row count and no heading stands there.
    return (PrefixRows() > 0 && row == 0) || (FOthersCount > 0 && row == OthersStart());
}

int TGameListModel::RowPlatform(int row) const
{
    // Row 0 is the heading, so the game in row 1 is Recent's item 0.
    if (row >= 1 && row < PrefixRows())
        return FShown.Recent[size_t(row - 1)].first;
    if (row > OthersStart() && FOthersCount > 0)
        return Other(row).first;
    return -1;
}

QString TGameListModel::RowText(int row) const
{
    const int position = PositionOf(row);
    if (position >= 0)
        return Line(position);
    if (row == 0 && PrefixRows() > 0)
        return TListBox::tr("Recent");
    if (row < PrefixRows())
        return FShown.Recent[size_t(row - 1)].second;
    if (row == OthersStart())
        return TListBox::tr("Other machine types");
    const auto [list, at] = Other(row);
    return FShown.Search->Line(list, at);
}

QString TGameListModel::RowShown(int row) const
{
    const QString text = RowText(row);
    const int platform = RowPlatform(row);
    // The name is cut before the caption is added, so even a very long one still shows its machine
    // type.
    if (platform < 0)
        return ShownLine(text);
    // The same in every language, as the machine types' names are.
    return ShownLine(text) + QStringLiteral(" \u2014 ") + Platforms()[size_t(platform)].Caption;
}

int TGameListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The extra row is the heading above the other types' hits.
    return OthersStart() + (FOthersCount > 0 ? FOthersCount + 1 : 0);
}

Qt::ItemFlags TGameListModel::flags(const QModelIndex& index) const
{
    // Without the enabled and selectable flags a heading cannot be picked.
    if (index.isValid() && IsHeading(index.row()))
        return Qt::ItemNeverHasChildren;
    return QAbstractListModel::flags(index);
}

QVariant TGameListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return RowShown(index.row());
    // The bare name, neither cut nor followed by a caption.
    if (role == Qt::EditRole)
        return RowText(index.row());
    if (role == Qt::FontRole && IsHeading(index.row())) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

// Typing in the list finds the next entry that starts with the typed
// letters; this looks at the text in place instead of making a string of
// every entry it passes.
QModelIndexList TGameListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const
{
    // Wrapping and letter case are handled below; other flags, roles or hit counts go to Qt's own
    // search.
    const Qt::MatchFlags plain = flags & ~(Qt::MatchWrap | Qt::MatchCaseSensitive);
    if (role != Qt::DisplayRole || plain != Qt::MatchStartsWith || hits != 1 || !start.isValid())
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString prefix = value.toString();
    const Qt::CaseSensitivity cs = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int rows = rowCount();
    const int passes = flags & Qt::MatchWrap ? 2 : 1;
    TTextLines::TBuffer buffer;
    for (int pass = 0; pass < passes; ++pass) {
        const int from = pass == 0 ? start.row() : 0;
        // Starting at row 7 of 10, the first pass covers 7 to 9 and the second 0 to 6.
        const int to = pass == 0 ? rows : start.row();
        for (int row = from; row < to; ++row) {
            const int position = PositionOf(row);
            const bool found = position >= 0 ? Line(position, buffer).startsWith(prefix, cs)
                                             : !IsHeading(row) && RowText(row).startsWith(prefix, cs);
            if (found)
                return {index(row)};
        }
    }
    return {};
}

// Expects a row below the other types' heading. With starts 0, 3 and 3, the fourth hit (`at` 3) is
// past all three starts, so it belongs to list 2 as its entry 0; the empty list 1 is passed over
// because the last equal start wins.
std::pair<int, quint32> TGameListModel::Other(int row) const
{
    const int at = row - OthersStart() - 1;
    const auto next = std::upper_bound(FOthersStart.begin(), FOthersStart.end(), at);
    const int list = int(next - FOthersStart.begin()) - 1;
    return {list, (*FShown.Others.Lists[size_t(list)])[size_t(at - FOthersStart[size_t(list)])]};
}
