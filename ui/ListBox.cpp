// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListBox.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <algorithm>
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
        endResetModel();
    }

    // `line` as the file's next line, shown at `row`.
    void Insert(int row, const QString& line)
    {
        beginInsertRows(QModelIndex(), row, row);
        FLines.Append(line);
        FOrder.insert(row, quint32(FLines.Count() - 1));
        endInsertRows();
    }

    QString Line(int row) const { return FLines.Line(FOrder[row]); }
    QStringView Line(int row, TTextLines::TBuffer& buffer) const { return FLines.Line(FOrder[row], buffer); }
    qsizetype Length(int row) const { return FLines.Length(FOrder[row]); }
    const TTextLines& Lines() const { return FLines; }
    const QList<quint32>& Order() const { return FOrder; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(FOrder.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= FOrder.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return Shown(Line(index.row()));
        if (role == Qt::EditRole)
            return Line(index.row());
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
                if (Line(row, buffer).startsWith(prefix, cs))
                    return {index(row)};
            }
        }
        return {};
    }

private:
    TTextLines FLines;
    QList<quint32> FOrder;
};

// Every row gets the size of the widest entry, so that the view need not
// ask each row and still scrolls far enough sideways for the longest.
class TUniformDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int WidestRow = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QModelIndex widest = index.model()->index(WidestRow, 0);
        return QStyledItemDelegate::sizeHint(option, widest.isValid() ? widest : index);
    }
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
    : QListView(parent), FModel(new TGameListModel(this)), FDelegate(new TUniformDelegate(this))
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
    const int row = int(at - order.begin());
    // The widest row stays the widest unless the new one is wider.
    const int widest = FDelegate->WidestRow;
    const QFontMetrics metrics(font());
    const bool wider = Count() == 0
                    || metrics.horizontalAdvance(Shown(QStringView(line))) > metrics.horizontalAdvance(Shown(FModel->Line(widest)));
    FModel->Insert(row, line);
    FDelegate->WidestRow = wider ? row : widest + (widest >= row ? 1 : 0);
    if (wider)
        scheduleDelayedItemsLayout();
}

void TListBox::MeasureRows()
{
    const int rows = Count();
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
    return FModel->Line(row);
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
        if (FModel->Length(row) == text.size() && FModel->Line(row, buffer) == text)
            return row;
    }
    return -1;
}

int TListBox::FindRowIgnoringCase(const QString& text) const
{
    // The rows are in exactly this comparison's order.
    int low = 0;
    int high = Count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (QStringView(FModel->Line(middle)).compare(text, Qt::CaseInsensitive) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low < Count() && FModel->Line(low).compare(text, Qt::CaseInsensitive) == 0 ? low : -1;
}

void TListBox::focusInEvent(QFocusEvent* event)
{
    const QScopedValueRollback entering(FEntering, true);
    QListView::focusInEvent(event);
}
