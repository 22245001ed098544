// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMainWindow;
class QSplitter;
class QWidget;
class TTextScale;

// The main window's size, its place where the program places its windows
// (not on Wayland), whether it was maximised, where its splitter was and
// its text size, as the user left them: restored at the start (true when a
// place was, so no centring), saved at the close. A maximised window keeps
// the size and place it had before, to go back to.
bool RestoreWindowPlace(QMainWindow& window, QSplitter& splitter, TTextScale& scale);
void SaveWindowPlace(const QMainWindow& window, const QSplitter& splitter, const TTextScale& scale);

// A dialog of `window`'s kept above it and put over its middle.
void CentreOver(const QWidget& window, QWidget* dialog);
