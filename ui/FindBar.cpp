// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FindBar.h"

#include "ui/CheatView.h"
#include "ui/TextFolding.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

namespace {

// Some 1 ms of counting between events.
constexpr qsizetype kCountPiece = 256 * 1024;
// More marks than a screen of text can hold only cost time.
constexpr int kMarksInSight = 2000;

// Return on the main keys and Enter on the keypad arrive as different key codes.
bool IsEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The accessible name stands in for a caption, since these buttons show only an arrow or an icon.
// With tab focus alone, a click leaves the keyboard in the field, so typing can go on.
QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setAccessibleName(name);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TFindBar::TFindBar(QPlainTextEdit* view, TCheatView* cheat, QAction* find) : QWidget(view), FView(view), FCheat(cheat)
{
    setObjectName(QStringLiteral("FindBar"));
    // Hidden explicitly, or showing the view would show its child bar as well. The lambdas below
    // and PlaceInView ask isHidden(), which tells of the bar's own state whether or not its window
    // is showing.
    hide();

    connect(find, &QAction::triggered, this, &TFindBar::Open);
    // F3 in the text or anywhere in the window, as in most programs.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), view->window());
    connect(f3, &QShortcut::activated, this, [this] { isHidden() ? Open() : FindNext(); });
    auto* shiftF3 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), view->window());
    connect(shiftF3, &QShortcut::activated, this, [this] { isHidden() ? Open() : FindPrevious(); });
    // FCurrent holds positions in the text shown before, so an open bar searches the new one from
    // its start. A closed bar may have no field yet, and Open searches anyway.
    connect(cheat, &TCheatView::Shown, this, [this] {
        if (!isHidden())
            Search(0);
    });
    // Only the blocks in sight carry marks, so each scroll has to make them again.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HighlightInSight(); });
    view->installEventFilter(this);
}

// Runs once, from Open, while FField is still null. Search and SayWhere use the field and the
// label unchecked, so neither may run before this.
void TFindBar::Build()
{
    FField = new QLineEdit(this);
    FWhere = new QLabel(this);
    // The window's letters, not the text view's, which follow the text size.
    QFont font = FView->window()->font();
    // With every property marked as set, the font inherits nothing from the view, even when the
    // view's font changes later.
    font.setResolveMask(QFont::AllPropertiesResolved);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* caption = new QLabel(tr("Find:"), this);
    caption->setBuddy(FField);
    FField->setObjectName(QStringLiteral("FindField"));
    FField->setAccessibleName(tr("Find in the cheat"));
    FField->setToolTip(tr("Letter case, accents and punctuation make no difference; Enter or F3 finds the next, "
                          "Shift+Enter or Shift+F3 the one before, Esc closes"));
    FField->setClearButtonEnabled(true);
    FField->installEventFilter(this);
    FWhere->setObjectName(QStringLiteral("FindWhere"));
    QToolButton* previous = MakeButton(this, tr("Previous match"), tr("The match before (Shift+F3)"));
    previous->setArrowType(Qt::UpArrow);
    QToolButton* next = MakeButton(this, tr("Next match"), tr("The next match (F3)"));
    next->setArrowType(Qt::DownArrow);
    QToolButton* close = MakeButton(this, tr("Close the find bar"), tr("Close (Esc)"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    for (QWidget* w : std::initializer_list<QWidget*>{previous, next, close})
        w->installEventFilter(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(caption);
    row->addWidget(FField, 1);
    row->addWidget(FWhere);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(close);

    // From the selection's start, not the cursor's position: with "ca" selected at 10 to 12 the
    // position is 12, and typing "t" must still find "cat" at 10.
    connect(FField, &QLineEdit::textChanged, this, [this] { Search(FView->textCursor().selectionStart()); });
    connect(previous, &QToolButton::clicked, this, &TFindBar::FindPrevious);
    connect(next, &QToolButton::clicked, this, &TFindBar::FindNext);
    connect(close, &QToolButton::clicked, this, &TFindBar::Close);
}

void TFindBar::Open()
{
    if (!FField)
        Build();
    // No cheat yet: the empty view comes out from behind the artwork, as
    // when a game is picked.
    FView->setVisible(true);
    // Shown before the next steps: PlaceInView makes room only for a bar that is not hidden, and
    // HighlightInSight marks nothing while it is.
    show();
    PlaceInView();
    FField->setFocus(Qt::ShortcutFocusReason);
    FField->selectAll();
    Search(FView->textCursor().selectionStart());
}

void TFindBar::Close()
{
    // Drops a count still under way; its next piece sees another run number and stops.
    ++FCountRun;
    hide();
    PlaceInView();
    FView->setExtraSelections({});
    FView->setFocus(Qt::ShortcutFocusReason);
}

void TFindBar::PlaceInView()
{
    const int height = sizeHint().height();
    const int frame = FView->frameWidth();
    setGeometry(frame, FView->height() - frame - height, FView->width() - 2 * frame, height);
    // The view's text and scroll bars make room for the bar. The window's
    // style sheet sets the view's margins anew when it polishes the view
    // (a resize follows): then they hold no room of ours.
    QMargins margins = FView->contentsMargins();
    // Takes back the room made earlier before adding it anew, so repeated calls don't pile up.
    // With a bottom margin of 0 and a bar 30 high, the second call finds 30, goes back to 0 and
    // sets 30 again, not 60.
    if (margins == FMarginsSet)
        margins.setBottom(margins.bottom() - FRoomMade);
    FRoomMade = isHidden() ? 0 : height;
    margins.setBottom(margins.bottom() + FRoomMade);
    FMarginsSet = margins;
    FView->setContentsMargins(margins);
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FView) {
        if (event->type() == QEvent::Resize && !isHidden()) {
            PlaceInView();
            HighlightInSight();
        }
        // The view's events are only watched, so it still handles its own resize.
        return false;
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape here closes the bar rather than stopping a download.
    if (event->type() == QEvent::ShortcutOverride) {
        if (key->key() != Qt::Key_Escape)
            return false;
        // Accepting the override makes Qt send Escape as an ordinary key press instead of firing a
        // shortcut; that press comes back through this filter and closes the bar.
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    // Only in the field: on a button, Enter is passed on to the button.
    if (watched == FField && IsEnter(key)) {
        (key->modifiers() & Qt::ShiftModifier) ? FindPrevious() : FindNext();
        return true;
    }
    return false;
}

void TFindBar::Search(qsizetype from)
{
    // Also needed where the search ends early without StartCount: a waiting piece would otherwise
    // go on with the new FFolded and FCurrent.
    ++FCountRun;
    FFolded = FoldForSearch(FField->text());
    FCurrent = {};
    if (FFolded.isEmpty()) {
        FWhere->clear();
        HighlightInSight();
        return;
    }
    const QString& text = FCheat->Text();
    TTextMatch match = FindForward(text, from, text.size(), FFolded);
    if (!match.Found())
        match = FindForward(text, 0, from, FFolded);
    FCurrent = match;
    // The view's selection stays as it was, so taking back a wrong letter searches from the same
    // place.
    if (!match.Found()) {
        SayWhere();
        HighlightInSight();
        return;
    }
    Select(match);
    StartCount();
}

void TFindBar::FindNext()
{
    Step(true);
}

void TFindBar::FindPrevious()
{
    Step(false);
}

void TFindBar::Step(bool forward)
{
    if (FFolded.isEmpty())
        return;
    const QString& text = FCheat->Text();
    const QTextCursor cursor = FView->textCursor();
    // False once the user has moved the cursor or changed the selection; FBefore then no longer
    // tells where the step starts.
    const bool fromCurrent
        = FCurrent.Found() && cursor.selectionStart() == FCurrent.Start && cursor.selectionEnd() == FCurrent.End;
    // Past the selected match, or from wherever the user put the cursor.
    const qsizetype from = !forward ? cursor.selectionStart() : fromCurrent ? FCurrent.Start + 1 : cursor.position();
    // Forward starts one character after the match's start, not at its end, so overlapping matches
    // are found too: "aa" in "aaa" at 0, then at 1.
    TTextMatch match = forward ? FindForward(text, from, text.size(), FFolded) : FindBackward(text, from, 0, FFolded);
    const bool wrapped = !match.Found();
    if (wrapped)
        match = forward ? FindForward(text, 0, from, FFolded) : FindBackward(text, text.size(), from, FFolded);
    if (!match.Found())
        return;
    FCurrent = match;
    Select(match);
    // A finished count is adjusted, not repeated. Of 7 matches, a step on from "3 of 7" takes
    // FBefore from 2 to 3; forward from the last sets 0, and back from the first sets 6, shown as
    // "7 of 7".
    if (fromCurrent && FCounted) {
        if (forward)
            FBefore = wrapped ? 0 : FBefore + 1;
        else
            FBefore = wrapped ? FCount - 1 : FBefore - 1;
        SayWhere();
    } else {
        StartCount();
    }
}

void TFindBar::Select(TTextMatch match)
{
    // characterCount() includes the closing paragraph mark: with 100 characters in the view it is
    // 101, and 100 is the last position a cursor can take.
    if (match.End >= FView->document()->characterCount())
        FCheat->Finished(); // a huge cheat whose match is yet to come in
    QTextCursor cursor(FView->document());
    cursor.setPosition(match.Start);
    cursor.setPosition(match.End, QTextCursor::KeepAnchor);
    FView->setTextCursor(cursor);
    FView->ensureCursorVisible();
    // A match already in sight scrolls nothing, so the scroll bar's signal can't be relied on to
    // renew the marks.
    HighlightInSight();
}

void TFindBar::HighlightInSight()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (!isHidden() && FCurrent.Found()) {
        const QString& text = FCheat->Text();
        const QRect sight = FView->viewport()->rect();
        const qsizetype from = FView->cursorForPosition(sight.topLeft()).block().position();
        const QTextBlock last = FView->cursorForPosition(sight.bottomRight()).block();
        const qsizetype to = last.position() + last.length();
        // The view may hold less than Text() while a huge cheat is coming in; marks are cut at the
        // last position it has.
        const qsizetype inView = FView->document()->characterCount() - 1;
        QTextCharFormat look;
        look.setBackground(QColor(255, 230, 0));
        look.setForeground(Qt::black);
        // One very long line is a single block reaching far out of sight, which is where the limit
        // on marks matters.
        for (TTextMatch m = FindForward(text, from, to, FFolded); m.Found() && marks.size() < kMarksInSight;
             m = FindForward(text, m.Start + 1, to, FFolded)) {
            QTextCursor mark(FView->document());
            mark.setPosition(qMin(m.Start, inView));
            mark.setPosition(qMin(m.End, inView), QTextCursor::KeepAnchor);
            marks.append({mark, look});
        }
    }
    FView->setExtraSelections(marks);
}

void TFindBar::StartCount()
{
    ++FCountRun;
    FCountedTo = 0;
    FCount = 0;
    FBefore = 0;
    FCounted = false;
    // The first piece is counted at once, so a text of up to 262144 characters gets its numbers
    // without "counting..." appearing.
    CountSome();
}

void TFindBar::CountSome()
{
    const QString& text = FCheat->Text();
    const qsizetype to = qMin(FCountedTo + kCountPiece, text.size());
    // Counted in two parts where the selected match starts, which gives its
    // place among them.
    const qsizetype split = qBound(FCountedTo, FCurrent.Start, to);
    // In a text of 600000 with the match at 300000, the first piece lies wholly before the split,
    // the second is split at 300000, which sets FBefore, and the third lies wholly after it.
    FCount += CountMatches(text, FCountedTo, split, FFolded);
    if (split == FCurrent.Start)
        FBefore = FCount;
    FCount += CountMatches(text, split, to, FFolded);
    FCountedTo = to;
    FCounted = to == text.size();
    SayWhere();
    if (!FCounted)
        QTimer::singleShot(0, this, [this, run = FCountRun] {
            // Keys and painting get their turn between pieces, so a new search or Close may have
            // come first; the run number captured earlier then differs.
            if (run == FCountRun)
                CountSome();
        });
}

void TFindBar::SayWhere()
{
    // Red, and the words say it too, for whoever does not see the colour.
    QPalette palette = FWhere->palette();
    // Taken from the bar, as the label's own colour may still be red from a failed search.
    palette.setColor(QPalette::WindowText,
                     FCurrent.Found() ? this->palette().color(QPalette::WindowText) : QColor(200, 0, 0));
    FWhere->setPalette(palette);
    if (!FCurrent.Found())
        FWhere->setText(tr("not found"));
    else if (!FCounted)
        FWhere->setText(tr("counting..."));
    else
        FWhere->setText(tr("%1 of %2").arg(FBefore + 1).arg(FCount));
}
