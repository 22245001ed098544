// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/TextLines.h"

#include "ui/GameListModel.h"

#include <QListView>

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
    // Shows a search's games, or every entry again; no entry is current.
    void ShowGames(TShownGames games);
    // Whether a row is a heading, which cannot be picked.
    bool IsHeading(int row) const;
    // The machine type (its place in Platforms()) of a row that names one,
    // a game got lately or another machine type's; -1 for an own entry.
    int RowPlatform(int row) const;
    // The entries of its own list the row shows, as they are at a search.
    int OwnCount() const;
    // Makes `row` current as the program's choice, not the user's pick (see
    // Entering()); a heading or a row past the end makes none current.
    void ChooseRow(int row);
    // The next row after (`step` 1) or before (-1) the current one that is
    // no heading; with none current, the first or the last; -1 if none.
    int NextPickableRow(int step) const;
    const TTextLines& Lines() const;
    const QList<quint32>& Order() const;

    // The first entry that is exactly `text`, or -1.
    int FindRow(const QString& text) const;
    // The first entry equal to `text` without regard to letter case, or -1.
    int FindRowIgnoringCase(const QString& text) const;

    // True while an entry becomes current that is not a pick of the
    // user's: entering the list by Tab makes one current, and so does the
    // program's choice while a name is typed.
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
