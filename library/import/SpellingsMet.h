// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Why `name` cannot name a game's file in the library (an ImportSkip
// reason), or nothing; the characters the code page lacks in `characters`.
QString GameNameProblem(const QString& name, QStringList& characters);

// The spellings an import meets of one game, a variant at a time, and the
// name they give it: the list's spelling where the list has one, else the
// best spelling that can name a file (BetterSpelling), whatever order the
// variants came in.
class TSpellingsMet {
public:
    // A variant whose spelling cannot name the game's file.
    struct TRefused {
        QString Path; // in the source
        QString Reason;
        QStringList Characters;
        int CheatCount = 0;
    };

    // Meets the variant from `path` that spells the game `title`; `listed`
    // is the list's spelling, or empty. True when it is the first to give
    // the game a name.
    bool Meet(const QString& listed, const QString& title, const QString& path, int cheatCount);
    // The name from every spelling met so far, or empty while none can
    // name the game.
    QString Name(const QString& listed) const;
    // The variants met whose own spelling cannot be the name: they go
    // under it where another one gives it, and are skipped where none does.
    const QList<TRefused>& Refused() const { return FRefused; }

private:
    QString FBest; // of the spellings that can name it
    QList<TRefused> FRefused;
};
