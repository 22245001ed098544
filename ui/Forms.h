// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

#include <functional>
#include <memory>

class TBackgroundLoads;

// A window made the first time it is asked for: the About box is not part of
// the first picture, and its artwork takes milliseconds to make.
template<class TForm> class TMadeWhenAsked {
public:
    TForm* get() const { return Make(*FForm); }
    TForm* operator->() const { return get(); }
    TForm& operator*() const { return *get(); }
    // For the window that shows it: nullptr once this is gone.
    std::function<TForm*()> Getter() const
    {
        return [held = std::weak_ptr(FForm)]() -> TForm* {
            const auto form = held.lock();
            return form ? Make(*form) : nullptr;
        };
    }

private:
    static TForm* Make(std::unique_ptr<TForm>& form)
    {
        if (!form)
            form = std::make_unique<TForm>();
        return form.get();
    }
    std::shared_ptr<std::unique_ptr<TForm>> FForm = std::make_shared<std::unique_ptr<TForm>>();
};

// The program's three windows: the main window (whose creation prepares the
// library), then the Add Cheats dialog, both made at the start, and the
// About box, made when first shown. They live until the program ends.
// Once the main window has first been drawn, libcurl and libcups are loaded
// on a thread of their own: the start never waits for them, and the first
// Get Cheat, which comes after a name has been typed, finds libcurl ready.
struct TForms {
    TForms();
    ~TForms();
    TForms(TForms&&) noexcept;
    TForms& operator=(TForms&&) noexcept;

    // First, so that it goes last, after the windows that start it.
    std::unique_ptr<TBackgroundLoads> LateLoads;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm3> Form3;
    TMadeWhenAsked<TForm2> Form2;
};

TForms CreateForms();
