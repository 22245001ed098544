// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/TextLines.h"

#include <QListView>

class TGameListModel;
class TUniformDelegate;

// The game list. It holds lists of a million names: the names stay in one
// block of text, sorted once by index, and since every row is one height
// the view sizes none of them but the widest.
class TListBox : public QListView {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);
    ~TListBox() override;

    // Shows `lines` sorted without regard to letter case, equal names in
    // their file order; no entry is current afterwards.
    void SetLines(TTextLines lines);
    // Adds `line` as the last line of the list, in its sorted place, as Add
    // Cheat adds it to the file: without reading or sorting the rest again.
    void AddLine(const QString& line);

    int Count() const;
    QString Text(int row) const;
    int CurrentRow() const; // -1 when no entry is current
    QRect RowRect(int row) const;
    // The first entry that is exactly `text`, or -1.
    int FindRow(const QString& text) const;
    // The first entry equal to `text` without regard to letter case, or -1.
    int FindRowIgnoringCase(const QString& text) const;

    // True while the list takes the focus: entering it by Tab makes an
    // entry current, which is not a pick of the user's.
    bool Entering() const { return FEntering; }

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void MeasureRows();

    TGameListModel* FModel;
    TUniformDelegate* FDelegate;
    bool FEntering = false;
};
