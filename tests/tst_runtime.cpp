#include "Ansi.h"
#include "ErrorBox.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "ModalAnswerer.h"
#include "WorkDir.h"

#include <QtTest>

using Lines = QList<QByteArray>;

class TestRuntime : public QObject {
    Q_OBJECT

private slots:
    void ansiKeepsEveryByteThroughDecodeAndEncode();
    void ansiMapsTheHighBlockAsWindowsDoes_data();
    void ansiMapsTheHighBlockAsWindowsDoes();
    void ansiWritesUnknownCharactersAsQuestionMark();

    void splitLinesBreaksAtCrLfCrLfAndStopsAtNul_data();
    void splitLinesBreaksAtCrLfCrLfAndStopsAtNul();
    void toCrLfNormalisesBreaksAndStopsAtNul_data();
    void toCrLfNormalisesBreaksAndStopsAtNul();

    void errorBoxAddsFullStopOnlyAfterCharactersSortingAfterDot_data();
    void errorBoxAddsFullStopOnlyAfterCharactersSortingAfterDot();
    void applicationTitleFollowsTheExecutableName_data();
    void applicationTitleFollowsTheExecutableName();
    void inOutMessagesNameTheWindowsCode_data();
    void inOutMessagesNameTheWindowsCode();
    void guardShowsTheFailureInAModalErrorBoxAndGoesOn();

    void namesResolveWithoutRegardToCase();
    void writeReplacesTheFileSpelledInAnotherCase();
    void writeLeavesNoTemporaryBehind();
    void writeIntoMissingFolderFailsWithCreateMessage();
    void readOfMissingFileOrFolderFailsWithOpenMessage();
    void createDirOverExistingFileIsError183();
    void createDirBelowMissingFolderIsError3();
};

void TestRuntime::ansiKeepsEveryByteThroughDecodeAndEncode()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(StringToAnsi(AnsiToString(all)), all);
}

void TestRuntime::ansiMapsTheHighBlockAsWindowsDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("euro") << QByteArray("\x80") << QString(QChar(0x20AC));
    QTest::newRow("undefined 0x81 stays a control") << QByteArray("\x81") << QString(QChar(0x81));
    QTest::newRow("right quote") << QByteArray("\x92") << QString(QChar(0x2019));
    QTest::newRow("latin-1 e acute") << QByteArray("Pok\xe9mon") << QStringLiteral("Pok\u00e9mon");
    QTest::newRow("degree") << QByteArray("1080\xb0") << QStringLiteral("1080\u00b0");
}

void TestRuntime::ansiMapsTheHighBlockAsWindowsDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(AnsiToString(bytes), text);
    QCOMPARE(StringToAnsi(text), bytes);
}

void TestRuntime::ansiWritesUnknownCharactersAsQuestionMark()
{
    QCOMPARE(StringToAnsi(QStringLiteral("a\u4e2db\u0100")), QByteArray("a?b?"));
}

void TestRuntime::splitLinesBreaksAtCrLfCrLfAndStopsAtNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("empty file") << QByteArray() << Lines{};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << Lines{"a", "b"};
    QTest::newRow("final CR LF adds no entry") << QByteArray("a\r\nb\r\n") << Lines{"a", "b"};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << Lines{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << Lines{"a", "b"};
    QTest::newRow("empty line in the middle") << QByteArray("a\r\n\r\nb") << Lines{"a", "", "b"};
    QTest::newRow("two final breaks keep one empty") << QByteArray("a\r\n\r\n") << Lines{"a", ""};
    QTest::newRow("LF then CR are two breaks") << QByteArray("a\n\rb") << Lines{"a", "", "b"};
    QTest::newRow("only a break") << QByteArray("\r\n") << Lines{""};
    QTest::newRow("NUL ends the text") << QByteArray("a\nb\0c\nd", 7) << Lines{"a", "b"};
    QTest::newRow("CR before NUL") << QByteArray("a\r\0\nb", 5) << Lines{"a"};
}

void TestRuntime::splitLinesBreaksAtCrLfCrLfAndStopsAtNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, lines);
    QCOMPARE(SplitLines(bytes), lines);
}

void TestRuntime::toCrLfNormalisesBreaksAndStopsAtNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
    QTest::newRow("mixed") << QByteArray("a\n\r\nb\r") << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("NUL cuts") << QByteArray("ab\0cd", 5) << QByteArray("ab");
}

void TestRuntime::toCrLfNormalisesBreaksAndStopsAtNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, shown);
    QCOMPARE(ToCrLf(bytes), shown);
}

void TestRuntime::errorBoxAddsFullStopOnlyAfterCharactersSortingAfterDot_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("file name") << "Cannot open file pclist.txt" << "Cannot open file pclist.txt.";
    QTest::newRow("digit") << "I/O error 183" << "I/O error 183.";
    QTest::newRow("already a full stop") << "Done." << "Done.";
    QTest::newRow("closing bracket sorts before") << "Cannot download x (404)" << "Cannot download x (404)";
    QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
    QTest::newRow("slash sorts after") << "Cheats\\PC/" << "Cheats\\PC/.";
    QTest::newRow("empty") << "" << "";
}

void TestRuntime::errorBoxAddsFullStopOnlyAfterCharactersSortingAfterDot()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestRuntime::applicationTitleFollowsTheExecutableName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/opt/bin/vantrel" << "vantrel";
    QTest::newRow("capitals after the first") << "VANTREL.EXE" << "Vantrel";
    QTest::newRow("up to the first full stop") << "bin/My.App.bin" << "My";
    QTest::newRow("first letter kept") << "tst_Runtime" << "tst_runtime";
}

void TestRuntime::applicationTitleFollowsTheExecutableName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
}

void TestRuntime::inOutMessagesNameTheWindowsCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("183") << 183 << "I/O error 183";
}

void TestRuntime::inOutMessagesNameTheWindowsCode()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(EInOutError(code).Message(), message);
}

void TestRuntime::guardShowsTheFailureInAModalErrorBoxAndGoesOn()
{
    TErrorBoxCatcher boxes;
    bool after = false;
    RunGuarded([&] {
        throw EFOpenError(QStringLiteral("Cheats\\PC\\Doom.vnt"));
        after = true;
    });
    RunGuarded([&] { after = true; });
    QCOMPARE(boxes.Messages, QStringList{"Cannot open file Cheats\\PC\\Doom.vnt."});
    QCOMPARE(boxes.Captions, QStringList{"tst_runtime"});
    QCOMPARE(boxes.Icons.value(0), QMessageBox::Critical);
    QVERIFY(after);
}

void TestRuntime::namesResolveWithoutRegardToCase()
{
    TWorkDir dir;
    dir.Write("cheats/PC/space race.vnt", "x");
    QCOMPARE(NativePath("Cheats\\pc\\Space Race.vnt"), QString("cheats/PC/space race.vnt"));
    QVERIFY(FileExists("CHEATS\\PC\\SPACE RACE.VNT"));
    QVERIFY(DirectoryExists("Cheats"));
    QVERIFY(!FileExists("Cheats\\PC"));
    QCOMPARE(NativePath("Cheats\\PC\\New Game.vnt"), QString("cheats/PC/New Game.vnt"));
    QCOMPARE(NativePath("Missing\\Sub\\x"), QString("Missing/Sub/x"));
}

void TestRuntime::writeReplacesTheFileSpelledInAnotherCase()
{
    TWorkDir dir;
    dir.Write("pclist.TXT", "old");
    WriteTextFile("pclist.txt", QStringLiteral("new\r\n"));
    QCOMPARE(dir.Entries(), QStringList{"pclist.TXT"});
    QCOMPARE(dir.Read("pclist.TXT"), QByteArray("new\r\n"));
}

void TestRuntime::writeLeavesNoTemporaryBehind()
{
    TWorkDir dir;
    WriteFileBytes("a.txt", "one");
    WriteFileBytes("a.txt", "two");
    QCOMPARE(dir.Entries(), QStringList{"a.txt"});
    QCOMPARE(dir.Read("a.txt"), QByteArray("two"));
}

void TestRuntime::writeIntoMissingFolderFailsWithCreateMessage()
{
    TWorkDir dir;
    dir.MakeDir("Cheats");
    try {
        WriteFileBytes("Cheats\\GB\\Tetris.vnt", "x");
        QFAIL("no failure");
    } catch (const EFCreateError& e) {
        QCOMPARE(e.Message(), QString("Cannot create file Cheats\\GB\\Tetris.vnt"));
    }
    QCOMPARE(dir.Entries("Cheats"), QStringList{});
}

void TestRuntime::readOfMissingFileOrFolderFailsWithOpenMessage()
{
    TWorkDir dir;
    dir.MakeDir("Cheats/PC/Doom.vnt");
    for (const QString path : {"pclist.txt", "Cheats\\PC\\Doom.vnt"}) {
        try {
            ReadTextFile(path);
            QFAIL("no failure");
        } catch (const EFOpenError& e) {
            QCOMPARE(e.Message(), "Cannot open file " + path);
        }
    }
}

void TestRuntime::createDirOverExistingFileIsError183()
{
    TWorkDir dir;
    dir.Write("Cheats", "not a folder");
    try {
        CreateDir("Cheats");
        QFAIL("no failure");
    } catch (const EInOutError& e) {
        QCOMPARE(e.ErrorCode(), 183);
        QCOMPARE(e.Message(), QString("I/O error 183"));
    }
}

void TestRuntime::createDirBelowMissingFolderIsError3()
{
    TWorkDir dir;
    try {
        CreateDir("Cheats\\PC");
        QFAIL("no failure");
    } catch (const EInOutError& e) {
        QCOMPARE(e.ErrorCode(), 3);
    }
}

QTEST_MAIN(TestRuntime)
#include "tst_runtime.moc"
