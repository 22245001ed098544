// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListBox.h"

#include "ui/GameListModel.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <vector>

// Every row gets the size of the widest entry, so that the view need not
// ask each row and still scrolls far enough sideways for the longest.
class TUniformDelegate : public QStyledItemDelegate {
public:
    TUniformDelegate(TGameListModel* model, QObject* parent) : QStyledItemDelegate(parent), FModel(model) { }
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
    const auto at
        = std::upper_bound(order.begin(), order.end(), QStringView(line), [&lines](QStringView name, quint32 other) {
              return name.compare(lines.Line(other), Qt::CaseInsensitive) < 0;
          });
    const int row = int(at - order.begin()); // a position in the whole list
    // The widest row stays the widest unless the new one is wider.
    const int widest = FDelegate->WidestRow;
    const QFontMetrics metrics(font());
    const bool wider = order.isEmpty()
        || metrics.horizontalAdvance(ShownLine(QStringView(line)))
            > metrics.horizontalAdvance(ShownLine(FModel->Line(widest)));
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
        const qreal width = metrics.horizontalAdvance(ShownLine(FModel->Line(row)));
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
