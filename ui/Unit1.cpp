// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "ui_Unit1.h"

#include "Ansi.h"
#include "Appearance.h"
#include "Cheats.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "Exceptions.h"
#include "Import.h"
#include "ServerTree.h"
#include "FileSystem.h"
#include "HTTPGet.h"
#include "Library.h"
#include "ListBox.h"
#include "lists/ListLock.h"
#include "PrintSystem.h"
#include "Settings.h"
#include "TextDevice.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QPrinter>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTimer>
#include <QThreadPool>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <ctime>

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    UseDesignLook(this);
    ShowArtwork(ui->Image1);
    FDesignLabel1 = ui->Label1->geometry();
    FDesignMemo1 = ui->Memo1->geometry();
    FDesignListBox1 = ui->ListBox1->geometry();
    FDesignButton1 = ui->Button1->geometry();
    FDesignListFont = ui->ListBox1->font();
    FDesignMemoFont = ui->Memo1->font();

    // Below the design area, so the window grows by the line's height.
    FStatusLine = new QLabel(this);
    FStatusLine->setObjectName(QStringLiteral("StatusLine"));
    FStatusLine->setFocusPolicy(Qt::NoFocus);
    FStatusLine->setAccessibleDescription(TForm1::tr("F6 goes to the cheat"));
    statusBar()->setAccessibleName(TForm1::tr("Status"));
    statusBar()->addWidget(FStatusLine, 1);
    statusBar()->setSizeGripEnabled(true);
    const int statusHeight = statusBar()->sizeHint().height();
    resize(width(), height() + statusHeight);
    FDesignSize = size();
    // A smaller window would only hide controls.
    setMinimumSize(size());
    FSelector = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3,
                 ui->RadioButton4, ui->RadioButton5, ui->RadioButton6};
    MakeChosenTheTabStop(FSelector);
    // The small caption bar of a tool window; Qt lets tool windows close
    // without ending the program, but this one is the program. Wayland has
    // no window types: the compositor, or Qt when it draws none, gives every
    // window the same title bar, so there it stays an ordinary main window.
    if (PlacesItsWindows())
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
                if (!FLoadingList && !ui->ListBox1->Entering() && current.isValid())
                    ListBox1Click();
            }));
    // Enter on an entry or a double-click: pick it, then get its cheat.
    connect(ui->ListBox1, &QListView::doubleClicked, this,
            Guarded([this](const QModelIndex&) { PickAndGetCheat(); }));
    ui->ListBox1->installEventFilter(this);
    ui->Button1->installEventFilter(this);
    connect(ui->Edit1, &QLineEdit::returnPressed, this, Guarded([this] { Button1Click(); }));
    connect(ui->Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop, &QShortcut::activated, this, Guarded([this] { StopDownload(); }));
    auto* toName = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(toName, &QShortcut::activated, this, [this] {
        ui->Edit1->setFocus(Qt::ShortcutFocusReason);
        ui->Edit1->selectAll();
    });
    auto* toCheat = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(toCheat, &QShortcut::activated, this, [this] { ui->Memo1->setFocus(Qt::ShortcutFocusReason); });
    auto* toMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(toMenu, &QShortcut::activated, this, [this] {
        menuBar()->setFocus(Qt::MenuBarFocusReason);
        menuBar()->setActiveAction(ui->File1->menuAction());
    });
    connect(ui->AddCheat1, &QAction::triggered, this, Guarded([this] { AddCheat1Click(); }));
    connect(ui->PrinttoFile1, &QAction::triggered, this, Guarded([this] { PrinttoFile1Click(); }));
    connect(ui->PrintCheat1, &QAction::triggered, this, Guarded([this] { PrintCheat1Click(); }));
    connect(ui->Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
    connect(ui->About1, &QAction::triggered, this, Guarded([this] { About1Click(); }));
    connect(ui->ImportCheats1, &QAction::triggered, this, Guarded([this] { ImportCheats1Click(); }));
    connect(ui->CheatServer1, &QAction::triggered, this, Guarded([this] { CheatServer1Click(); }));
    connect(ui->ExportServerTree1, &QAction::triggered, this, Guarded([this] { ExportServerTree1Click(); }));
    connect(ui->UpdateGameLists1, &QAction::triggered, this, Guarded([this] { UpdateGameLists1Click(); }));
    connect(ui->CopyCheat1, &QAction::triggered, this, Guarded([this] { CopyCheat1Click(); }));
    connect(ui->LargerText1, &QAction::triggered, this, [this] { StepTextScale(+1); });
    connect(ui->SmallerText1, &QAction::triggered, this, [this] { StepTextScale(-1); });
    connect(ui->NormalSize1, &QAction::triggered, this, [this] { SetTextScale(100); });
    // Ctrl+= too: on most keyboards "+" is Shift+=.
    ui->LargerText1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    SetTextScale(100);

    PrintDialog1 = new TPrintDialog(this);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Filter = TForm1::tr("Cheat File (*.cht)");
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
    // An empty answer is no cheat, and kept it would stay in place of one.
    HTTPGetFile->AcceptEmpty = false;
    // A cheat another Vantrel added meanwhile is the user's: it stays.
    HTTPGetFile->KeepExisting = true;
    HTTPGetFile->OnDoneFile = Guarded([this](QObject* sender, const QString& fileName, int fileSize) {
        HTTPGetFileDoneFile(sender, fileName, fileSize);
    });
    HTTPGetFile->OnError = Guarded([this](QObject* sender) { HTTPGetFileError(sender); });

    SetStatus(TForm1::tr("Type a game's name or pick one, then Get Cheat"));
    HTTPGetLists = new THTTPGet(this);
    HTTPGetLists->AcceptTypes = QStringLiteral("*/*");
    HTTPGetLists->Agent = HTTPGetFile->Agent;
    HTTPGetLists->UseCache = false;
    HTTPGetLists->WaitThread = false;
    HTTPGetLists->MaxFileSize = 16 * 1024 * 1024; // some hundred thousand games
    HTTPGetLists->TimeLimit = 5 * 60;
    HTTPGetLists->AcceptEmpty = false;
    HTTPGetLists->OnDoneFile = Guarded([this](QObject*, const QString&, int) { ListFetched(true); });
    HTTPGetLists->OnError = Guarded([this](QObject*) { ListFetched(false); });

    RunGuarded([this] { FormCreate(); });
    RestoreWindow();
}

TForm1::~TForm1() = default;

QLineEdit* TForm1::Edit1() const { return ui->Edit1; }
QPlainTextEdit* TForm1::Memo1() const { return ui->Memo1; }
TListBox* TForm1::ListBox1() const { return ui->ListBox1; }

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A push button answers Space only; Enter is what people press.
    if (watched == ui->Button1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui->Button1->click();
            return true;
        }
    }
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
    // Once the window is there to be seen behind the question.
    QTimer::singleShot(0, this, Guarded([this] { OfferFoundCollection(); }));
    if (FPlaceRestored)
        return;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayOut();
}

void TForm1::LayOut()
{
    if (!FDesignSize.isValid())
        return;
    const int dw = qMax(0, width() - FDesignSize.width());
    const int dh = qMax(0, height() - FDesignSize.height());
    ui->Label1->setGeometry(FDesignLabel1.translated(dw, 0));
    ui->Memo1->setGeometry(FDesignMemo1.adjusted(0, 0, dw, dh));
    ui->ListBox1->setGeometry(FDesignListBox1.adjusted(0, 0, 0, dh));
    ui->Button1->setGeometry(FDesignButton1.translated(0, dh));
}

namespace {

const QString kWindowSize = QStringLiteral("Window/Size");
const QString kWindowPlace = QStringLiteral("Window/Position");
const QString kTextScale = QStringLiteral("View/TextScale");

} // namespace

void TForm1::RestoreWindow()
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    const int scale = settings->value(kTextScale, 100).toInt();
    SetTextScale(scale);
    const QSize saved = settings->value(kWindowSize).toSize();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (saved.isValid() && primary) {
        const QSize room = primary->availableSize();
        resize(saved.expandedTo(minimumSize()).boundedTo(room.expandedTo(minimumSize())));
    }
    if (!PlacesItsWindows() || !settings->contains(kWindowPlace))
        return;
    const QPoint place = settings->value(kWindowPlace).toPoint();
    // Only a place on a screen that is still there: the title bar must be
    // within reach, or the user could not move the window back.
    const QRect title(place, QSize(width(), 24));
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect area = s->availableGeometry();
        if (area.intersected(title).width() >= qMin(100, width())) {
            move(place.x(), qBound(area.top(), place.y(), area.bottom() - 24));
            FPlaceRestored = true;
            return;
        }
    }
}

void TForm1::SaveWindow() const
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    settings->setValue(kWindowSize, normal.size());
    if (PlacesItsWindows())
        settings->setValue(kWindowPlace, isMaximized() ? normal.topLeft() : pos());
    settings->setValue(kTextScale, FTextScale);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    SaveWindow();
    QMainWindow::closeEvent(event);
}

void TForm1::CentreOverThis(QWidget* dialog) const
{
    // Kept above this window and, where the compositor places windows
    // (Wayland), put over it by the compositor itself.
    dialog->winId();
    if (QWindow* window = dialog->windowHandle())
        window->setTransientParent(windowHandle());
    if (!PlacesItsWindows())
        return;
    dialog->ensurePolished();
    const QSize size = dialog->size();
    QPoint place = frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        place.setX(qBound(area.left(), place.x(), qMax(area.left(), area.right() - size.width())));
        place.setY(qBound(area.top(), place.y(), qMax(area.top(), area.bottom() - size.height())));
    }
    dialog->move(place);
}

namespace {

constexpr int kTextScales[] = {75, 100, 125, 150, 175, 200, 250, 300};

QFont Scaled(const QFont& design, int percent)
{
    QFont font = design;
    if (design.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(design.pixelSize() * percent / 100.0)));
    else
        font.setPointSizeF(design.pointSizeF() * percent / 100.0);
    return font;
}

} // namespace

void TForm1::SetTextScale(int percent)
{
    if (std::find(std::begin(kTextScales), std::end(kTextScales), percent) == std::end(kTextScales))
        percent = 100; // a hand-edited setting
    FTextScale = percent;
    ui->ListBox1->setFont(Scaled(FDesignListFont, percent));
    ui->Memo1->setFont(Scaled(FDesignMemoFont, percent));
    // The tab stops of print: eight average character widths.
    ui->Memo1->setTabStopDistance(8 * QFontMetricsF(ui->Memo1->font()).averageCharWidth());
    ui->LargerText1->setEnabled(percent < kTextScales[std::size(kTextScales) - 1]);
    ui->SmallerText1->setEnabled(percent > kTextScales[0]);
}

void TForm1::StepTextScale(int direction)
{
    const auto* at = std::find(std::begin(kTextScales), std::end(kTextScales), FTextScale);
    const auto index = std::clamp<qsizetype>((at - std::begin(kTextScales)) + direction, 0,
                                             std::size(kTextScales) - 1);
    SetTextScale(kTextScales[index]);
}

void TForm1::SetStatus(const QString& message)
{
    FStatusLine->setText(message);
    // What a screen reader reads out: the name changes, and the change is
    // worth interrupting for.
    FStatusLine->setAccessibleName(message);
    QAccessibleEvent renamed(FStatusLine, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent alert(FStatusLine, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

namespace {

constexpr int kStrayCleanupDelayMs = 1000;

} // namespace

void TForm1::FormCreate()
{
    UseServerSetting();
    // Finding strays means reading every name of a library that may hold
    // hundreds of thousands of cheats: done once the window is up, beside
    // it and only when the processors have nothing else to do. Only what is
    // older than this start goes, with a second to spare for the file
    // system's coarse clock, so that nothing the window starts writing
    // meanwhile is ever taken; a writer also holds its file locked.
    const qint64 changedBefore = QDateTime::currentSecsSinceEpoch() - 1;
    QTimer::singleShot(kStrayCleanupDelayMs, this, [changedBefore] {
        QThreadPool::globalInstance()->start([changedBefore] {
            sched_param idle{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
            RemoveStrayFiles(changedBefore);
            sched_param usual{};
            pthread_setschedparam(pthread_self(), SCHED_OTHER, &usual); // the pool's thread is used again
        });
    });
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
    FListPlatform = &platform;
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

QString TForm1::ListedSpelling(const TPlatform& platform, const QString& name) const
{
    if (FListPlatform != &platform)
        return name;
    const int row = ui->ListBox1->FindRowIgnoringCase(name);
    return row >= 0 ? ui->ListBox1->Text(row) : name;
}

namespace {

QString DownloadingMessage(const QString& game, const TPlatform& platform)
{
    return TForm1::tr("Downloading \"%1\" for %2... (Esc stops)").arg(game, platform.Caption);
}

QString StillDownloadingMessage(const QString& game, const TPlatform& platform)
{
    return TForm1::tr("Still downloading \"%1\" for %2... (Esc stops)").arg(game, platform.Caption);
}

} // namespace

void TForm1::Button1Click()
{
    const TPlatform& platform = SelectedPlatform(FSelector);
    if (ui->Edit1->text().isEmpty())
        throw Exception(TForm1::tr("Type a game's name or pick one from the list."));
    // A server may tell letter case apart where the library does not.
    const QString name = ListedSpelling(platform, ui->Edit1->text());
    // Neither Vantrel nor a server can have such a file: the request
    // carries the name's code page bytes, and a character the code page
    // lacks would become "?" and fetch, and keep, another game's cheat.
    // Add Cheat's check, with its message.
    EncodeForFile(LocalCheatPath(platform, name), name);
    if (const std::optional<QString> cheat = ReadLocalCheatForView(platform, name)) {
        ShowFound(*cheat, name, TForm1::tr("Shown from the library"));
        return;
    }
    if (HTTPGetFile->Busy()) {
        // One download at a time; say which one is keeping this one waiting.
        SetStatus(StillDownloadingMessage(FDownloadGame, *FDownloadPlatform));
        return;
    }
    HTTPGetFile->URL = DownloadAddress(platform, name);
    HTTPGetFile->FileName = NativePath(LocalCheatPath(platform, name));
    HTTPGetFile->LockFile = ListLockPath(platform.ListFile);
    HTTPGetFile->StartFetch();
    if (HTTPGetFile->Busy()) {
        FDownloadAddress = HTTPGetFile->URL;
        FDownloadFile = HTTPGetFile->FileName;
        FDownloadGame = name;
        FDownloadPlatform = &platform;
        FStopAsked = false;
        setCursor(Qt::BusyCursor);
        SetStatus(DownloadingMessage(name, platform));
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
    ShowFound(ReadViewText(FileName), FDownloadGame, TForm1::tr("Downloaded and kept"));
}

void TForm1::ShowFound(const QString& viewText, const QString& game, const QString& status)
{
    // Visible first: a hidden view that is shown lays out every line of its
    // text to the new width, which for a cheat of 10 MiB costs a third more
    // memory and time than laying out the lines it shows.
    ui->Memo1->setVisible(true);
    ShowCheat(viewText);
    FShownGame = game;
    SetStatus(status);
}

void TForm1::HTTPGetFileError(QObject*)
{
    unsetCursor();
    if (FStopAsked) {
        SetStatus(TForm1::tr("Stopped"));
        return;
    }
    // Another Vantrel put the cheat in place meanwhile: that one is shown.
    if (const std::optional<QString> cheat = ReadLocalCheatForView(*FDownloadPlatform, FDownloadGame)) {
        ShowFound(*cheat, FDownloadGame, TForm1::tr("Shown from the library"));
        return;
    }
    SetStatus(TForm1::tr("Download failed"));
    const QString technical = TForm1::tr("Cannot download %1 (%2)").arg(FDownloadAddress, HTTPGetFile->ErrorMessage());
    const int status = HTTPGetFile->StatusCode();
    if (status == 404 || status == 410)
        throw Exception(TForm1::tr("The cheat server has no cheat for \"%1\" (%2).\n\n%3")
                            .arg(FDownloadGame, FDownloadPlatform->Caption, technical));
    if (HTTPGetFile->Unreached())
        throw Exception(TForm1::tr("Cannot reach the cheat server %1: %2.")
                            .arg(QUrl(FDownloadAddress).host(), HTTPGetFile->ErrorMessage()));
    throw Exception(technical);
}

void TForm1::CheatAdded(const TPlatform& platform, const QString& gameName)
{
    SetStatus(TForm1::tr("Added \"%1\" to %2").arg(gameName, platform.Caption));
    if (FListPlatform != &platform)
        return;
    // The list file gained this line at its end; so does the shown list,
    // without reading and sorting a long list again.
    FLoadingList = true;
    ui->ListBox1->AddLine(gameName);
    FLoadingList = false;
}

void TForm1::AddCheat1Click()
{
    if (!Form3)
        return;
    CentreOverThis(Form3);
    Form3->exec();
}

void TForm1::CheatServer1Click()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CheatServerDialog"));
    dialog.setWindowTitle(TForm1::tr("Cheat Server"));
    dialog.setLabelText(TForm1::tr("Vantrel downloads the cheats your library lacks from this server\n"
                                       "(http://host[:port][/folder] or https://...; empty for the built-in one):"));
    dialog.setTextValue(ServerAddress());
    dialog.resize(qMax(dialog.width(), 420), dialog.height());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString typed = dialog.textValue().trimmed();
    QString problem;
    const std::optional<QString> address = typed.isEmpty() ? DefaultServerAddress() : CanonicalServerAddress(typed, &problem);
    if (!address)
        throw Exception(problem + TForm1::tr(" Nothing was changed."));
    SaveServerSetting(*address);
    SetStatus(TForm1::tr("Cheats now come from %1").arg(*address));
}

void TForm1::ExportServerTree1Click()
{
    QFileDialog dialog(this, TForm1::tr("Export Server Tree"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    FinishShowing();
    const TExportSummary summary = ExportServerTree(dialog.selectedFiles().constFirst());
    SetStatus(TForm1::tr("Exported the library to %1").arg(dialog.selectedFiles().constFirst()));
    QMessageBox done(QMessageBox::Information, TForm1::tr("Export Server Tree"), summary.Text(), QMessageBox::Ok, this);
    done.setObjectName(QStringLiteral("ExportSummaryBox"));
    done.exec();
}

void TForm1::UpdateGameLists1Click()
{
    if (FListsFolder) {
        SetStatus(TForm1::tr("Still updating the game lists..."));
        return;
    }
    FListsFolder = std::make_unique<QTemporaryDir>();
    FListIndex = 0;
    FListOutcomes.clear();
    FListsGained = 0;
    FetchNextList();
}

void TForm1::FetchNextList()
{
    if (FListIndex >= PlatformCount) {
        FinishListUpdate();
        return;
    }
    const TPlatform& platform = Platforms()[FListIndex];
    SetStatus(TForm1::tr("Updating the game lists from %1... (%2)").arg(ServerAddress(), platform.Caption));
    HTTPGetLists->URL = ServerAddress() + QLatin1Char('/') + platform.ListFile;
    HTTPGetLists->FileName = FListsFolder->filePath(platform.ListFile);
    HTTPGetLists->StartFetch();
}

void TForm1::ListFetched(bool ok)
{
    const TPlatform& platform = Platforms()[FListIndex];
    if (!ok) {
        const int status = HTTPGetLists->StatusCode();
        FListOutcomes.append(status == 404 || status == 410
                                 ? TForm1::tr("%1: the server has no list").arg(platform.Caption)
                                 : TForm1::tr("%1: not changed (cannot download %2: %3)")
                                       .arg(platform.Caption, HTTPGetLists->URL, HTTPGetLists->ErrorMessage()));
    } else {
        QFile file(HTTPGetLists->FileName);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        try {
            const int added = MergeServerList(platform, bytes);
            FListsGained += added;
            FListOutcomes.append(added == 1 ? TForm1::tr("%1: 1 new game").arg(platform.Caption)
                                            : TForm1::tr("%1: %2 new games").arg(platform.Caption).arg(added));
        } catch (const Exception& e) {
            FListOutcomes.append(TForm1::tr("%1: not changed (%2)").arg(platform.Caption, e.Message()));
        }
    }
    ++FListIndex;
    // The fetcher takes the next start only once this event is over.
    QTimer::singleShot(0, this, Guarded([this] { FetchNextList(); }));
}

void TForm1::FinishListUpdate()
{
    FListsFolder.reset();
    LoadList(SelectedPlatform(FSelector));
    SetStatus(FListsGained == 1 ? TForm1::tr("Updated the game lists: 1 new game")
                                : TForm1::tr("Updated the game lists: %1 new games").arg(FListsGained));
    QMessageBox done(QMessageBox::Information, TForm1::tr("Update Game Lists"), FListOutcomes.join(QLatin1Char('\n')),
                     QMessageBox::Ok, this);
    done.setObjectName(QStringLiteral("ListUpdateBox"));
    done.exec();
}

void TForm1::ImportCheats1Click()
{
    QMessageBox which(QMessageBox::Question, TForm1::tr("Import Cheats"),
                      TForm1::tr("Import the cheats of a folder (RetroArch's \"cheats\" folder, say) or of a zip archive?"),
                      QMessageBox::Cancel, this);
    which.setObjectName(QStringLiteral("ImportSourceBox"));
    QPushButton* folder = which.addButton(TForm1::tr("&Folder..."), QMessageBox::AcceptRole);
    QPushButton* zip = which.addButton(TForm1::tr("&Zip Archive..."), QMessageBox::AcceptRole);
    which.setDefaultButton(folder);
    which.exec();
    if (which.clickedButton() != folder && which.clickedButton() != zip)
        return;
    QFileDialog dialog(this, TForm1::tr("Import Cheats"));
    if (which.clickedButton() == folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({TForm1::tr("Zip archives (*.zip)"), TForm1::tr("All files (*)")});
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ImportFrom(dialog.selectedFiles().constFirst());
}

void TForm1::ImportFrom(const QString& source)
{
    QProgressDialog progress(TForm1::tr("Importing cheats..."), TForm1::tr("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(TForm1::tr("Import Cheats"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    SetStatus(TForm1::tr("Importing cheats from %1...").arg(source));
    QElapsedTimer shown;
    shown.start();
    TImportSummary summary;
    try {
        summary = ImportCheats(source, [&](int done, int total) {
            // Showing costs more than importing a file; a few times a second is plenty.
            if (done == total || shown.elapsed() >= 50) {
                shown.restart();
                progress.setMaximum(total);
                progress.setLabelText(TForm1::tr("Importing cheats... %1 of %2 files")
                                          .arg(QLocale::c().toString(done), QLocale::c().toString(total)));
                progress.setValue(done); // lets the window answer, Cancel included
            }
            return !progress.wasCanceled();
        });
    } catch (...) {
        progress.close();
        SetStatus(TForm1::tr("Import failed"));
        LoadList(SelectedPlatform(FSelector));
        throw;
    }
    progress.close();
    LoadList(SelectedPlatform(FSelector));
    SetStatus(tr("Imported %1").arg(summary.ImportedText()));
    QMessageBox done(QMessageBox::Information, TForm1::tr("Import Cheats"), summary.Text(), QMessageBox::Ok, this);
    done.setObjectName(QStringLiteral("ImportSummaryBox"));
    done.exec();
}

namespace {

const QString kCollectionOffered = QStringLiteral("Import/RetroArchOffered");

// RetroArch's cheat folder, as installed from Debian or as a Flatpak.
QString FoundCollection()
{
    QStringList candidates;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    candidates << config + QStringLiteral("/retroarch/cheats")
               << QDir::homePath() + QStringLiteral("/.var/app/org.libretro.RetroArch/config/retroarch/cheats");
    for (const QString& folder : std::as_const(candidates)) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

bool LibraryHoldsACheat()
{
    for (const TPlatform& platform : Platforms()) {
        QDirIterator it(NativePath(QString(platform.LibraryFolder).replace(QLatin1Char('\\'), QLatin1Char('/'))),
                        QDir::Files | QDir::NoDotAndDotDot);
        if (it.hasNext())
            return true;
    }
    return false;
}

} // namespace

void TForm1::OfferFoundCollection()
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    if (settings->value(kCollectionOffered, false).toBool() || LibraryHoldsACheat())
        return;
    const QString folder = FoundCollection();
    if (folder.isEmpty())
        return;
    int files = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++files;
    QMessageBox offer(QMessageBox::Question, TForm1::tr("Import Cheats"),
                      files == 1 ? tr("RetroArch's cheat collection is in %1 (1 file). Import its cheats into your library?")
                                       .arg(folder)
                                 : tr("RetroArch's cheat collection is in %1 (%2 files). Import its cheats into your library?")
                                       .arg(folder, QLocale::c().toString(files)),
                      QMessageBox::NoButton, this);
    offer.setObjectName(QStringLiteral("ImportOfferBox"));
    QPushButton* import = offer.addButton(TForm1::tr("&Import"), QMessageBox::AcceptRole);
    offer.addButton(TForm1::tr("&Not Now"), QMessageBox::RejectRole);
    offer.setDefaultButton(import);
    offer.exec();
    // Asked once, whatever the answer.
    settings->setValue(kCollectionOffered, true);
    settings->sync();
    if (offer.clickedButton() == import)
        ImportFrom(folder);
}

void TForm1::CopyCheat1Click()
{
    FinishShowing();
    QGuiApplication::clipboard()->setText(ui->Memo1->toPlainText());
    SetStatus(TForm1::tr("Copied the cheat"));
}

void TForm1::PrinttoFile1Click()
{
    if (!SaveDialog1->Execute())
        return;
    FinishShowing();
    WriteTextFile(SaveDialog1->FileName, ViewTextToCrLf(ui->Memo1->toPlainText()));
    SetStatus(TForm1::tr("Saved to %1").arg(SaveDialog1->FileName));
}

void TForm1::PrintCheat1Click()
{
    if (!PrintDialog1->Execute())
        return;
    FinishShowing();
    QPrinter& printer = PrintDialog1->Printer();
    // Print queues and PDF printers show the job under this name.
    const QString title = FShownGame.isEmpty() ? TForm1::tr("Vantrel cheat") : FShownGame;
    printer.setDocName(title);
    const bool queue = printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
    if (queue) {
        if (const std::optional<QString> refusal = QueueRefusal(printer.printerName()))
            throw Exception(TForm1::tr("The printer %1 cannot take the job (%2)").arg(printer.printerName(), *refusal));
    }
    const std::time_t since = std::time(nullptr);
    PrintLines(printer, DisplayedLines(*ui->Memo1), ui->Memo1->font(), ui->Memo1->palette().color(QPalette::Text));
    if (queue && !JobTaken(printer.printerName(), title, since)) {
        const std::optional<QString> refusal = QueueRefusal(printer.printerName());
        throw Exception(TForm1::tr("The printer %1 did not take the job (%2)")
                            .arg(printer.printerName(), refusal.value_or(TForm1::tr("it was lost on the way"))));
    }
    SetStatus(TForm1::tr("Printed \"%1\" on %2")
                  .arg(title, queue ? printer.printerName() : printer.outputFileName()));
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
    CentreOverThis(about);
    about->exec();
}
