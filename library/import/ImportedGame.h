// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/Platform.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

// What the readers make of another program's cheat file, before the
// library's rules are applied to it.

// One cheat: its description and its codes, one per line.
struct TImportedCheat {
    QString Description;
    QStringList Codes;
};

// One cheat as a reader makes it for the import: its description, then
// each code, in one text. The reader fills it anew for each cheat, so that
// a file of thousands of them takes room once, not a string for each line.
class TCheatLines {
public:
    TCheatLines() = default;
    explicit TCheatLines(const TImportedCheat& cheat)
    {
        Append(cheat.Description);
        EndLine();
        for (const QString& code : cheat.Codes) {
            Append(code);
            EndLine();
        }
    }

    void Clear()
    {
        FText.clear(); // keeps its room
        FEnds.clear();
    }
    // Adds to the line being made, which EndLine ends.
    void Append(QStringView text) { FText.append(text.utf16(), text.size()); }
    void EndLine() { FEnds.append(FText.size()); }
    // How long the line being made is so far.
    qsizetype OpenSize() const { return FText.size() - (FEnds.isEmpty() ? 0 : FEnds.last()); }

    qsizetype Count() const { return FEnds.size(); }
    QStringView Line(qsizetype k) const
    {
        const qsizetype start = k == 0 ? 0 : FEnds[k - 1];
        return QStringView(FText.constData() + start, FEnds[k] - start);
    }
    // Every line, one after another without a break.
    QStringView Text() const { return QStringView(FText.constData(), FText.size()); }

    // The first line is the description, the others the codes.
    TImportedCheat Cheat() const
    {
        TImportedCheat cheat;
        cheat.Description = Line(0).toString();
        for (qsizetype k = 1; k < Count(); ++k)
            cheat.Codes.append(Line(k).toString());
        return cheat;
    }

private:
    QVarLengthArray<char16_t, 512> FText;
    QVarLengthArray<qsizetype, 16> FEnds;
};

// What one collection file holds for one game.
struct TImportedGame {
    const TPlatform* Platform = nullptr;
    QString Title;   // the game as the library names it ("The Lion King")
    QString Variant; // what the file names: region, device ("Lion King, The (USA) (GameShark)")
    QList<TImportedCheat> Cheats;
};
