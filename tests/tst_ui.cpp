// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpTestServer.h"
#include "ModalAnswerer.h"
#include "Processes.h"
#include "WorkDir.h"
#include "library/Library.h"
#include "net/HTTPGet.h"
#include "runtime/ErrorBox.h"
#include "server/ServerAddress.h"
#include "ui/Forms.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QTextBlock>
#include <QTextLayout>

#include "ui/Appearance.h"
#include "ui/CheatBlock.h"
#include "ui/CheatView.h"
#include "ui/TextFolding.h"
#include "ui/TextSearch.h"

#include "library/UserLibrary.h"
#include "ui/CollectionDownload.h"
#include "ui/CollectionImport.h"
#include "ui/CommandLine.h"
#include "ui/Dialogs.h"
#include "ui/SearchWords.h"
#include "ui/Settings.h"
#include "ui/StatusLine.h"
#include "ui/TextDevice.h"
#include "ui/TextScale.h"
#include "ui/Translations.h"
#include "ui/Unit2.h"

#include <cups/cups.h>
#include <curl/curl.h>
#include <unistd.h>

#include "ui/ListBox.h"
#include <QAccessible>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTcpServer>
#include <QToolTip>

#include <QDirIterator>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <QtTest>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMenu>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "TestMain.h"
#include "ZipWriter.h"

namespace {

QStringList Entries(const TForm1& form)
{
    QStringList entries;
    for (int i = 0; i < form.ListBox1()->Count(); ++i)
        entries.append(form.ListBox1()->Text(i));
    return entries;
}

// The line below the window that says what is happening.
QLabel* StatusLine(const TForm1& form)
{
    return form.findChild<QLabel*>("StatusLine");
}

int TextScale(const TForm1& form)
{
    return form.findChild<TTextScale*>()->Percent();
}

QRect RowRect(const TListBox& list, int row)
{
    return list.visualRect(list.model()->index(row, 0));
}

QString CurrentText(const TListBox& list)
{
    const int row = list.CurrentRow();
    return row < 0 ? QString() : list.Text(row);
}

void Pick(TForm1& form, int row)
{
    TListBox* list = form.ListBox1();
    const QRect rect = RowRect(*list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// A caption as the user reads it: "&File" shows as File, with F underlined.
QString DisplayedCaption(QString caption)
{
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&'))
            caption.remove(i, 1); // "&&" leaves one "&", skipped next
    }
    return caption;
}

// Clicks the button of a box whose caption reads `caption`.
void ClickButton(QWidget* box, const QString& caption)
{
    for (QAbstractButton* button : static_cast<QMessageBox*>(box)->buttons()) {
        if (DisplayedCaption(button->text()) == caption)
            button->click();
    }
}

QByteArray RequestLine(const QByteArray& request)
{
    return request.left(request.indexOf("\r\n"));
}

QByteArray CheatRequest(const QByteArray& serverPath)
{
    return "GET http://" + CheatHost().toLatin1() + serverPath + " HTTP/1.0";
}

// The program in a fresh working directory with the PC and N64 lists, its
// cheat server played by a scripted loopback server.
struct TProgram {
    TWorkDir Dir;
    THttpTestServer Server;
    TErrorBoxCatcher Boxes;
    TForms Forms;

    TProgram()
    {
        Server.UseAsProxy();
        Dir.Write("pclist.txt", "Doom\r\nSpace Race\r\n");
        Dir.Write("N64list.txt", "Wave Race 64\r\n");
        Dir.MakeDir("Cheats/PC");
        Dir.MakeDir("Cheats/N64");
        Forms = CreateForms();
    }
    ~TProgram() { THTTPGet::WaitForWorkers(5000); }
    TForm1& Form() { return *Forms.Form1; }

    void GetCheat(const QString& name)
    {
        Form().Edit1()->setText(name);
        QTest::mouseClick(Form().findChild<QPushButton*>("Button1"), Qt::LeftButton);
    }
    QString Shown() { return Form().Memo1()->toPlainText(); }
    bool WaitIdle()
    {
        return QTest::qWaitFor([&] { return !Form().HTTPGetFile->Busy(); }, 10000);
    }
};

// Where the collection comes from in these tests, reached through the
// scripted server as the proxy.
const QString kCollectionAddress = QStringLiteral("http://collection.test/cheats.zip");

// A collection laid out as RetroArch's: a folder per system, a .cht per
// game, and a system without a list here. Made with libarchive.
QByteArray CollectionZip()
{
    const QList<QPair<QByteArray, QByteArray>> games{
        {"cheats/Sony - PlayStation/Crash Bandicoot (USA).cht",
         "cheats = 1\ncheat0_desc = \"Max Lives\"\ncheat0_code = \"8009C6E4 0063\"\n"},
        {"cheats/Sony - PlayStation/Spyro the Dragon (USA).cht",
         "cheats = 2\ncheat0_desc = \"Max Gems\"\ncheat0_code = \"80075750 FFFF\"\n"
         "cheat1_desc = \"Max Lives\"\ncheat1_code = \"8007582C 0063\"\n"},
        {"cheats/Nintendo - Nintendo 64/Wave Race 64 (USA).cht",
         "cheats = 1\ncheat0_desc = \"All Courses\"\ncheat0_code = \"801C2A54 0001\"\n"},
        {"cheats/Nintendo - Game Boy/Tetris (World).cht",
         "cheats = 1\ncheat0_desc = \"Level 9\"\ncheat0_code = \"01099AD3\"\n"},
        {"cheats/Atari - 2600/Pitfall! (USA).cht", "cheats = 1\ncheat0_desc = \"Lives\"\ncheat0_code = \"1\"\n"},
    };
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("cheats.zip"));
    {
        TZipWriter zip(QFile::decodeName(path));
        for (const auto& [name, text] : games)
            zip.Add(name, text);
    }
    return TWorkDir::ReadPath(QFile::decodeName(path));
}

// The collection as a static web server answers for it, with its validators.
TReply CollectionAnswer(const QByteArray& zip)
{
    return Answer("HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\nETag: \"5f3a-1\"\r\n"
                  "Last-Modified: Tue, 22 Dec 2026 10:00:00 GMT\r\nContent-Length: "
                      + QByteArray::number(zip.size()),
                  zip);
}

// Every file and folder below `root`, hidden ones too, with the files' bytes.
QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(QDir(root).relativeFilePath(path),
                       it.fileInfo().isDir() ? "<folder>" : TWorkDir::ReadPath(path));
    }
    return entries;
}

// File > Download Cheat Collection, to its end: each box other than the
// error box it showed, as "name: text", answered with its default.
QStringList DownloadCollection(TForm1& form, const TErrorBoxCatcher& errors)
{
    QStringList said;
    TModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || box->objectName() == "ErrorBox")
            return;
        said.append(box->objectName() + ": " + box->text());
        box->done(QMessageBox::Ok);
    });
    form.findChild<QAction*>("DownloadCheatCollection1")->trigger();
    if (!QTest::qWaitFor([&] { return !said.isEmpty() || !errors.Messages.isEmpty(); }, 10000))
        said.append("<no end>");
    THTTPGet::WaitForWorkers(5000);
    return said;
}

// The test's library has lists for PC and N64 only.
const QString kCollectionSummary
    = QStringLiteral("ImportSummaryBox: Imported 5 cheats for 4 games (0 new in the lists).\nSkipped:\n"
                     "  1 file of a system without a list here\n"
                     "  1 game not listed, as GBList.txt cannot take it (Cannot open file GBList.txt)\n"
                     "  2 games not listed, as psxlist.txt cannot take them (Cannot open file psxlist.txt)");

// Runs a poppler tool on a PDF and returns what it printed.
QString Poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000))
        return QStringLiteral("<%1 did not finish>").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& pdf)
{
    return Poppler("pdftotext", {"-layout", pdf, "-"});
}

// The text's lines page by page, trailing spaces and empty lines dropped.
QList<QStringList> PdfPages(const QString& pdf)
{
    QList<QStringList> pages;
    QStringList pageTexts = PdfText(pdf).split(QLatin1Char('\f'));
    if (pageTexts.size() > 1 && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    for (const QString& page : pageTexts) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
        pages.append(lines);
    }
    return pages;
}

// Answers the main window's print dialog, choosing a PDF printer that
// writes `pdf`.
struct TPrintToPdf {
    TModalAnswerer Answerer;
    int Shown = 0;
    TPrintToPdf(TForm1& form, const QString& pdf)
        : Answerer([this, &form, pdf](QWidget* modal) {
              auto* dialog = qobject_cast<QPrintDialog*>(modal);
              if (!dialog || dialog->parentWidget() != &form)
                  return;
              ++Shown;
              QPrinter& printer = form.PrintDialog1->Printer();
              QVERIFY(dialog->printer() == &printer);
              printer.setOutputFormat(QPrinter::PdfFormat);
              printer.setOutputFileName(pdf);
              dialog->done(QDialog::Accepted);
          })
    {
    }
};

// Answers the main window's save dialog with `fileName` the way a person
// would, so the dialog's own checks run; `bypass` skips them.
struct TSaveAs {
    TModalAnswerer Answerer;
    int Shown = 0;
    QStringList Filters;
    TSaveAs(TForm1& form, const QString& fileName, bool bypass = false)
        : Answerer([this, &form, fileName, bypass](QWidget* modal) {
              auto* dialog = qobject_cast<QFileDialog*>(modal);
              if (!dialog || dialog->parentWidget() != &form)
                  return;
              ++Shown;
              Filters = dialog->nameFilters();
              // Into the folder first, as a person would go: a dialog given
              // a path outside the folder it shows, in a folder that is not
              // there, reads the path as one inside it.
              QDir folder = QFileInfo(fileName).absoluteDir();
              while (!folder.exists() && folder.cdUp()) { }
              dialog->setDirectory(folder);
              // Typed, as a person would: the dialog's selectFile leaves
              // the name field as it is while that field has the focus,
              // which it gets at a moment of its own.
              dialog->findChild<QLineEdit*>("fileNameEdit")->setText(folder.relativeFilePath(fileName));
              if (bypass)
                  static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
              else
                  static_cast<QDialog*>(dialog)->accept();
          })
    {
    }
};

// The view's lines as the screen shows them, found by moving a cursor over
// the visual lines.
QStringList ScreenLines(QPlainTextEdit& view)
{
    QStringList lines;
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::Start);
    view.setTextCursor(cursor);
    for (;;) {
        QTextCursor start = view.textCursor();
        QTextCursor end = start;
        view.moveCursor(QTextCursor::EndOfLine);
        end = view.textCursor();
        QTextCursor span(view.document());
        span.setPosition(start.position());
        span.setPosition(end.position(), QTextCursor::KeepAnchor);
        lines.append(span.selectedText());
        const int before = view.textCursor().position();
        view.moveCursor(QTextCursor::Down);
        view.moveCursor(QTextCursor::StartOfLine);
        if (view.textCursor().position() <= before)
            break;
    }
    return lines;
}

} // namespace

class TestUi : public QObject {
    Q_OBJECT

private slots:
    void startInAnEmptyFolderCreatesLibraryAndReportsMissingList();
    void startShowsTheWindowWithItsMenuAndHiddenDialogs();
    void listIsSortedWithoutRegardToCase();
    void choosingAMachineTypeReloadsTheList();
    void listScrollsSidewaysToItsWidestName();
    void everyMachineTypeLoadsItsOwnList();
    void machineTypeWithoutListKeepsTheOldEntries();
    void pickingAGameCopiesItAndShowsTheTextView();
    void pickingByKeyboardWorksLikeTheMouse();
    void exitClosesTheMainWindow();

    void initTestCase();
    void getCheatShowsTheLibrarysFileWithoutAskingTheServer();
    void getCheatDownloadsAMissingCheatIntoTheLibrary();
    void getCheatWhileDownloadingIsDropped();
    void downloadEndingAfterTheUserMovedOnStillShowsIt();
    void emptyNameIsRefusedWithWhatToDo();
    void failedDownloadIsReportedAndNothingStored_data();
    void failedDownloadIsReportedAndNothingStored();
    void nameWithASeparatorIsNeitherReadNorFetched_data();
    void nameWithASeparatorIsNeitherReadNorFetched();
    void getCheatUsesTheChosenMachineTypesFolder();
    void failureAfterADroppedRequestNamesTheFirstGame();
    void cheatAddedDuringItsDownloadIsKept();
    void downloadsAreBoundedButLargeFilesOnDiskAreShown();
    void hugeCheatIsShownInPiecesAndWhole();
    void longCheatShowsItsStartAtOnceAndComesWhole_data();
    void longCheatShowsItsStartAtOnceAndComesWhole();
    void closingTheWindowDuringADownloadEndsCleanly();

    void addCheatDialogWritesTheCheatAndListsTheGame();
    void addCheatFailureKeepsTheFieldsForARetry();

    void printCheatWritesTheViewsLinesInOrder_data();
    void printCheatWritesTheViewsLinesInOrder();
    void printCheatBreaksLongLinesWhereTheViewDoes();
    void printCheatStartsANewPageWhenOneIsFull();
    void printCheatUsesTheTextViewsFont();
    void printCheatWithoutAPrinterReportsIt();
    void textDeviceContinuesALineWiderThanThePage();
    void textDeviceAdvancesTabsToTheNextStop();
    void cancelledDialogsDoNothing();
    void printToFileWritesTheViewsTextExactly_data();
    void printToFileWritesTheViewsTextExactly();
    void printToFileThatCannotBeCreatedReportsIt();
    void printToFileRefusesCharactersTheFileCannotHold();
    void aboutBoxShowsModallyFromTheMenu();

    void shortcutsAndMnemonicsRunTheirCommands_data();
    void shortcutsAndMnemonicsRunTheirCommands();
    void enterAndDoubleClickGetTheCheat_data();
    void enterAndDoubleClickGetTheCheat();
    void tabMovesOutOfTheTextViewsInTheGivenOrder();
    void addCheatDialogWorksFromTheKeyboard();
    void escapeStopsADownloadWithoutABox();
    void escapeStopsUpdateGameListsAndKeepsWhatItMerged();
    void listUpdateGivesUpAListThatADripFeedingServerHolds();
    void captionsFitTheirControls();
    void nameFieldHasTheFocusAtTheStart();
    void focusIsVisibleOnTheBlackWindow();
    void everyControlHasAnAccessibleName();
    void artworkIsAsSharpAsTheScreen();
    void programIconComesOnceTheWindowIsDrawn();
    void userLibraryOpensWithThePcListOfRealGames();

    void typedNameIsFetchedInItsListedSpellingAndShown_data();
    void typedNameIsFetchedInItsListedSpellingAndShown();
    void enteringTheListKeepsTheTypedName();
    void keysReachTheNameFieldTheButtonTheMenuAndTheCheat();
    void addCheatsDialogTakesTheFocusEnterAndRefusesAnEmptyName();
    void statusLineSaysWhatHappensInItsAccessibleName();
    void settingsFileOfMegabytesIsLeftAsItIsAndTheDefaultsUsed();
    void unreachableServerIsSaidInPlainWords();
    void addedGameIsListedAtOnceAndConfirmed();
    void windowGrowsAndItsControlsFollowTheirCorners();
    void sizePlaceAndTextSizeAreRemembered();
    void listKeepsItsWidthAsTheWindowAndTheTextGrow();
    void splitterPlaceIsRestoredAtTheNextStart();
    void maximisedWindowComesBackMaximised();
    void cutNameShowsWholeInItsTooltip_data();
    void cutNameShowsWholeInItsTooltip();
    void rowFoundByTypingShowsFromItsStart();
    void fileDialogsStartInTheDocumentsFolder_data();
    void fileDialogsStartInTheDocumentsFolder();
    void machineTypeSwitchReplacesAnOlderResult_data();
    void machineTypeSwitchReplacesAnOlderResult();
    void dialogsOpenCentredOverTheMainWindow();
    void textSizeScalesTheListAndTheView();
    void tooltipsCopyCheatAndTabStops();
    void radioButtonsShowInADarkTheme();
    void printCheatGoesThroughAPrintQueue_data();
    void printCheatGoesThroughAPrintQueue();
    void importFromTheMenuEndsWithASummaryAndTheList();
    void foundCollectionIsOfferedOnce_data();
    void foundCollectionIsOfferedOnce();
    void enterInTheImportsProgressLetsItGoOn();
    void importSummaryNamesWhatItSkippedInItsDetails_data();
    void importSummaryNamesWhatItSkippedInItsDetails();
    void fileGivenAtTheStartIsImportedOnceConfirmed_data();
    void fileGivenAtTheStartIsImportedOnceConfirmed();
    void searchWordsAnswerAsPeopleType_data();
    void searchWordsAnswerAsPeopleType();
    void listFollowsTheTypedWords_data();
    void listFollowsTheTypedWords();
    void listNarrowsAndWidensLetterByLetter();
    void keysInTheNameFieldMoveAndGetTheChosenGame();
    void enterWithNothingFoundDownloadsTheTypedName();
    void otherMachineTypesFollowUnderAHeading();
    void typedGameOfOneOtherMachineTypeComesFromItsLibrary();
    void gamesGotLastStandAboveTheWholeList();
    void longListsAreSearchedFromTheirWorker();
    void cheatServerIsTheUsersToChoose();
    void collectionIsDownloadedImportedAndThenAskedIfChanged();
    void collectionFailuresLeaveTheLibraryAsItWas_data();
    void collectionFailuresLeaveTheLibraryAsItWas();
    void onlyCancelStopsTheCollectionsDownload_data();
    void onlyCancelStopsTheCollectionsDownload();
    void emptyLibraryIsOfferedTheCollectionOnce_data();
    void emptyLibraryIsOfferedTheCollectionOnce();
    void cheatServerDialogKeepsTheCollectionsAddress();
    void collectionAddressIsAWebAddressOfAFile_data();
    void collectionAddressIsAWebAddressOfAFile();
    void updateCollectionRefusesWhatIsNoAddress();
    void serverGivenOnTheCommandLineIsCheckedAndNotSaved();
    void strayFilesGoAfterTheStartAndFreshOnesStay();
    void everyTextGoesThroughTheTranslation();
    void windowsInGermanShowNoEnglishText();

    void foldingForSearchDropsCaseAccentsAndPunctuation_data();
    void foldingForSearchDropsCaseAccentsAndPunctuation();
    void searchFindsFoldedMatchesWithinALine_data();
    void searchFindsFoldedMatchesWithinALine();
    void cheatBlockIsTheCheatAroundTheCursor_data();
    void cheatBlockIsTheCheatAroundTheCursor();
    void findBarHighlightsAsTheUserTypesAndMovesWithTheKeys();
    void findBarSaysNotFoundInWords();
    void findBarCountsABigCheatFromTheCursor();
    void findTextStaysForTheNextCheat();
    void copyThisCheatCopiesTheCheatUnderTheCursor();

private:
    // Installed for every function of the run, and removed with this object,
    // while the application is still there to remove it from.
    std::unique_ptr<TTranslations> FTranslations;
};

void TestUi::initTestCase()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // VANTREL_TEST_LANGUAGE=de runs the functions named with the windows in
    // that translation.
    const QString language = qEnvironmentVariable("VANTREL_TEST_LANGUAGE");
    if (!language.isEmpty() && !FTranslations) {
        FTranslations = std::make_unique<TTranslations>(
            QLocale(language), QStringList{QStringLiteral(VANTREL_BINARY_DIR "/translations")});
        QVERIFY(FTranslations->Installed());
    }
}

void TestUi::getCheatShowsTheLibrarysFileWithoutAskingTheServer()
{
    TProgram p;
    p.Dir.Write("Cheats/PC/doom.vnt", "IDDQD\nIDKFA\r\n");
    p.GetCheat("Doom");
    QCOMPARE(p.Shown(), QString("IDDQD\nIDKFA\n"));
    QTest::qWait(50);
    QCOMPARE(p.Server.Requests.size(), 0);
    // A typed name and Get Cheat show the text view as a pick does.
    QVERIFY(p.Form().Memo1()->isVisibleTo(&p.Form()));
}

void TestUi::getCheatDownloadsAMissingCheatIntoTheLibrary()
{
    TProgram p;
    const QByteArray served = "Space Race\rline two\nend\r\n";
    p.Server.Script = [&](const QByteArray&) { return Ok(served); };
    p.GetCheat("Space Race");
    QVERIFY(p.Form().HTTPGetFile->Busy());
    QCOMPARE(p.Form().cursor().shape(), Qt::BusyCursor);
    QVERIFY(p.WaitIdle());
    QCOMPARE(p.Shown(), QString("Space Race\nline two\nend\n"));
    QCOMPARE(p.Form().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(p.Dir.Read("Cheats/PC/Space Race.vnt"), served);
    QCOMPARE(p.Server.Requests.size(), 1);
    QCOMPARE(RequestLine(p.Server.Requests[0]), CheatRequest("/Cheats/PC/Space%20Race.vnt"));
    // From now on it comes from disk.
    p.Form().Memo1()->clear();
    p.GetCheat("Space Race");
    QCOMPARE(p.Shown(), QString("Space Race\nline two\nend\n"));
    QCOMPARE(p.Server.Requests.size(), 1);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::getCheatWhileDownloadingIsDropped()
{
    TProgram p;
    p.Server.Script = [](const QByteArray& request) {
        TReply reply = Ok(request.contains("Doom") ? "doom cheat" : "quake cheat");
        reply.DripBytes = 2;
        reply.DripMilliseconds = 30;
        return reply;
    };
    p.GetCheat("Doom");
    p.GetCheat("Quake");
    QVERIFY(p.WaitIdle());
    QCOMPARE(p.Shown(), QString("doom cheat"));
    QCOMPARE(p.Server.Requests.size(), 1);
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{"Doom.vnt"});
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::downloadEndingAfterTheUserMovedOnStillShowsIt()
{
    TProgram p;
    p.Server.Script = [](const QByteArray&) {
        TReply reply = Ok("doom cheat");
        reply.DripBytes = 1;
        reply.DripMilliseconds = 20;
        return reply;
    };
    p.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
    p.GetCheat("Doom");
    QTest::mouseClick(p.Form().RadioButton(1), Qt::LeftButton);
    Pick(p.Form(), 0);
    QCOMPARE(p.Form().Edit1()->text(), QString("Wave Race 64"));
    QVERIFY(p.WaitIdle());
    QCOMPARE(p.Shown(), QString("doom cheat"));
    QVERIFY(p.Dir.Exists("Cheats/PC/Doom.vnt"));
}

void TestUi::emptyNameIsRefusedWithWhatToDo()
{
    TProgram p;
    p.Dir.Write("Cheats/N64/.vnt", "hidden file");
    QTest::mouseClick(p.Form().RadioButton(1), Qt::LeftButton);
    p.GetCheat("");
    QCOMPARE(p.Boxes.Messages, QStringList{"Type a game's name or pick one from the list."});
    QTest::qWait(50);
    QCOMPARE(p.Server.Requests.size(), 0);
    QCOMPARE(p.Shown(), QString());
}

void TestUi::failedDownloadIsReportedAndNothingStored_data()
{
    QTest::addColumn<TReply>("reply");
    QTest::addColumn<QString>("plainWords"); // before the technical reason
    QTest::addColumn<QString>("reason");
    TReply cut = Answer("HTTP/1.0 200 OK\r\nContent-Length: 100", "only part");
    TReply down;
    down.End = TReply::Reset;
    const QString lacks = "The cheat server has no cheat for \"Doom\" (PC).\n\n";
    QTest::newRow("404") << Answer("HTTP/1.0 404 Not Found\r\nContent-Length: 4", "gone") << lacks
                         << "(server answered 404 Not Found)";
    QTest::newRow("410") << Answer("HTTP/1.0 410 Gone\r\nContent-Length: 4", "gone") << lacks
                         << "(server answered 410 Gone)";
    QTest::newRow("500") << Answer("HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4", "oops") << ""
                         << "(server answered 500 Internal Server Error)";
    QTest::newRow("truncated") << cut << ""
                               << "(transfer ended after 9 of 100 bytes";
    QTest::newRow("server down") << down << ""
                                 << "(";
}

void TestUi::failedDownloadIsReportedAndNothingStored()
{
    QFETCH(TReply, reply);
    QFETCH(QString, plainWords);
    QFETCH(QString, reason);
    TProgram p;
    p.Form().Memo1()->setPlainText("before");
    bool fixed = false;
    p.Server.Script = [&](const QByteArray&) { return fixed ? Ok("doom cheat") : reply; };
    p.GetCheat("Doom");
    QVERIFY(QTest::qWaitFor([&] { return !p.Boxes.Messages.isEmpty(); }, 10000));
    const QString message = p.Boxes.Messages[0];
    const QString prefix = plainWords + "Cannot download http://" + CheatHost() + "/Cheats/PC/Doom.vnt ";
    QVERIFY2(message.startsWith(prefix + reason) && message.endsWith(")"), qPrintable(message));
    QCOMPARE(p.Shown(), QString("before"));
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{});
    QCOMPARE(p.Form().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(StatusLine(p.Form())->text(), QString("Download failed"));

    // Nothing was kept, so the next Get Cheat asks the server again.
    fixed = true;
    QVERIFY(p.WaitIdle());
    p.GetCheat("Doom");
    QVERIFY(p.WaitIdle());
    QCOMPARE(p.Shown(), QString("doom cheat"));
    QCOMPARE(p.Server.Requests.size(), 2);
    QCOMPARE(p.Boxes.Messages.size(), 1);
}

void TestUi::nameWithASeparatorIsNeitherReadNorFetched_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString control = "A game's name cannot hold a line break, a tab or another control character.";
    QTest::newRow("separator") << "../evil"
                               << "A game's name cannot hold \"/\".";
    QTest::newRow("backslash") << "..\\evil"
                               << "A game's name cannot hold \"\\\".";
    QTest::newRow("pasted line break") << "Doom\nQuake" << control;
    QTest::newRow("tab") << "Doom\t" << control;
    // Asked of a server, it would become "????" and fetch another game's cheat.
    QTest::newRow("letters Windows-1252 lacks") << "\u30c9\u30e9\u30b4\u30f3"
                                                << "Cannot create file Cheats\\PC\\\u30c9\u30e9\u30b4\u30f3.vnt (it "
                                                   "cannot hold the characters \u30c9 \u30e9 \u30b4 \u30f3)";
}

void TestUi::nameWithASeparatorIsNeitherReadNorFetched()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    TProgram p;
    p.Dir.Write("Cheats/evil.vnt", "outside");
    p.Dir.Write("Cheats/PC/" + name + ".vnt", "there");
    p.GetCheat(name);
    QCOMPARE(p.Boxes.Messages, QStringList{message});
    QTest::qWait(50);
    QCOMPARE(p.Server.Requests.size(), 0);
    QCOMPARE(p.Shown(), QString());
}

void TestUi::getCheatUsesTheChosenMachineTypesFolder()
{
    TProgram p;
    p.Dir.Write("Cheats/PC/Doom.vnt", "pc cheat");
    p.Dir.Write("Cheats/N64/Doom.vnt", "n64 cheat");
    p.Server.Script = [](const QByteArray&) { return Ok("served"); };
    QTest::mouseClick(p.Form().RadioButton(1), Qt::LeftButton);
    p.GetCheat("Doom");
    QCOMPARE(p.Shown(), QString("n64 cheat"));
    QTest::qWait(50);
    QCOMPARE(p.Server.Requests.size(), 0);
    // A cheat the type's folder lacks is fetched into that folder, however
    // the other folders stand.
    p.GetCheat("Quake");
    QVERIFY(p.WaitIdle());
    QCOMPARE(RequestLine(p.Server.Requests.value(0)), CheatRequest("/Cheats/N64/Quake.vnt"));
    QCOMPARE(p.Dir.Entries("Cheats/N64"), (QStringList{"Doom.vnt", "Quake.vnt"}));
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{"Doom.vnt"});
    QCOMPARE(p.Dir.Read("Cheats/N64/Doom.vnt"), QByteArray("n64 cheat"));
}

void TestUi::failureAfterADroppedRequestNamesTheFirstGame()
{
    TProgram p;
    p.Server.Script = [](const QByteArray&) {
        return Drip(Answer("HTTP/1.0 404 Not Found\r\nContent-Length: 9", "not found"), 1, 20);
    };
    p.GetCheat("Doom");
    p.GetCheat("Quake"); // dropped while Doom downloads
    QVERIFY(QTest::qWaitFor([&] { return !p.Boxes.Messages.isEmpty(); }, 10000));
    QCOMPARE(p.Boxes.Messages,
             QStringList{"The cheat server has no cheat for \"Doom\" (PC).\n\nCannot download http://" + CheatHost()
                         + "/Cheats/PC/Doom.vnt (server answered 404 Not Found)"});
    QCOMPARE(p.Server.Requests.size(), 1);
}

void TestUi::cheatAddedDuringItsDownloadIsKept()
{
    TProgram p;
    p.Server.Script = [](const QByteArray&) { return Drip(Ok("served cheat"), 1, 30); };
    p.GetCheat("Space Race");
    QVERIFY(QTest::qWaitFor([&] { return p.Server.Requests.size() == 1; }, 10000));
    TForm3& dialog = *p.Forms.Form3;
    // The download is told to stop before the cheat file is written, so it
    // can never put its file in place after the user's.
    bool toldBeforeTheWrite = false;
    const auto tell = dialog.OnWriteCheat;
    dialog.OnWriteCheat = [&](const QString& path) {
        toldBeforeTheWrite = !QFileInfo::exists(path) && p.Form().HTTPGetFile->Busy();
        tell(path);
    };
    TModalAnswerer answerer([&](QWidget* modal) {
        if (modal != &dialog)
            return;
        dialog.Edit1()->setText("space race"); // the same file in other letters
        dialog.memo1()->setPlainText("mine");
        QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        dialog.close();
    });
    p.Form().findChild<QAction*>("AddCheat1")->trigger();
    QVERIFY(p.WaitIdle());
    QTest::qWait(100);
    const QByteArray mine = "space race\r\n\r\n\r\n\r\n\r\nmine\r\n";
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{"space race.vnt"});
    QCOMPARE(p.Dir.Read("Cheats/PC/space race.vnt"), mine);
    QVERIFY(toldBeforeTheWrite);
    // The stop was the program's own: no box, and the view is untouched.
    QVERIFY(p.Boxes.Messages.isEmpty());
    QCOMPARE(p.Shown(), QString());
    QCOMPARE(p.Form().cursor().shape(), Qt::ArrowCursor);
    p.GetCheat("Space Race");
    QCOMPARE(p.Shown(), QString("space race\n\n\n\n\nmine\n"));
}

void TestUi::downloadsAreBoundedButLargeFilesOnDiskAreShown()
{
    TProgram p;
    QCOMPARE(p.Form().HTTPGetFile->MaxFileSize, qint64(64 * 1024 * 1024));
    QCOMPARE(p.Form().HTTPGetFile->TimeLimit, 300);
    p.Form().HTTPGetFile->MaxFileSize = 100;
    p.Server.Script = [](const QByteArray&) { return Answer("HTTP/1.0 200 OK", QByteArray(101, 'x')); };
    p.GetCheat("Endless");
    QVERIFY(QTest::qWaitFor([&] { return !p.Boxes.Messages.isEmpty(); }, 10000));
    QCOMPARE(p.Boxes.Messages,
             QStringList{"Cannot download http://" + CheatHost()
                         + "/Cheats/PC/Endless.vnt (the answer is larger than 100 bytes)"});
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{});
    p.Dir.Write("Cheats/PC/Big.vnt", QByteArray(1000, 'y'));
    p.GetCheat("Big");
    QCOMPARE(p.Shown(), QString(1000, 'y'));
}

void TestUi::hugeCheatIsShownInPiecesAndWhole()
{
    TProgram p;
    QByteArray file;
    QString view;
    for (int i = 0; file.size() <= 17 * 1024 * 1024; ++i) {
        const QByteArray line = "line " + QByteArray::number(i) + " of the huge cheat";
        file += line + "\r\n";
        view += QString::fromLatin1(line) + "\n";
    }
    p.Dir.Write("Cheats/PC/Huge.vnt", file);
    p.GetCheat("Huge");
    // The start shows at once; the window then takes the rest between events.
    const QString first = p.Shown();
    QVERIFY(!first.isEmpty() && first.size() < view.size());
    QVERIFY(view.startsWith(first));
    // Saving takes the whole text, even before it is all in view.
    TSaveAs save(p.Form(), p.Dir.Path() + "/huge.cht");
    p.Form().findChild<QAction*>("PrinttoFile1")->trigger();
    QCOMPARE(save.Shown, 1);
    QVERIFY(p.Dir.Read("huge.cht") == file);
    QVERIFY(p.Shown() == view);
    QVERIFY(p.Boxes.Messages.isEmpty());
    // Left alone, the pieces come in by themselves.
    p.GetCheat("Huge");
    QVERIFY(p.Shown().size() < view.size());
    QVERIFY(QTest::qWaitFor([&] { return p.Shown().size() == view.size(); }, 60000));
    QVERIFY(p.Shown() == view);
    // Another cheat while one is being shown replaces it.
    p.GetCheat("Huge");
    p.Dir.Write("Cheats/PC/Small.vnt", "small\r\n");
    p.GetCheat("Small");
    QTest::qWait(200);
    QCOMPARE(p.Shown(), QString("small\n"));
}

void TestUi::longCheatShowsItsStartAtOnceAndComesWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    QByteArray lines;
    for (int i = 0; i < 3000; ++i)
        lines += "Infinite Health " + QByteArray::number(i) + "\r\n8009C6E4 0064\r\n\r\n";
    QTest::newRow("short lines") << lines;
    QTest::newRow("lone CRs") << QByteArray(lines).replace("\r\n", "\r");
    QTest::newRow("lone LFs, a NUL later") << QByteArray(lines).replace("\r\n", "\n").insert(60000, '\0');
    // The first piece ends between the CR and the LF of a break.
    QTest::newRow("CR LF across the first piece's end") << QByteArray(32767, 'a') + "\r\n" + lines;
    QTest::newRow("a first line longer than a piece") << QByteArray(40000, 'b') + "\r\n" + lines;
}

void TestUi::longCheatShowsItsStartAtOnceAndComesWhole()
{
    QFETCH(QByteArray, file);
    TProgram p;
    p.Dir.Write("Cheats/PC/Long.vnt", file);
    QByteArray text = file.contains('\0') ? file.first(file.indexOf('\0')) : file;
    const QString whole = QString::fromLatin1(text.replace("\r\n", "\n").replace('\r', '\n'));
    p.GetCheat("Long");
    const QString start = p.Shown();
    QVERIFY(!start.isEmpty() && start.size() < whole.size());
    QVERIFY(whole.startsWith(start));
    QVERIFY(QTest::qWaitFor([&] { return p.Shown().size() >= whole.size(); }, 20000));
    QVERIFY(p.Shown() == whole);
    // What reads the text has all of it at once, before it is all in view.
    p.GetCheat("Long");
    QVERIFY(p.Shown().size() < whole.size());
    QVERIFY(p.Form().findChild<TCheatView*>()->Text() == whole);
    QVERIFY(p.Form().findChild<TCheatView*>()->Finished().toPlainText() == whole);
    // A short one while a long one comes in: the user's edits of it can be
    // undone again.
    p.GetCheat("Long");
    p.Dir.Write("Cheats/PC/Short.vnt", "short\r\n");
    p.GetCheat("Short");
    QTest::qWait(50);
    QCOMPARE(p.Shown(), QString("short\n"));
    QVERIFY(p.Form().Memo1()->document()->isUndoRedoEnabled());
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::closingTheWindowDuringADownloadEndsCleanly()
{
    TProgram p;
    p.Server.Script = [](const QByteArray&) {
        TReply reply = Ok(QByteArray(10000, 'x'));
        reply.DripBytes = 10;
        reply.DripMilliseconds = 20;
        return reply;
    };
    p.GetCheat("Doom");
    QVERIFY(QTest::qWaitFor([&] { return p.Server.Requests.size() == 1; }, 10000));
    p.Form().close();
    p.Forms = TForms(); // the windows go, and the fetcher with them
    QVERIFY(THTTPGet::WaitForWorkers(10000));
    QTest::qWait(50);
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{});
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::addCheatDialogWritesTheCheatAndListsTheGame()
{
    TProgram p;
    TForm3& dialog = *p.Forms.Form3;
    int shown = 0;
    QString fieldsOnSecondShowing;
    bool secondTypeKept = false;
    TModalAnswerer answerer([&](QWidget* modal) {
        if (modal != &dialog)
            return;
        ++shown;
        if (shown == 1) {
            QTest::mouseClick(dialog.RadioButton(0), Qt::LeftButton);
            QTest::keyClicks(dialog.Edit1(), "Space Race");
            QTest::keyClicks(dialog.memo1(), "Press A");
            QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
            QTest::mouseClick(dialog.RadioButton(1), Qt::LeftButton);
        } else {
            fieldsOnSecondShowing = dialog.Edit1()->text() + "|" + dialog.memo1()->toPlainText();
            secondTypeKept = dialog.RadioButton(1)->isChecked();
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>("Button2"), Qt::LeftButton);
    });
    QAction* addCheat = p.Form().findChild<QAction*>("AddCheat1");
    addCheat->trigger(); // returns once the dialog is closed
    QVERIFY(!dialog.isVisible());
    QCOMPARE(p.Dir.Read("Cheats/PC/Space Race.vnt"), QByteArray("Space Race\r\n\r\n\r\n\r\n\r\nPress A\r\n"));
    QCOMPARE(p.Dir.Read("pclist.txt"), QByteArray("Doom\r\nSpace Race\r\nSpace Race\r\n"));
    addCheat->trigger();
    QCOMPARE(shown, 2);
    QCOMPARE(fieldsOnSecondShowing, QString("|"));
    QVERIFY(secondTypeKept);
    QVERIFY(p.Boxes.Messages.isEmpty());

    // Get Cheat shows it from disk.
    p.GetCheat("Space Race");
    QCOMPARE(p.Shown(), QString("Space Race\n\n\n\n\nPress A\n"));
    QCOMPARE(p.Server.Requests.size(), 0);
}

void TestUi::addCheatFailureKeepsTheFieldsForARetry()
{
    TProgram p;
    TForm3& dialog = *p.Forms.Form3;
    QTest::mouseClick(dialog.RadioButton(5), Qt::LeftButton); // no GB folder, no GB list
    dialog.Edit1()->setText("Tetris");
    dialog.memo1()->setPlainText("line 1\nline 2");
    QPushButton* add = dialog.findChild<QPushButton*>("Button1");
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(p.Boxes.Messages, QStringList{"Cannot open file GBList.txt."});
    p.Dir.Write("gblist.txt", "Tetris");
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(p.Boxes.Messages.value(1),
             QString("Cannot create file Cheats\\GB\\Tetris.vnt (No such file or directory)"));
    QCOMPARE(p.Dir.Read("gblist.txt"), QByteArray("Tetris"));
    QCOMPARE(dialog.Edit1()->text(), QString("Tetris"));
    QCOMPARE(dialog.memo1()->toPlainText(), QString("line 1\nline 2"));

    p.Dir.MakeDir("Cheats/GB");
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(p.Boxes.Messages.size(), 2);
    QCOMPARE(p.Dir.Read("Cheats/GB/Tetris.vnt"), QByteArray("Tetris\r\n\r\n\r\n\r\n\r\nline 1\r\nline 2\r\n"));
    QCOMPARE(p.Dir.Read("gblist.txt"), QByteArray("Tetris\r\nTetris"));
    QCOMPARE(dialog.Edit1()->text(), QString());
    QVERIFY(dialog.RadioButton(5)->isChecked());
}

void TestUi::startInAnEmptyFolderCreatesLibraryAndReportsMissingList()
{
    TWorkDir dir;
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    QCOMPARE(boxes.Messages, QStringList{"Cannot open file pclist.txt."});
    QCOMPARE(boxes.Captions, QStringList{ApplicationTitle(QCoreApplication::applicationFilePath())});
    QCOMPARE(boxes.Icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    QCOMPARE(dir.Entries("Cheats"), (QStringList{"DC", "GB", "N64", "PC", "PSX", "PSX2"}));
    QCOMPARE(forms.Form1->ListBox1()->Count(), 0);
    QVERIFY(forms.Form1->RadioButton(0)->isChecked());
}

void TestUi::startShowsTheWindowWithItsMenuAndHiddenDialogs()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\n");
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(boxes.Messages.isEmpty());
    QCOMPARE(form.windowTitle(), QString("Vantrel - Internet Edition"));
    // A tool window's border where the platform has one; on Wayland an
    // ordinary window like every other.
    QCOMPARE(form.windowFlags().testFlag(Qt::Tool), PlacesItsWindows());
    // Shrinking the window would only hide controls.
    const QSize designed = form.size();
    form.resize(300, 200);
    QCOMPARE(form.size(), designed);
    QVERIFY(!form.Memo1()->isVisible());
    QVERIFY(form.findChild<QLabel*>("Image1")->isVisible());
    // The About box is made when first asked for, not for the first picture.
    const auto aboutBoxes = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::count_if(windows.cbegin(), windows.cend(),
                             [](const QWidget* w) { return qobject_cast<const TForm2*>(w) != nullptr; });
    };
    QCOMPARE(aboutBoxes(), 0);
    QVERIFY(!forms.Form2->isVisible());
    QCOMPARE(aboutBoxes(), 1);
    QVERIFY(!forms.Form3->isVisible());

    const QList<QAction*> bar = form.menuBar()->actions();
    QCOMPARE(bar.size(), 4);
    QCOMPARE(DisplayedCaption(bar[0]->text()), QString("File"));
    QCOMPARE(DisplayedCaption(bar[1]->text()), QString("Edit"));
    QCOMPARE(DisplayedCaption(bar[2]->text()), QString("View"));
    QCOMPARE(DisplayedCaption(bar[3]->text()), QString("About"));
    QVERIFY(!bar[3]->menu());
    QStringList items;
    for (const QAction* a : bar[0]->menu()->actions())
        items.append(a->isSeparator() ? QString("-") : DisplayedCaption(a->text()));
    QCOMPARE(items,
             (QStringList{"Add Cheat...", "Print to File...", "Print Cheat...", "Import Cheats...",
                          "Download Cheat Collection...", "Cheat Server...", "Export Server Tree...",
                          "Update Game Lists", "-", "Exit"}));
}

void TestUi::listIsSortedWithoutRegardToCase()
{
    TWorkDir dir;
    // Sorted by case, these would read Mango, Zebra, apple; equal names keep
    // the file's order.
    dir.Write("pclist.txt", "Zebra\r\napple\r\nMango\r\ndoom\r\nDOOM\r\nDoom\r\n");
    TForms forms = CreateForms();
    QCOMPARE(Entries(*forms.Form1), (QStringList{"apple", "doom", "DOOM", "Doom", "Mango", "Zebra"}));
}

void TestUi::listScrollsSidewaysToItsWidestName()
{
    TWorkDir dir;
    // The widest name is neither first nor last (whose size a view takes
    // for all rows) nor the one of most letters.
    const QString wide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    dir.Write("pclist.txt",
              "A\r\n" + wide.toLatin1() + "\r\nZiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii\r\n");
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TListBox* list = form.ListBox1();
    QCoreApplication::processEvents();
    const int reach = list->horizontalScrollBar()->maximum() + list->viewport()->width();
    QVERIFY2(reach >= QFontMetrics(list->font()).horizontalAdvance(wide), qPrintable(QString::number(reach)));
}

void TestUi::choosingAMachineTypeReloadsTheList()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\n");
    dir.Write("n64LIST.txt", "Wave Race 64\r\nBanjo-Kazooie\r\n");
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.Edit1()->setText("typed");
    QTest::mouseClick(form.RadioButton(1), Qt::LeftButton);
    QCOMPARE(Entries(form), (QStringList{"Banjo-Kazooie", "Wave Race 64"}));
    QCOMPARE(form.Edit1()->text(), QString("typed"));
    QTest::mouseClick(form.RadioButton(0), Qt::LeftButton);
    QCOMPARE(Entries(form), QStringList{"Doom"});
}

void TestUi::everyMachineTypeLoadsItsOwnList()
{
    TWorkDir dir;
    for (const TPlatform& platform : Platforms())
        dir.Write(platform.ListFile, (platform.Caption + " game\r\n").toLatin1());
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    for (int i = PlatformCount - 1; i >= 0; --i) {
        QTest::mouseClick(form.RadioButton(i), Qt::LeftButton);
        QCOMPARE(Entries(form), QStringList{Platforms()[i].Caption + " game"});
    }
}

void TestUi::machineTypeWithoutListKeepsTheOldEntries()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\nQuake\r\n");
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    TErrorBoxCatcher boxes;
    QTest::mouseClick(form.RadioButton(1), Qt::LeftButton);
    QCOMPARE(boxes.Messages, QStringList{"Cannot open file N64list.txt."});
    QCOMPARE(Entries(form), (QStringList{"Doom", "Quake"}));
    QVERIFY(form.RadioButton(1)->isChecked());
    // Choosing the type already chosen does nothing, so no second report.
    QTest::mouseClick(form.RadioButton(1), Qt::LeftButton);
    QCOMPARE(boxes.Messages.size(), 1);
    // Leaving it loads only the type chosen, not the one left.
    dir.Write("pclist.txt", "Myst\r\n");
    QTest::mouseClick(form.RadioButton(0), Qt::LeftButton);
    QCOMPARE(boxes.Messages.size(), 1);
    QCOMPARE(Entries(form), QStringList{"Myst"});
}

void TestUi::pickingAGameCopiesItAndShowsTheTextView()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\nQuake\r\n");
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.Memo1()->isVisible());
    Pick(form, 1);
    QCOMPARE(form.Edit1()->text(), QString("Quake"));
    QVERIFY(form.Memo1()->isVisible());
    // Typing after a pick changes the name field, and the list follows it.
    QTest::keyClicks(form.Edit1(), " II");
    QCOMPARE(form.Edit1()->text(), QString("Quake II"));
    QCOMPARE(form.ListBox1()->Count(), 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.Edit1(), Qt::Key_Backspace);
    QCOMPARE(CurrentText(*form.ListBox1()), QString("Quake"));
    // Picking the current entry again copies it again.
    form.Edit1()->setText("typed over");
    Pick(form, 0);
    QCOMPARE(form.Edit1()->text(), QString("Quake"));
}

void TestUi::pickingByKeyboardWorksLikeTheMouse()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\nMyst\r\nQuake\r\n");
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Pick(form, 0);
    QTest::keyClick(form.ListBox1(), Qt::Key_Down);
    QCOMPARE(form.Edit1()->text(), QString("Myst"));
}

void TestUi::exitClosesTheMainWindow()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "");
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Closing the main window ends the program's event loop.
    bool timedOut = false;
    QTimer::singleShot(0, &form, [&] { form.findChild<QAction*>("Exit1")->trigger(); });
    // Owned here, so it cannot fire into a later test's stack.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, qApp, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    deadline.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(!form.isVisible());
}

void TestUi::printCheatWritesTheViewsLinesInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("lines in order") << "Doom\n\nIDDQD god mode\nIDKFA all keys" << true
                                    << QStringList{"Doom", "IDDQD god mode", "IDKFA all keys"};
    QTest::newRow("hidden view prints all the same") << "IDCLIP" << false << QStringList{"IDCLIP"};
    QTest::newRow("empty view writes nothing") << "" << true << QStringList{};
}

void TestUi::printCheatWritesTheViewsLinesInOrder()
{
    QFETCH(QString, text);
    QFETCH(bool, picked);
    QFETCH(QStringList, printed);
    TProgram p;
    p.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
    if (picked)
        Pick(p.Form(), 0);
    p.Form().Memo1()->setPlainText(text);
    const QString pdf = p.Dir.Path() + "/out.pdf";
    TPrintToPdf printer(p.Form(), pdf);
    p.Form().findChild<QAction*>("PrintCheat1")->trigger();
    QCOMPARE(printer.Shown, 1);
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(PdfPages(pdf), QList<QStringList>{printed});
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::printCheatBreaksLongLinesWhereTheViewDoes()
{
    TProgram p;
    p.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
    Pick(p.Form(), 0);
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    p.Form().Memo1()->setPlainText("Title\n" + words.join(' '));
    const QStringList screen = ScreenLines(*p.Form().Memo1());
    QVERIFY2(screen.size() >= 3, qPrintable(screen.join('|')));
    QStringList expected;
    for (const QString& line : screen)
        expected.append(line.trimmed());
    const QString pdf = p.Dir.Path() + "/long.pdf";
    TPrintToPdf printer(p.Form(), pdf);
    p.Form().findChild<QAction*>("PrintCheat1")->trigger();
    QCOMPARE(PdfPages(pdf), QList<QStringList>{expected});
}

void TestUi::printCheatStartsANewPageWhenOneIsFull()
{
    TProgram p;
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    p.Form().Memo1()->setPlainText(lines.join('\n'));
    const QString pdf = p.Dir.Path() + "/pages.pdf";
    TPrintToPdf printer(p.Form(), pdf);
    p.Form().findChild<QAction*>("PrintCheat1")->trigger();
    const QList<QStringList> pages = PdfPages(pdf);
    QVERIFY(pages.size() >= 2);
    QStringList all;
    for (const QStringList& page : pages) {
        QVERIFY(!page.isEmpty());
        all += page;
    }
    QCOMPARE(all, lines);
}

void TestUi::printCheatUsesTheTextViewsFont()
{
    TProgram p;
    QFont font("DejaVu Serif", 14);
    font.setBold(true);
    p.Form().Memo1()->setFont(font);
    p.Form().Memo1()->setPlainText("Bold serif");
    const QString pdf = p.Dir.Path() + "/font.pdf";
    TPrintToPdf printer(p.Form(), pdf);
    p.Form().findChild<QAction*>("PrintCheat1")->trigger();
    const QString fonts = Poppler("pdffonts", {pdf});
    QVERIFY2(fonts.contains("DejaVuSerif-Bold"), qPrintable(fonts));
    // 14 points on paper, whatever the printer's resolution.
    const QString boxes = Poppler("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Bold<)re");
    const QRegularExpressionMatch m = word.match(boxes);
    QVERIFY2(m.hasMatch(), qPrintable(boxes));
    const double height = m.captured(2).toDouble() - m.captured(1).toDouble();
    QVERIFY2(height > 12 && height < 20, qPrintable(QString::number(height)));
}

void TestUi::printCheatWithoutAPrinterReportsIt()
{
    TProgram p;
    p.Form().Memo1()->setPlainText("text");
    TModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog)
            return;
        QPrinter& printer = p.Form().PrintDialog1->Printer();
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName("no such printer");
        dialog->done(QDialog::Accepted);
    });
    p.Form().findChild<QAction*>("PrintCheat1")->trigger();
    QCOMPARE(p.Boxes.Messages.size(), 1);
    QVERIFY2(p.Boxes.Messages[0].contains("printer"), qPrintable(p.Boxes.Messages[0]));
    QCOMPARE(p.Dir.Entries().filter(".pdf"), QStringList{});
}

void TestUi::textDeviceContinuesALineWiderThanThePage()
{
    TWorkDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.Path() + "/wide.pdf");
    const QString wide(300, QLatin1Char('x'));
    PrintLines(printer, {wide, "next"}, QFont("DejaVu Sans Mono", 10), Qt::black);
    const QStringList lines = PdfPages(dir.Path() + "/wide.pdf").value(0);
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join('|')));
    QCOMPARE(lines.mid(0, lines.size() - 1).join(""), wide);
    QCOMPARE(lines.last(), QString("next"));
}

void TestUi::textDeviceAdvancesTabsToTheNextStop()
{
    TWorkDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.Path() + "/tabs.pdf");
    PrintLines(printer, {"a\tX", "abcd\tX", "abcdefghij\tX"}, QFont("DejaVu Sans Mono", 10), Qt::black);
    const QStringList lines = PdfText(dir.Path() + "/tabs.pdf").split('\n');
    QCOMPARE(lines.value(0).indexOf('X'), lines.value(1).indexOf('X'));
    QVERIFY(lines.value(0).indexOf('X') >= 5);
    QVERIFY(lines.value(2).indexOf('X') > lines.value(0).indexOf('X'));
}

void TestUi::cancelledDialogsDoNothing()
{
    TProgram p;
    p.Form().Memo1()->setPlainText("text");
    TModalAnswerer answerer([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    p.Form().findChild<QAction*>("PrintCheat1")->trigger();
    p.Form().findChild<QAction*>("PrinttoFile1")->trigger();
    QCOMPARE(p.Dir.Entries(), (QStringList{"Cheats", "N64list.txt", "pclist.txt"}));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::printToFileWritesTheViewsTextExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("three lines") << "one\ntwo\nthree"
                                 << "saved.cht"
                                 << "saved.cht" << QByteArray("one\r\ntwo\r\nthree");
    QTest::newRow("final break kept") << "one\ntwo\n"
                                      << "saved.cht"
                                      << "saved.cht" << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("ANSI characters") << "Pok\u00e9mon \u2013 \u20ac5"
                                     << "saved.cht"
                                     << "saved.cht"
                                     << QByteArray("Pok\xe9mon \x96 \x80"
                                                   "5");
    QTest::newRow("extension added") << "x"
                                     << "saved"
                                     << "saved.cht" << QByteArray("x");
    QTest::newRow("replaces without asking") << "new"
                                             << "existing.cht"
                                             << "existing.cht" << QByteArray("new");
}

void TestUi::printToFileWritesTheViewsTextExactly()
{
    QFETCH(QString, text);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);
    TProgram p;
    p.Dir.Write("existing.cht", "old contents");
    p.Form().Memo1()->setPlainText(text); // the view is still hidden
    TSaveAs save(p.Form(), p.Dir.Path() + "/" + chosen);
    p.Form().findChild<QAction*>("PrinttoFile1")->trigger();
    QCOMPARE(save.Shown, 1);
    QCOMPARE(p.Dir.Read(written), bytes);
    QVERIFY(p.Boxes.Messages.isEmpty());
    QCOMPARE(save.Filters, QStringList{"Cheat File (*.cht)"});
}

void TestUi::printToFileThatCannotBeCreatedReportsIt()
{
    TProgram p;
    p.Form().Memo1()->setPlainText("text");
    const QString fileName = p.Dir.Path() + "/missing/saved.cht";
    TSaveAs save(p.Form(), fileName, true);
    p.Form().findChild<QAction*>("PrinttoFile1")->trigger();
    QCOMPARE(p.Boxes.Messages, QStringList{"Cannot create file " + fileName + " (No such file or directory)"});
    QVERIFY(!p.Dir.Exists("missing"));
}

void TestUi::printToFileRefusesCharactersTheFileCannotHold()
{
    TProgram p;
    p.Dir.Write("existing.cht", "old contents");
    p.Form().Memo1()->setPlainText("Press \u2191 \u2191 \u2193 \u2193");
    TSaveAs save(p.Form(), p.Dir.Path() + "/existing.cht");
    p.Form().findChild<QAction*>("PrinttoFile1")->trigger();
    QCOMPARE(p.Boxes.Messages,
             QStringList{"Cannot create file " + p.Dir.Path()
                         + "/existing.cht (it cannot hold the characters \u2191 \u2193)"});
    QCOMPARE(p.Dir.Read("existing.cht"), QByteArray("old contents"));
}

void TestUi::aboutBoxShowsModallyFromTheMenu()
{
    TProgram p;
    TForm2& about = *p.Forms.Form2;
    QVERIFY(about.isHidden());
    QStringList texts;
    bool modal = false;
    QSize pictureSize;
    QSize clientSize;
    QSize resizedSize;
    bool fixed = false;
    TModalAnswerer answerer([&](QWidget* window) {
        if (window != &about)
            return;
        modal = about.isModal();
        clientSize = about.size();
        for (const char* name : {"Label1", "Label2", "Label5", "Label3", "Label4", "Label6"})
            texts.append(about.findChild<QLabel*>(name)->text());
        pictureSize = about.findChild<QLabel*>("Image1")->pixmap().size();
        // A dialog border: the box keeps its size whatever is asked of it.
        about.resize(600, 500);
        QCoreApplication::processEvents();
        resizedSize = about.size();
        fixed = about.minimumSize() == about.maximumSize();
        about.close(); // the close box
    });
    p.Form().findChild<QAction*>("About1")->trigger();
    QVERIFY(modal);
    QVERIFY(about.isHidden());
    QCOMPARE(about.windowTitle(), QString("About..."));
    QCOMPARE(clientSize, QSize(346, 285));
    QCOMPARE(resizedSize, QSize(346, 285));
    QVERIFY(fixed);
    QCOMPARE(pictureSize, QSize(500, 300));
    QCOMPARE(texts.mid(0, 2), (QStringList{"Version........: 1.0", "INTERNET EDITION"}));
    QVERIFY(texts[2].startsWith("Author..........: ") && texts[2].size() > 18);
    QVERIFY(texts[3].startsWith("Webpage......: ") && texts[3].size() > 15);
    QVERIFY(texts[4].startsWith("E-mail............: ") && texts[4].size() > 20);
    QCOMPARE(texts[5], QString("\u00a9"));
}

namespace {

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Gives `widget` the focus, its window first becoming the active one.
bool FocusOn(QWidget* widget)
{
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 5000);
}

// The names of the widgets that hold the focus, from the current one on, as
// `key` is pressed `count` times.
QStringList FocusWalk(int count, Qt::Key key = Qt::Key_Tab, Qt::KeyboardModifiers modifiers = {})
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return names << "<none>";
        names.append(focus->objectName());
        QTest::keyClick(focus, key, modifiers);
    }
    return names;
}

// Each accessible object below `object` that a screen reader lands on.
void AccessibleObjects(QAccessibleInterface* object, QList<QAccessibleInterface*>& found)
{
    for (int i = 0; i < object->childCount(); ++i) {
        QAccessibleInterface* child = object->child(i);
        if (!child || child->state().invisible)
            continue;
        found.append(child);
        AccessibleObjects(child, found);
    }
}

// The controls of `window` that show a caption of their own.
QList<QWidget*> Captioned(QWidget& window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(w);
        if ((label && !label->text().isEmpty()) || qobject_cast<QAbstractButton*>(w))
            controls.append(w);
    }
    return controls;
}

// Where the caption of `control` is drawn, as its style lays it out.
QRect CaptionRoom(QWidget* control, QString& caption)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        caption = label->text();
        return label->contentsRect();
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    caption = button->text();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(button);
    return button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents,
                                           &option, button);
}

// How far apart two colours look, roughly: 0 for the same, 441 for black
// and white.
double ColourDistance(QRgb a, QRgb b)
{
    return std::hypot(std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b)), qBlue(a) - qBlue(b));
}

} // namespace

void TestUi::shortcutsAndMnemonicsRunTheirCommands_data()
{
    QTest::addColumn<QString>("keys"); // a menu's key, then the item's
    QTest::addColumn<QString>("opens");
    QTest::newRow("Ctrl+N Add Cheat") << "Ctrl+N"
                                      << "TForm3";
    QTest::newRow("Ctrl+S Print to File") << "Ctrl+S"
                                          << "QFileDialog";
    QTest::newRow("Ctrl+P Print Cheat") << "Ctrl+P"
                                        << "QPrintDialog";
    QTest::newRow("F1 About") << "F1"
                              << "TForm2";
    QTest::newRow("Ctrl+Q Exit") << "Ctrl+Q"
                                 << "";
    QTest::newRow("Alt+F A") << "Alt+F A"
                             << "TForm3";
    QTest::newRow("Alt+F F") << "Alt+F F"
                             << "QFileDialog";
    QTest::newRow("Alt+F P") << "Alt+F P"
                             << "QPrintDialog";
    QTest::newRow("Alt+F X") << "Alt+F X"
                             << "";
    QTest::newRow("Alt+A") << "Alt+A"
                           << "TForm2";
    QTest::newRow("Ctrl+I Import Cheats") << "Ctrl+I"
                                          << "QMessageBox";
    QTest::newRow("Alt+F I") << "Alt+F I"
                             << "QMessageBox";
}

void TestUi::shortcutsAndMnemonicsRunTheirCommands()
{
    QFETCH(QString, keys);
    QFETCH(QString, opens);
    TProgram p;
    QVERIFY(ShowActive(p.Form()));
    QVERIFY(FocusOn(p.Form().ListBox1()));
    QStringList seen;
    TModalAnswerer answerer([&](QWidget* modal) {
        seen.append(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    const QStringList steps = keys.split(' ');
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(steps[0]));
    if (steps.size() > 1) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, "the menu did not open");
        QTest::keySequence(menu, QKeySequence(steps[1]));
    }
    if (opens.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!p.Form().isVisible(), 5000);
        QVERIFY(seen.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(seen, QStringList{opens}, 5000);
        QVERIFY(p.Form().isVisible());
    }
}

void TestUi::enterAndDoubleClickGetTheCheat_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("Enter in the name field") << "name field"
                                             << "Quake II";
    QTest::newRow("Return on an entry") << "Return"
                                        << "Quake";
    QTest::newRow("Return on the first entry") << "Return first"
                                               << "Doom";
    QTest::newRow("Enter on the keypad on an entry") << "Enter"
                                                     << "Quake";
    QTest::newRow("double-click on an entry") << "double-click"
                                              << "Quake";
}

void TestUi::enterAndDoubleClickGetTheCheat()
{
    QFETCH(QString, how);
    QFETCH(QString, expectedName);
    TProgram p;
    p.Dir.Write("pclist.txt", "Doom\r\nQuake\r\nMyst\r\n");
    p.Dir.Write("Cheats/PC/Quake.vnt", "IDDQD for Quake\r\n");
    p.Dir.Write("Cheats/PC/Quake II.vnt", "Quake II cheat\r\n");
    p.Dir.Write("Cheats/PC/Doom.vnt", "Doom cheat\r\n");
    p.Forms = CreateForms();
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    TListBox* list = form.ListBox1();
    if (how == "name field") {
        form.Edit1()->setFocus();
        QTest::keyClicks(form.Edit1(), "Quake II");
        QTest::keyClick(form.Edit1(), Qt::Key_Return);
    } else if (how == "double-click") {
        const QRect rect = RowRect(*list, 2); // Doom, Myst, Quake
        // A person's double-click: the first click picks, the second fetches.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        list->setFocus();
        if (how == "Return first") {
            QTest::keyClick(list, Qt::Key_Home);
        } else {
            QTest::keyClicks(list, "qu"); // typing finds the entry, as in any list
            QCOMPARE(CurrentText(*list), QString("Quake"));
        }
        form.Edit1()->setText("typed over");
        QTest::keyClick(list, how == "Enter" ? Qt::Key_Enter : Qt::Key_Return,
                        how == "Enter" ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QCOMPARE(form.Edit1()->text(), expectedName);
    const QMap<QString, QString> cheats{
        {"Quake", "IDDQD for Quake\n"}, {"Quake II", "Quake II cheat\n"}, {"Doom", "Doom cheat\n"}};
    QCOMPARE(p.Shown(), cheats.value(expectedName));
    QCOMPARE(p.Server.Requests.size(), 0);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::tabMovesOutOfTheTextViewsInTheGivenOrder()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    Pick(form, 0);
    form.Memo1()->setPlainText("cheat");
    QVERIFY(FocusOn(form.Memo1()));
    // Only the chosen one of the machine types is a stop, at its place in
    // the order, as in any group of radio buttons.
    QCOMPARE(FocusWalk(6), (QStringList{"Memo1", "Edit1", "RadioButton1", "ListBox1", "Button1", "Memo1"}));
    QVERIFY(FocusOn(form.Memo1()));
    QCOMPARE(FocusWalk(6, Qt::Key_Backtab, Qt::ShiftModifier),
             (QStringList{"Memo1", "Button1", "ListBox1", "RadioButton1", "Edit1", "Memo1"}));
    QCOMPARE(form.Memo1()->toPlainText(), QString("cheat")); // no tab typed into it
    p.Dir.Write("psxlist.txt", "Tekken\r\n");
    form.RadioButton(3)->setChecked(true);
    QVERIFY(FocusOn(form.Memo1()));
    QCOMPARE(FocusWalk(6), (QStringList{"Memo1", "Edit1", "ListBox1", "RadioButton4", "Button1", "Memo1"}));
    QVERIFY(FocusOn(form.Memo1()));
    QCOMPARE(FocusWalk(6, Qt::Key_Backtab, Qt::ShiftModifier),
             (QStringList{"Memo1", "Button1", "RadioButton4", "ListBox1", "Edit1", "Memo1"}));

    // A tab character can still be pasted into the text.
    QApplication::clipboard()->setText("a\tb");
    QVERIFY(FocusOn(form.Memo1()));
    QTest::keySequence(form.Memo1(), QKeySequence::Paste);
    QVERIFY(form.Memo1()->toPlainText().contains("a\tb"));

    TForm3& dialog = *p.Forms.Form3;
    QStringList dialogWalk;
    TModalAnswerer answerer([&](QWidget* modal) {
        if (modal != &dialog)
            return;
        QVERIFY(FocusOn(dialog.Edit1()));
        dialogWalk = FocusWalk(6);
        dialog.reject();
    });
    dialog.exec();
    QCOMPARE(dialogWalk, (QStringList{"Edit1", "RadioButton1", "memo1", "Button2", "Button1", "Edit1"}));
}

void TestUi::addCheatDialogWorksFromTheKeyboard()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    TForm3& dialog = *p.Forms.Form3;
    int shown = 0;
    bool closedByEscape = false;
    std::optional<TModalAnswerer> answerer;
    answerer.emplace([&](QWidget* modal) {
        if (modal != &dialog)
            return;
        ++shown;
        // The name field has the focus when the dialog opens.
        QVERIFY(QTest::qWaitFor([&] { return dialog.Edit1()->hasFocus(); }, 5000));
        QTest::keyClicks(QApplication::focusWidget(), "Wave Race 64");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);   // to the machine types
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // PC to N64
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);   // to the text
        QTest::keyClicks(QApplication::focusWidget(), "Hold Z");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        // A mnemonic shows the button pressed for a moment, then clicks it.
        QVERIFY(QTest::qWaitFor([&] { return dialog.Edit1()->text().isEmpty(); }, 5000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        closedByEscape = !dialog.isVisible();
    });
    QTest::keyClick(form.Edit1(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(shown, 1);
    QVERIFY(closedByEscape);
    QVERIFY(dialog.RadioButton(1)->isChecked());
    QCOMPARE(p.Dir.Read("Cheats/N64/Wave Race 64.vnt"), QByteArray("Wave Race 64\r\n\r\n\r\n\r\n\r\nHold Z\r\n"));
    QCOMPARE(p.Dir.Read("N64list.txt"), QByteArray("Wave Race 64\r\nWave Race 64\r\n"));

    // Alt+C is the Close button.
    answerer.emplace([&](QWidget* modal) {
        if (modal != &dialog)
            return;
        ++shown;
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 5000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
    });
    QVERIFY(ShowActive(form));
    QTest::keyClick(form.Edit1(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(shown, 2);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(p.Dir.Read("N64list.txt"), QByteArray("Wave Race 64\r\nWave Race 64\r\n"));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::escapeStopsADownloadWithoutABox()
{
    TProgram p;
    QVERIFY(ShowActive(p.Form()));
    p.Server.Script = [](const QByteArray&) { return Drip(Ok(QByteArray(2000, 'x')), 1, 20); };
    p.GetCheat("Doom");
    QVERIFY(QTest::qWaitFor([&] { return p.Server.Requests.size() == 1; }, 10000));
    QVERIFY(p.Form().HTTPGetFile->Busy());
    QTest::keyClick(p.Form().Edit1(), Qt::Key_Escape);
    QVERIFY(p.WaitIdle());
    QTest::qWait(100);
    QVERIFY(p.Boxes.Messages.isEmpty());
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{});
    QCOMPARE(p.Form().cursor().shape(), Qt::ArrowCursor);
    // Escape with nothing running does nothing, and the next Get Cheat works.
    QTest::keyClick(p.Form().Edit1(), Qt::Key_Escape);
    p.Server.Script = [](const QByteArray&) { return Ok("IDDQD"); };
    p.GetCheat("Doom");
    QVERIFY(p.WaitIdle());
    QTRY_COMPARE(p.Shown(), QString("IDDQD"));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::captionsFitTheirControls()
{
    TProgram p;
    for (QWidget* window : std::initializer_list<QWidget*>{&p.Form(), p.Forms.Form3.get(), p.Forms.Form2.get()}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QList<QWidget*> controls = Captioned(*window);
        QVERIFY(controls.size() >= 6);
        for (QWidget* control : controls) {
            QString caption;
            const QRect room = CaptionRoom(control, caption);
            // As wide as the pen moves or the ink reaches, whichever is more.
            const QFontMetricsF metrics(control->font());
            const QString shown = DisplayedCaption(caption);
            const QSize needed(qCeil(qMax(metrics.horizontalAdvance(shown), metrics.boundingRect(shown).right())),
                               qCeil(metrics.height()));
            const QString where = QStringLiteral("%1 of %2: \"%3\" needs %4×%5, has %6×%7")
                                      .arg(control->objectName(), window->objectName(), caption)
                                      .arg(needed.width())
                                      .arg(needed.height())
                                      .arg(room.width())
                                      .arg(room.height());
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(), qPrintable(where));
            // The control itself is whole inside its window.
            QVERIFY2(window->rect().contains(QRect(control->mapTo(window, QPoint()), control->size())),
                     qPrintable(where));
        }
    }
    // The given character heights, in pixels.
    QCOMPARE(p.Form().font().pixelSize(), 11);
    QCOMPARE(p.Form().findChild<QLabel*>("Label1")->font().pixelSize(), 29);
    QCOMPARE(p.Form().ListBox1()->font().pixelSize(), 8);
    QCOMPARE(p.Form().RadioButton(0)->font().pixelSize(), 11);
    QCOMPARE(p.Forms.Form2->findChild<QLabel*>("Label6")->font().pixelSize(), 24);
    QCOMPARE(p.Forms.Form3->font().pixelSize(), 11);
}

// A player types a game's name first: the keys go to the name field.
void TestUi::nameFieldHasTheFocusAtTheStart()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    QTest::keyClicks(QApplication::focusWidget(), "Doo");
    QCOMPARE(form.Edit1()->text(), QString("Doo"));
}

void TestUi::focusIsVisibleOnTheBlackWindow()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    Pick(form, 0);
    QWidget* central = form.centralWidget();
    for (QWidget* control : std::initializer_list<QWidget*>{form.Edit1(), form.RadioButton(0), form.ListBox1(),
                                                            form.findChild<QPushButton*>("Button1"), form.Memo1()}) {
        // The control and a little of the black around it.
        const QRect area = QRect(control->mapTo(central, QPoint()), control->size()).adjusted(-3, -3, 3, 3);
        form.findChild<QLabel*>("Label1")->setFocus(Qt::OtherFocusReason); // takes no focus: clears it
        central->setFocus();
        QCoreApplication::processEvents();
        const QImage before = central->grab(area).toImage();
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(control->hasFocus());
        const QImage after = central->grab(area).toImage();
        QCOMPARE(after.size(), before.size());
        int clear = 0; // pixels whose colour the focus changed plainly
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (ColourDistance(after.pixel(x, y), before.pixel(x, y)) >= 120)
                    ++clear;
            }
        }
        QVERIFY2(clear >= 20, qPrintable(QStringLiteral("%1: %2 pixels").arg(control->objectName()).arg(clear)));
    }
}

void TestUi::everyControlHasAnAccessibleName()
{
    TProgram p;
    Pick(p.Form(), 0);
    const QSet<QAccessible::Role> unnamed{QAccessible::ScrollBar, QAccessible::Client,    QAccessible::Separator,
                                          QAccessible::MenuBar,   QAccessible::PopupMenu, QAccessible::Grip};
    for (QWidget* window : std::initializer_list<QWidget*>{&p.Form(), p.Forms.Form3.get(), p.Forms.Form2.get()}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QList<QAccessibleInterface*> objects;
        AccessibleObjects(QAccessible::queryAccessibleInterface(window), objects);
        QStringList names;
        for (QAccessibleInterface* object : objects) {
            const QString name = object->text(QAccessible::Name);
            if (object->role() == QAccessible::ListItem || unnamed.contains(object->role()))
                continue;
            QVERIFY2(!name.isEmpty(),
                     qPrintable(QStringLiteral("%1 in %2 (role %3) has no name")
                                    .arg(object->object()->objectName(), window->objectName())
                                    .arg(object->role())));
            names.append(name);
        }
        if (window == &p.Form()) {
            for (const char* name : {"Game name", "Games", "Cheat text", "Machine type", "PC", "GB", "Get Cheat"})
                QVERIFY2(names.contains(name), name);
        }
        if (window == p.Forms.Form3.get()) {
            for (const char* name : {"Game name", "Cheat text", "Machine type", "N64", "Close", "Add Cheat"})
                QVERIFY2(names.contains(name), name);
        }
        if (window == p.Forms.Form2.get()) {
            QVERIFY(names.contains("Version: 1.0"));
            QVERIFY(names.contains("Vantrel artwork"));
            for (const QString& name : names)
                QVERIFY2(!name.contains(".."), qPrintable(name));
        }
    }
    // The six machine types are one group.
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(p.Form().RadioButton(2))->parent();
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->childCount(), 6);
}

void TestUi::artworkIsAsSharpAsTheScreen()
{
    // Run at a scale factor of 1 and, as its own test, of 2.
    TProgram p;
    for (QWidget* window : std::initializer_list<QWidget*>{&p.Form(), p.Forms.Form2.get()}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto* image = window->findChild<QLabel*>("Image1");
        const qreal scale = image->devicePixelRatioF();
        const QPixmap shown = image->pixmap();
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(500, 300));
        QCOMPARE(shown.devicePixelRatio(), scale > 1 ? 2.0 : 1.0);
    }
    QCOMPARE(Artwork(2).size(), QSize(1000, 600));
    QCOMPARE(Artwork(1).size(), QSize(500, 300));
    const QList<QSize> iconSizes = ProgramIcon().availableSizes();
    for (const int size : {16, 32, 48, 64, 128, 256})
        QVERIFY2(iconSizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
}

void TestUi::programIconComesOnceTheWindowIsDrawn()
{
    QApplication::setWindowIcon(QIcon());
    TProgram p;
    UseProgramIconOnceDrawn(&p.Form());
    QCoreApplication::processEvents();
    QVERIFY(p.Form().windowIcon().isNull());
    p.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
    // Sooner than the second it waits for a window that is never drawn.
    QTRY_VERIFY_WITH_TIMEOUT(!p.Form().windowIcon().isNull(), 900);
    const QList<QSize> sizes = p.Form().windowIcon().availableSizes();
    for (const int size : {16, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
}

void TestUi::userLibraryOpensWithThePcListOfRealGames()
{
    // What the installed program does before its window opens, then the window.
    TWorkDir home;
    const QString folder = home.Path() + "/data/vantrel";
    PrepareUserLibrary(folder, QStringLiteral(VANTREL_SOURCE_DIR "/data"));
    QVERIFY(QDir::setCurrent(folder));
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    QVERIFY(boxes.Messages.isEmpty());
    QFile supplied(QStringLiteral(VANTREL_SOURCE_DIR "/data/pclist.txt"));
    QVERIFY(supplied.open(QIODevice::ReadOnly));
    QStringList games = QString::fromLatin1(supplied.readAll()).split("\r\n", Qt::SkipEmptyParts);
    std::stable_sort(games.begin(), games.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QVERIFY(games.size() > 50);
    QCOMPARE(Entries(*forms.Form1), games);
    QVERIFY(QFileInfo(folder + "/Cheats/PC").isDir());
}

namespace {

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(widget);
    return object ? object->text(QAccessible::Name) : QStringLiteral("<not accessible>");
}

QPushButton* GetCheatButton(TForm1& form)
{
    return form.findChild<QPushButton*>("Button1");
}

} // namespace

void TestUi::typedNameIsFetchedInItsListedSpellingAndShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("asked"); // of the server
    QTest::addColumn<QString>("kept");     // in the library
    QTest::newRow("listed in other letter case")
        << "sPACE rACE" << QByteArray("/Cheats/PC/Space%20Race.vnt") << "Space Race.vnt";
    QTest::newRow("listed as typed") << "Doom" << QByteArray("/Cheats/PC/Doom.vnt") << "Doom.vnt";
    QTest::newRow("not listed") << "qUAKE" << QByteArray("/Cheats/PC/qUAKE.vnt") << "qUAKE.vnt";
}

void TestUi::typedNameIsFetchedInItsListedSpellingAndShown()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, asked);
    QFETCH(QString, kept);
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    p.Server.Script = [](const QByteArray&) { return Ok("the cheat"); };
    // The first thing a new user does: type a name and press Enter.
    QVERIFY(FocusOn(form.Edit1()));
    QTest::keyClicks(form.Edit1(), typed);
    QTest::keyClick(form.Edit1(), Qt::Key_Return);
    QVERIFY(p.WaitIdle());
    QCOMPARE(RequestLine(p.Server.Requests.value(0)), CheatRequest(asked));
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{kept});
    QTRY_COMPARE(p.Shown(), QString("the cheat"));
    QVERIFY(form.Memo1()->isVisible());
    QCOMPARE(StatusLine(form)->text(), QString("Downloaded and kept"));
    QCOMPARE(form.Edit1()->text(), typed);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::enteringTheListKeepsTheTypedName()
{
    TProgram p;
    p.Dir.Write("pclist.txt", "Doom\r\nQuake\r\nQuake II\r\n");
    p.Forms = CreateForms();
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    QVERIFY(FocusOn(form.Edit1()));
    QTest::keyClicks(form.Edit1(), "Quake");
    QCOMPARE(FocusWalk(3), (QStringList{"Edit1", "RadioButton1", "ListBox1"}));
    QCOMPARE(form.ListBox1()->CurrentRow(), 0); // the first game the typing found
    QCOMPARE(form.Edit1()->text(), QString("Quake"));
    QVERIFY(!form.Memo1()->isVisible());
    // An arrow key is the user's pick.
    QTest::keyClick(form.ListBox1(), Qt::Key_Down);
    QCOMPARE(form.Edit1()->text(), QString("Quake II"));
    QVERIFY(form.Memo1()->isVisible());
}

void TestUi::keysReachTheNameFieldTheButtonTheMenuAndTheCheat()
{
    TProgram p;
    TForm1& form = p.Form();
    p.Dir.Write("Cheats/PC/Doom.vnt", "IDDQD");
    QVERIFY(ShowActive(form));
    form.Edit1()->setText("Quake");
    QVERIFY(FocusOn(form.ListBox1()));
    QTest::keyClick(form.ListBox1(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), form.Edit1());
    QTest::keyClicks(form.Edit1(), "Doom"); // over the selected old name
    QCOMPARE(form.Edit1()->text(), QString("Doom"));

    QVERIFY(FocusOn(GetCheatButton(form)));
    QTest::keyClick(GetCheatButton(form), Qt::Key_Return);
    QCOMPARE(p.Shown(), QString("IDDQD"));
    form.Memo1()->clear();
    QVERIFY(FocusOn(form.Edit1()));
    QTest::keyClick(form.Edit1(), Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(p.Shown(), QString("IDDQD"));

    // F6 takes a screen reader's user from the status line's news to the cheat.
    QTest::keyClick(form.Edit1(), Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), form.Memo1());

    QTest::keyClick(form.Memo1(), Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QCOMPARE(QApplication::activePopupWidget(), form.findChild<QMenu*>("File1"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QVERIFY(p.Boxes.Messages.isEmpty());
    QCOMPARE(p.Server.Requests.size(), 0);
}

void TestUi::addCheatsDialogTakesTheFocusEnterAndRefusesAnEmptyName()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    TForm3& dialog = *p.Forms.Form3;
    QStringList focused;
    std::function<void()> act;
    TModalAnswerer answerer([&](QWidget* modal) {
        if (modal != &dialog)
            return;
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 5000));
        focused.append(QApplication::focusWidget()->objectName());
        act();
        // Left elsewhere, so the next opening has to bring it back.
        dialog.memo1()->setFocus();
        dialog.reject();
    });
    // Enter with the text still empty goes on to the text.
    act = [&] {
        QTest::keyClicks(dialog.Edit1(), "My Game");
        QTest::keyClick(dialog.Edit1(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.memo1());
        QTest::keyClicks(dialog.memo1(), "Hold Z");
        dialog.Edit1()->setFocus();
        QTest::keyClick(dialog.Edit1(), Qt::Key_Return);
    };
    form.findChild<QAction*>("AddCheat1")->trigger();
    QCOMPARE(p.Dir.Read("Cheats/PC/My Game.vnt"), QByteArray("My Game\r\n\r\n\r\n\r\n\r\nHold Z\r\n"));
    QCOMPARE(p.Dir.Read("pclist.txt"), QByteArray("Doom\r\nSpace Race\r\nMy Game\r\n"));

    // An empty name is refused with a message, by button and by Enter alike.
    act = [&] {
        dialog.memo1()->setPlainText("orphan text");
        QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        dialog.Edit1()->setFocus();
        QTest::keyClick(dialog.Edit1(), Qt::Key_Return);
    };
    form.findChild<QAction*>("AddCheat1")->trigger();
    QCOMPARE(focused, (QStringList{"Edit1", "Edit1"}));
    QCOMPARE(p.Boxes.Messages,
             (QStringList{"Type the game's name before adding its cheat.",
                          "Type the game's name before adding its cheat."}));
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{"My Game.vnt"});
    QCOMPARE(p.Dir.Read("pclist.txt"), QByteArray("Doom\r\nSpace Race\r\nMy Game\r\n"));
}

void TestUi::statusLineSaysWhatHappensInItsAccessibleName()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    QLabel* status = StatusLine(form);
    // Below the design area: the window grew by the line's height.
    QCOMPARE(form.size(), QSize(717, 433 + form.statusBar()->height()));
    QVERIFY(status->mapTo(&form, QPoint(0, 0)).y() >= 433 - 2);
    p.Server.Script = [](const QByteArray&) { return Drip(Ok("doom cheat"), 1, 40); };
    p.GetCheat("Doom");
    const QString downloading = "Downloading \"Doom\" for PC... (Esc stops)";
    QCOMPARE(status->text(), downloading);
    QCOMPARE(AccessibleName(status), downloading);
    p.GetCheat("Quake");
    const QString still = "Still downloading \"Doom\" for PC... (Esc stops)";
    QCOMPARE(AccessibleName(status), still);
    QVERIFY(p.WaitIdle());
    QCOMPARE(AccessibleName(status), QString("Downloaded and kept"));
    p.GetCheat("doom");
    QCOMPARE(AccessibleName(status), QString("Shown from the library"));

    p.Server.Script = [](const QByteArray&) { return Drip(Ok(QByteArray(2000, 'x')), 1, 20); };
    p.GetCheat("Quake");
    QVERIFY(QTest::qWaitFor([&] { return p.Server.Requests.size() == 2; }, 10000));
    QTest::keyClick(form.Edit1(), Qt::Key_Escape);
    QVERIFY(p.WaitIdle());
    QTRY_COMPARE(AccessibleName(status), QString("Stopped"));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::escapeStopsUpdateGameListsAndKeepsWhatItMerged()
{
    TProgram p;
    QVERIFY(ShowActive(p.Form()));
    // The PC list comes whole; the N64 list a byte now and then.
    p.Server.Script = [](const QByteArray& request) {
        return RequestLine(request).contains("/pclist.txt") ? Ok("Doom\r\nQuake\r\n")
                                                            : Drip(Ok(QByteArray(2000, 'x')), 1, 50);
    };
    QStringList boxes;
    TModalAnswerer answerer([&](QWidget* modal) {
        boxes.append(modal->objectName());
        static_cast<QDialog*>(modal)->done(QMessageBox::Ok);
    });
    p.Form().findChild<QAction*>("UpdateGameLists1")->trigger();
    QVERIFY(QTest::qWaitFor([&] { return p.Server.Requests.size() == 2; }, 10000));
    QCOMPARE(AccessibleName(StatusLine(p.Form())),
             "Updating the game lists from http://" + CheatHost() + "... (N64; Esc stops)");
    QTest::keyClick(p.Form().Edit1(), Qt::Key_Escape);
    QTRY_COMPARE(AccessibleName(StatusLine(p.Form())), QString("Stopped updating the game lists: 1 new game"));
    QVERIFY(!p.Form().HTTPGetLists->Busy());
    // No other list is asked for, and no box says more.
    QTest::qWait(300);
    QCOMPARE(p.Server.Requests.size(), 2);
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(p.Dir.Read("pclist.txt"), QByteArray("Doom\r\nSpace Race\r\nQuake\r\n"));
    QCOMPARE(p.Dir.Read("N64list.txt"), QByteArray("Wave Race 64\r\n"));
    QCOMPARE(p.Form().ListBox1()->Count(), 3);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::listUpdateGivesUpAListThatADripFeedingServerHolds()
{
    TProgram p;
    // Faster than nothing at all, far slower than any line: three bytes a
    // second of a list.
    p.Server.Script = [](const QByteArray& request) {
        return RequestLine(request).contains("/pclist.txt") ? Drip(Ok(QByteArray(2000, 'x')), 1, 300)
                                                            : Answer("HTTP/1.0 404 Not Found", "");
    };
    // The rule is what is tested, not how long the program gives a list: a
    // shorter time keeps the test short.
    p.Form().HTTPGetLists->StallLimit = 2;
    QString said;
    TModalAnswerer answerer([&](QWidget* modal) {
        said = static_cast<QMessageBox*>(modal)->text();
        static_cast<QDialog*>(modal)->done(QMessageBox::Ok);
    });
    p.Form().findChild<QAction*>("UpdateGameLists1")->trigger();
    QVERIFY2(QTest::qWaitFor([&] { return !said.isEmpty(); }, 20000), "the update is still held");
    QVERIFY2(said.startsWith("PC: not changed (cannot download http://" + CheatHost() + "/pclist.txt"),
             qPrintable(said));
    QCOMPARE(p.Dir.Read("pclist.txt"), QByteArray("Doom\r\nSpace Race\r\n"));
    QCOMPARE(p.Server.Requests.size(), PlatformCount);
}

namespace {

// What this process writes on stderr while the object lives.
class TStderrCapture {
public:
    TStderrCapture()
    {
        FFile.open();
        std::fflush(stderr);
        FSaved = ::dup(2);
        ::dup2(FFile.handle(), 2);
    }
    ~TStderrCapture() { Restore(); }
    QByteArray Text()
    {
        Restore();
        return TWorkDir::ReadPath(FFile.fileName());
    }

private:
    void Restore()
    {
        if (FSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(FSaved, 2);
        ::close(FSaved);
        FSaved = -1;
    }
    QTemporaryFile FFile;
    int FSaved = -1;
};

} // namespace

void TestUi::settingsFileOfMegabytesIsLeftAsItIsAndTheDefaultsUsed()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\n");
    dir.Write("Cheats/PC/Doom.vnt", "IDDQD");
    // Settings as Vantrel writes them, then ten megabytes of something else.
    QByteArray settings = "[Server]\nAddress=http://saved.example\n\n[Recent]\nGames=PC:Quake\n\n[Padding]\n";
    for (int i = 0; settings.size() < 10 * 1024 * 1024; ++i)
        settings += "key" + QByteArray::number(i) + "=" + QByteArray(100, 'x') + "\n";
    const QString file = dir.ConfigPath() + "/vantrel/vantrel.conf";
    QVERIFY(QDir().mkpath(dir.ConfigPath() + "/vantrel"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(settings) == settings.size());
    }
    const QString said = "The settings file " + file
        + " is not used: at 10 MB it holds far more than settings take. Vantrel uses its defaults and leaves the "
          "file as it is.";
    TErrorBoxCatcher boxes;
    TStderrCapture errors;
    {
        TForms forms = CreateForms();
        TForm1& form = *forms.Form1;
        QVERIFY(ShowActive(form));
        QCOMPARE(AccessibleName(StatusLine(form)), said);
        QCOMPARE(ServerAddress(), DefaultServerAddress());
        QCOMPARE(form.ListBox1()->Count(), 1);
        // What is saved on the way, the game got last and the window's
        // place, goes nowhere.
        form.Edit1()->setText("Doom");
        QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        QTRY_COMPARE(form.Memo1()->toPlainText(), QString("IDDQD"));
        form.close();
    }
    QCOMPARE(errors.Text(), ("vantrel: " + said + "\n").toUtf8());
    QVERIFY(boxes.Messages.isEmpty());
    QCOMPARE(TWorkDir::ReadPath(file), settings);
    QCOMPARE(QDir(dir.ConfigPath() + "/vantrel").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"vantrel.conf"});
}

void TestUi::unreachableServerIsSaidInPlainWords()
{
    TProgram p;
    // A port that was free a moment ago refuses the connection.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
    p.GetCheat("Doom");
    QVERIFY(QTest::qWaitFor([&] { return !p.Boxes.Messages.isEmpty(); }, 10000));
    QCOMPARE(p.Boxes.Messages, QStringList{"Cannot reach the cheat server " + CheatHost() + ": connection refused."});
    QCOMPARE(StatusLine(p.Form())->text(), QString("Download failed"));
    QCOMPARE(p.Dir.Entries("Cheats/PC"), QStringList{});
}

void TestUi::addedGameIsListedAtOnceAndConfirmed()
{
    TProgram p;
    TForm1& form = p.Form();
    TForm3& dialog = *p.Forms.Form3;
    const auto add = [&](int machine, const QString& name) {
        QTest::mouseClick(dialog.RadioButton(machine), Qt::LeftButton);
        dialog.Edit1()->setText(name);
        dialog.memo1()->setPlainText("text");
        QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    };
    add(0, "Blood");
    QCOMPARE(Entries(form), (QStringList{"Blood", "Doom", "Space Race"}));
    QCOMPARE(StatusLine(form)->text(), QString("Added \"Blood\" to PC"));
    // Another machine type's list is not the one shown: it stays as it is.
    add(1, "Banjo");
    QCOMPARE(Entries(form), (QStringList{"Blood", "Doom", "Space Race"}));
    QCOMPARE(StatusLine(form)->text(), QString("Added \"Banjo\" to N64"));
    // An equal name goes after the one listed first, as a full sort puts it.
    add(0, "space race");
    QCOMPARE(Entries(form), (QStringList{"Blood", "Doom", "Space Race", "space race"}));
    QTest::mouseClick(form.RadioButton(1), Qt::LeftButton);
    QCOMPARE(Entries(form), (QStringList{"Banjo", "Wave Race 64"}));
    QTest::mouseClick(form.RadioButton(0), Qt::LeftButton);
    QCOMPARE(Entries(form), (QStringList{"Blood", "Doom", "Space Race", "space race"}));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::windowGrowsAndItsControlsFollowTheirCorners()
{
    TProgram p;
    TForm1& form = p.Form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize design = form.size();
    QStringList names{"Label1", "Memo1", "ListBox1", "Button1", "Edit1", "PlatformGroup", "Image1"};
    QMap<QString, QRect> at;
    for (const QString& name : names)
        at[name] = form.findChild<QWidget*>(name)->geometry();
    const auto place = [&](const QString& name) { return form.findChild<QWidget*>(name)->geometry(); };
    form.resize(design + QSize(61, 83));
    QTRY_COMPARE(form.size(), design + QSize(61, 83));
    QCOMPARE(place("Memo1"), at["Memo1"].adjusted(0, 0, 61, 83));
    QCOMPARE(place("ListBox1"), at["ListBox1"].adjusted(0, 0, 0, 83));
    QCOMPARE(place("Button1"), at["Button1"].translated(0, 83));
    QCOMPARE(place("Label1"), at["Label1"].translated(61, 0));
    for (const QString& name : QStringList{"Edit1", "PlatformGroup", "Image1"})
        QCOMPARE(place(name), at[name]);
    // Back to the design size, every control is where it was.
    form.resize(design);
    QTRY_COMPARE(form.size(), design);
    for (const QString& name : names)
        QCOMPARE(place(name), at[name]);
}

void TestUi::sizePlaceAndTextSizeAreRemembered()
{
    TProgram p;
    QSize design;
    {
        TForm1& form = p.Form();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        design = form.size();
        form.resize(design + QSize(37, 29));
        form.move(23, 41);
        form.findChild<QAction*>("LargerText1")->trigger();
        QTRY_COMPARE(form.pos(), QPoint(23, 41));
        form.findChild<QAction*>("Exit1")->trigger();
    }
    QVERIFY(QFile::exists(p.Dir.ConfigPath() + "/vantrel/vantrel.conf"));
    p.Forms = CreateForms();
    p.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
    QCOMPARE(p.Form().size(), design + QSize(37, 29));
    QCOMPARE(TextScale(p.Form()), 125);
    if (!PlacesItsWindows()) {
        // Where the compositor places windows, a place is neither kept nor
        // asked for.
        QSettings settings(p.Dir.ConfigPath() + "/vantrel/vantrel.conf", QSettings::IniFormat);
        QVERIFY(!settings.contains("Window/Position"));
        return;
    }
    QCOMPARE(p.Form().pos(), QPoint(23, 41));
    p.Form().close();

    // A place on no screen there is now, and a size larger than any: the
    // window starts centred and fits the screen.
    {
        QSettings settings(p.Dir.ConfigPath() + "/vantrel/vantrel.conf", QSettings::IniFormat);
        settings.setValue("Window/Position", QPoint(5000, -3000));
        settings.setValue("Window/Size", QSize(9000, 9000));
    }
    p.Forms = CreateForms();
    p.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
    const QRect screen = p.Form().screen()->availableGeometry();
    QVERIFY(screen.size().boundedTo(p.Form().size()) == p.Form().size() || p.Form().size() == p.Form().minimumSize());
    QVERIFY((p.Form().geometry().center() - screen.center()).manhattanLength() <= 4);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

namespace {

// The design's list width, in the window's own pixels at any scale.
constexpr int kDesignListWidth = 153;

QSplitter* Splitter(const TForm1& form)
{
    return form.findChild<QSplitter*>("Splitter1");
}

} // namespace

void TestUi::listKeepsItsWidthAsTheWindowAndTheTextGrow()
{
    TProgram p;
    TForm1& form = p.Form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TListBox* list = form.ListBox1();
    QVERIFY(qAbs(list->width() - kDesignListWidth) <= 3);
    const int designHeight = list->height();
    const int designView = form.Memo1()->width();
    form.resize(1600, 1000);
    QTRY_COMPARE(form.size(), QSize(1600, 1000));
    QVERIFY2(qAbs(list->width() - kDesignListWidth) <= 3, qPrintable(QString::number(list->width())));
    // The room went to more rows and to the cheat.
    QVERIFY(list->height() > designHeight + 400);
    QVERIFY(form.Memo1()->width() > designView + 800);
    for (int i = 0; i < 3; ++i)
        form.findChild<QAction*>("LargerText1")->trigger();
    QCOMPARE(TextScale(form), 175);
    QCoreApplication::processEvents();
    QVERIFY2(qAbs(list->width() - kDesignListWidth) <= 3, qPrintable(QString::number(list->width())));
    form.resize(form.minimumSize());
    QTRY_COMPARE(form.size(), form.minimumSize());
    QVERIFY2(qAbs(list->width() - kDesignListWidth) <= 3, qPrintable(QString::number(list->width())));
}

void TestUi::splitterPlaceIsRestoredAtTheNextStart()
{
    TProgram p;
    int dragged = 0;
    {
        TForm1& form = p.Form();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(790, 580);
        QTRY_COMPARE(form.size(), QSize(790, 580));
        // Dragged as a person drags it, by its handle, further than the
        // window of the design's size could hold it.
        QSplitterHandle* handle = Splitter(form)->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(497, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(497, 0));
        dragged = form.ListBox1()->width();
        QVERIFY2(qAbs(dragged - (kDesignListWidth + 497)) <= 3, qPrintable(QString::number(dragged)));
        form.findChild<QAction*>("Exit1")->trigger();
    }
    p.Forms = CreateForms();
    TForm1& form = p.Form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(790, 580));
    QCOMPARE(form.ListBox1()->width(), dragged);
    // And it stays where the user put it as the window grows.
    form.resize(1300, 800);
    QTRY_COMPARE(form.size(), QSize(1300, 800));
    QCOMPARE(form.ListBox1()->width(), dragged);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::maximisedWindowComesBackMaximised()
{
    TProgram p;
    QSize normal;
    {
        TForm1& form = p.Form();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        normal = form.size() + QSize(20, 10);
        form.resize(normal);
        QTRY_COMPARE(form.size(), normal);
        form.showMaximized();
        QTRY_VERIFY(form.isMaximized());
        QTRY_VERIFY(form.size() != normal);
        form.findChild<QAction*>("Exit1")->trigger();
    }
    QVERIFY(QSettings(p.Dir.ConfigPath() + "/vantrel/vantrel.conf", QSettings::IniFormat)
                .value("Window/Maximized")
                .toBool());
    p.Forms = CreateForms();
    TForm1& form = p.Form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.windowState().testFlag(Qt::WindowMaximized));
    // Un-maximised, it has the size it had before.
    QCOMPARE(form.normalGeometry().size(), normal);
    form.showNormal();
    QTRY_COMPARE(form.size(), normal);
    form.findChild<QAction*>("Exit1")->trigger();
    QVERIFY(!QSettings(p.Dir.ConfigPath() + "/vantrel/vantrel.conf", QSettings::IniFormat)
                 .value("Window/Maximized")
                 .toBool());
}

void TestUi::cutNameShowsWholeInItsTooltip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("scrolledSideways");
    QTest::addColumn<bool>("whole");
    const QString zelda = "The Legend of Zelda: A Link to the Past and Four Swords";
    QTest::newRow("cut at its end") << zelda << false << true;
    QTest::newRow("cut at its start") << "Doom" << true << true;
    QTest::newRow("whole in view") << "Doom" << false << false;
}

void TestUi::cutNameShowsWholeInItsTooltip()
{
    QFETCH(QString, name);
    QFETCH(bool, scrolledSideways);
    QFETCH(bool, whole);
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\nThe Legend of Zelda: A Link to the Past and Four Swords\r\n");
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TListBox* list = form.ListBox1();
    QCoreApplication::processEvents();
    list->horizontalScrollBar()->setValue(scrolledSideways ? list->horizontalScrollBar()->maximum() : 0);
    const QPoint at = RowRect(*list, list->FindRow(name)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    if (whole)
        QVERIFY2(QToolTip::text().contains(name), qPrintable(QToolTip::text()));
    else
        QCOMPARE(QToolTip::text(), list->toolTip());
    QToolTip::hideText();
}

void TestUi::rowFoundByTypingShowsFromItsStart()
{
    TWorkDir dir;
    QByteArray names;
    for (int i = 0; i < 200; ++i)
        names += "The Legend of Zelda: A Link to the Past " + QByteArray::number(1000 + i) + "\r\n";
    names += "Zork\r\n";
    dir.Write("pclist.txt", names);
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    QVERIFY(ShowActive(form));
    TListBox* list = form.ListBox1();
    QVERIFY(FocusOn(list));
    QScrollBar* sideways = list->horizontalScrollBar();
    for (const QString& typed : {QString("the legend of zelda: a link to the past 1150"), QString("zork")}) {
        sideways->setValue(sideways->maximum());
        QVERIFY(sideways->value() > 0);
        list->keyboardSearch(QString()); // a new search, as after a pause
        QTest::keyClicks(list, typed);
        QVERIFY(CurrentText(*list).compare(typed, Qt::CaseInsensitive) == 0);
        QCOMPARE(sideways->value(), sideways->minimum());
        const QRect row = RowRect(*list, list->CurrentRow());
        QVERIFY2(row.left() >= 0 && row.top() >= 0 && row.bottom() <= list->viewport()->rect().bottom(),
                 qPrintable(typed));
    }
    // Other keys leave the sideways scroll as the user left it.
    sideways->setValue(sideways->maximum());
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(sideways->value(), sideways->maximum());
}

void TestUi::fileDialogsStartInTheDocumentsFolder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("Print to File") << "PrinttoFile1"
                                   << "Doom.cht";
    QTest::newRow("Import Cheats") << "ImportCheats1"
                                   << "";
    QTest::newRow("Export Server Tree") << "ExportServerTree1"
                                        << "";
}

void TestUi::fileDialogsStartInTheDocumentsFolder()
{
    QFETCH(QString, action);
    QFETCH(QString, proposed);
    TProgram p;
    // The user's documents folder as the desktop names it.
    const QString documents = p.Dir.Path() + "/My Papers";
    p.Dir.MakeDir("My Papers");
    QFile dirs(p.Dir.ConfigPath() + "/user-dirs.dirs");
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();
    p.Dir.Write("Cheats/PC/Doom.vnt", "Doom cheat\r\n");
    p.GetCheat("Doom");
    QCOMPARE(p.Shown(), QString("Doom cheat\n"));
    QStringList folders, files, typed;
    // Reads where each file dialog opens and what it proposes, and cancels it.
    const auto readDialogs = [&] {
        return std::make_unique<TModalAnswerer>([&](QWidget* modal) {
            if (modal->objectName() == "ImportSourceBox")
                ClickButton(modal, "Folder...");
            else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                folders.append(dialog->directory().absolutePath());
                files.append(dialog->selectedFiles().value(0));
                // The name as the user reads it, before the dialog adds its
                // default suffix to what it returns.
                typed.append(dialog->findChild<QLineEdit*>("fileNameEdit")->text());
                static_cast<QDialog*>(dialog)->reject();
            }
        });
    };
    {
        const auto reader = readDialogs();
        p.Form().findChild<QAction*>(action)->trigger();
    }
    QCOMPARE(folders, QStringList{documents});
    if (!proposed.isEmpty()) {
        QCOMPARE(typed, QStringList{proposed});
        QCOMPARE(files, QStringList{documents + "/" + proposed});
    }
    QVERIFY(p.Boxes.Messages.isEmpty());
    if (action != "PrinttoFile1")
        return;

    // Saved elsewhere, the next game is proposed in that folder.
    p.Dir.MakeDir("Elsewhere");
    {
        TSaveAs save(p.Form(), p.Dir.Path() + "/Elsewhere/mine.cht");
        p.Form().findChild<QAction*>(action)->trigger();
        QCOMPARE(save.Shown, 1);
    }
    QCOMPARE(p.Dir.Read("Elsewhere/mine.cht"), QByteArray("Doom cheat\r\n"));
    p.Dir.Write("Cheats/PC/Space Race.vnt", "Race cheat\r\n");
    p.GetCheat("Space Race");
    {
        const auto reader = readDialogs();
        p.Form().findChild<QAction*>(action)->trigger();
    }
    QCOMPARE(typed.last(), QString("Space Race.cht"));
    QCOMPARE(files.last(), p.Dir.Path() + "/Elsewhere/Space Race.cht");
}

void TestUi::machineTypeSwitchReplacesAnOlderResult_data()
{
    QTest::addColumn<int>("machineType");
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<QString>("said");
    QTest::newRow("a list of one") << 1 << false << "N64: 1 game in the list";
    QTest::newRow("a list of three") << 4 << false << "DC: 3 games in the list";
    QTest::newRow("no list") << 2 << false << "";
    QTest::newRow("while a download runs") << 1 << true << "Downloading \"Quake\" for PC... (Esc stops)";
}

void TestUi::machineTypeSwitchReplacesAnOlderResult()
{
    QFETCH(int, machineType);
    QFETCH(bool, downloading);
    QFETCH(QString, said);
    TProgram p;
    p.Dir.Write("DClist.txt", "Crazy Taxi\r\nShenmue\r\nSoulcalibur\r\n");
    p.Dir.Write("Cheats/PC/Doom.vnt", "Doom cheat\r\n");
    TForm1& form = p.Form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    p.Server.Script = [](const QByteArray&) { return Drip(Ok(QByteArray(2000, 'x')), 1, 20); };
    p.GetCheat(downloading ? "Quake" : "Doom");
    QCOMPARE(StatusLine(form)->text(), downloading ? said : QString("Shown from the library"));
    QTest::mouseClick(form.RadioButton(machineType), Qt::LeftButton);
    QCOMPARE(StatusLine(form)->text(), said);
    QCOMPARE(AccessibleName(StatusLine(form)), said);
    // A list that cannot be read says so in a box.
    QCOMPARE(p.Boxes.Messages.size(), said.isEmpty() ? 1 : 0);
    if (downloading) {
        QTest::keyClick(form.Edit1(), Qt::Key_Escape);
        QVERIFY(p.WaitIdle());
    }
}

void TestUi::dialogsOpenCentredOverTheMainWindow()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    form.move(10, 20);
    QTRY_COMPARE(form.pos(), QPoint(10, 20));
    QMap<QString, QPoint> centres;
    TModalAnswerer answerer([&](QWidget* modal) {
        if (modal != p.Forms.Form3.get() && modal != p.Forms.Form2.get())
            return;
        centres[modal->objectName()] = modal->geometry().center();
        static_cast<QDialog*>(modal)->reject();
    });
    form.findChild<QAction*>("AddCheat1")->trigger();
    form.findChild<QAction*>("About1")->trigger();
    QCOMPARE(centres.keys(), (QStringList{"TForm2", "TForm3"}));
    // The compositor's to place over their parent on Wayland.
    for (QWidget* dialog : {static_cast<QWidget*>(p.Forms.Form2.get()), static_cast<QWidget*>(p.Forms.Form3.get())})
        QCOMPARE(dialog->windowHandle()->transientParent(), form.windowHandle());
    if (!PlacesItsWindows())
        return;
    const QPoint centre = form.geometry().center();
    // Within the difference the window frames make.
    for (const QPoint& at : centres)
        QVERIFY2((at - centre).manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
}

void TestUi::textSizeScalesTheListAndTheView()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    TListBox* list = form.ListBox1();
    const int listPixels = list->font().pixelSize();
    const int memoPixels = form.Memo1()->font().pixelSize();
    const int rowHeight = RowRect(*list, 0).height();
    QTest::keyClick(form.Edit1(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(form.Edit1(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(TextScale(form), 150);
    QCOMPARE(list->font().pixelSize(), qRound(listPixels * 1.5));
    QCOMPARE(form.Memo1()->font().pixelSize(), qRound(memoPixels * 1.5));
    QCoreApplication::processEvents();
    QVERIFY(RowRect(*list, 0).height() > rowHeight);
    QVERIFY(RowRect(*list, 0).height() >= QFontMetrics(list->font()).height());
    QTest::keyClick(form.Edit1(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(TextScale(form), 125);
    QTest::keyClick(form.Edit1(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(TextScale(form), 100);
    QCOMPARE(list->font().pixelSize(), listPixels);
    QCOMPARE(form.Memo1()->font().pixelSize(), memoPixels);
    QCoreApplication::processEvents();
    QCOMPARE(RowRect(*list, 0).height(), rowHeight);
    // The steps end somewhere.
    for (int i = 0; i < 20; ++i)
        form.findChild<QAction*>("SmallerText1")->trigger();
    QCOMPARE(TextScale(form), 75);
    QVERIFY(!form.findChild<QAction*>("SmallerText1")->isEnabled());
}

void TestUi::tooltipsCopyCheatAndTabStops()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    for (const char* name : {"Edit1", "ListBox1", "Memo1", "Button1", "PlatformGroup"})
        QVERIFY2(!form.findChild<QWidget*>(name)->toolTip().isEmpty(), name);

    // The whole text, whatever part of it is selected.
    const QString text = "IDDQD\tgod mode\nIDKFA\tall keys\n";
    form.Memo1()->setPlainText(text);
    QTextCursor part(form.Memo1()->document());
    part.setPosition(2);
    part.setPosition(4, QTextCursor::KeepAnchor);
    form.Memo1()->setTextCursor(part);
    QApplication::clipboard()->clear();
    QTest::keyClick(form.Edit1(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
    QCOMPARE(StatusLine(form)->text(), QString("Copied the cheat"));

    // Tabs stop where print puts them: every eight average character widths.
    const qreal stop = 8 * QFontMetricsF(form.Memo1()->font()).averageCharWidth();
    QCOMPARE(form.Memo1()->tabStopDistance(), stop);
    QTextLayout* line = form.Memo1()->document()->firstBlock().layout();
    QVERIFY(line->lineCount() > 0);
    const qreal after = line->lineAt(0).cursorToX(6); // "IDDQD\t|god"
    QVERIFY2(qAbs(after - line->lineAt(0).x() - stop) < 1.5, qPrintable(QString::number(after)));
}

void TestUi::radioButtonsShowInADarkTheme()
{
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    TProgram p;
    TForm1& form = p.Form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QRadioButton* unchecked = form.RadioButton(1);
    QVERIFY(!unchecked->isChecked());
    QStyleOptionButton option;
    option.initFrom(unchecked);
    const QRect indicator = unchecked->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, unchecked);
    const QImage shot = form.grab().toImage();
    const QPoint origin = unchecked->mapTo(&form, QPoint(0, 0));
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const qreal ratio = form.devicePixelRatioF();
    const QRgb inside = shot.pixel(((origin + indicator.center()) * ratio));
    // The corner of the round button's square is the window behind it.
    const QRgb behind = shot.pixel((origin + indicator.topLeft()) * ratio);
    const double contrast = (std::max(luminance(inside), luminance(behind)) + 0.05)
        / (std::min(luminance(inside), luminance(behind)) + 0.05);
    QVERIFY2(
        contrast >= 3,
        qPrintable(QStringLiteral("%1 on %2: %3").arg(QColor(inside).name(), QColor(behind).name()).arg(contrast)));
}

namespace {

// A private print scheduler with one PDF queue, a child of this process that
// the system kills when the test dies. This process's print client talks to
// it alone while it lives.
class TPrintScheduler {
public:
    static constexpr const char* Queue = "VantrelPDF";

    TPrintScheduler()
    {
        FScheduler.setProcessChannelMode(QProcess::ForwardedChannels);
        FScheduler.start("bash", {QStringLiteral(VANTREL_SOURCE_DIR "/tools/cups.sh"), "serve", FState.path()});
        QProcess wait;
        wait.start("bash", {QStringLiteral(VANTREL_SOURCE_DIR "/tools/cups.sh"), "wait", FState.path()});
        FStarted = FScheduler.waitForStarted(10000) && wait.waitForFinished(20000) && wait.exitCode() == 0;
        FSocket = FState.filePath("cups.sock").toLocal8Bit();
        cupsSetServer(FSocket.constData());
    }
    ~TPrintScheduler()
    {
        Stop();
        cupsSetServer(nullptr);
    }
    bool Started() const { return FStarted; }
    void Stop()
    {
        FScheduler.kill();
        FScheduler.waitForFinished(10000);
    }
    // Runs one of CUPS's command-line tools against this scheduler.
    bool Run(const QString& tool, const QStringList& arguments)
    {
        QProcess process;
        process.start(tool, QStringList{"-h", QString::fromLocal8Bit(FSocket)} + arguments);
        return process.waitForFinished(20000) && process.exitCode() == 0;
    }
    // The first job's document as the queue holds it.
    QString Output() const { return FState.filePath("spool/d00001-001"); }
    QString LogText() const
    {
        QFile log(FState.filePath("log/error_log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QStringLiteral("no scheduler log");
    }
    // The titles of the queue's jobs that are done.
    QStringList CompletedJobs() const
    {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue, 0, CUPS_WHICHJOBS_COMPLETED);
        QStringList titles;
        for (int i = 0; i < count; ++i)
            titles.append(QString::fromUtf8(jobs[i].title));
        cupsFreeJobs(count, jobs);
        return titles;
    }

private:
    QTemporaryDir FState;
    QProcess FScheduler;
    QByteArray FSocket;
    bool FStarted = false;
};

} // namespace

void TestUi::printCheatGoesThroughAPrintQueue_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("message"); // empty: it prints
    QTest::newRow("the queue prints") << ""
                                      << "";
    QTest::newRow("the queue refuses jobs") << "reject"
                                            << "The printer VantrelPDF cannot take the job (Out of paper)";
    QTest::newRow("the scheduler is gone when Print is pressed")
        << "stop"
        << "The printer VantrelPDF cannot take the job (the print system cannot be reached)";
}

void TestUi::printCheatGoesThroughAPrintQueue()
{
    QFETCH(QString, trouble);
    QFETCH(QString, message);
    if (::geteuid() != 0)
        QSKIP("the print scheduler runs its filters as another user, which takes root");
    TPrintScheduler cups;
    QVERIFY2(cups.Started(), qPrintable(cups.LogText()));
    if (trouble == "reject")
        QVERIFY(cups.Run("cupsreject", {"-r", "Out of paper", TPrintScheduler::Queue}));
    TProgram p;
    p.Dir.Write("Cheats/PC/Doom.vnt", "IDDQD\tgod mode\r\nIDKFA\tall keys and weapons\r\n");
    p.GetCheat("Doom");
    TForm1& form = p.Form();
    int shown = 0;
    TModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog)
            return;
        ++shown;
        // Every page prints: the dialog offers no range.
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        form.PrintDialog1->Printer().setPrinterName(TPrintScheduler::Queue);
        if (trouble == "stop")
            cups.Stop();
        dialog->done(QDialog::Accepted);
    });
    form.findChild<QAction*>("PrintCheat1")->trigger();
    QCOMPARE(shown, 1);
    if (!message.isEmpty()) {
        QCOMPARE(p.Boxes.Messages, QStringList{message});
        QVERIFY(!QFile::exists(cups.Output()));
        return;
    }
    QVERIFY2(p.Boxes.Messages.isEmpty(), qPrintable(p.Boxes.Messages.join('\n')));
    QCOMPARE(StatusLine(form)->text(), QString("Printed \"Doom\" on VantrelPDF"));
    // The queue names the job after the game.
    QVERIFY2(QTest::qWaitFor([&] { return !cups.CompletedJobs().isEmpty(); }, 60000), qPrintable(cups.LogText()));
    QCOMPARE(cups.CompletedJobs(), QStringList{"Doom"});
    // What the queue took is the text, one line each, tabs and all.
    const QList<QStringList> pages = PdfPages(cups.Output());
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].size(), 2);
    QVERIFY2(pages[0][0].startsWith("IDDQD") && pages[0][0].endsWith("god mode"), qPrintable(pages[0][0]));
    QVERIFY2(pages[0][1].startsWith("IDKFA") && pages[0][1].endsWith("all keys and weapons"), qPrintable(pages[0][1]));
}

void TestUi::importFromTheMenuEndsWithASummaryAndTheList()
{
    TProgram p;
    TForm1& form = p.Form();
    p.Dir.Write("collection/DOS/Quake (USA).cht", "cheats = 1\ncheat0_desc = \"God mode\"\ncheat0_code = \"god\"\n");
    const QString folder = p.Dir.Path() + "/collection";
    QStringList seen;
    QString summary;
    TModalAnswerer answerer([&](QWidget* modal) {
        seen.append(modal->objectName().isEmpty() ? modal->metaObject()->className() : modal->objectName());
        if (modal->objectName() == "ImportSourceBox") {
            ClickButton(modal, "Folder...");
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(folder);
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        } else if (modal->objectName() == "ImportSummaryBox") {
            summary = static_cast<QMessageBox*>(modal)->text();
            static_cast<QDialog*>(modal)->done(QMessageBox::Ok);
        }
    });
    form.findChild<QAction*>("ImportCheats1")->trigger();
    seen.removeDuplicates();
    seen.removeAll("ImportProgress"); // shown only if the answerer looks in time
    QCOMPARE(seen, (QStringList{"ImportSourceBox", "QFileDialog", "ImportSummaryBox"}));
    QCOMPARE(summary, QString("Imported 1 cheat for 1 game (1 new in the lists)."));
    QCOMPARE(Entries(form), (QStringList{"Doom", "Quake", "Space Race"}));
    QCOMPARE(StatusLine(form)->text(), QString("Imported 1 cheat for 1 game"));
    p.GetCheat("Quake");
    QCOMPARE(p.Shown(), QString("Quake\n\n\n\n\nQuake (USA)\n===========\n\nGod mode\ngod\n"));
    QCOMPARE(p.Server.Requests.size(), 0);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::foundCollectionIsOfferedOnce_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Import") << "Import";
    QTest::newRow("Not Now") << "Not Now";
}

void TestUi::foundCollectionIsOfferedOnce()
{
    QFETCH(QString, answer);
    TProgram p;
    // Where RetroArch keeps its cheats: $XDG_CONFIG_HOME/retroarch/cheats.
    const QString cheats = p.Dir.ConfigPath() + "/retroarch/cheats";
    QVERIFY(QDir().mkpath(cheats + "/Sony - PlayStation"));
    QFile cht(cheats + "/Sony - PlayStation/Crash Bandicoot (USA).cht");
    QVERIFY(cht.open(QIODevice::WriteOnly));
    cht.write("cheats = 1\ncheat0_desc = \"Max Lives\"\ncheat0_code = \"8009C6E4 0063\"\n");
    cht.close();
    QStringList offers;
    int summaries = 0;
    TModalAnswerer answerer([&](QWidget* modal) {
        if (modal->objectName() == "ImportOfferBox") {
            offers.append(static_cast<QMessageBox*>(modal)->text());
            ClickButton(modal, answer);
        } else if (modal->objectName() == "ImportSummaryBox") {
            ++summaries;
            static_cast<QDialog*>(modal)->done(QMessageBox::Ok);
        }
    });
    for (int start = 0; start < 2; ++start) {
        p.Forms = CreateForms();
        p.Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
        QTest::qWait(200);
        p.Form().close();
    }
    QCOMPARE(offers,
             QStringList{"RetroArch's cheat collection is in " + cheats
                         + " (1 file). Import its cheats into your library?"});
    QVERIFY2(p.Boxes.Messages.isEmpty(), qPrintable(p.Boxes.Messages.join(" / ")));
    QCOMPARE(summaries, answer == "Import" ? 1 : 0);
    QCOMPARE(p.Dir.Exists("Cheats/PSX/Crash Bandicoot.vnt"), answer == "Import");
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::fileGivenAtTheStartIsImportedOnceConfirmed_data()
{
    QTest::addColumn<QString>("file");     // what the program is started with
    QTest::addColumn<QByteArray>("bytes"); // in it, or in a folder's one file
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("cheat"); // the library file it gives
    QTest::addColumn<QString>("shown"); // a cheat of that file
    const QByteArray cht = "cheats = 1\ncheat0_desc = \"Max Lives\"\ncheat0_code = \"8009C6E4 0063\"\n";
    const QByteArray pnach = "gametitle=Okami [SLUS-21115] (U)\n[Max Yen]\npatch=1,EE,20B4A0B8,extended,05F5E0FF\n";
    // RetroArch's system folder above the file tells its machine type.
    QTest::newRow(".cht, Import") << "Downloads/Sony - PlayStation/Crash Bandicoot (USA).cht" << cht << "Import"
                                  << "Cheats/PSX/Crash Bandicoot.vnt"
                                  << "Max Lives";
    QTest::newRow(".cht, Cancel") << "Downloads/Sony - PlayStation/Crash Bandicoot (USA).cht" << cht << "Cancel"
                                  << "Cheats/PSX/Crash Bandicoot.vnt"
                                  << "";
    QTest::newRow(".pnach, Import") << "Downloads/A1B2C3D4.pnach" << pnach << "Import"
                                    << "Cheats/PSX2/Okami.vnt"
                                    << "Max Yen";
    QTest::newRow("folder, Import") << "Downloads/cheats" << cht << "Import"
                                    << "Cheats/PC/Quake.vnt"
                                    << "Max Lives";
}

// Started with a file, as the desktop's Open With does: once the window is
// up it asks, naming the file, and imports only on Import.
void TestUi::fileGivenAtTheStartIsImportedOnceConfirmed()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, answer);
    QFETCH(QString, cheat);
    QFETCH(QString, shown);
    TProgram p;
    const bool folder = !file.contains('.');
    p.Dir.Write(folder ? file + "/DOS/Quake (USA).cht" : file, bytes);
    p.Dir.Write("psxlist.txt", "");
    p.Dir.Write("psx2list.txt", "");
    const QString path = p.Dir.Path() + "/" + file;
    QStringList questions;
    QString defaultAnswer;
    QString summary;
    TModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->objectName() == "ImportFileBox") {
            questions.append(box->text());
            defaultAnswer = box->defaultButton() ? DisplayedCaption(box->defaultButton()->text()) : QString();
            for (QAbstractButton* button : box->buttons()) {
                if (DisplayedCaption(button->text()) == answer)
                    button->click();
            }
        } else if (box && box->objectName() == "ImportSummaryBox") {
            summary = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    // As the program starts: the file named on the command line from the
    // folder it was given in, then the windows.
    QByteArray program = "vantrel";
    QByteArray argument = file.toLocal8Bit();
    char* argv[] = {program.data(), argument.data(), nullptr};
    const TCommandLine line = ParseCommandLine(2, argv);
    QCOMPARE(line.Action, TCommandLine::Run);
    TCollectionImport::ImportAtStart(line.FileToImport);
    const auto forget = qScopeGuard([] { TCollectionImport::ImportAtStart(QString()); });
    p.Forms = CreateForms();
    QVERIFY(questions.isEmpty()); // not before the window shows
    p.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
    QTRY_COMPARE(questions, QStringList{"Import the cheats of " + path + " into your library?"});
    QCOMPARE(defaultAnswer, QString("Import"));
    if (answer == "Import") {
        QTRY_COMPARE(summary, QString("Imported 1 cheat for 1 game (1 new in the lists)."));
        QCOMPARE(StatusLine(p.Form())->text(), QString("Imported 1 cheat for 1 game"));
        QVERIFY2(QString::fromLatin1(p.Dir.Read(cheat)).contains(shown), p.Dir.Read(cheat).constData());
    } else {
        // The answer's handler had ended, import and all, before the
        // question was seen here.
        QVERIFY(summary.isEmpty());
        QVERIFY(!p.Dir.Exists(cheat));
        QCOMPARE(p.Dir.Entries("Cheats/PSX"), QStringList{});
    }
    // The file itself stays where it was, as it was.
    QCOMPARE(p.Dir.Read(folder ? file + "/DOS/Quake (USA).cht" : file), bytes);
    QVERIFY2(p.Boxes.Messages.isEmpty(), qPrintable(p.Boxes.Messages.join(" / ")));
}

// Enter pressed while an import runs, as one meant for the window behind
// easily is, must not stop it half-way: only Cancel itself does.
void TestUi::enterInTheImportsProgressLetsItGoOn()
{
    TProgram p;
    constexpr int kGames = 2000;
    for (int i = 0; i < kGames; ++i)
        p.Dir.Write(QString("collection/DOS/Game %1 (USA).cht").arg(i),
                    "cheats = 1\ncheat0_desc = \"God mode\"\ncheat0_code = \"god\"\n");
    // Enter as the progress comes up with the first file, however fast the
    // rest of the import goes.
    struct TEnterAsItShows : QObject {
        int PressedAt = -1;
        int Total = 0;
        bool CancelIsDefault = true;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            auto* progress = qobject_cast<QProgressDialog*>(object);
            if (progress && event->type() == QEvent::Show && PressedAt < 0) {
                PressedAt = progress->value();
                Total = progress->maximum();
                auto* cancel = progress->findChild<QPushButton*>();
                CancelIsDefault = !cancel || cancel->isDefault() || cancel->autoDefault();
                QTest::keyClick(progress->focusWidget() ? progress->focusWidget() : progress, Qt::Key_Return);
            }
            return false;
        }
    } enter;
    qApp->installEventFilter(&enter);
    QString summary;
    TModalAnswerer answerer([&](QWidget* modal) {
        if (modal->objectName() == "ImportSummaryBox") {
            summary = static_cast<QMessageBox*>(modal)->text();
            static_cast<QDialog*>(modal)->done(QMessageBox::Ok);
        }
    });
    TCollectionImport import(&p.Form(), p.Form().findChild<TStatusLine*>(), [] {});
    import.ImportFrom(p.Dir.Path() + "/collection");
    qApp->removeEventFilter(&enter);
    QVERIFY2(enter.PressedAt >= 0 && enter.PressedAt < enter.Total, "the import ended before its progress showed");
    QVERIFY(!enter.CancelIsDefault);
    QCOMPARE(summary, QString("Imported %1 cheats for %1 games (%1 new in the lists).").arg(kGames));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::importSummaryNamesWhatItSkippedInItsDetails_data()
{
    QTest::addColumn<QStringList>("files"); // beside a cheat that is imported
    QTest::addColumn<QString>("text");      // the box's
    QTest::addColumn<QString>("details");   // behind Show Details
    QTest::newRow("nothing skipped") << QStringList{} << "Imported 1 cheat for 1 game (1 new in the lists)."
                                     << "";
    QTest::newRow("files skipped") << QStringList{"readme.txt", "Atari - 2600/Pitfall! (USA).cht",
                                                  "Atari - 2600/Combat (USA).cht", "DOS/Quake (USA)\u202E.png"}
                                   << "Imported 1 cheat for 1 game (1 new in the lists).\nSkipped:\n"
                                      "  2 files of a system without a list here\n"
                                      "  2 files that are not cheat files"
                                   << "Skipped, by name:\n"
                                      "  2 files of a system without a list here:\n"
                                      "    Atari - 2600/ (2 files)\n"
                                      "  2 files that are not cheat files:\n"
                                      "    DOS/Quake (USA)\\u202E.png\n"
                                      "    readme.txt";
}

void TestUi::importSummaryNamesWhatItSkippedInItsDetails()
{
    QFETCH(QStringList, files);
    QFETCH(QString, text);
    QFETCH(QString, details);
    TProgram p;
    p.Dir.Write("collection/DOS/Quake (USA).cht", "cheats = 1\ncheat0_desc = \"God mode\"\ncheat0_code = \"god\"\n");
    for (const QString& file : files)
        p.Dir.Write("collection/" + file, "cheats = 1\ncheat0_desc = \"Lives\"\ncheat0_code = \"1\"\n");
    QString shownText;
    QString shownDetails = "<no box>";
    TModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->objectName() == "ImportSummaryBox") {
            shownText = box->text();
            shownDetails = box->detailedText();
            box->done(QMessageBox::Ok);
        }
    });
    TCollectionImport import(&p.Form(), p.Form().findChild<TStatusLine*>(), [] {});
    import.ImportFrom(p.Dir.Path() + "/collection");
    QCOMPARE(shownText, text);
    QCOMPARE(shownDetails, details);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::cheatServerIsTheUsersToChoose()
{
    TProgram p;
    // The server itself, not a proxy in front of the built-in host.
    qunsetenv("http_proxy");
    p.Server.Script = [](const QByteArray&) { return Ok("mirrored cheat"); };
    QString typed;
    QString shown;
    TModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        if (!dialog)
            return;
        shown = dialog->textValue();
        dialog->setTextValue(typed);
        dialog->done(QDialog::Accepted);
    });
    QAction* server = p.Form().findChild<QAction*>("CheatServer1");
    typed = QStringLiteral("http://127.0.0.1:%1/mirror/").arg(p.Server.Port());
    server->trigger();
    QCOMPARE(shown, "http://" + CheatHost());
    const QString address = QStringLiteral("http://127.0.0.1:%1/mirror").arg(p.Server.Port());
    QCOMPARE(StatusLine(p.Form())->text(), "Cheats now come from " + address);
    p.GetCheat("Doom");
    QVERIFY(p.WaitIdle());
    QVERIFY2(p.Boxes.Messages.isEmpty(), qPrintable(p.Boxes.Messages.join(" / ")));
    QCOMPARE(RequestLine(p.Server.Requests.value(0)), QByteArray("GET /mirror/Cheats/PC/Doom.vnt HTTP/1.0"));
    QTRY_COMPARE(p.Shown(), QString("mirrored cheat"));

    // Kept for the next start; a wrong address changes nothing.
    p.Forms = CreateForms();
    typed = "ftp://cheats.example.org";
    server = p.Form().findChild<QAction*>("CheatServer1");
    server->trigger();
    QCOMPARE(shown, address);
    QCOMPARE(p.Boxes.Messages,
             QStringList{"The cheat server's address must start with http:// or https://. Nothing was changed."});
    QCOMPARE(ServerAddress(), address);
    QSettings settings(p.Dir.ConfigPath() + "/vantrel/vantrel.conf", QSettings::IniFormat);
    QCOMPARE(settings.value("Server/Address").toString(), address);
    // Empty is the built-in server again.
    typed = "";
    server->trigger();
    QCOMPARE(ServerAddress(), "http://" + CheatHost());
    settings.sync();
    QVERIFY(!settings.contains("Server/Address"));
}

void TestUi::serverGivenOnTheCommandLineIsCheckedAndNotSaved()
{
    TWorkDir dir;
    const auto run = [](const QStringList& arguments, QString& errors) {
        const TRun vantrel = Run(VANTREL_BINARY, arguments, {}, QString(), 30000);
        errors = QString::fromLocal8Bit(vantrel.Err);
        return vantrel.ExitCode;
    };
    QString errors;
    // Refused before any window opens, even without a display.
    QCOMPARE(run({"--server", "http://me:secret@cheats.example.org", "-platform", "xcb"}, errors), 2);
    QVERIFY2(errors.startsWith("vantrel: --server http://me:secret@cheats.example.org: The cheat server's address "
                               "cannot hold a user name or password."),
             qPrintable(errors));
    QCOMPARE(run({"--server"}, errors), 2);
    // For this run only.
    UseServerForThisRun("http://127.0.0.1:9/elsewhere");
    dir.Write("pclist.txt", "Doom\r\n");
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    QCOMPARE(ServerAddress(), QString("http://127.0.0.1:9/elsewhere"));
    QVERIFY(!QFile::exists(dir.ConfigPath() + "/vantrel/vantrel.conf")
            || !QSettings(dir.ConfigPath() + "/vantrel/vantrel.conf", QSettings::IniFormat).contains("Server/Address"));
}

// A write that an earlier run left half done, or that a writer killed a
// moment ago left, is removed once the window is up; a temporary file made
// at this moment is not.
void TestUi::strayFilesGoAfterTheStartAndFreshOnesStay()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\n");
    dir.Write("Cheats/PC/Doom.vnt", "IDDQD");
    dir.Write("Cheats/PC/.~Doom.vnt.vantrel-Old123", "half a cheat");
    dir.Write(".~pclist.txt.vantrel-Old456", "half a list");
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const char* stray : {"Cheats/PC/.~Doom.vnt.vantrel-Old123", ".~pclist.txt.vantrel-Old456"})
        QCOMPARE(::utimensat(AT_FDCWD, stray, anHourAgo, 0), 0);
    dir.Write("Cheats/PC/.~Quake.vnt.vantrel-New789", "being written");
    // Just now, by a writer that was killed.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    QVERIFY(gone > 0 && ::waitpid(gone, nullptr, 0) == gone);
    dir.Write("Cheats/PC/.~Blood.vnt.vantrel-" + QString::number(gone) + "-Killed", "half a cheat");
    TForms forms = CreateForms();
    QTRY_COMPARE(dir.Entries("Cheats/PC"), (QStringList{".~Quake.vnt.vantrel-New789", "Doom.vnt"}));
    QCOMPARE(dir.Entries(), (QStringList{"Cheats", "pclist.txt"}));
}

namespace {

// source -> translation, from the German translation file.
QMap<QString, QString> GermanTexts()
{
    QFile file(QStringLiteral(VANTREL_SOURCE_DIR "/translations/vantrel_de.ts"));
    QMap<QString, QString> texts;
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            // A text with a count holds its forms as elements of their own.
            texts.insert(source, xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return texts;
}

// Every text the three windows show or tell a screen reader, with where.
QMultiMap<QString, QString> ShownTexts(const TForms& forms)
{
    QMultiMap<QString, QString> shown; // text -> where
    const auto add = [&shown](const QString& text, const QObject* where, const char* what) {
        if (!text.isEmpty())
            shown.insert(text, where->objectName() + "." + what);
    };
    for (QWidget* window : {static_cast<QWidget*>(forms.Form1.get()), static_cast<QWidget*>(forms.Form2.get()),
                            static_cast<QWidget*>(forms.Form3.get())}) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            if (widget->isWindow())
                add(widget->windowTitle(), widget, "windowTitle");
            add(widget->toolTip(), widget, "toolTip");
            add(widget->accessibleName(), widget, "accessibleName");
            add(widget->accessibleDescription(), widget, "accessibleDescription");
            if (auto* label = qobject_cast<QLabel*>(widget))
                add(label->text(), widget, "text");
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                add(button->text(), widget, "text");
            if (auto* group = qobject_cast<QGroupBox*>(widget))
                add(group->title(), widget, "title");
            if (auto* menu = qobject_cast<QMenu*>(widget))
                add(menu->title(), widget, "title");
        }
        for (QAction* action : window->findChildren<QAction*>()) {
            add(action->text(), action, "text");
            add(action->toolTip() == QString(action->text()).remove('&').remove("...") ? QString() : action->toolTip(),
                action, "toolTip");
        }
    }
    return shown;
}

// Names and marks that are the same in every language.
const QStringList kNotTranslated{"PC", "N64", "PSX2", "PSX", "DC", "GB", "\u00a9", "...:Vantrel"};

} // namespace

// What the windows show in English is exactly the translation's source
// texts: a text set outside tr() would stay English in every language.
void TestUi::everyTextGoesThroughTheTranslation()
{
    const QMap<QString, QString> german = GermanTexts();
    QVERIFY(german.size() > 150);
    TProgram p;
    const QMultiMap<QString, QString> shown = ShownTexts(p.Forms);
    // The About box's labels are read out without their dot leaders.
    QStringList sources = german.keys();
    static const QRegularExpression dotLeader(QStringLiteral("\\.{2,}:"));
    for (const QString& source : german.keys())
        sources.append(QString(source).replace(dotLeader, QStringLiteral(":")));
    QStringList outside;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (!sources.contains(it.key()) && !kNotTranslated.contains(it.key()))
            outside.append(it.value() + ": " + it.key());
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    // English is the texts' own language: nothing is translated into it.
    const TTranslations english(QLocale(QLocale::English, QLocale::UnitedStates),
                                {QStringLiteral(VANTREL_BINARY_DIR "/translations")});
    QVERIFY(!english.Installed());
}

// In German every window, box and message is German, Qt's own buttons
// included.
void TestUi::windowsInGermanShowNoEnglishText()
{
    const QMap<QString, QString> german = GermanTexts();
    const TTranslations translations(
        QLocale(QLocale::German, QLocale::Germany),
        {QStringLiteral("/nonexistent"), QStringLiteral(VANTREL_BINARY_DIR "/translations")});
    QVERIFY(translations.Installed());
    TProgram p;
    const QMultiMap<QString, QString> shown = ShownTexts(p.Forms);
    QStringList english;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (german.contains(it.key()) && german.value(it.key()) != it.key())
            english.append(it.value() + ": " + it.key());
    }
    QVERIFY2(english.isEmpty(), qPrintable(english.join('\n')));
    QCOMPARE(p.Form().findChild<QPushButton*>("Button1")->text(), QString("Cheat &holen"));
    QCOMPARE(p.Form().findChild<QLabel*>("StatusLine")->text(),
             QString("Spielnamen eintippen oder auswählen, dann „Cheat holen“"));

    // A message from below the windows, and Qt's own buttons.
    p.Form().show();
    p.GetCheat("Doom/II");
    QCOMPARE(p.Boxes.Messages, QStringList{"Der Name eines Spiels darf kein „/“ enthalten."});
    QDialogButtonBox qtButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(qtButtons.button(QDialogButtonBox::Cancel)->text(), QString("Abbrechen"));
}

void TestUi::foldingForSearchDropsCaseAccentsAndPunctuation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("case and a hyphen") << "Infinite-Health"
                                       << "infinitehealth";
    QTest::newRow("capitals and a space") << "INFINITE HEALTH"
                                          << "infinitehealth";
    QTest::newRow("codes keep their digits") << "8009C6E4 0064"
                                             << "8009c6e40064";
    QTest::newRow("accented capitals") << u"ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝ"_qs << "aaaaaaceeeeiiiidnoooooouuuuy";
    QTest::newRow("accented small letters") << u"àáâãäåçèéêëìíîïðñòóôõöøùúûüýÿ"_qs << "aaaaaaceeeeiiiidnoooooouuuuyy";
    QTest::newRow("letters that are two") << u"Æon Œuvre Straße Þór"_qs << "aeonoeuvrestrassethor";
    QTest::newRow("letters above Latin-1") << u"Šš Žž Ÿ ƒ"_qs << "sszzyf";
    QTest::newRow("signs and quotes") << u"×÷°©€„…–—‘’“”•™!?.,;:()[]\"'"_qs << "";
    QTest::newRow("ordinals and powers") << u"1ª 2º x²³¹"_qs << "1a2ox231";
    QTest::newRow("typed letters outside the code page") << u"ĆŁ"_qs << u"ćł"_qs;
}

void TestUi::foldingForSearchDropsCaseAccentsAndPunctuation()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(FoldForSearch(text), folded);
}

namespace {

// Every match of `typed` in `text`, first to last, as "start-end".
QStringList MatchesForward(const QString& text, const QString& typed)
{
    const QString folded = FoldForSearch(typed);
    QStringList found;
    for (TTextMatch m = FindForward(text, 0, text.size(), folded); m.Found();
         m = FindForward(text, m.Start + 1, text.size(), folded))
        found.append(QStringLiteral("%1-%2").arg(m.Start).arg(m.End));
    return found;
}

QStringList MatchesBackward(const QString& text, const QString& typed)
{
    const QString folded = FoldForSearch(typed);
    QStringList found;
    for (TTextMatch m = FindBackward(text, text.size(), 0, folded); m.Found();
         m = FindBackward(text, m.Start, 0, folded))
        found.prepend(QStringLiteral("%1-%2").arg(m.Start).arg(m.End));
    return found;
}

} // namespace

void TestUi::searchFindsFoldedMatchesWithinALine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("matches"); // start-end, one past the last character
    QTest::newRow("spelled three ways") << "Infinite-Health\nINFINITE HEALTH\ninfinite health"
                                        << "infinite health" << QStringList{"0-15", "16-31", "32-47"};
    QTest::newRow("not across a line break") << "infinite\nhealth\r\ninfinite\r\nhealth"
                                             << "infinite health" << QStringList{};
    QTest::newRow("punctuation typed too") << "Max Money"
                                           << "max-money!" << QStringList{"0-9"};
    QTest::newRow("starts at a letter, not before it") << "(Max)"
                                                       << "max" << QStringList{"1-4"};
    QTest::newRow("accents either way") << u"Caf\u00e9 cafe"_qs << u"CAF\u00c9"_qs << QStringList{"0-4", "5-9"};
    QTest::newRow("a letter that is two") << u"\u00c6on aeon"_qs << "aeon" << QStringList{"0-3", "4-8"};
    QTest::newRow("typed ending inside it") << u"\u00c6"_qs << "a" << QStringList{"0-1"};
    QTest::newRow("not starting inside it") << u"\u00c6"_qs << "e" << QStringList{};
    QTest::newRow("overlapping") << "aaa"
                                 << "aa" << QStringList{"0-2", "1-3"};
    QTest::newRow("at the very end") << "xx health"
                                     << "health" << QStringList{"3-9"};
    QTest::newRow("cut off by the end") << "xx healt"
                                        << "health" << QStringList{};
}

void TestUi::searchFindsFoldedMatchesWithinALine()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QStringList, matches);
    QCOMPARE(MatchesForward(text, typed), matches);
    QCOMPARE(MatchesBackward(text, typed), matches);
    QCOMPARE(CountMatches(text, 0, text.size(), FoldForSearch(typed)), qsizetype(matches.size()));
}

void TestUi::cheatBlockIsTheCheatAroundTheCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("block");
    const QString lf = "Doom\n\nInfinite Health\n8009C6E4 0064\n\nMax Money\n800A0000 FFFF\n";
    QTest::newRow("on the description") << lf << int(lf.indexOf("Health")) << "Infinite Health\n8009C6E4 0064";
    QTest::newRow("at the description's start")
        << lf << int(lf.indexOf("Infinite")) << "Infinite Health\n8009C6E4 0064";
    QTest::newRow("on a code line") << lf << int(lf.indexOf("C6E4")) << "Infinite Health\n8009C6E4 0064";
    QTest::newRow("at a code line's end") << lf << int(lf.indexOf("0064") + 4) << "Infinite Health\n8009C6E4 0064";
    QTest::newRow("on an empty line") << lf << int(lf.indexOf("\n\nMax") + 1) << "";
    QTest::newRow("at the text's start") << lf << 0 << "Doom";
    QTest::newRow("at the text's end, after a break") << lf << int(lf.size()) << "";
    QTest::newRow("at the last code line") << lf << int(lf.size() - 1) << "Max Money\n800A0000 FFFF";
    const QString open = "Doom\n\nMax Money\n800A0000 FFFF";
    QTest::newRow("at the text's end, no break") << open << int(open.size()) << "Max Money\n800A0000 FFFF";
    const QString crlf = "Doom\r\n\r\nInfinite Health\r\n8009C6E4 0064\r\n\r\nMax Money\r\n";
    QTest::newRow("CR LF on a code line") << crlf << int(crlf.indexOf("C6E4")) << "Infinite Health\r\n8009C6E4 0064";
    QTest::newRow("CR LF between CR and LF")
        << crlf << int(crlf.indexOf("0064") + 5) << "Infinite Health\r\n8009C6E4 0064";
    QTest::newRow("CR LF on an empty line") << crlf << int(crlf.indexOf("\r\n\r\nMax") + 2) << "";
    QTest::newRow("CR LF at the text's start") << crlf << 0 << "Doom";
    QTest::newRow("a line of spaces is empty") << "A\n  \t\nB" << 0 << "A";
    QTest::newRow("empty text") << "" << 0 << "";
}

void TestUi::cheatBlockIsTheCheatAroundTheCursor()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, block);
    const TCheatBlock found = CheatBlockAt(text, position);
    QCOMPARE(text.mid(found.Start, found.End - found.Start), block);
    QCOMPARE(found.IsEmpty(), block.isEmpty());
}

namespace {

QLineEdit* FindField(const TForm1& form)
{
    return form.findChild<QLineEdit*>("FindField");
}

QString FindWhere(const TForm1& form)
{
    return form.findChild<QLabel*>("FindWhere")->text();
}

bool FindBarShown(const TForm1& form)
{
    return form.findChild<QWidget*>("FindBar")->isVisible();
}

QString Selected(const TForm1& form)
{
    return form.Memo1()->textCursor().selectedText();
}

int Marks(const TForm1& form)
{
    return int(form.Memo1()->extraSelections().size());
}

// Shows Doom's cheat, in which "infinite health" is written three ways.
TForm1& ShowThreeHealths(TProgram& p)
{
    TForm1& form = p.Form();
    if (!ShowActive(form))
        qWarning("the window did not become active");
    p.Dir.Write("Cheats/PC/Doom.vnt",
                "Doom\r\n\r\nInfinite-Health\r\n8009C6E4 0064\r\n\r\n"
                "INFINITE HEALTH (P2)\r\n8009C6E8 0064\r\n\r\nInfinite health, no damage\r\n");
    p.GetCheat("Doom");
    return form;
}

} // namespace

void TestUi::findBarHighlightsAsTheUserTypesAndMovesWithTheKeys()
{
    TProgram p;
    TForm1& form = ShowThreeHealths(p);
    QVERIFY(form.isActiveWindow());
    QVERIFY(FocusOn(form.Memo1()));
    QVERIFY(!FindBarShown(form));
    const QMargins margins = form.Memo1()->contentsMargins();
    QTest::keyClick(form.Memo1(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(FindBarShown(form));
    QCOMPARE(QApplication::focusWidget(), FindField(form));
    // The text and the scroll bars make room: the bar hides no line.
    const QWidget* bar = form.findChild<QWidget*>("FindBar");
    QVERIFY(form.Memo1()->viewport()->geometry().bottom() < bar->geometry().top());

    QTest::keyClicks(FindField(form), "infinite health");
    QCOMPARE(FindWhere(form), QString("1 of 3"));
    QCOMPARE(Selected(form), QString("Infinite-Health"));
    QCOMPARE(Marks(form), 3);
    const QList<std::pair<std::pair<Qt::Key, Qt::KeyboardModifiers>, QString>> steps{
        {{Qt::Key_Return, {}}, "2 of 3"},
        {{Qt::Key_F3, {}}, "3 of 3"},
        {{Qt::Key_F3, {}}, "1 of 3"}, // round to the first
        {{Qt::Key_F3, Qt::ShiftModifier}, "3 of 3"},
        {{Qt::Key_Return, Qt::ShiftModifier}, "2 of 3"},
        {{Qt::Key_Enter, {}}, "3 of 3"}};
    const QStringList selected{"Infinite-Health", "INFINITE HEALTH", "Infinite health"};
    for (const auto& [key, where] : steps) {
        QTest::keyClick(FindField(form), key.first, key.second);
        QCOMPARE(FindWhere(form), where);
        QCOMPARE(Selected(form), selected[where.left(1).toInt() - 1]);
    }
    // F3 goes on from the text too.
    QVERIFY(FocusOn(form.Memo1()));
    QTest::keyClick(form.Memo1(), Qt::Key_F3);
    QCOMPARE(FindWhere(form), QString("1 of 3"));

    QVERIFY(FocusOn(FindField(form)));
    QTest::keyClick(FindField(form), Qt::Key_Escape);
    QVERIFY(!FindBarShown(form));
    QCOMPARE(QApplication::focusWidget(), form.Memo1());
    QCOMPARE(Marks(form), 0);
    QCOMPARE(form.Memo1()->contentsMargins(), margins);
    // The match stays selected, for Copy This Cheat or Ctrl+C.
    QCOMPARE(Selected(form), QString("Infinite-Health"));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::findBarSaysNotFoundInWords()
{
    TProgram p;
    TForm1& form = ShowThreeHealths(p);
    QVERIFY(form.isActiveWindow());
    form.findChild<QAction*>("Find1")->trigger();
    QTest::keyClicks(FindField(form), "health");
    const QLabel* where = form.findChild<QLabel*>("FindWhere");
    const QColor normal = where->palette().color(QPalette::WindowText);
    QTest::keyClicks(FindField(form), "x");
    QCOMPARE(FindWhere(form), QString("not found"));
    QCOMPARE(Marks(form), 0);
    QVERIFY(where->palette().color(QPalette::WindowText) != normal);
    // Nothing to find says nothing.
    FindField(form)->clear();
    QCOMPARE(FindWhere(form), QString());
    QTest::keyClicks(FindField(form), "--");
    QCOMPARE(FindWhere(form), QString());
    QCOMPARE(Marks(form), 0);
}

void TestUi::findBarCountsABigCheatFromTheCursor()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    // More text than is counted between two events.
    QByteArray file;
    const int lines = 30000;
    for (int i = 0; i < lines; ++i)
        file += "line " + QByteArray::number(i) + ": health\r\n";
    QVERIFY(file.size() > 2 * 256 * 1024);
    p.Dir.Write("Cheats/PC/Doom.vnt", file);
    p.GetCheat("Doom");
    // The rest of a long cheat comes in between events.
    QVERIFY(QTest::qWaitFor([&] { return p.Shown().endsWith("line 29999: health\n"); }, 20000));
    QTextCursor cursor = form.Memo1()->textCursor();
    cursor.setPosition(int(p.Shown().indexOf("line 25000:")));
    form.Memo1()->setTextCursor(cursor);
    form.findChild<QAction*>("Find1")->trigger();
    QTest::keyClicks(FindField(form), "Health");
    QTRY_COMPARE(FindWhere(form), QString("25001 of 30000"));
    QTest::keyClick(FindField(form), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(FindWhere(form), QString("25000 of 30000"));
    QCOMPARE(form.Memo1()->textCursor().block().text(), QString("line 24999: health"));
    // Only the matches in sight are marked, and they are.
    const int marks = Marks(form);
    QVERIFY2(marks > 0 && marks < 200, qPrintable(QString::number(marks)));
    form.Memo1()->verticalScrollBar()->setValue(0);
    QCOMPARE(form.Memo1()->extraSelections().value(0).cursor.block().text(), QString("line 0: health"));
}

void TestUi::findTextStaysForTheNextCheat()
{
    TProgram p;
    TForm1& form = ShowThreeHealths(p);
    p.Dir.Write("Cheats/N64/Wave Race 64.vnt", "Wave Race 64\r\n\r\nMax health\r\n8100 0001\r\n");
    form.findChild<QAction*>("Find1")->trigger();
    QTest::keyClicks(FindField(form), "Infinite Health");
    QCOMPARE(FindWhere(form), QString("1 of 3"));
    form.RadioButton(1)->click();
    p.GetCheat("Wave Race 64");
    QCOMPARE(FindField(form)->text(), QString("Infinite Health"));
    QCOMPARE(FindWhere(form), QString("not found"));
    QTest::keyClick(FindField(form), Qt::Key_Backspace); // "Infinite Healt"
    FindField(form)->setText("health");
    QCOMPARE(FindWhere(form), QString("1 of 1"));
    QCOMPARE(Selected(form), QString("health"));
    form.RadioButton(0)->click();
    p.GetCheat("Doom");
    QCOMPARE(FindWhere(form), QString("1 of 3"));
    QCOMPARE(Selected(form), QString("Health"));
    QCOMPARE(Marks(form), 3);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::copyThisCheatCopiesTheCheatUnderTheCursor()
{
    TProgram p;
    TForm1& form = ShowThreeHealths(p);
    QVERIFY(form.isActiveWindow());
    const QString shown = p.Shown();
    QTextCursor cursor = form.Memo1()->textCursor();
    cursor.setPosition(int(shown.indexOf("C6E8")));
    form.Memo1()->setTextCursor(cursor);
    QVERIFY(FocusOn(form.Memo1()));
    QApplication::clipboard()->clear();
    QTest::keyClick(form.Memo1(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("INFINITE HEALTH (P2)\n8009C6E8 0064"));
    QCOMPARE(StatusLine(form)->text(), QString("Copied this cheat"));

    // From the text view's menu: the cheat under the pointer, wherever the cursor is.
    const QRect first = form.Memo1()->cursorRect(QTextCursor(form.Memo1()->document()->findBlockByNumber(2)));
    QString offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* last = menu->actions().constLast();
        offered = last->text();
        last->trigger();
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, first.center(),
                                form.Memo1()->viewport()->mapToGlobal(first.center()));
    QApplication::sendEvent(form.Memo1()->viewport(), &menuEvent);
    QCOMPARE(offered, QString("Copy &This Cheat"));
    QCOMPARE(QApplication::clipboard()->text(), QString("Infinite-Health\n8009C6E4 0064"));

    // On an empty line there is nothing to copy, and the clipboard keeps its text.
    cursor.setPosition(int(shown.indexOf("\n\nINFINITE") + 1));
    form.Memo1()->setTextCursor(cursor);
    form.findChild<QAction*>("CopyThisCheat1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("Infinite-Health\n8009C6E4 0064"));
    QCOMPARE(StatusLine(form)->text(), QString("No cheat here: put the cursor on one"));
    // Copy Cheat still takes the whole text.
    form.findChild<QAction*>("CopyCheat1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), shown);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::collectionIsDownloadedImportedAndThenAskedIfChanged()
{
    TProgram p;
    SaveCollectionAddress(kCollectionAddress);
    p.Forms = CreateForms();
    const QByteArray zip = CollectionZip();
    p.Server.Script = [&](const QByteArray& request) {
        return request.contains("If-None-Match: \"5f3a-1\"") ? Answer("HTTP/1.0 304 Not Modified", "")
                                                             : CollectionAnswer(zip);
    };
    QAction* item = p.Form().findChild<QAction*>("DownloadCheatCollection1");
    QCOMPARE(DisplayedCaption(item->text()), QString("Download Cheat Collection..."));
    QCOMPARE(DownloadCollection(p.Form(), p.Boxes), QStringList{kCollectionSummary});
    QVERIFY2(p.Boxes.Messages.isEmpty(), qPrintable(p.Boxes.Messages.join(" / ")));
    QCOMPARE(RequestLine(p.Server.Requests.value(0)), "GET " + kCollectionAddress.toLatin1() + " HTTP/1.0");
    QVERIFY(!p.Server.Requests.value(0).contains("If-"));
    QCOMPARE(p.Dir.Read("Cheats/PSX/Crash Bandicoot.vnt").left(16), QByteArray("Crash Bandicoot\r"));
    QVERIFY(p.Dir.Exists("Cheats/N64/Wave Race 64.vnt"));
    QVERIFY(p.Dir.Exists("Cheats/GB/Tetris.vnt"));
    QCOMPARE(Entries(p.Form()), (QStringList{"Doom", "Space Race"}));
    // Nothing of the download is left beside the library.
    QCOMPARE(p.Dir.Entries().filter("collection"), QStringList());
    QCOMPARE(DisplayedCaption(item->text()), QString("Update Cheat Collection..."));

    // The second time the server is asked whether it changed, and it has not.
    const QMap<QString, QByteArray> before = Snapshot(p.Dir.Path());
    QCOMPARE(DownloadCollection(p.Form(), p.Boxes),
             QStringList{"CollectionUpToDateBox: The cheat collection is up to date."});
    QVERIFY2(p.Boxes.Messages.isEmpty(), qPrintable(p.Boxes.Messages.join(" / ")));
    QCOMPARE(p.Server.Requests.size(), 2);
    QVERIFY(p.Server.Requests[1].contains("\r\nIf-None-Match: \"5f3a-1\"\r\n"));
    QVERIFY(p.Server.Requests[1].contains("\r\nIf-Modified-Since: Tue, 22 Dec 2026 10:00:00 GMT\r\n"));
    QCOMPARE(Snapshot(p.Dir.Path()), before);
    QCOMPARE(StatusLine(p.Form())->text(), QString("The cheat collection is up to date"));

    // Another library has none of it, and gets it whole.
    TWorkDir other;
    other.Write("pclist.txt", "Doom\r\n");
    other.Write("N64list.txt", "Wave Race 64\r\n"); // the same lists as the first
    SaveCollectionAddress(kCollectionAddress);
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    QCOMPARE(DownloadCollection(*forms.Form1, boxes), QStringList{kCollectionSummary});
    QVERIFY(!p.Server.Requests.value(2).contains("If-"));
    QVERIFY(other.Exists("Cheats/PSX/Spyro the Dragon.vnt"));
}

void TestUi::collectionFailuresLeaveTheLibraryAsItWas_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString cannot = "Cannot download the cheat collection from collection.test: ";
    QTest::newRow("truncated zip") << "truncated"
                                   << cannot + "it is not a zip archive, or a damaged or incomplete one (";
    QTest::newRow("web page") << "page" << cannot + "it is not a zip archive, or a damaged or incomplete one (";
    QTest::newRow("404") << "404" << cannot + "server answered 404 Not Found.";
    QTest::newRow("empty") << "empty" << cannot + "the server sent an empty file.";
    QTest::newRow("reset") << "reset" << cannot + "transfer ended after ";
    QTest::newRow("no network") << "unreachable" << cannot + "connection refused.";
}

void TestUi::collectionFailuresLeaveTheLibraryAsItWas()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TProgram p;
    SaveCollectionAddress(kCollectionAddress);
    p.Dir.Write("Cheats/PC/Doom.vnt", "IDDQD\r\n");
    p.Dir.Write("Cheats/.vantrel-collection-http",
                "address=http://elsewhere.test/cheats.zip\netag=\"0\"\nlast-modified=\n");
    p.Forms = CreateForms();
    const QByteArray zip = CollectionZip();
    p.Server.Script = [&](const QByteArray&) {
        if (fault == "truncated")
            return CollectionAnswer(zip.left(zip.size() / 2));
        if (fault == "page")
            return Answer("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 38",
                          "<html><body>Maintenance</body></html>\n");
        if (fault == "404")
            return Answer("HTTP/1.0 404 Not Found\r\nContent-Length: 9", "not found");
        if (fault == "empty")
            return Answer("HTTP/1.0 200 OK\r\nContent-Length: 0", "");
        TReply reply = CollectionAnswer(zip);
        reply.Body = zip.left(zip.size() / 2);
        reply.End = TReply::Reset;
        return reply;
    };
    if (fault == "unreachable")
        qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(ClosedPort()));
    const QMap<QString, QByteArray> before = Snapshot(p.Dir.Path());
    QCOMPARE(DownloadCollection(p.Form(), p.Boxes), QStringList());
    QCOMPARE(p.Boxes.Messages.size(), 1);
    QVERIFY2(p.Boxes.Messages[0].startsWith(message), qPrintable(p.Boxes.Messages[0]));
    // The box says it in one sentence, naming neither the hidden file nor the path.
    QVERIFY2(!p.Boxes.Messages[0].contains(p.Dir.Path()) && !p.Boxes.Messages[0].contains('\n'),
             qPrintable(p.Boxes.Messages[0]));
    QCOMPARE(ErrorBoxText(StatusLine(p.Form())->text()), p.Boxes.Messages[0]);
    QCOMPARE(Snapshot(p.Dir.Path()), before);
    QCOMPARE(DisplayedCaption(p.Form().findChild<QAction*>("DownloadCheatCollection1")->text()),
             QString("Download Cheat Collection..."));
}

void TestUi::onlyCancelStopsTheCollectionsDownload_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Enter goes on") << false;
    QTest::newRow("Cancel stops") << true;
}

void TestUi::onlyCancelStopsTheCollectionsDownload()
{
    QFETCH(bool, cancel);
    TProgram p;
    SaveCollectionAddress(kCollectionAddress);
    p.Forms = CreateForms();
    const QByteArray zip = CollectionZip();
    p.Server.Script = [&](const QByteArray&) { return Drip(CollectionAnswer(zip), 64, 15); };
    const QMap<QString, QByteArray> before = Snapshot(p.Dir.Path());
    QString shownWhilePressed;
    bool cancelIsDefault = true;
    QStringList said;
    TModalAnswerer answerer([&](QWidget* modal) {
        if (auto* progress = qobject_cast<QProgressDialog*>(modal); progress && shownWhilePressed.isEmpty()) {
            const QString label = progress->labelText();
            if (!label.contains(" bytes"))
                return; // nothing received yet
            shownWhilePressed = label;
            auto* button = progress->findChild<QPushButton*>();
            cancelIsDefault = button->isDefault() || button->autoDefault();
            if (cancel)
                button->click();
            else
                QTest::keyClick(progress->focusWidget() ? progress->focusWidget() : progress, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->objectName() != "ErrorBox") {
            said.append(box->objectName() + ": " + box->text());
            box->done(QMessageBox::Ok);
        }
    });
    p.Form().findChild<QAction*>("DownloadCheatCollection1")->trigger();
    QVERIFY(
        QTest::qWaitFor([&] { return !said.isEmpty() || StatusLine(p.Form())->text().startsWith("Cannot"); }, 10000));
    QVERIFY(THTTPGet::WaitForWorkers(5000));
    QVERIFY2(shownWhilePressed.startsWith("Downloading the cheat collection from collection.test... ")
                 && shownWhilePressed.endsWith(QString(" of %1 bytes").arg(zip.size())),
             qPrintable(shownWhilePressed));
    QVERIFY2(p.Boxes.Messages.isEmpty(), qPrintable(p.Boxes.Messages.join(" / ")));
    if (cancel) {
        QCOMPARE(said, QStringList());
        QCOMPARE(StatusLine(p.Form())->text(),
                 QString("Cannot download the cheat collection from collection.test: stopped"));
        QCOMPARE(Snapshot(p.Dir.Path()), before);
    } else {
        QCOMPARE(said, QStringList{kCollectionSummary});
        QVERIFY(p.Dir.Exists("Cheats/PSX/Crash Bandicoot.vnt"));
    }
    QVERIFY(!cancelIsDefault);
}

void TestUi::emptyLibraryIsOfferedTheCollectionOnce_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("address"); // empty: the default
    QTest::addColumn<QString>("offer");
    const QString another = "Your library holds no cheats yet. Download RetroArch's public cheat collection "
                            "(cheats for thousands of games) from collection.test and import it?";
    QTest::newRow("Download") << "Download" << kCollectionAddress << another;
    QTest::newRow("Not Now") << "Not Now" << kCollectionAddress << another;
    // Its size is known without asking the server, which nothing may do
    // before the user agrees; another address's is not.
    QTest::newRow("the default address, Not Now")
        << "Not Now" << QString()
        << "Your library holds no cheats yet. Download RetroArch's public cheat collection "
           "(cheats for thousands of games, about 30 MB) from buildbot.libretro.com and import it?";
}

void TestUi::emptyLibraryIsOfferedTheCollectionOnce()
{
    QFETCH(QString, answer);
    QFETCH(QString, address);
    QFETCH(QString, offer);
    TProgram p;
    if (!address.isEmpty())
        SaveCollectionAddress(address);
    const QByteArray zip = CollectionZip();
    p.Server.Script = [&](const QByteArray&) { return CollectionAnswer(zip); };
    // As the program's start in the user's library does.
    struct TOffering {
        TOffering() { TCollectionImport::OfferDownloadAtStart(true); }
        ~TOffering() { TCollectionImport::OfferDownloadAtStart(false); }
    } offering;
    QStringList offers;
    QStringList summaries;
    TModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->objectName() == "CollectionOfferBox") {
            offers.append(box->text());
            for (QAbstractButton* button : box->buttons()) {
                if (DisplayedCaption(button->text()) == answer)
                    button->click();
            }
        } else if (box && box->objectName() == "ImportSummaryBox") {
            summaries.append(box->objectName() + ": " + box->text());
            box->done(QMessageBox::Ok);
        }
    });
    for (int start = 0; start < 2; ++start) {
        p.Forms = CreateForms();
        p.Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.Form()));
        QTest::qWait(200);
        QVERIFY(QTest::qWaitFor([&] { return answer != "Download" || !summaries.isEmpty(); }, 10000));
        QVERIFY(THTTPGet::WaitForWorkers(5000));
        p.Form().close();
    }
    QCOMPARE(offers, QStringList{offer});
    QVERIFY2(p.Boxes.Messages.isEmpty(), qPrintable(p.Boxes.Messages.join(" / ")));
    QCOMPARE(summaries, answer == "Download" ? QStringList{kCollectionSummary} : QStringList());
    QCOMPARE(p.Server.Requests.size(), answer == "Download" ? 1 : 0);
    QCOMPARE(p.Dir.Exists("Cheats/PSX/Crash Bandicoot.vnt"), answer == "Download");
}

void TestUi::cheatServerDialogKeepsTheCollectionsAddress()
{
    TProgram p;
    QString shown;
    QString typed;
    bool laidOut = false;
    TModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        auto* field = dialog ? dialog->findChild<QLineEdit*>("CollectionAddress") : nullptr;
        if (!field)
            return;
        shown = field->text();
        // Below the server's field, above the buttons.
        for (const QLineEdit* other : dialog->findChildren<QLineEdit*>()) {
            if (other != field)
                laidOut = field->isVisible() && field->y() > other->y()
                    && field->y() < dialog->findChild<QDialogButtonBox*>()->y();
        }
        field->setText(typed);
        dialog->done(QDialog::Accepted);
    });
    QAction* server = p.Form().findChild<QAction*>("CheatServer1");
    typed = " http://mirror.test:8080/retroarch/cheats.zip ";
    server->trigger();
    QCOMPARE(shown, QString("https://buildbot.libretro.com/assets/frontend/cheats.zip"));
    QCOMPARE(CollectionAddress(), QString("http://mirror.test:8080/retroarch/cheats.zip"));
    QCOMPARE(ServerAddress(), "http://" + CheatHost());
    QVERIFY(laidOut);

    // A wrong one changes neither address.
    typed = "http://mirror.test/";
    server->trigger();
    QCOMPARE(shown, QString("http://mirror.test:8080/retroarch/cheats.zip"));
    QCOMPARE(p.Boxes.Messages,
             QStringList{"The cheat collection's address must name a file "
                         "(https://host/folder/cheats.zip). Nothing was changed."});
    QCOMPARE(CollectionAddress(), QString("http://mirror.test:8080/retroarch/cheats.zip"));
    // Empty is RetroArch's again.
    typed = "";
    server->trigger();
    QCOMPARE(CollectionAddress(), QString("https://buildbot.libretro.com/assets/frontend/cheats.zip"));
    QVERIFY(
        !QSettings(p.Dir.ConfigPath() + "/vantrel/vantrel.conf", QSettings::IniFormat).contains("Collection/Address"));
}

void TestUi::collectionAddressIsAWebAddressOfAFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("problem");
    QTest::newRow("RetroArch's") << "https://buildbot.libretro.com/assets/frontend/cheats.zip"
                                 << "https://buildbot.libretro.com/assets/frontend/cheats.zip"
                                 << "";
    QTest::newRow("port, case, spaces around") << "  HTTP://Mirror.Test:8080/a%20b/cheats.zip "
                                               << "http://mirror.test:8080/a%20b/cheats.zip"
                                               << "";
    QTest::newRow("loopback IPv6") << "http://[::1]:81/c.zip"
                                   << "http://[::1]:81/c.zip"
                                   << "";
    QTest::newRow("no file") << "http://mirror.test"
                             << ""
                             << "The cheat collection's address must name a file (https://host/folder/cheats.zip).";
    QTest::newRow("a folder") << "http://mirror.test/cheats/"
                              << ""
                              << "The cheat collection's address must name a file (https://host/folder/cheats.zip).";
    QTest::newRow("ftp") << "ftp://mirror.test/cheats.zip"
                         << ""
                         << "The cheat collection's address must start with http:// or https://.";
    QTest::newRow("a path") << "cheats.zip"
                            << ""
                            << "The cheat collection's address must start with http:// or https://.";
    QTest::newRow("credentials") << "http://me:secret@mirror.test/cheats.zip"
                                 << ""
                                 << "The cheat collection's address cannot hold a user name or password.";
    QTest::newRow("query") << "http://mirror.test/cheats.zip?v=2"
                           << ""
                           << "The cheat collection's address cannot hold \"?\" or \"#\".";
    QTest::newRow("port 0") << "http://mirror.test:0/cheats.zip"
                            << ""
                            << "The cheat collection's port must be a number from 1 to 65535.";
    QTest::newRow("port too large") << "http://mirror.test:65536/cheats.zip"
                                    << ""
                                    << "The cheat collection's address is not a valid address.";
    QTest::newRow("space") << "http://mirror.test/my cheats.zip"
                           << ""
                           << "The cheat collection's address cannot hold spaces or control characters.";
    QTest::newRow("bad escape") << "http://mirror.test/%zz.zip"
                                << ""
                                << "The cheat collection's address is not a valid address.";
    QTest::newRow("empty") << ""
                           << ""
                           << "The cheat collection's address is empty.";
}

void TestUi::collectionAddressIsAWebAddressOfAFile()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QFETCH(QString, problem);
    QString why;
    QCOMPARE(CanonicalCollectionAddress(typed, &why).value_or(QString()), address);
    QCOMPARE(why, problem);
}

void TestUi::updateCollectionRefusesWhatIsNoAddress()
{
    TWorkDir dir;
    const TRun refused
        = Run(VANTREL_BINARY, {"--update-collection", "ftp://mirror.test/cheats.zip"}, {}, QString(), 30000);
    QCOMPARE(refused.ExitCode, 2);
    QVERIFY2(refused.Err.startsWith("vantrel: --update-collection ftp://mirror.test/cheats.zip: The cheat collection's "
                                    "address must start with http:// or https://.\nUsage: vantrel"),
             refused.Err.constData());
    QCOMPARE(dir.Entries(), QStringList());
}

// ---------------------------------------------------------------- finding games

namespace {

// The rows the list shows, as a person reads them.
QStringList ShownRows(const TListBox& list)
{
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i)
        rows.append(list.model()->index(i, 0).data(Qt::DisplayRole).toString());
    return rows;
}

// The window made anew, for the lists a test wrote, and shown.
bool Restart(TProgram& p)
{
    p.Forms = CreateForms();
    return ShowActive(p.Form());
}

// Typed over what the field holds.
void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

void TestUi::searchWordsAnswerAsPeopleType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answers");
    QTest::newRow("words in order") << "zelda ocarina"
                                    << "The Legend of Zelda: Ocarina of Time" << true;
    QTest::newRow("words in another order") << "ocarina zelda"
                                            << "The Legend of Zelda: Ocarina of Time" << true;
    QTest::newRow("every word must be there") << "zelda link"
                                              << "The Legend of Zelda" << false;
    QTest::newRow("letter case") << "DOOM"
                                 << "doom" << true;
    QTest::newRow("accent in the name") << "pokemon"
                                        << "Pok\u00e9mon Red" << true;
    QTest::newRow("accent typed") << "POK\u00c9MON"
                                  << "Pokemon Red" << true;
    QTest::newRow("sharp s") << "strasse"
                             << "Stra\u00dfe Racer" << true;
    QTest::newRow("ligature") << "aeon"
                              << "\u00c6on Flux" << true;
    QTest::newRow("tilde") << "senor"
                           << "Se\u00f1or Golf" << true;
    QTest::newRow("umlaut") << "okosystem munchen"
                            << "\u00d6kosystem M\u00fcnchen" << true;
    QTest::newRow("slashed o") << "oresund"
                               << "\u00d8resund Bridge" << true;
    QTest::newRow("code page's own letters") << "oeuvre sarka"
                                             << "\u0152uvre \u0160arka" << true;
    QTest::newRow("starts of words") << "cras band"
                                     << "Crash Bandicoot" << true;
    QTest::newRow("not inside a word") << "rash"
                                       << "Crash Bandicoot" << false;
    QTest::newRow("apostrophe joins") << "knights"
                                      << "Knight's Tale" << true;
    QTest::newRow("apostrophe typed") << "knight's"
                                      << "Knights Tale" << true;
    QTest::newRow("hyphen parts") << "spider man"
                                  << "Spider-Man" << true;
    QTest::newRow("colon parts") << "crash 2 cortex"
                                 << "Crash Bandicoot 2:Cortex Strikes Back" << true;
    QTest::newRow("number finds its numeral") << "final fantasy 7"
                                              << "Final Fantasy VII" << true;
    QTest::newRow("number is no other numeral") << "final fantasy 7"
                                                << "Final Fantasy VIII" << false;
    QTest::newRow("numeral finds its number") << "final fantasy vii"
                                              << "Final Fantasy 7" << true;
    QTest::newRow("2 finds II") << "2"
                                << "Tekken II" << true;
    QTest::newRow("2 is not III") << "2"
                                  << "Tekken III" << false;
    QTest::newRow("2 is not 2000") << "2"
                                   << "Tony Hawk 2000" << false;
    QTest::newRow("2 finds 2") << "2"
                               << "Tekken 2" << true;
    QTest::newRow("numeral is also a start") << "v"
                                             << "Vigilante 8" << true;
    QTest::newRow("nothing typed") << ""
                                   << "Anything" << true;
    QTest::newRow("only punctuation typed") << " :- "
                                            << "Anything" << true;
    QTest::newRow("another game") << "doom"
                                  << "Quake" << false;
}

void TestUi::searchWordsAnswerAsPeopleType()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, answers);
    QCOMPARE(NameMatches(typed, name), answers);
}

void TestUi::listFollowsTheTypedWords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("status");
    QTest::newRow("two words any order") << "ocarina zelda" << QStringList{"Legend of Zelda: Ocarina of Time"}
                                         << "1 of 6 games";
    // Windows-1252 bytes in the file.
    QTest::newRow("accent") << "pokemon" << QStringList{"pok\u00e9mon Blue", "Pok\u00e9mon Red"} << "2 of 6 games";
    QTest::newRow("number") << "fantasy 7" << QStringList{"Final Fantasy VII"} << "1 of 6 games";
    QTest::newRow("numeral") << "final fantasy viii" << QStringList{"Final Fantasy VIII"} << "1 of 6 games";
    QTest::newRow("nothing") << "mario" << QStringList{} << "0 of 6 games";
}

void TestUi::listFollowsTheTypedWords()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QString, status);
    TProgram p;
    p.Dir.Write("pclist.txt",
                "Pok\xE9mon Red\r\nFinal Fantasy VIII\r\nLegend of Zelda: Ocarina of Time\r\n"
                "Final Fantasy VII\r\npok\xE9mon Blue\r\nDoom\r\n");
    QVERIFY(Restart(p));
    TForm1& form = p.Form();
    Type(form.Edit1(), typed);
    QCOMPARE(Entries(form), shown);
    QCOMPARE(CurrentText(*form.ListBox1()), shown.value(0));
    // What a screen reader reads out after each key.
    QCOMPARE(AccessibleName(StatusLine(form)), status);
    // An empty field shows the whole list again.
    form.Edit1()->selectAll();
    QTest::keyClick(form.Edit1(), Qt::Key_Backspace);
    QCOMPARE(form.ListBox1()->Count(), 6);
    QCOMPARE(AccessibleName(StatusLine(form)), QString("All 6 games"));
}

void TestUi::listNarrowsAndWidensLetterByLetter()
{
    TProgram p;
    p.Dir.Write("pclist.txt", "Final Fantasy 6\r\nFinal Fantasy V\r\nFinal Fantasy VII\r\nVigilante 8\r\nDoom\r\n");
    QVERIFY(Restart(p));
    TForm1& form = p.Form();
    Type(form.Edit1(), "final fantasy v");
    QCOMPARE(Entries(form), (QStringList{"Final Fantasy V", "Final Fantasy VII"}));
    // "vi" is six, which "v" did not find: not looked for among its games.
    QTest::keyClick(form.Edit1(), Qt::Key_I);
    QCOMPARE(Entries(form), (QStringList{"Final Fantasy 6", "Final Fantasy VII"}));
    QTest::keyClick(form.Edit1(), Qt::Key_I);
    QCOMPARE(Entries(form), (QStringList{"Final Fantasy VII"}));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.Edit1(), Qt::Key_Backspace);
    QCOMPARE(form.Edit1()->text(), QString("final fantasy "));
    QCOMPARE(Entries(form), (QStringList{"Final Fantasy 6", "Final Fantasy V", "Final Fantasy VII"}));
    QTest::keyClicks(form.Edit1(), "7");
    QCOMPARE(Entries(form), (QStringList{"Final Fantasy VII"}));
}

void TestUi::keysInTheNameFieldMoveAndGetTheChosenGame()
{
    TProgram p;
    p.Dir.Write("pclist.txt", "Doom\r\nQuake II\r\nQuake\r\nQuake III\r\n");
    p.Dir.Write("Cheats/PC/Quake II.vnt", "Quake II cheat");
    QVERIFY(Restart(p));
    TForm1& form = p.Form();
    Type(form.Edit1(), "qua");
    TListBox* list = form.ListBox1();
    QCOMPARE(CurrentText(*list), QString("Quake"));
    QTest::keyClick(form.Edit1(), Qt::Key_Down);
    QTest::keyClick(form.Edit1(), Qt::Key_Down);
    QTest::keyClick(form.Edit1(), Qt::Key_Down); // past the last: stays
    QCOMPARE(CurrentText(*list), QString("Quake III"));
    QTest::keyClick(form.Edit1(), Qt::Key_Up);
    QCOMPARE(CurrentText(*list), QString("Quake II"));
    // The field keeps the focus and the typed text.
    QCOMPARE(QApplication::focusWidget(), form.Edit1());
    QCOMPARE(form.Edit1()->text(), QString("qua"));
    QTest::keyClick(form.Edit1(), Qt::Key_Return);
    QCOMPARE(p.Shown(), QString("Quake II cheat"));
    QCOMPARE(p.Server.Requests.size(), 0);
    // Escape with no download running empties the field and the search.
    QTest::keyClick(form.Edit1(), Qt::Key_Escape);
    QCOMPARE(form.Edit1()->text(), QString());
    QCOMPARE(Entries(form).mid(Entries(form).size() - 4), (QStringList{"Doom", "Quake", "Quake II", "Quake III"}));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::enterWithNothingFoundDownloadsTheTypedName()
{
    TProgram p;
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    p.Server.Script = [](const QByteArray&) { return Ok("unlisted cheat"); };
    Type(form.Edit1(), "Unlisted Game");
    QCOMPARE(form.ListBox1()->Count(), 0);
    QTest::keyClick(form.Edit1(), Qt::Key_Return);
    QVERIFY(p.WaitIdle());
    QCOMPARE(RequestLine(p.Server.Requests.value(0)), CheatRequest("/Cheats/PC/Unlisted%20Game.vnt"));
    QTRY_COMPARE(p.Shown(), QString("unlisted cheat"));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::otherMachineTypesFollowUnderAHeading()
{
    TProgram p;
    p.Dir.Write("psxlist.txt", "Crash Bandicoot 2: Cortex Strikes Back\r\nRace Driver\r\n");
    p.Dir.Write("Cheats/N64/Wave Race 64.vnt", "n64 cheat");
    QVERIFY(Restart(p));
    TForm1& form = p.Form();
    Type(form.Edit1(), "race");
    TListBox* list = form.ListBox1();
    QCOMPARE(ShownRows(*list),
             (QStringList{"Space Race", "Other machine types", "Wave Race 64 \u2014 N64", "Race Driver \u2014 PSX"}));
    QVERIFY(!(list->model()->flags(list->model()->index(1, 0)) & Qt::ItemIsSelectable));
    QCOMPARE(AccessibleName(StatusLine(form)), QString("1 of 2 games"));
    // Down passes over the heading.
    QTest::keyClick(form.Edit1(), Qt::Key_Down);
    QCOMPARE(list->CurrentRow(), 2);
    QTest::keyClick(form.Edit1(), Qt::Key_Return);
    QVERIFY(form.RadioButton(1)->isChecked());
    QCOMPARE(p.Shown(), QString("n64 cheat"));
    QCOMPARE(CurrentText(*list), QString("Wave Race 64"));
    // Now N64's own games come first; the first found is another type's
    // when the chosen one has none.
    form.Edit1()->selectAll();
    QTest::keyClicks(form.Edit1(), "crash");
    QCOMPARE(ShownRows(*list),
             (QStringList{"Other machine types", "Crash Bandicoot 2: Cortex Strikes Back \u2014 PSX"}));
    QCOMPARE(list->CurrentRow(), 1);
    QCOMPARE(p.Server.Requests.size(), 0);
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::typedGameOfOneOtherMachineTypeComesFromItsLibrary()
{
    TProgram p;
    p.Dir.Write("psxlist.txt", "Crash Bandicoot\r\n");
    p.Dir.Write("DClist.txt", "Doom\r\n");
    p.Dir.MakeDir("Cheats/DC");
    p.Dir.Write("Cheats/PSX/Crash Bandicoot.vnt", "psx cheat");
    QVERIFY(Restart(p));
    TForm1& form = p.Form();
    p.Server.Script = [](const QByteArray&) { return Ok("served"); };
    p.GetCheat("crash bandicoot");
    QVERIFY(form.RadioButton(3)->isChecked());
    QCOMPARE(p.Shown(), QString("psx cheat"));
    QTest::qWait(50);
    QCOMPARE(p.Server.Requests.size(), 0);
    // A game added lately is found, in the shown list and in another.
    form.CheatAdded(Platforms()[3], "Tekken 3");
    Type(form.Edit1(), "tekken");
    QCOMPARE(ShownRows(*form.ListBox1()), (QStringList{"Tekken 3"}));
    form.CheatAdded(Platforms()[5], "Tetris");
    QVERIFY(form.RadioButton(3)->isChecked());
    Type(form.Edit1(), "tetr");
    QCOMPARE(ShownRows(*form.ListBox1()), (QStringList{"Other machine types", "Tetris \u2014 GB"}));
    // Listed by the chosen type and another: the chosen type's.
    QTest::mouseClick(form.RadioButton(4), Qt::LeftButton);
    p.GetCheat("Doom");
    QVERIFY(p.WaitIdle());
    QCOMPARE(RequestLine(p.Server.Requests.value(0)), CheatRequest("/Cheats/DC/Doom.vnt"));
    QVERIFY(form.RadioButton(4)->isChecked());
}

void TestUi::gamesGotLastStandAboveTheWholeList()
{
    TProgram p;
    p.Dir.Write("Cheats/PC/Doom.vnt", "doom cheat");
    p.Dir.Write("Cheats/N64/Wave Race 64.vnt", "n64 cheat");
    for (int i = 0; i < 11; ++i)
        p.Dir.Write(QStringLiteral("Cheats/PC/Game %1.vnt").arg(i), "cheat");
    TForm1& form = p.Form();
    QVERIFY(ShowActive(form));
    p.GetCheat("Doom");
    QTest::mouseClick(form.RadioButton(1), Qt::LeftButton);
    p.GetCheat("Wave Race 64");
    QTest::mouseClick(form.RadioButton(0), Qt::LeftButton);
    p.GetCheat("doom"); // again: first, once
    form.Edit1()->setFocus();
    QTest::keyClick(form.Edit1(), Qt::Key_Escape);
    TListBox* list = form.ListBox1();
    const QStringList recent{"Recent", "Doom \u2014 PC", "Wave Race 64 \u2014 N64", "Doom", "Space Race"};
    QCOMPARE(ShownRows(*list), recent);
    QVERIFY(list->IsHeading(0));
    // Kept for the next start.
    p.Forms = CreateForms();
    QCOMPARE(ShownRows(*p.Form().ListBox1()), recent);
    // Getting a recent game gets it for its machine type.
    TForm1& again = p.Form();
    QVERIFY(ShowActive(again));
    const QPoint recentN64 = RowRect(*again.ListBox1(), 2).center();
    QTest::mouseClick(again.ListBox1()->viewport(), Qt::LeftButton, {}, recentN64);
    QTest::mouseDClick(again.ListBox1()->viewport(), Qt::LeftButton, {}, recentN64);
    QVERIFY(again.RadioButton(1)->isChecked());
    QCOMPARE(again.Memo1()->toPlainText(), QString("n64 cheat"));
    // Ten at most, newest first.
    QTest::mouseClick(again.RadioButton(0), Qt::LeftButton);
    for (int i = 0; i < 11; ++i) {
        again.Edit1()->setText(QStringLiteral("Game %1").arg(i));
        QTest::mouseClick(again.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    }
    const QList<std::pair<QString, QString>> kept = RecentGames();
    QCOMPARE(kept.size(), 10);
    QCOMPARE(kept.first(), (std::pair<QString, QString>{"PC", "Game 10"}));
    QCOMPARE(kept.last(), (std::pair<QString, QString>{"PC", "Game 1"}));
    again.Edit1()->setFocus();
    QTest::keyClick(again.Edit1(), Qt::Key_Escape);
    QCOMPARE(again.ListBox1()->Count(), 1 + 10 + 2);
    again.findChild<QAction*>("ClearRecentGames1")->activate(QAction::Trigger);
    QCOMPARE(ShownRows(*again.ListBox1()), (QStringList{"Doom", "Space Race"}));
    QCOMPARE(RecentGames(), (QList<std::pair<QString, QString>>{}));
    QVERIFY(p.Boxes.Messages.isEmpty());
}

void TestUi::longListsAreSearchedFromTheirWorker()
{
    TProgram p;
    QByteArray pc, gb;
    for (int i = 0; i < 30000; ++i) {
        pc += "Star Wars " + QByteArray::number(i) + "\r\n";
        gb += "Star Trek " + QByteArray::number(i) + "\r\n";
    }
    p.Dir.Write("pclist.txt", pc);
    p.Dir.Write("GBList.txt", gb);
    QVERIFY(Restart(p));
    TForm1& form = p.Form();
    Type(form.Edit1(), "star 2999");
    QCOMPARE(ShownRows(*form.ListBox1()),
             (QStringList{"Star Wars 2999", "Other machine types", "Star Trek 2999 \u2014 GB"}));
    // Looked for among the few found, far apart in the lists.
    QTest::keyClicks(form.Edit1(), " wars");
    QCOMPARE(ShownRows(*form.ListBox1()), (QStringList{"Star Wars 2999"}));
    Type(form.Edit1(), "star 299");
    QCOMPARE(form.ListBox1()->Count(), 3);
    QCOMPARE(AccessibleName(StatusLine(form)), QStringLiteral("1 of %1 games").arg(QLocale().toString(30000)));
}

VANTREL_TEST_MAIN(TestUi, QApplication)
#include "tst_ui.moc"
