// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListBox.h"

#include "library/Platform.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFont>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// No file name holds more than a few hundred characters; a list line of
// millions (a file that is not a list at all) is shown cut, so that laying
// out its row takes no longer than any other's.
constexpr qsizetype kShownCharacters = 1024;

QString Shown(QStringView line)
{
    if (line.size() <= kShownCharacters)
        return line.toString();
    return line.first(kShownCharacters).toString() + QChar(0x2026);
}

} // namespace

class TGameListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void Reset(TTextLines lines, QList<quint32> order)
    {
        beginResetModel();
        FLines = std::move(lines);
        FOrder = std::move(order);
        FShown = {};
        FOthersCount = 0;
        endResetModel();
    }

    void Show(TShownGames shown)
    {
        beginResetModel();
        FShown = std::move(shown);
        FOthersCount = 0;
        for (int list = 0; list < PlatformCount; ++list) {
            TGameSearch::THits& hits = FShown.Others.Lists[size_t(list)];
            if (list == FShown.OwnList || !FShown.Search)
                hits.reset();
            FOthersStart[size_t(list)] = FOthersCount;
            FOthersCount += hits ? int(hits->size()) : 0;
        }
        endResetModel();
    }

    // `line` as the file's next line, shown at `position` of the whole list.
    void Insert(int position, const QString& line)
    {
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
        FOrder.insert(position, quint32(FLines.Count() - 1));
        endInsertRows();
    }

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
    int PositionOf(int row) const
    {
        const int own = row - PrefixRows();
        if (own < 0 || own >= OwnRows())
            return -1;
        return FShown.Own ? int((*FShown.Own)[size_t(own)]) : own;
    }
    int RowOf(int position) const
    {
        if (!FShown.Own)
            return PrefixRows() + position;
        const auto at = std::lower_bound(FShown.Own->begin(), FShown.Own->end(), quint32(position));
        return at != FShown.Own->end() && *at == quint32(position) ? PrefixRows() + int(at - FShown.Own->begin()) : -1;
    }
    bool IsHeading(int row) const
    {
        return (PrefixRows() > 0 && row == 0) || (FOthersCount > 0 && row == OthersStart());
    }
    int RowPlatform(int row) const
    {
        if (row >= 1 && row < PrefixRows())
            return FShown.Recent[size_t(row - 1)].first;
        if (row > OthersStart() && FOthersCount > 0)
            return Other(row).first;
        return -1;
    }
    // A row's game, or a heading's text.
    QString RowText(int row) const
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
    QString RowShown(int row) const
    {
        const QString text = RowText(row);
        const int platform = RowPlatform(row);
        if (platform < 0)
            return Shown(text);
        // The same in every language, as the machine types' names are.
        return Shown(text) + QStringLiteral(" \u2014 ") + Platforms()[size_t(platform)].Caption;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        return OthersStart() + (FOthersCount > 0 ? FOthersCount + 1 : 0);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (index.isValid() && IsHeading(index.row()))
            return Qt::ItemNeverHasChildren;
        return QAbstractListModel::flags(index);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return RowShown(index.row());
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
    // letters; this looks at the text in place instead of making a string
    // of every entry it passes.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override
    {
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

private:
    TTextLines FLines;
    QList<quint32> FOrder;
    TShownGames FShown;
    // Another machine type's row: its list, and the position there.
    std::pair<int, quint32> Other(int row) const
    {
        const int at = row - OthersStart() - 1;
        const auto next = std::upper_bound(FOthersStart.begin(), FOthersStart.end(), at);
        const int list = int(next - FOthersStart.begin()) - 1;
        return {list, (*FShown.Others.Lists[size_t(list)])[size_t(at - FOthersStart[size_t(list)])]};
    }

    // Where each list's rows start among the other types' rows.
    std::array<int, PlatformCount> FOthersStart{};
    int FOthersCount = 0;
};

// Every row gets the size of the widest entry, so that the view need not
// ask each row and still scrolls far enough sideways for the longest.
class TUniformDelegate : public QStyledItemDelegate {
public:
    TUniformDelegate(TGameListModel* model, QObject* parent) : QStyledItemDelegate(parent), FModel(model) {}
    int WidestRow = 0; // its position in the whole list

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = WidestRow < FModel->Order().size() ? FModel->RowOf(WidestRow) : -1;
        const QModelIndex widest = row >= 0 ? FModel->index(row, 0) : QModelIndex();
        return QStyledItemDelegate::sizeHint(option, widest.isValid() ? widest : index);
    }

private:
    TGameListModel* FModel;
};

namespace {

// Lists longer than this have only their longest entries measured for the
// widest: measuring a million names would take longer than the rest of
// showing them, and the widest name is almost always among the longest.
constexpr int kMeasuredRows = 4096;
// Of those, the ones whose characters add up widest are laid out exactly.
constexpr int kLaidOutRows = 32;

} // namespace

TListBox::TListBox(QWidget* parent)
    : QListView(parent), FModel(new TGameListModel(this)), FDelegate(new TUniformDelegate(FModel, this))
{
    setUniformItemSizes(true);
    setItemDelegate(FDelegate);
    setModel(FModel);
}

TListBox::~TListBox() = default;

void TListBox::SetLines(TTextLines lines)
{
    QList<quint32> order = CaselessOrder(lines);
    FModel->Reset(std::move(lines), std::move(order));
    MeasureRows();
}

void TListBox::AddLine(const QString& line)
{
    // After every equal name, as the sort keeps equal names in file order.
    const QList<quint32>& order = FModel->Order();
    const TTextLines& lines = FModel->Lines();
    const auto at = std::upper_bound(order.begin(), order.end(), QStringView(line),
                                     [&lines](QStringView name, quint32 other) {
                                         return name.compare(lines.Line(other), Qt::CaseInsensitive) < 0;
                                     });
    const int row = int(at - order.begin()); // a position in the whole list
    // The widest row stays the widest unless the new one is wider.
    const int widest = FDelegate->WidestRow;
    const QFontMetrics metrics(font());
    const bool wider = order.isEmpty()
                    || metrics.horizontalAdvance(Shown(QStringView(line))) > metrics.horizontalAdvance(Shown(FModel->Line(widest)));
    FModel->Insert(row, line);
    FDelegate->WidestRow = wider ? row : widest + (widest >= row ? 1 : 0);
    if (wider)
        scheduleDelayedItemsLayout();
}

void TListBox::MeasureRows()
{
    const int rows = int(FModel->Order().size());
    std::vector<int> candidates(static_cast<size_t>(rows));
    std::iota(candidates.begin(), candidates.end(), 0);
    if (rows > kMeasuredRows) {
        const auto longer = [this](int a, int b) { return FModel->Length(a) > FModel->Length(b); };
        std::nth_element(candidates.begin(), candidates.begin() + kMeasuredRows, candidates.end(), longer);
        candidates.resize(kMeasuredRows);
    }
    // Laying out a name's text costs some microseconds, thousands of names
    // tens of milliseconds of the start. The sum of the characters' own
    // widths comes within a pixel or two of it (kerning, mostly), so it
    // picks the few widest, and only those are laid out.
    const QFontMetricsF metrics(font());
    std::unordered_map<char16_t, qreal> advances;
    TTextLines::TBuffer buffer;
    const auto estimate = [&](int row) {
        qreal width = 0;
        for (const QChar c : FModel->Line(row, buffer).left(kShownCharacters)) {
            auto [it, added] = advances.try_emplace(c.unicode(), 0);
            if (added)
                it->second = metrics.horizontalAdvance(c);
            width += it->second;
        }
        return width;
    };
    if (candidates.size() > size_t(kLaidOutRows)) {
        std::vector<std::pair<qreal, int>> estimated;
        estimated.reserve(candidates.size());
        for (const int row : candidates)
            estimated.emplace_back(estimate(row), row);
        std::nth_element(estimated.begin(), estimated.begin() + kLaidOutRows, estimated.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        candidates.clear();
        for (int i = 0; i < kLaidOutRows; ++i)
            candidates.push_back(estimated[size_t(i)].second);
    }
    int widest = 0;
    qreal widestWidth = -1;
    for (const int row : candidates) {
        const qreal width = metrics.horizontalAdvance(Shown(FModel->Line(row)));
        if (width > widestWidth) {
            widestWidth = width;
            widest = row;
        }
    }
    FDelegate->WidestRow = widest;
    // The view keeps the row size it has taken until its layout is redone.
    scheduleDelayedItemsLayout();
}

void TListBox::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        MeasureRows();
}

int TListBox::Count() const
{
    return FModel->rowCount();
}

QString TListBox::Text(int row) const
{
    return FModel->RowText(row);
}

void TListBox::ShowGames(TShownGames games)
{
    FModel->Show(std::move(games));
}

bool TListBox::IsHeading(int row) const
{
    return FModel->IsHeading(row);
}

int TListBox::RowPlatform(int row) const
{
    return FModel->RowPlatform(row);
}

int TListBox::OwnCount() const
{
    return FModel->OwnRows();
}

const TTextLines& TListBox::Lines() const
{
    return FModel->Lines();
}

const QList<quint32>& TListBox::Order() const
{
    return FModel->Order();
}

void TListBox::ChooseRow(int row)
{
    const QScopedValueRollback entering(FEntering, true);
    if (row < 0 || row >= Count() || IsHeading(row)) {
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(FModel->index(row));
    scrollTo(FModel->index(row));
}

int TListBox::NextPickableRow(int step) const
{
    const int direction = step > 0 ? 1 : -1;
    int row = CurrentRow() < 0 ? (direction > 0 ? -1 : Count()) : CurrentRow();
    for (row += direction; row >= 0 && row < Count(); row += direction) {
        if (!IsHeading(row))
            return row;
    }
    return -1;
}

int TListBox::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QRect TListBox::RowRect(int row) const
{
    return visualRect(FModel->index(row));
}

int TListBox::FindRow(const QString& text) const
{
    TTextLines::TBuffer buffer;
    for (int row = 0; row < Count(); ++row) {
        const int position = FModel->PositionOf(row);
        if (position >= 0 ? FModel->Length(position) == text.size() && FModel->Line(position, buffer) == text
                          : !IsHeading(row) && FModel->RowText(row) == text)
            return row;
    }
    return -1;
}

int TListBox::FindRowIgnoringCase(const QString& text) const
{
    // The rows are in exactly this comparison's order.
    const int count = int(FModel->Order().size());
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (QStringView(FModel->Line(middle)).compare(text, Qt::CaseInsensitive) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count && FModel->Line(low).compare(text, Qt::CaseInsensitive) == 0 ? FModel->RowOf(low) : -1;
}

void TListBox::focusInEvent(QFocusEvent* event)
{
    const QScopedValueRollback entering(FEntering, true);
    QListView::focusInEvent(event);
}
