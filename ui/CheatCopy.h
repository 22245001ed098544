// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAction;
class QPlainTextEdit;
class QPoint;
class TCheatView;
class TStatusLine;

// Copy This Cheat: the one cheat around the text cursor (from `copyThis`)
// or around the place clicked (from the text view's context menu), for
// pasting into an emulator.
class TCheatCopy : public QObject {
    Q_OBJECT

public:
    TCheatCopy(QPlainTextEdit* view, TCheatView* cheat, QAction* copyThis, TStatusLine* status);

private:
    void CopyAt(qsizetype position);
    void ShowMenu(const QPoint& where);

    QPlainTextEdit* FView;
    TCheatView* FCheat;
    QAction* FCopyThis;
    TStatusLine* FStatus;
};
