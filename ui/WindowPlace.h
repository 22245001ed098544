// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMainWindow;
class QWidget;
class TTextScale;

// The main window's size, its place where the program places its windows
// (not on Wayland), and its text size, as the user left them: restored at
// the start (true when a place was, so no centring), saved at the close.
bool RestoreWindowPlace(QMainWindow& window, TTextScale& scale);
void SaveWindowPlace(const QMainWindow& window, const TTextScale& scale);

// A dialog of `window`'s kept above it and put over its middle.
void CentreOver(const QWidget& window, QWidget* dialog);
