// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/PlatformSelector.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TForm3;
}

class QLineEdit;
class QPlainTextEdit;

// The Add Cheats dialog: writes a cheat of the user's own into the library
// and lists the game for its machine type.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    QLineEdit* Edit1() const;
    QPlainTextEdit* memo1() const;
    QRadioButton* RadioButton(int index) const { return FSelector[index]; } // 0 = "PC"

    // Told the path on disk of each cheat file just before it is written.
    std::function<void(const QString&)> OnWriteCheat;
    // Told each game whose cheat was added, once it is listed.
    std::function<void(const TPlatform&, const QString&)> OnCheatAdded;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
    void Button2Click();

    std::unique_ptr<Ui::TForm3> ui;
    TPlatformSelector FSelector;
};
