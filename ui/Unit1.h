#pragma once

#include "PlatformSelector.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class TForm1;
}

class QLineEdit;
class TListBox;
class QPlainTextEdit;
class THTTPGet;
class TPrintDialog;
class TSaveDialog;
class TForm2;
class TForm3;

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
    TListBox* ListBox1() const;
    QRadioButton* RadioButton(int index) const { return FSelector[index]; } // 0 = "PC"

    // Fills the library with cheats it lacks.
    THTTPGet* HTTPGetFile = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    // Called just before a cheat file of the user's own is written.
    void CheatWritten(const QString& nativePath);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    void HTTPGetFileDoneFile(QObject* Sender, const QString& FileName, int FileSize);
    void HTTPGetFileError(QObject* Sender);
    void AddCheat1Click();
    void PrinttoFile1Click();
    void PrintCheat1Click();
    void Exit1Click();
    void About1Click();

    // A stop the program or the user asked for: no box, nothing stored.
    void StopDownload();
    void LoadList(const TPlatform& platform);
    void ShowCheat(const QString& viewText); // breaks are lone LFs
    qsizetype NextPiece(qsizetype from) const;
    void ShowNextPiece();
    // The whole of a cheat still being shown in pieces, at once.
    void FinishShowing();
    void ShowPendingUpTo(qsizetype end);
    // Enter on an entry or a double-click: pick it, then get its cheat.
    void PickAndGetCheat();

    std::unique_ptr<Ui::TForm1> ui;
    TPlatformSelector FSelector;
    QString FDownloadAddress; // of the transfer running now
    QString FDownloadFile;    // its target on disk
    bool FStopAsked = false;  // the program stopped it on purpose
    QString FPendingText;     // a huge cheat being shown piece by piece
    qsizetype FPendingAt = 0; // how much of it is shown
    bool FLoadingList = false;
    bool FShownOnce = false;
};
