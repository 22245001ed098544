// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class TStatusLine;

// Asks for the folder to export the library to as a cheat server's tree;
// empty when the user cancels.
QString AskServerTreeFolder(QWidget* window);
// Exports the library there and says what it wrote, in a box over `window`.
void ExportServerTreeTo(const QString& folder, QWidget* window, TStatusLine* status);
