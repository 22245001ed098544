// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Forms.h"

#include "net/Internet.h"
#include "runtime/LateLibrary.h"
#include "ui/PrintSystem.h"

#include <QEvent>
#include <QTimer>

namespace {

class TLateLoadsOnceDrawn : public QObject {
public:
    TLateLoadsOnceDrawn(QWidget* window, TBackgroundLoads& loads) : QObject(window), FLoads(loads)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Once this drawing has gone out, not while the window waits for it.
            QTimer::singleShot(0, this, [this] { FLoads.Start({LoadInternetLibrary, LoadPrintSystem}); });
        }
        return false;
    }

private:
    TBackgroundLoads& FLoads;
};

} // namespace

TForms::TForms() = default;
TForms::~TForms() = default;
TForms::TForms(TForms&&) noexcept = default;
TForms& TForms::operator=(TForms&&) noexcept = default;

TForms CreateForms()
{
    TForms forms;
    forms.LateLoads = std::make_unique<TBackgroundLoads>();
    forms.Form1 = std::make_unique<TForm1>();
    new TLateLoadsOnceDrawn(forms.Form1.get(), *forms.LateLoads);
    // Owned by the application like the main window, not by it: each
    // window is freed exactly once, whichever goes first.
    forms.Form3 = std::make_unique<TForm3>();
    forms.Form1->Form3 = forms.Form3.get();
    forms.Form1->Form2 = forms.Form2.Getter();
    TForm1* form1 = forms.Form1.get();
    forms.Form3->OnWriteCheat = [form1](const QString& path) { form1->CheatWritten(path); };
    forms.Form3->OnCheatAdded
        = [form1](const TPlatform& platform, const QString& name) { form1->CheatAdded(platform, name); };
    return forms;
}
