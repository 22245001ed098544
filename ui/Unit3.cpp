// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit3.h"

#include "ui_Unit3.h"

#include "library/Cheats.h"
#include "runtime/Ansi.h"
#include "runtime/ErrorBox.h"
#include "runtime/Exceptions.h"
#include "ui/Appearance.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TForm3>())
{
    ui->setupUi(this);
    UseDesignLook(this);
    FSelector
        = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4, ui->RadioButton5, ui->RadioButton6};
    MakeChosenTheTabStop(FSelector);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    connect(ui->Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    // Enter in the name field adds once there is a cheat to add; with the
    // text still empty it goes on to the text, where Enter breaks lines.
    connect(ui->Edit1, &QLineEdit::returnPressed, this, Guarded([this] {
                if (ui->memo1->toPlainText().isEmpty())
                    ui->memo1->setFocus(Qt::TabFocusReason);
                else
                    Button1Click();
            }));
    connect(ui->Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
}

TForm3::~TForm3() = default;

QLineEdit* TForm3::Edit1() const
{
    return ui->Edit1;
}
QPlainTextEdit* TForm3::memo1() const
{
    return ui->memo1;
}

void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm3::Button1Click()
{
    const QString name = ui->Edit1->text();
    if (name.isEmpty()) {
        ui->Edit1->setFocus(Qt::OtherFocusReason);
        throw Exception(TForm3::tr("Type the game's name before adding its cheat."));
    }
    const TPlatform& platform = SelectedPlatform(FSelector);
    // On-screen wrapping adds no line breaks; the view's own become CR LF.
    AddCheat(platform, name, ViewTextToCrLf(ui->memo1->toPlainText()), OnWriteCheat);
    ui->memo1->clear();
    ui->Edit1->clear();
    ui->Edit1->setFocus(Qt::OtherFocusReason);
    if (OnCheatAdded)
        OnCheatAdded(platform, name);
}

void TForm3::Button2Click()
{
    close();
}
