// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder a user's own library lives in when Vantrel is started from the
// desktop's menu or by the `vantrel` command: $XDG_DATA_HOME/vantrel, or
// ~/.local/share/vantrel when that variable is unset or not an absolute
// path. Empty when HOME is needed and not set.
QString UserLibraryFolder();

// Makes `folder` ready to work in. When it does not exist it is created,
// with its missing parents, holding a copy of every list file in
// `suppliedLists`: whole, or not at all. When it exists, only a supplied
// list missing from it (names match without regard to case) is copied in;
// nothing there is ever replaced, since Add Cheat extends the lists.
// Throws Exception with one line naming what failed and why.
void PrepareUserLibrary(const QString& folder, const QString& suppliedLists);
