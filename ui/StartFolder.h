// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where a dialog for the user's own files and folders opens: the documents
// folder, or the home folder when there is none. Never the working
// directory, which is the program's library and no place for the user's
// files.
QString StartFolder();
