// SPDX-License-Identifier: GPL-3.0-or-later
#include "Forms.h"

TForms CreateForms()
{
    TForms forms;
    forms.Form1 = std::make_unique<TForm1>();
    // Owned by the application like the main window, not by it: each
    // window is freed exactly once, whichever goes first.
    forms.Form3 = std::make_unique<TForm3>();
    forms.Form1->Form3 = forms.Form3.get();
    forms.Form1->Form2 = forms.Form2.Getter();
    TForm1* form1 = forms.Form1.get();
    forms.Form3->OnWriteCheat = [form1](const QString& path) { form1->CheatWritten(path); };
    forms.Form3->OnCheatAdded = [form1](const TPlatform& platform, const QString& name) {
        form1->CheatAdded(platform, name);
    };
    return forms;
}
