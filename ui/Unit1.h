// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/EdgeLayout.h"
#include "ui/PlatformSelector.h"

#include <QMainWindow>

#include <functional>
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
class TStatusLine;
class TCheatView;
class TCheatDownload;
class TListUpdate;
class TCollectionImport;
class TCollectionDownload;
class TTextScale;
class TGameFinder;
class TShownList;

// The main window: the game lists by machine type, the name field, the text
// view and the commands.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs the menu opens; they are created after this window.
    TForm3* Form3 = nullptr;
    std::function<TForm2*()> Form2; // the About box, made when first asked for

    QLineEdit* Edit1() const;
    QPlainTextEdit* Memo1() const;
    TListBox* ListBox1() const;
    QRadioButton* RadioButton(int index) const { return FSelector[index]; } // 0 = "PC"

    // Fills the library with cheats it lacks.
    THTTPGet* HTTPGetFile = nullptr;
    // Fetches the server's game lists for Update Game Lists.
    THTTPGet* HTTPGetLists = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    // Called just before a cheat file of the user's own is written.
    void CheatWritten(const QString& nativePath);
    // Called once Add Cheat has written a game's cheat and listed it.
    void CheatAdded(const TPlatform& platform, const QString& gameName);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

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
    void Edit1Enter();
    void ClearRecentGames1Click();
    void HTTPGetFileDoneFile(QObject* Sender, const QString& FileName, int FileSize);
    void HTTPGetFileError(QObject* Sender);
    void AddCheat1Click();
    void PrinttoFile1Click();
    void PrintCheat1Click();
    void Exit1Click();
    void About1Click();
    void CopyCheat1Click();
    void ImportCheats1Click();
    void DownloadCheatCollection1Click();
    void CheatServer1Click();
    void ExportServerTree1Click();
    void UpdateGameLists1Click();

    // The machine type the user chose: its list, and the status line says so.
    void SwitchList(const TPlatform& platform);
    // Shows a game's cheat file that Get Cheat found, and says how it came.
    void ShowFound(const QByteArray& file, const QString& game, const QString& status);
    // Enter on an entry or a double-click: pick it, then get its cheat.
    void PickAndGetCheat();
    // Gets a game's cheat for a machine type (its place in Platforms()),
    // which becomes the chosen one.
    void GetGame(int platform, const QString& name);
    // A `typed` name is also looked for in the other machine types' lists.
    void GetCheat(const TPlatform& platform, const QString& name, bool typed);

    std::unique_ptr<Ui::TForm1> ui;
    TPlatformSelector FSelector;
    TStatusLine* FStatusLine = nullptr;
    TTextScale* FTextScale = nullptr;
    TCheatView* FCheatView = nullptr;
    TCheatDownload* FDownload = nullptr;
    TListUpdate* FListUpdate = nullptr;
    std::unique_ptr<TCollectionImport> FImport;
    TCollectionDownload* FCollectionDownload = nullptr;
    TGameFinder* FFinder = nullptr;
    TShownList* FList = nullptr;
    int FDownloadPlatform = -1; // of the cheat being downloaded
    bool FShownOnce = false;
    bool FPlaceRestored = false; // a saved place, so no centring
    QString FShownGame;          // whose cheat the view shows
    TEdgeLayout FEdges;
};
