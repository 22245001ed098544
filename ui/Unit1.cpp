#include "Unit1.h"

#include "ui_Unit1.h"

#include "Ansi.h"
#include "Appearance.h"
#include "Cheats.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "HTTPGet.h"
#include "Library.h"
#include "ListBox.h"
#include "TextDevice.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    UseDesignLook(this);
    ShowArtwork(ui->Image1);
    // Nothing is laid out anew, so a smaller window would only hide controls.
    setMinimumSize(size());
    FSelector = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3,
                 ui->RadioButton4, ui->RadioButton5, ui->RadioButton6};
    MakeChosenTheTabStop(FSelector);
    // The small caption bar of a tool window; Qt lets tool windows close
    // without ending the program, but this one is the program.
    setWindowFlag(Qt::Tool);
    setAttribute(Qt::WA_QuitOnClose, true);

    // Only a machine type that becomes selected reloads the list.
    void (TForm1::*const radioClicks[])() = {
        &TForm1::RadioButton1Click, &TForm1::RadioButton2Click, &TForm1::RadioButton3Click,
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
                if (!FLoadingList && current.isValid())
                    ListBox1Click();
            }));
    // Enter on an entry or a double-click: pick it, then get its cheat.
    connect(ui->ListBox1, &QListView::doubleClicked, this,
            Guarded([this](const QModelIndex&) { PickAndGetCheat(); }));
    ui->ListBox1->installEventFilter(this);
    connect(ui->Edit1, &QLineEdit::returnPressed, this, Guarded([this] { Button1Click(); }));
    connect(ui->Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop, &QShortcut::activated, this, Guarded([this] { StopDownload(); }));
    connect(ui->AddCheat1, &QAction::triggered, this, Guarded([this] { AddCheat1Click(); }));
    connect(ui->PrinttoFile1, &QAction::triggered, this, Guarded([this] { PrinttoFile1Click(); }));
    connect(ui->PrintCheat1, &QAction::triggered, this, Guarded([this] { PrintCheat1Click(); }));
    connect(ui->Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
    connect(ui->About1, &QAction::triggered, this, Guarded([this] { About1Click(); }));

    PrintDialog1 = new TPrintDialog(this);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Filter = QStringLiteral("Cheat File (*.cht)");
    SaveDialog1->DefaultExt = QStringLiteral("cht");
    SaveDialog1->OverwritePrompt = false;

    HTTPGetFile = new THTTPGet(this);
    HTTPGetFile->AcceptTypes = QStringLiteral("*/*");
    HTTPGetFile->Agent = QStringLiteral("Vantrel HTTPGet");
    HTTPGetFile->BinaryData = false;
    HTTPGetFile->UseCache = false;
    HTTPGetFile->WaitThread = false;
    // Real cheats are a few kilobytes; these only keep a broken or hostile
    // server from filling the disk or holding the one download for ever.
    HTTPGetFile->MaxFileSize = 64 * 1024 * 1024;
    HTTPGetFile->TimeLimit = 5 * 60;
    HTTPGetFile->OnDoneFile = Guarded([this](QObject* sender, const QString& fileName, int fileSize) {
        HTTPGetFileDoneFile(sender, fileName, fileSize);
    });
    HTTPGetFile->OnError = Guarded([this](QObject* sender) { HTTPGetFileError(sender); });

    RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

QLineEdit* TForm1::Edit1() const { return ui->Edit1; }
QPlainTextEdit* TForm1::Memo1() const { return ui->Memo1; }
TListBox* TForm1::ListBox1() const { return ui->ListBox1; }

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->ListBox1->CurrentRow() >= 0) {
            RunGuarded([this] { PickAndGetCheat(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShownOnce)
        return;
    FShownOnce = true;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TForm1::FormCreate()
{
    RemoveStrayFiles();
    PrepareLibrary();
    LoadList(Platforms()[0]);
}

void TForm1::LoadList(const TPlatform& platform)
{
    // Read first: a list that cannot be read leaves the old entries in place.
    TTextLines entries = ReadListLines(platform);
    FLoadingList = true;
    ui->ListBox1->SetLines(std::move(entries));
    FLoadingList = false;
}

void TForm1::RadioButton1Click()
{
    LoadList(Platforms()[0]);
}

void TForm1::RadioButton2Click()
{
    LoadList(Platforms()[1]);
}

void TForm1::RadioButton3Click()
{
    LoadList(Platforms()[2]);
}

void TForm1::RadioButton4Click()
{
    LoadList(Platforms()[3]);
}

void TForm1::RadioButton5Click()
{
    LoadList(Platforms()[4]);
}

void TForm1::RadioButton6Click()
{
    LoadList(Platforms()[5]);
}

void TForm1::ListBox1Click()
{
    const int row = ui->ListBox1->CurrentRow();
    if (row < 0)
        return;
    ui->Memo1->setVisible(true);
    ui->Edit1->setText(ui->ListBox1->Text(row));
}

namespace {

// A text view takes some 60 ms per MiB; a cheat of this many characters or
// fewer (no real one comes near) is shown at once, a bigger one in pieces of
// a fraction of it between events, so the window never stops answering for
// seconds.
constexpr qsizetype kShownAtOnce = 16 * 1024 * 1024;
constexpr qsizetype kShownPiece = 1024 * 1024;

} // namespace

void TForm1::ShowCheat(const QString& viewText)
{
    FPendingText.clear();
    if (viewText.size() <= kShownAtOnce) {
        ui->Memo1->setPlainText(viewText);
        return;
    }
    FPendingText = viewText;
    FPendingAt = NextPiece(0);
    ui->Memo1->setPlainText(FPendingText.first(FPendingAt));
    ui->Memo1->setUndoRedoEnabled(false); // the pieces are not the user's edits
    QTimer::singleShot(0, this, [this] { ShowNextPiece(); });
}

qsizetype TForm1::NextPiece(qsizetype from) const
{
    // Ends after a line break where there is one, so each piece adds whole lines.
    const qsizetype end = qMin(from + kShownPiece, FPendingText.size());
    if (end == FPendingText.size())
        return end;
    const qsizetype lineEnd = FPendingText.lastIndexOf(QLatin1Char('\n'), end - 1);
    return lineEnd >= from ? lineEnd + 1 : end;
}

void TForm1::ShowNextPiece()
{
    if (FPendingText.isEmpty())
        return; // another cheat came, or the rest was needed at once
    ShowPendingUpTo(NextPiece(FPendingAt));
    if (!FPendingText.isEmpty())
        QTimer::singleShot(0, this, [this] { ShowNextPiece(); });
}

void TForm1::FinishShowing()
{
    if (!FPendingText.isEmpty())
        ShowPendingUpTo(FPendingText.size());
}

void TForm1::ShowPendingUpTo(qsizetype end)
{
    QTextCursor cursor(ui->Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringView(FPendingText).mid(FPendingAt, end - FPendingAt).toString());
    FPendingAt = end;
    if (FPendingAt < FPendingText.size())
        return;
    FPendingText.clear();
    ui->Memo1->setUndoRedoEnabled(true);
}

void TForm1::PickAndGetCheat()
{
    ListBox1Click();
    Button1Click();
}

void TForm1::Button1Click()
{
    const TPlatform& platform = SelectedPlatform(FSelector);
    const QString name = ui->Edit1->text();
    if (const std::optional<QString> cheat = ReadLocalCheatForView(platform, name)) {
        ShowCheat(*cheat);
        return;
    }
    // A start while a download runs is dropped by the fetcher.
    const bool idle = !HTTPGetFile->Busy();
    HTTPGetFile->URL = DownloadAddress(platform, name);
    HTTPGetFile->FileName = NativePath(LocalCheatPath(platform, name));
    HTTPGetFile->StartFetch();
    if (idle && HTTPGetFile->Busy()) {
        FDownloadAddress = HTTPGetFile->URL;
        FDownloadFile = HTTPGetFile->FileName;
        FStopAsked = false;
        setCursor(Qt::BusyCursor);
    }
}

void TForm1::StopDownload()
{
    if (!HTTPGetFile->Busy())
        return;
    FStopAsked = true;
    HTTPGetFile->AbortFetch();
}

void TForm1::CheatWritten(const QString& nativePath)
{
    // The user's own cheat wins over a download of the same file that is
    // still running: once the stop is in, the download can no longer put
    // its file in place.
    if (nativePath.compare(FDownloadFile, Qt::CaseInsensitive) == 0)
        StopDownload();
}

void TForm1::HTTPGetFileDoneFile(QObject*, const QString& FileName, int)
{
    unsetCursor();
    ShowCheat(ReadViewText(FileName));
}

void TForm1::HTTPGetFileError(QObject*)
{
    unsetCursor();
    if (FStopAsked)
        return;
    throw Exception(QStringLiteral("Cannot download %1 (%2)")
                        .arg(FDownloadAddress, HTTPGetFile->ErrorMessage()));
}

void TForm1::AddCheat1Click()
{
    if (Form3)
        Form3->exec();
}

void TForm1::PrinttoFile1Click()
{
    if (!SaveDialog1->Execute())
        return;
    FinishShowing();
    WriteTextFile(SaveDialog1->FileName, ViewTextToCrLf(ui->Memo1->toPlainText()));
}

void TForm1::PrintCheat1Click()
{
    if (!PrintDialog1->Execute())
        return;
    FinishShowing();
    PrintLines(PrintDialog1->Printer(), DisplayedLines(*ui->Memo1), ui->Memo1->font(),
               ui->Memo1->palette().color(QPalette::Text));
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::About1Click()
{
    if (Form2)
        Form2->exec();
}
