// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/TextLines.h"

#include "library/Platform.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <thread>
#include <vector>

// Finding games by the words of their names in the six machine types' lists
// at once (the rules are in SearchWords.h). Each list is indexed once when
// it is loaded: its names' folded words in a dictionary, and every name as
// the numbers of its words in one block of bytes, so that a keystroke
// decodes no name. A long list is indexed in a worker thread.
class TGameSearch {
public:
    // Positions in a list's shown order of the names that hold every word.
    using THits = std::shared_ptr<const std::vector<quint32>>;
    struct TAnswer {
        std::array<THits, PlatformCount> Lists; // never null
    };

    TGameSearch();
    ~TGameSearch();
    TGameSearch(const TGameSearch&) = delete;
    TGameSearch& operator=(const TGameSearch&) = delete;

    // List `list`'s lines, and their shown `order` (CaselessOrder's);
    // empty `order` sorts them here. Shares, and never changes, `lines`.
    void SetList(int list, TTextLines lines, QList<quint32> order = {});
    // The same list with lines added at its end and `order` covering them.
    void ListGrew(int list, TTextLines lines, QList<quint32> order);
    // Adds one name at the end of a list this object alone holds.
    void AddLine(int list, const QString& line);

    // The names of every list that hold each word of `typed`. A text that
    // only grew looks among the answers of the shorter one, and the
    // answers of shorter texts are kept for when it shrinks again.
    TAnswer Find(const QString& typed);

    qsizetype Count(int list) const;
    QString Line(int list, quint32 position) const;
    // The lists with an entry equal to `name` without regard to letter
    // case, and its spelling there.
    QList<std::pair<int, QString>> ListsHolding(const QString& name) const;

private:
    struct TIndex;
    struct TJob;
    struct TList {
        TTextLines Lines;
        QList<quint32> Order;
        std::shared_ptr<TJob> Job;
    };
    const TIndex& Ready(int list);
    void Forget();

    std::array<TList, PlatformCount> FLists;
    // Answers of the texts typed so far, each one narrowing the one before.
    struct TCached {
        QStringList Words;
        TAnswer Answer;
        // The same names in file order, where their numbers lie in order.
        std::array<std::vector<quint32>, PlatformCount> Lines;
    };
    std::vector<TCached> FCache;
    std::vector<std::pair<std::thread, std::shared_ptr<TJob>>> FWorkers;
};
