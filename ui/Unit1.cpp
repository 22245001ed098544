// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include "ui_Unit1.h"

#include "library/Cheats.h"
#include "library/Library.h"
#include "net/HTTPGet.h"
#include "runtime/AtomicFile.h"
#include "runtime/ErrorBox.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"
#include "ui/Appearance.h"
#include "ui/CheatCopy.h"
#include "ui/CheatDownload.h"
#include "ui/CheatView.h"
#include "ui/CollectionDownload.h"
#include "ui/CollectionImport.h"
#include "ui/Dialogs.h"
#include "ui/FindBar.h"
#include "ui/GameFinder.h"
#include "ui/ListBox.h"
#include "ui/ListUpdate.h"
#include "ui/PrintCheat.h"
#include "ui/ServerChoice.h"
#include "ui/ServerTreeExport.h"
#include "ui/Settings.h"
#include "ui/ShownList.h"
#include "ui/StatusLine.h"
#include "ui/StrayCleanup.h"
#include "ui/TextScale.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/WholeNames.h"
#include "ui/WindowKeys.h"
#include "ui/WindowPlace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    UseDesignLook(this);
    ShowArtwork(ui->Image1);
    FEdges.Remember(ui->Label1, ui->Splitter1);
    // The list keeps the width of the design, or the one the user dragged it
    // to, at any window and text size: a larger window is room for more of
    // the cheat and more rows of names, and names too wide for the list show
    // whole in their tooltips.
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({ui->ListPane->width(), ui->ViewPane->width()});
    new TWholeNames(ui->ListBox1);
    // Laid out while hidden too, so that showing it lays out its text once,
    // at its own width (see ShowFound).
    QSizePolicy viewPolicy = ui->Memo1->sizePolicy();
    viewPolicy.setRetainSizeWhenHidden(true);
    ui->Memo1->setSizePolicy(viewPolicy);

    // Below the design area, so the window grows by the line's height.
    FStatusLine = new TStatusLine(this);
    const int statusHeight = statusBar()->sizeHint().height();
    resize(width(), height() + statusHeight);
    FEdges.SetDesignSize(size());
    // A smaller window would only hide controls.
    setMinimumSize(size());
    FSelector
        = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4, ui->RadioButton5, ui->RadioButton6};
    MakeChosenTheTabStop(FSelector);
    // The small caption bar of a tool window; Qt lets tool windows close
    // without ending the program, but this one is the program. Wayland has
    // no window types: the compositor, or Qt when it draws none, gives every
    // window the same title bar, so there it stays an ordinary main window.
    if (PlacesItsWindows())
        setWindowFlag(Qt::Tool);
    setAttribute(Qt::WA_QuitOnClose, true);

    // Only a machine type that becomes selected reloads the list.
    void (TForm1::*const radioClicks[])()
        = {&TForm1::RadioButton1Click, &TForm1::RadioButton2Click, &TForm1::RadioButton3Click,
           &TForm1::RadioButton4Click, &TForm1::RadioButton5Click, &TForm1::RadioButton6Click};
    for (int i = 0; i < PlatformCount; ++i) {
        const auto click = radioClicks[i];
        connect(RadioButton(i), &QRadioButton::toggled, this, Guarded([this, click](bool checked) {
                    if (checked)
                        (this->*click)();
                }));
    }
    // A pick by mouse (also of the entry already current) or by keyboard.
    connect(ui->ListBox1, &QListView::clicked, this, Guarded([this](const QModelIndex&) { ListBox1Click(); }));
    connect(ui->ListBox1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Guarded([this](const QModelIndex& current, const QModelIndex&) {
                if (!(FList && FList->Loading()) && !ui->ListBox1->Entering() && current.isValid())
                    ListBox1Click();
            }));
    // Enter on an entry or a double-click: pick it, then get its cheat.
    connect(ui->ListBox1, &QListView::doubleClicked, this, Guarded([this](const QModelIndex&) { PickAndGetCheat(); }));
    connect(ui->Edit1, &QLineEdit::returnPressed, this, Guarded([this] { Edit1Enter(); }));
    connect(ui->Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop, &QShortcut::activated, this, Guarded([this] {
                if (HTTPGetFile->Busy())
                    FDownload->Stop();
                else if (FListUpdate->Running())
                    FListUpdate->Stop();
                else if (ui->Edit1->hasFocus())
                    FFinder->Clear();
            }));
    auto* keys = new TWindowKeys(
        this, ui->Button1, ui->ListBox1, [this] { PickAndGetCheat(); }, ui->Edit1, ui->Memo1, ui->File1);
    keys->StepListFromName([this](int step) { FFinder->Step(step); });
    connect(ui->ClearRecentGames1, &QAction::triggered, this, Guarded([this] { ClearRecentGames1Click(); }));
    connect(ui->AddCheat1, &QAction::triggered, this, Guarded([this] { AddCheat1Click(); }));
    connect(ui->PrinttoFile1, &QAction::triggered, this, Guarded([this] { PrinttoFile1Click(); }));
    connect(ui->PrintCheat1, &QAction::triggered, this, Guarded([this] { PrintCheat1Click(); }));
    connect(ui->Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
    connect(ui->About1, &QAction::triggered, this, Guarded([this] { About1Click(); }));
    connect(ui->ImportCheats1, &QAction::triggered, this, Guarded([this] { ImportCheats1Click(); }));
    connect(ui->DownloadCheatCollection1, &QAction::triggered, this,
            Guarded([this] { DownloadCheatCollection1Click(); }));
    connect(ui->CheatServer1, &QAction::triggered, this, Guarded([this] { CheatServer1Click(); }));
    connect(ui->ExportServerTree1, &QAction::triggered, this, Guarded([this] { ExportServerTree1Click(); }));
    connect(ui->UpdateGameLists1, &QAction::triggered, this, Guarded([this] { UpdateGameLists1Click(); }));
    connect(ui->CopyCheat1, &QAction::triggered, this, Guarded([this] { CopyCheat1Click(); }));
    FTextScale = new TTextScale(ui->ListBox1, ui->Memo1, ui->LargerText1, ui->SmallerText1, this);
    connect(ui->LargerText1, &QAction::triggered, this, [this] { FTextScale->Step(+1); });
    connect(ui->SmallerText1, &QAction::triggered, this, [this] { FTextScale->Step(-1); });
    connect(ui->NormalSize1, &QAction::triggered, this, [this] { FTextScale->Set(100); });
    // Ctrl+= too: on most keyboards "+" is Shift+=.
    ui->LargerText1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});

    PrintDialog1 = new TPrintDialog(this);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Filter = TForm1::tr("Cheat File (*.cht)");
    SaveDialog1->DefaultExt = QStringLiteral("cht");
    SaveDialog1->OverwritePrompt = false;

    FCheatView = new TCheatView(ui->Memo1, this);
    new TFindBar(ui->Memo1, FCheatView, ui->Find1);
    new TCheatCopy(ui->Memo1, FCheatView, ui->CopyThisCheat1, FStatusLine);
    HTTPGetFile = new THTTPGet(this);
    FDownload = new TCheatDownload(HTTPGetFile, FStatusLine, this);
    HTTPGetFile->OnDoneFile = Guarded([this](QObject* sender, const QString& fileName, int fileSize) {
        HTTPGetFileDoneFile(sender, fileName, fileSize);
    });
    HTTPGetFile->OnError = Guarded([this](QObject* sender) { HTTPGetFileError(sender); });

    FStatusLine->Say(TForm1::tr("Type a game's name or pick one, then Get Cheat"));
    FFinder = new TGameFinder(ui->Edit1, ui->ListBox1, FStatusLine, this);
    FList = new TShownList(ui->ListBox1, FFinder, FStatusLine, this);
    const auto reloadList = [this] {
        FList->Load(SelectedPlatform(FSelector));
        FFinder->OtherListsChanged();
    };
    HTTPGetLists = new THTTPGet(this);
    HTTPGetLists->Agent = HTTPGetFile->Agent;
    FListUpdate = new TListUpdate(HTTPGetLists, FStatusLine, reloadList, this);
    FImport = std::make_unique<TCollectionImport>(this, FStatusLine, reloadList);
    FCollectionDownload = new TCollectionDownload(this, FStatusLine, FImport.get(), ui->DownloadCheatCollection1);

    RunGuarded([this] { FormCreate(); });
    FPlaceRestored = RestoreWindowPlace(*this, *ui->Splitter1, *FTextScale);
    // A player starts by typing a game's name. Left to Qt, the focus would
    // go to the first control of the window's chain that takes it, which
    // the splitter's panes made the Get Cheat button.
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

QLineEdit* TForm1::Edit1() const
{
    return ui->Edit1;
}
QPlainTextEdit* TForm1::Memo1() const
{
    return ui->Memo1;
}
TListBox* TForm1::ListBox1() const
{
    return ui->ListBox1;
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShownOnce)
        return;
    FShownOnce = true;
    // Once the window is there to be seen behind the question.
    QTimer::singleShot(0, this,
                       Guarded([this] { FImport->OfferFoundCollection([this] { DownloadCheatCollection1Click(); }); }));
    if (FPlaceRestored || isMaximized())
        return;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FEdges.Follow(size());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    SaveWindowPlace(*this, *ui->Splitter1, *FTextScale);
    QMainWindow::closeEvent(event);
}

void TForm1::FormCreate()
{
    if (const std::optional<QString> refused = RefusedSettingsFile())
        FStatusLine->Say(*refused);
    UseServerSetting();
    RemoveStrayFilesWhenIdle(this);
    PrepareLibrary();
    FList->Load(Platforms()[0]);
}

void TForm1::SwitchList(const TPlatform& platform)
{
    FList->Switch(platform, HTTPGetFile->Busy() || HTTPGetLists->Busy());
}

void TForm1::RadioButton1Click()
{
    SwitchList(Platforms()[0]);
}
void TForm1::RadioButton2Click()
{
    SwitchList(Platforms()[1]);
}
void TForm1::RadioButton3Click()
{
    SwitchList(Platforms()[2]);
}
void TForm1::RadioButton4Click()
{
    SwitchList(Platforms()[3]);
}
void TForm1::RadioButton5Click()
{
    SwitchList(Platforms()[4]);
}
void TForm1::RadioButton6Click()
{
    SwitchList(Platforms()[5]);
}

void TForm1::ListBox1Click()
{
    const int row = ui->ListBox1->CurrentRow();
    if (row < 0)
        return;
    ui->Memo1->setVisible(true);
    ui->Edit1->setText(ui->ListBox1->Text(row));
}

void TForm1::PickAndGetCheat()
{
    ListBox1Click();
    const int row = ui->ListBox1->CurrentRow();
    if (row >= 0 && ui->ListBox1->RowPlatform(row) >= 0)
        GetGame(ui->ListBox1->RowPlatform(row), ui->ListBox1->Text(row));
    else
        Button1Click();
}

void TForm1::Edit1Enter()
{
    if (const auto chosen = FFinder->Chosen())
        GetGame(chosen->first, chosen->second);
    else
        Button1Click();
}

void TForm1::GetGame(int platform, const QString& name)
{
    if (&SelectedPlatform(FSelector) != &Platforms()[size_t(platform)]) {
        RadioButton(platform)->setChecked(true);
        FList->Choose(name);
    }
    GetCheat(Platforms()[size_t(platform)], name, false);
}

void TForm1::Button1Click()
{
    const TPlatform& platform = SelectedPlatform(FSelector);
    if (ui->Edit1->text().isEmpty())
        throw Exception(TForm1::tr("Type a game's name or pick one from the list."));
    // A server may tell letter case apart where the library does not.
    GetCheat(platform, FList->ListedSpelling(platform, ui->Edit1->text()), true);
}

void TForm1::GetCheat(const TPlatform& platform, const QString& name, bool typed)
{
    // Neither Vantrel nor a server can have such a file: the request
    // carries the name's code page bytes, and a character the code page
    // lacks would become "?" and fetch, and keep, another game's cheat.
    // Add Cheat's check, with its message.
    EncodeForFile(LocalCheatPath(platform, name), name);
    const int platformIndex = int(&platform - Platforms().data());
    if (const std::optional<QByteArray> cheat = ReadLocalCheatFile(platform, name)) {
        ShowFound(*cheat, name, TForm1::tr("Shown from the library"));
        FFinder->Got(platformIndex, name);
        return;
    }
    // A typed game that the chosen machine type lacks but one other lists
    // is that one's, not a download for the chosen type.
    if (const auto other = typed ? FFinder->OnlyOtherListing(name) : std::nullopt) {
        GetGame(other->first, other->second);
        return;
    }
    if (FDownload->Start(platform, name)) {
        FDownloadPlatform = platformIndex;
        setCursor(Qt::BusyCursor);
    }
}

void TForm1::CheatWritten(const QString& nativePath)
{
    FDownload->CheatWritten(nativePath);
}

void TForm1::HTTPGetFileDoneFile(QObject*, const QString& FileName, int)
{
    unsetCursor();
    ShowFound(ReadFileBytes(FileName), FDownload->Game(), TForm1::tr("Downloaded and kept"));
    FFinder->Got(FDownloadPlatform, FDownload->Game());
}

void TForm1::ShowFound(const QByteArray& file, const QString& game, const QString& status)
{
    // Visible first: a hidden view that is shown lays out every line of its
    // text to the new width, which for a cheat of 10 MiB costs a third more
    // memory and time than laying out the lines it shows.
    ui->Memo1->setVisible(true);
    FCheatView->Show(file);
    FShownGame = game;
    FStatusLine->Say(status);
}

void TForm1::HTTPGetFileError(QObject*)
{
    unsetCursor();
    // Another Vantrel may have put the cheat in place meanwhile: that one is shown.
    if (const std::optional<QByteArray> cheat = FDownload->CheatAfterFailure())
        ShowFound(*cheat, FDownload->Game(), TForm1::tr("Shown from the library"));
}

void TForm1::CheatAdded(const TPlatform& platform, const QString& gameName)
{
    FStatusLine->Say(TForm1::tr("Added \"%1\" to %2").arg(gameName, platform.Caption));
    FList->Add(platform, gameName);
}

void TForm1::ClearRecentGames1Click()
{
    FFinder->ClearRecent();
}

void TForm1::AddCheat1Click()
{
    if (!Form3)
        return;
    CentreOver(*this, Form3);
    Form3->exec();
}

void TForm1::CheatServer1Click()
{
    ChooseCheatServer(this, FStatusLine);
}

void TForm1::ExportServerTree1Click()
{
    const QString folder = AskServerTreeFolder(this);
    if (folder.isEmpty())
        return;
    FCheatView->Finished();
    ExportServerTreeTo(folder, this, FStatusLine);
}

void TForm1::UpdateGameLists1Click()
{
    FListUpdate->Start();
}

void TForm1::ImportCheats1Click()
{
    FImport->AskAndImport();
}

void TForm1::DownloadCheatCollection1Click()
{
    FCollectionDownload->Start();
}

void TForm1::CopyCheat1Click()
{
    QGuiApplication::clipboard()->setText(FCheatView->Finished().toPlainText());
    FStatusLine->Say(TForm1::tr("Copied the cheat"));
}

void TForm1::PrinttoFile1Click()
{
    PrintShownCheatToFile(*SaveDialog1, *FCheatView, FShownGame, FStatusLine);
}

void TForm1::PrintCheat1Click()
{
    PrintShownCheat(*PrintDialog1, *FCheatView, FShownGame, FStatusLine);
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::About1Click()
{
    TForm2* about = Form2 ? Form2() : nullptr;
    if (!about)
        return;
    CentreOver(*this, about);
    about->exec();
}
