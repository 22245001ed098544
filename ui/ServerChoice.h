// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
class TStatusLine;

// Asks for the cheat server to download from and for the cheat collection's
// address, and keeps them in the settings; an address that is not one
// changes neither.
void ChooseCheatServer(QWidget* window, TStatusLine* status);
