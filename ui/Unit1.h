#pragma once

#include <QMainWindow>

#include <memory>

namespace Ui {
class TForm1;
}

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class TForm2;
class TForm3;
struct TPlatform;

// The main window: the game lists by machine type, the name field, the text
// view and the commands.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs the menu opens; they are created after this window.
    TForm3* Form3 = nullptr;
    TForm2* Form2 = nullptr;

    QLineEdit* Edit1() const;
    QPlainTextEdit* Memo1() const;
    QListWidget* ListBox1() const;
    QRadioButton* RadioButton(int index) const; // 0 = "PC"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void ListBox1Click();
    void Button1Click();
    void AddCheat1Click();
    void PrinttoFile1Click();
    void PrintCheat1Click();
    void Exit1Click();
    void About1Click();

    const TPlatform& SelectedPlatform() const;
    void LoadList(const TPlatform& platform);

    std::unique_ptr<Ui::TForm1> ui;
    bool FLoadingList = false;
    bool FShownOnce = false;
};
