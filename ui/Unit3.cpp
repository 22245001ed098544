#include "Unit3.h"

#include "ui_Unit3.h"

#include "ErrorBox.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TForm3>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    connect(ui->Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(ui->Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
}

TForm3::~TForm3() = default;

QLineEdit* TForm3::Edit1() const { return ui->Edit1; }
QPlainTextEdit* TForm3::memo1() const { return ui->memo1; }

QRadioButton* TForm3::RadioButton(int index) const
{
    QRadioButton* radios[] = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3,
                              ui->RadioButton4, ui->RadioButton5, ui->RadioButton6};
    return radios[index];
}

void TForm3::Button1Click()
{
}

void TForm3::Button2Click()
{
    close();
}
