// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <memory>

// The program's three windows, made in start-up order: the main window (whose
// creation prepares the library), then the Add Cheats dialog and the About
// box, both hidden. They live until the program ends.
struct TForms {
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm2> Form2;
};

TForms CreateForms();
