// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
class TStatusLine;

// Asks for the cheat server to download from and keeps it in the settings;
// an address that is no server's leaves the one in use.
void ChooseCheatServer(QWidget* window, TStatusLine* status);
