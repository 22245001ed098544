// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program with its window, from the module the program loads for it
// (vantrel-window.so beside the program), once the command line has asked
// for a window and a display is there. Returns the program's exit code.
extern "C" int VantrelRunWindow(int argc, char** argv);

// The name the program looks it up by.
#define VANTREL_WINDOW_ENTRY "VantrelRunWindow"
