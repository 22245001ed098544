// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/TextSearch.h"

#include <QMargins>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TCheatView;

// The bar under the cheat's text that finds what the user types in it,
// ignoring letter case, accents and punctuation (FoldForSearch): the
// matches in sight are highlighted, the current one selected, and "3 of 7"
// says where it is. What it finds stays while the user goes from cheat to
// cheat, each new one searched at once.
class TFindBar : public QWidget {
    Q_OBJECT

public:
    // Sits inside `view`, below its text; `find` opens it.
    TFindBar(QPlainTextEdit* view, TCheatView* cheat, QAction* find);

    void Open();
    void Close();
    void FindNext();
    void FindPrevious();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Its field, buttons and their icons, made when it first opens: the
    // icons' lookup in the desktop's theme would otherwise delay every
    // start for a bar most starts never show.
    void Build();
    // From the view's cursor on, so typing more keeps the match in place.
    void Search(qsizetype from);
    // To the next match, or the one before, going round at the ends.
    void Step(bool forward);
    void Select(TTextMatch match);
    void HighlightInSight();
    void StartCount();
    void CountSome();
    void SayWhere();
    void PlaceInView();

    QPlainTextEdit* FView;
    TCheatView* FCheat;
    QLineEdit* FField = nullptr;
    QLabel* FWhere = nullptr;
    int FRoomMade = 0;    // what the bar added to the view's bottom margin
    QMargins FMarginsSet; // the view's margins with that room
    QString FFolded;      // the typed text folded; empty: nothing to find
    TTextMatch FCurrent;  // the selected match
    // Matches are counted a piece of the text at a time, so a keystroke in a
    // big cheat shows its first match at once.
    qsizetype FCountedTo = 0;
    qsizetype FCount = 0;
    qsizetype FBefore = 0; // of those counted, the ones before FCurrent
    bool FCounted = false;
    int FCountRun = 0; // a new search drops an older count's pieces
};
