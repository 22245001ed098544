#include "Unit3.h"

#include "ui_Unit3.h"

#include "Ansi.h"
#include "Appearance.h"
#include "Cheats.h"
#include "ErrorBox.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TForm3>())
{
    ui->setupUi(this);
    UseDesignLook(this);
    FSelector = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3,
                 ui->RadioButton4, ui->RadioButton5, ui->RadioButton6};
    MakeChosenTheTabStop(FSelector);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    move(192, 112); // its own place, not centred over the main window
    connect(ui->Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(ui->Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
}

TForm3::~TForm3() = default;

QLineEdit* TForm3::Edit1() const { return ui->Edit1; }
QPlainTextEdit* TForm3::memo1() const { return ui->memo1; }

void TForm3::Button1Click()
{
    // On-screen wrapping adds no line breaks; the view's own become CR LF.
    AddCheat(SelectedPlatform(FSelector), ui->Edit1->text(),
             ViewTextToCrLf(ui->memo1->toPlainText()), OnWriteCheat);
    ui->memo1->clear();
    ui->Edit1->clear();
}

void TForm3::Button2Click()
{
    close();
}
