// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit2.h"

#include "ui_Unit2.h"

#include "ui/Appearance.h"

#include <QRegularExpression>

TForm2::TForm2(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TForm2>())
{
    ui->setupUi(this);
    UseDesignLook(this);
    ShowArtwork(ui->Image1);
    // A dialog border: fixed size, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    static const QRegularExpression dotLeader(QStringLiteral("\\.{2,}:"));
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6}) {
        label->adjustSize();
        // A screen reader would read every dot of the leaders out.
        label->setAccessibleName(label->text().replace(dotLeader, QStringLiteral(":")).trimmed());
    }
}

TForm2::~TForm2() = default;
