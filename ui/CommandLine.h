// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the command line asks for. Qt's own options (-platform, -style,
// -reverse ...) are let through for QApplication to take.
struct TCommandLine {
    enum TAction { Run, ShowVersion, ShowHelp, Refuse, Import, ExportServer, UpdateCollection };
    TAction Action = Run;
    bool UserLibrary = false; // work in the user's own library folder
    QString Platform;         // Qt's -platform, when given
    QString Problem;          // for Refuse: the argument not understood
    QString ImportSource;     // for Import: the folder or zip archive
    QString ExportFolder;     // for ExportServer: where the tree goes
    QString Server;           // --server: the cheat server for this run
    QString FileToImport;     // for Run: a cheat file, zip or folder to offer
                              // for import once the window is up (absolute)
    QString Collection;       // for UpdateCollection: the address given, or empty for the saved one
};

TCommandLine ParseCommandLine(int argc, char** argv);

// "Vantrel 1.0"
QString VersionText();
QString UsageText();

// Whether a window can be opened at all: a display to show it on, or a
// platform chosen that needs none (Qt's offscreen platform, say).
bool DisplayAvailable(const TCommandLine& line);
