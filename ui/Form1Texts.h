// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

// The main window's texts, for the flows it starts from files of their own:
// they keep the window's translation context wherever they are written.
class TForm1Texts {
    Q_DECLARE_TR_FUNCTIONS(TForm1)
};
