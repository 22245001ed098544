// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TCheatView;
class TPrintDialog;
class TSaveDialog;
class TStatusLine;

// Print Cheat: the view's lines as it shows them, on the printer the user
// picks, with a check that a print queue took the job. `game` names it.
void PrintShownCheat(TPrintDialog& dialog, TCheatView& shown, const QString& game, TStatusLine* status);
// Print to File: the view's text, with the file's CR LF breaks. The dialog
// proposes `game` as the name, in the folder saved to last, or at first in
// the user's documents.
void PrintShownCheatToFile(TSaveDialog& dialog, TCheatView& shown, const QString& game, TStatusLine* status);
