// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class TListBox;
class TGameFinder;
class TStatusLine;
struct TPlatform;

// Which machine type's list the main window's list shows: reading it into
// the list, saying so, the games Add Cheat lists, and the program's own
// choices of an entry, which the window must not take for the user's picks.
class TShownList : public QObject {
    Q_OBJECT

public:
    TShownList(TListBox* list, TGameFinder* finder, TStatusLine* status, QObject* parent);

    void Load(const TPlatform& platform);
    // The machine type the user chose: its list, and the status line says
    // so unless a transfer still `running` has its own say.
    void Switch(const TPlatform& platform, bool running);
    // Add Cheat has appended `gameName` to `platform`'s list file.
    void Add(const TPlatform& platform, const QString& gameName);
    // Makes the entry that is `name` without regard to case current, or none.
    void Choose(const QString& name);
    // The entry of the shown list that is `name` without regard to case,
    // when the list is the machine type's; else the name as typed.
    QString ListedSpelling(const TPlatform& platform, const QString& name) const;

    // True while the list changes by the program's doing, not a pick.
    bool Loading() const { return FLoading; }

private:
    TListBox* FList;
    TGameFinder* FFinder;
    TStatusLine* FStatus;
    bool FLoading = false;
    const TPlatform* FPlatform = nullptr; // whose entries the list shows
};
