// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpTestServer.h"
#include "ModalAnswerer.h"
#include "Throws.h"
#include "WorkDir.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/ErrorBox.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"
#include "runtime/LineBreaks.h"
#include "runtime/Sha256.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QDateTime>
#include <QProcess>
#include <QThreadPool>
#include <QtTest>

#include "TestMain.h"

using Lines = QList<QByteArray>;

namespace {

// The lines of a text up to its first NUL, as every reader of the program
// finds them.
Lines SplitLines(const QByteArray& bytes)
{
    // The terminator is searched for by hand because a QByteArray may hold NULs: its size runs
    // past them, and ForEachLine is given a size here, not a C string. A text without one is taken
    // whole.
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.first(nul);
    Lines lines;
    // ForEachLine reports each line as an offset and a length, without its break. For "a\r\nb"
    // these are (0, 1) and (3, 1). The bytes are copied out with mid, so the lines outlive the
    // local text.
    ForEachLine(text.constData(), text.size(),
                [&](qsizetype start, qsizetype length) { lines.append(text.mid(start, length)); });
    return lines;
}

// The same of the text as UTF-16 code units, given one at a time.
Lines SplitWideLines(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    // Latin-1 turns each byte into one code unit of the same value, so offsets and lengths here
    // equal those of the byte version, and toLatin1 below brings the bytes back unchanged. The
    // real code page is left out on purpose: only the places of the breaks matter.
    const QString text = QString::fromLatin1(nul < 0 ? bytes : bytes.first(nul));
    const auto unitAt = [&text](qsizetype i) { return text[i].unicode(); };
    Lines lines;
    // This form of ForEachLine takes a function giving the unit at an index in place of a pointer.
    // SplitLines and this one must agree on each row of the line-break table.
    ForEachLine(unitAt, text.size(),
                [&](qsizetype start, qsizetype length) { lines.append(text.mid(start, length).toLatin1()); });
    return lines;
}

// Half of the plain but slow way to a view text, against which ToViewText is checked. It expects
// breaks already brought to CR LF by ToCrLf; a lone CR would stay in the text.
QString CrLfToViewText(const QString& text)
{
    QString view = text;
    view.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return view;
}

// This process's environment for a child under tests/sync_probe.cpp, with
// the probe's settings (SYNC_PROBE_LOG and the like) added.
QProcessEnvironment Probed(const QList<std::pair<QString, QString>>& settings)
{
    // setProcessEnvironment replaces the child's whole environment, so it has to start from this
    // process's own. It is read anew at each call, and so includes what a test has set before
    // calling.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The loader puts this library ahead of the others the child is linked with, so its versions
    // of the system's calls are found first. A value already set for LD_PRELOAD is replaced, not
    // extended.
    environment.insert("LD_PRELOAD", SYNC_PROBE);
    for (const auto& [name, value] : settings)
        environment.insert(name, value);
    return environment;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. One whose name ends in _data
// fills the table for the slot named before the suffix, which then runs once a row. The tests
// share no members: those that touch files make their own TWorkDir, and relative names given to
// the runtime land in it.
class TestRuntime : public QObject {
    Q_OBJECT

private slots:
    void viewTextIsTheTextWithLoneLineFeeds_data();
    void viewTextIsTheTextWithLoneLineFeeds();
    void caseLookupSeesEntriesMadeAndRemovedMeanwhile_data();
    void caseLookupSeesEntriesMadeAndRemovedMeanwhile();
    void caseLookupSurvivesMoreChangesThanTheKernelQueues();
    void ansiKeepsEveryByteThroughDecodeAndEncode();
    void ansiMapsTheHighBlockAsWindowsDoes_data();
    void ansiMapsTheHighBlockAsWindowsDoes();
    void ansiWritesUnknownCharactersAsQuestionMark();

    void splitLinesBreaksAtCrLfCrLfAndStopsAtNul_data();
    void splitLinesBreaksAtCrLfCrLfAndStopsAtNul();
    void toCrLfNormalisesBreaksAndStopsAtNul_data();
    void toCrLfNormalisesBreaksAndStopsAtNul();
    void digestsAreSha256InAnyPiecesAndFromADevice_data();
    void digestsAreSha256InAnyPiecesAndFromADevice();

    void errorBoxAddsFullStopOnlyAfterCharactersSortingAfterDot_data();
    void errorBoxAddsFullStopOnlyAfterCharactersSortingAfterDot();
    void applicationTitleFollowsTheExecutableName_data();
    void applicationTitleFollowsTheExecutableName();
    void systemErrorsMapToWindowsCodesAndMessages_data();
    void systemErrorsMapToWindowsCodesAndMessages();
    void inOutMessagesNameTheWindowsCode_data();
    void inOutMessagesNameTheWindowsCode();
    void guardShowsTheFailureInAModalErrorBoxAndGoesOn();

    void harnessFailsOnlyTheFaultyTestsAndAtOnce();

    void namesResolveWithoutRegardToCase();
    void writeReplacesTheFileSpelledInAnotherCase();
    void writeLeavesNoTemporaryBehind();
    void writeKeepsTheFilesPermissionsAndFollowsLinks();
    void commitOntoAFolderLeavesNoTemporary();
    void eachFileIsOnTheDiskBeforeItHasItsName_data();
    void eachFileIsOnTheDiskBeforeItHasItsName();
    void bigFileArrivesWholeThroughItsFlushesOnTheWay_data();
    void bigFileArrivesWholeThroughItsFlushesOnTheWay();
    void aFailedFlushOnTheWayFailsTheWrite();
    void writeThroughALinkToNothingStaysInItsFolder_data();
    void writeThroughALinkToNothingStaysInItsFolder();
    void writeRefusesCharactersTheCodePageCannotHold();
    void strayTemporariesOfOursAreRemovedAndNothingElse();
    void writeIntoMissingFolderFailsWithCreateMessage();
    void readOfMissingFileOrFolderFailsWithOpenMessage();
    void bigFileIsReadWholeAndComparedByteForByte_data();
    void bigFileIsReadWholeAndComparedByteForByte();
    void createDirOverExistingFileIsError183();
    void createDirBelowMissingFolderIsError3();
    void writeUnderAHiddenNameNeverTakesWhatIsThere_data();
    void writeUnderAHiddenNameNeverTakesWhatIsThere();
    void downloadKeepsACheatMadeJustBeforeItsFileIsNamed_data();
    void downloadKeepsACheatMadeJustBeforeItsFileIsNamed();
};

void TestRuntime::ansiKeepsEveryByteThroughDecodeAndEncode()
{
    // All 256 values, NUL among them, so neither direction may stop at a NUL or turn two bytes
    // into the same character. A round trip alone would also pass with a wrong table that is
    // consistent with itself; the next test compares the characters.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(StringToAnsi(AnsiToString(all)), all);
}

void TestRuntime::ansiMapsTheHighBlockAsWindowsDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Every byte of the block where the code page differs from Latin-1.
    const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
    };
    // Row i pairs byte 0x80 + i with high[i], so i = 0 is 0x80 and U+20AC. The bytes 81, 8D, 8F,
    // 90 and 9D stand for the control character of their own number, which keeps them distinct on
    // the way back.
    for (int i = 0; i < 32; ++i)
        QTest::addRow("0x%02X", 0x80 + i) << QByteArray(1, char(0x80 + i)) << QString(QChar(high[i]));
    // Outside that block the code page agrees with Latin-1: 0xE9 is U+00E9 and 0xB0 is U+00B0.
    QTest::newRow("latin-1 e acute") << QByteArray("Pok\xe9mon") << QStringLiteral("Pok\u00e9mon");
    QTest::newRow("degree") << QByteArray("1080\xb0") << QStringLiteral("1080\u00b0");
}

void TestRuntime::ansiMapsTheHighBlockAsWindowsDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(AnsiToString(bytes), text);
    // The way back is checked on the same rows, as encoding has to find the byte from a character
    // well above 0xFF, such as U+2122 for 0x99.
    QCOMPARE(StringToAnsi(text), bytes);
}

void TestRuntime::ansiWritesUnknownCharactersAsQuestionMark()
{
    // One question mark for each character lost, so the length stays the same. U+0100 is not
    // brought down to a plain A. WriteTextFile, tested further down, refuses such text where this
    // conversion goes on.
    QCOMPARE(StringToAnsi(QStringLiteral("a\u4e2db\u0100")), QByteArray("a?b?"));
}

void TestRuntime::splitLinesBreaksAtCrLfCrLfAndStopsAtNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("lines");
    // An empty text has no lines at all, unlike a text of one break, which has one empty line.
    QTest::newRow("empty file") << QByteArray() << Lines{};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << Lines{"a", "b"};
    // A break ends a line and does not begin another, so the text after the last break counts only
    // if there is some.
    QTest::newRow("final CR LF adds no entry") << QByteArray("a\r\nb\r\n") << Lines{"a", "b"};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << Lines{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << Lines{"a", "b"};
    // Cut at the LFs alone, as no CR stands alone.
    QTest::newRow("CR LF and lone LFs") << QByteArray("\r\na\r\nb\n\nc\r\n") << Lines{"", "a", "b", "", "c"};
    QTest::newRow("CR LF and a lone CR at the end") << QByteArray("a\r\nb\r") << Lines{"a", "b"};
    // The first CR stands alone and the second belongs to the LF, so there are two breaks with an
    // empty line between them.
    QTest::newRow("CR LF and a CR before one") << QByteArray("a\r\r\nb") << Lines{"a", "", "b"};
    QTest::newRow("empty line in the middle") << QByteArray("a\r\n\r\nb") << Lines{"a", "", "b"};
    // The first break ends "a", the second ends an empty line, and nothing follows: two lines, not
    // three.
    QTest::newRow("two final breaks keep one empty") << QByteArray("a\r\n\r\n") << Lines{"a", ""};
    // Only CR before LF is a pair. In the other order each is a break of its own.
    QTest::newRow("LF then CR are two breaks") << QByteArray("a\n\rb") << Lines{"a", "", "b"};
    QTest::newRow("two LFs in a row") << QByteArray("a\n\nb\n") << Lines{"a", "", "b"};
    QTest::newRow("only a break") << QByteArray("\r\n") << Lines{""};
    // The length is given because the constructor would otherwise stop at the NUL inside the
    // literal, and the row would test nothing. The seven bytes are a, LF, b, NUL, c, LF and d.
    QTest::newRow("NUL ends the text") << QByteArray("a\nb\0c\nd", 7) << Lines{"a", "b"};
    // The CR is the last character of the text. Looking one further for its LF must not reach past
    // the NUL.
    QTest::newRow("CR before NUL") << QByteArray("a\r\0\nb", 5) << Lines{"a"};
    // Texts looked at many bytes at a time: breaks at every place of a
    // block, a CR LF across two blocks, lone CRs anywhere.
    Lines lines;
    // Lines of 0 to 139 characters, each filled with one letter chosen by its length. As each is
    // one longer than the last, the breaks drift over the offsets of a block, and a line cut
    // wrongly shows in both length and letter.
    for (int length = 0; length < 140; ++length)
        lines.append(QByteArray(length, char('a' + length % 26)));
    // Line i gets break i modulo the number of breaks, except that the line numbered loneAt gets a
    // lone CR. The default of -1 matches no line.
    const auto joined = [&lines](const QList<QByteArray>& breaks, qsizetype loneAt = -1) {
        QByteArray text;
        for (qsizetype i = 0; i < lines.size(); ++i)
            text += lines[i] + (i == loneAt ? QByteArray("\r") : breaks[i % breaks.size()]);
        return text;
    };
    QTest::newRow("long, CR LF") << joined({"\r\n"}) << lines;
    QTest::newRow("long, CR LF and LF") << joined({"\r\n", "\n", "\n"}) << lines;
    QTest::newRow("long, every kind") << joined({"\r\n", "\r", "\n"}) << lines;
    // One lone CR among CR LFs, near the start, in the middle and at the end: 138 is the last but
    // one line, and after 139 the CR is the last byte of the text.
    for (const qsizetype loneAt : {0, 7, 30, 100, 138, 139})
        QTest::addRow("long, CR LF, a lone CR after line %lld", qint64(loneAt)) << joined({"\r\n"}, loneAt) << lines;
    // Taking off the final CR LF must leave the same lines, as the last has 139 characters and
    // counts without a break.
    QTest::newRow("long, no final break") << joined({"\r\n"}).chopped(2) << lines;
}

void TestRuntime::splitLinesBreaksAtCrLfCrLfAndStopsAtNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, lines);
    QCOMPARE(SplitLines(bytes), lines);
    // The same rows go through the other form of ForEachLine, so the two cannot drift apart
    // unnoticed.
    QCOMPARE(SplitWideLines(bytes), lines);
}

void TestRuntime::toCrLfNormalisesBreaksAndStopsAtNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
    // LF, then CR LF, then a CR at the end: three breaks of three kinds. The CR after the LF
    // belongs to the LF behind it, so there is one empty line and not two.
    QTest::newRow("mixed") << QByteArray("a\n\r\nb\r") << QByteArray("a\r\n\r\nb\r\n");
    // Five bytes given by length, as the literal holds a NUL. No break is added to a text that
    // does not end with one.
    QTest::newRow("NUL cuts") << QByteArray("ab\0cd", 5) << QByteArray("ab");
    QTest::newRow("LF only keeps its empty lines")
        << QByteArray("a\n\n\nb\n\n") << QByteArray("a\r\n\r\n\r\nb\r\n\r\n");
    QTest::newRow("CR only keeps its empty lines") << QByteArray("\r\ra\r") << QByteArray("\r\n\r\na\r\n");
}

void TestRuntime::toCrLfNormalisesBreaksAndStopsAtNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, shown);
    QCOMPARE(ToCrLf(bytes), shown);
}

void TestRuntime::digestsAreSha256InAnyPiecesAndFromADevice_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("digest");
    // FIPS 180-2's examples, and lengths about SHA-256's block of 64 bytes
    // and the device's reads of 16 KiB.
    QTest::newRow("empty") << QByteArray()
                           << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    QTest::newRow("a million a") << QByteArray(1000000, 'a')
                                 << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Exactly one full block. The expected digest is computed by Qt's own class, not by TSha256.
    QTest::newRow("64 bytes") << QByteArray(64, 'x')
                              << QCryptographicHash::hash(QByteArray(64, 'x'), QCryptographicHash::Sha256).toHex();
    // 16385 is 16 * 1024 + 1, so a device read in 16 KiB steps has a single byte left for its
    // second read, which a loop ending too early would lose.
    const QByteArray past = QByteArray(16385, '\xA5');
    QTest::newRow("a byte past a read") << past << QCryptographicHash::hash(past, QCryptographicHash::Sha256).toHex();
}

// libcrypto's where the system has it, as it has with libcurl, and Qt's.
void TestRuntime::digestsAreSha256InAnyPiecesAndFromADevice()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, digest);
    // Checked first, since without libcrypto the passes below would say nothing about its digests.
    QVERIFY(TSha256().UsesLibcrypto());
    for (const TSha256::TEngine engine : {TSha256::TEngine::Fastest, TSha256::TEngine::Qt}) {
        // Pieces just below, at and just above a block leave a part of a block waiting between
        // calls. The 64-byte row with pieces of 63 is added as 63 and 1, and with pieces of 65 in
        // one go. For the empty row the loop does not run, so Hex is taken of a hash to which
        // nothing was added.
        for (const qsizetype piece : {qsizetype(1), qsizetype(63), qsizetype(64), qsizetype(65), bytes.size()}) {
            TSha256 hash(engine);
            for (qsizetype at = 0; at < bytes.size(); at += qMax<qsizetype>(piece, 1))
                hash.Add(QByteArrayView(bytes).sliced(at, qMin(qMax<qsizetype>(piece, 1), bytes.size() - at)));
            QCOMPARE(hash.Hex(), digest);
        }
        // A fresh hash reads the whole device by itself, and must come to the digest of the
        // pieces.
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        TSha256 hash(engine);
        QVERIFY(hash.Add(device));
        QCOMPARE(hash.Hex(), digest);
        // This buffer is not opened, so reading it fails. Add has to say so, as the digest would
        // otherwise be that of an empty text.
        QBuffer closed(&bytes);
        QVERIFY(!TSha256(engine).Add(closed));
    }
}

void TestRuntime::errorBoxAddsFullStopOnlyAfterCharactersSortingAfterDot_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rule compares the last character with the full stop, 0x2E. A "t" is 0x74 and sorts after
    // it, so the stop is added.
    QTest::newRow("file name") << "Cannot open file pclist.txt"
                               << "Cannot open file pclist.txt.";
    QTest::newRow("digit") << "I/O error 183"
                           << "I/O error 183.";
    QTest::newRow("already a full stop") << "Done."
                                         << "Done.";
    // A closing bracket is 0x29 and an exclamation mark 0x21, both before 0x2E, so such messages
    // stay as they are.
    QTest::newRow("closing bracket sorts before") << "Cannot download x (404)"
                                                  << "Cannot download x (404)";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << "Stop!";
    // The slash is 0x2F, the very next character after the full stop, and so marks the edge of the
    // rule.
    QTest::newRow("slash sorts after") << "Cheats\\PC/"
                                       << "Cheats\\PC/.";
    // There is no last character to compare, and nothing may be added.
    QTest::newRow("empty") << ""
                           << "";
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
    QTest::newRow("plain") << "/opt/bin/vantrel"
                           << "vantrel";
    // The folder and all from the first full stop on are dropped, the first character is kept and
    // the others become small: "VANTREL.EXE" gives "VANTREL", then "Vantrel".
    QTest::newRow("capitals after the first") << "VANTREL.EXE"
                                              << "Vantrel";
    QTest::newRow("up to the first full stop") << "bin/My.App.bin"
                                               << "My";
    // Keeping the first character means a small one is not made a capital. This title is the
    // caption the error box test expects.
    QTest::newRow("first letter kept") << "tst_Runtime"
                                       << "tst_runtime";
}

void TestRuntime::applicationTitleFollowsTheExecutableName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
}

void TestRuntime::systemErrorsMapToWindowsCodesAndMessages_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // A missing file gives 3 here, not 2, so its message is the one for a bad path.
    QTest::newRow("ENOENT") << ENOENT << 3 << "Invalid filename";
    QTest::newRow("ENOTDIR") << ENOTDIR << 3 << "Invalid filename";
    QTest::newRow("EACCES") << EACCES << 5 << "File access denied";
    QTest::newRow("EPERM") << EPERM << 5 << "File access denied";
    QTest::newRow("EROFS") << EROFS << 5 << "File access denied";
    // Codes without a wording of their own show their number. This is the text CreateDir fails
    // with where a file has the folder's name.
    QTest::newRow("EEXIST") << EEXIST << 183 << "I/O error 183";
    QTest::newRow("EMFILE") << EMFILE << 4 << "Too many open files";
    QTest::newRow("ENFILE") << ENFILE << 4 << "Too many open files";
    QTest::newRow("ENOSPC") << ENOSPC << 112 << "I/O error 112";
    QTest::newRow("EDQUOT") << EDQUOT << 112 << "I/O error 112";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 206 << "I/O error 206";
    QTest::newRow("EINVAL") << EINVAL << 123 << "I/O error 123";
    QTest::newRow("ELOOP") << ELOOP << 1921 << "I/O error 1921";
    // EIO stands in for the errors not listed above, which share the code 31.
    QTest::newRow("anything else") << EIO << 31 << "I/O error 31";
}

void TestRuntime::systemErrorsMapToWindowsCodesAndMessages()
{
    QFETCH(int, error);
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(WindowsErrorFromErrno(error), code);
    // The code goes from one function straight into the other, so the row covers the whole way
    // from errno to the words shown.
    QCOMPARE(EInOutError(WindowsErrorFromErrno(error)).Message(), message);
}

void TestRuntime::inOutMessagesNameTheWindowsCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // None of the errno rows above leads to 2, so its message is checked here alone.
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
    // In place before the first RunGuarded, since the box it opens is modal and nobody is there to
    // close it.
    TErrorBoxCatcher boxes;
    bool after = false;
    RunGuarded([&] {
        throw EFOpenError(QStringLiteral("Cheats\\PC\\Doom.vnt"));
        after = true;
    });
    // Reaching this call shows that the exception did not leave the first one. It fails at
    // nothing, so exactly one message is expected below.
    RunGuarded([&] { after = true; });
    // The full stop comes from ErrorBoxText, as the path ends in a letter.
    QCOMPARE(boxes.Messages, QStringList{"Cannot open file Cheats\\PC\\Doom.vnt."});
    QCOMPARE(boxes.Captions, QStringList{"tst_runtime"});
    // value(0) gives a default where the list is empty, so a box that was not shown fails the
    // comparison and does not read past the end.
    QCOMPARE(boxes.Icons.value(0), QMessageBox::Critical);
    QVERIFY(after);
}

void TestRuntime::harnessFailsOnlyTheFaultyTestsAndAtOnce()
{
    QProcess probe;
    // Both output streams are read as one, so the report is found whichever of them it is written
    // to.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    probe.start(HARNESS_PROBE, QStringList{});
    QVERIFY(probe.waitForFinished(30000));
    const QString output = QString::fromUtf8(probe.readAll());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // The exit code says that something failed, not how much: it is 1 with two failed tests.
    QCOMPARE(probe.exitCode(), 1);
    QVERIFY2(output.contains("FAIL!  : HarnessProbe::throwsAnException() Caught unhandled exception"),
             qPrintable(output));
    QVERIFY2(output.contains("FAIL!  : HarnessProbe::leavesAModalBoxOpen() an unexpected modal window was left open"),
             qPrintable(output));
    // The test after the faulty ones must still run and pass, so neither an exception nor an open
    // box may end the run.
    QVERIFY2(output.contains("PASS   : HarnessProbe::passesAfterThem()"), qPrintable(output));
    QVERIFY2(output.contains("HarnessProbe: 1 passed, 2 failed"), qPrintable(output));
    // The forgotten box costs seconds, not the suite's time limit.
    QVERIFY(clock.elapsed() < 20000);
}

void TestRuntime::namesResolveWithoutRegardToCase()
{
    TWorkDir dir;
    dir.Write("cheats/PC/space race.vnt", "x");
    // Each part is looked up in turn and takes the spelling on the disk, and backslashes become
    // slashes. "Cheats" becomes "cheats" and "pc" becomes "PC".
    QCOMPARE(NativePath("Cheats\\pc\\Space Race.vnt"), QString("cheats/PC/space race.vnt"));
    QVERIFY(FileExists("CHEATS\\PC\\SPACE RACE.VNT"));
    QVERIFY(DirectoryExists("Cheats"));
    // The name exists, but as a folder, which FileExists does not count.
    QVERIFY(!FileExists("Cheats\\PC"));
    // Where the last part is not found, the folders still take the disk's spelling and the new
    // name keeps the caller's. A new file so lands in the folder that is there.
    QCOMPARE(NativePath("Cheats\\PC\\New Game.vnt"), QString("cheats/PC/New Game.vnt"));
    // With nothing to be found, only the separators change.
    QCOMPARE(NativePath("Missing\\Sub\\x"), QString("Missing/Sub/x"));
}

void TestRuntime::writeReplacesTheFileSpelledInAnotherCase()
{
    TWorkDir dir;
    dir.Write("pclist.TXT", "old");
    WriteTextFile("pclist.txt", QStringLiteral("new\r\n"));
    // A single entry shows that the old file was replaced. Written under the caller's spelling,
    // the new text would have stood beside it as a second file.
    QCOMPARE(dir.Entries(), QStringList{"pclist.TXT"});
    QCOMPARE(dir.Read("pclist.TXT"), QByteArray("new\r\n"));
}

void TestRuntime::writeLeavesNoTemporaryBehind()
{
    TWorkDir dir;
    WriteFileBytes("a.txt", "one");
    // The second write meets a file of that name, so both making a file and replacing one are
    // covered.
    WriteFileBytes("a.txt", "two");
    QCOMPARE(dir.Entries(), QStringList{"a.txt"});
    QCOMPARE(dir.Read("a.txt"), QByteArray("two"));
}

void TestRuntime::writeKeepsTheFilesPermissionsAndFollowsLinks()
{
    TWorkDir dir;
    dir.Write("lists/pclist.txt", "old");
    // Narrower than a new file would usually get, so that a replacement made with default
    // permissions would show.
    QFile::setPermissions(dir.Path() + "/lists/pclist.txt", QFile::ReadOwner | QFile::WriteOwner);
    // The link's target is relative and is resolved from the folder of the link, not of the file.
    QVERIFY(QFile::link("lists/pclist.txt", dir.Path() + "/pclist.txt"));
    WriteFileBytes("pclist.txt", "new");
    // The link still leads to the user's file, which holds the new text.
    QCOMPARE(QFileInfo(dir.Path() + "/pclist.txt").symLinkTarget(), dir.Path() + "/lists/pclist.txt");
    QCOMPARE(dir.Read("lists/pclist.txt"), QByteArray("new"));
    // Only the owner may read and write it, as before (0x0fff: the bits of
    // user, group and others).
    QCOMPARE(QFile::permissions(dir.Path() + "/lists/pclist.txt") & 0x0fff, QFile::ReadUser | QFile::WriteUser);
    // The new data has to be prepared beside the real file for a rename to replace it, so this is
    // the folder where a leftover would be.
    QCOMPARE(dir.Entries("lists"), QStringList{"pclist.txt"});
}

void TestRuntime::eachFileIsOnTheDiskBeforeItHasItsName_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("targets");
    // The cheat, then the list, each replacing what is there.
    QTest::newRow("Add Cheat") << ADDCHEAT_CHILD << QStringList{"many", "1", "Blood"}
                               << QStringList{"Cheats/PC/Blood 1.vnt", "pclist.txt"};
    // A new file, named by a link that fails where the name is taken.
    QTest::newRow("Get Cheat's download")
        << DOWNLOAD_CHILD << QStringList{"http://cheats.test/Cheats/PC/Doom.vnt", "Cheats/PC/Doom.vnt"}
        << QStringList{"Cheats/PC/Doom.vnt"};
}

void TestRuntime::eachFileIsOnTheDiskBeforeItHasItsName()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, targets);
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\n");
    dir.MakeDir("Cheats/PC");
    THttpTestServer server;
    server.Script = [](const QByteArray&) { return Ok("IDDQD\r\n"); };
    // This server becomes the proxy, so the child's request for cheats.test arrives here. It is
    // done before Probed copies the environment for the child.
    server.UseAsProxy();
    QProcess child;
    child.setProcessEnvironment(Probed({{"SYNC_PROBE_LOG", dir.Path() + "/calls.log"}}));
    child.start(program, arguments);
    // The server answers on this thread meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 30000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    const QStringList calls = QString::fromLocal8Bit(dir.Read("calls.log")).split('\n', Qt::SkipEmptyParts);
    // Each file: its data flushed, then its name given, then its folder
    // flushed with the name in it.
    for (const QString& target : targets) {
        // The loop runs to the end without stopping, so the last naming counts. The space before
        // the target makes the logged path match as a whole: " pclist.txt" is not found at the end
        // of "/lists/pclist.txt".
        qsizetype named = -1;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if ((calls[i].startsWith("rename ") || calls[i].startsWith("link ")) && calls[i].endsWith(" " + target))
                named = i;
        }
        // Index 0 is refused as well as -1, as a name given by the very first call cannot have had
        // a flush before it.
        QVERIFY2(named > 0, qPrintable(target + " was never named:\n" + calls.join('\n')));
        // With the calls sync, rename A, fsync, sync, rename B, the search for B starts at the
        // second sync and ends at rename A, so A's flush does not count for B. Lines of a folder's
        // flush begin with "fsync " and are not taken for data.
        bool synced = false;
        // Back to the file named before it.
        for (qsizetype i = named - 1; i >= 0 && !calls[i].startsWith("rename "); --i)
            synced = synced || calls[i].startsWith("sync ");
        QVERIFY2(synced, qPrintable(target + ": no flush before its name:\n" + calls.join('\n')));
        const QString folder = QFileInfo(dir.Path() + "/" + target).absolutePath();
        // Only calls after the naming are looked at, as an earlier flush of the folder cannot hold
        // the new name. The match is on the whole line, so the flush of another folder below or
        // above does not do.
        QVERIFY2(calls.mid(named + 1).contains("fsync " + folder),
                 qPrintable(target + ": its folder was not flushed after:\n" + calls.join('\n')));
    }
#endif
}

void TestRuntime::bigFileArrivesWholeThroughItsFlushesOnTheWay_data()
{
    // Null and empty differ here: isNull decides between Commit and CommitNew.
    QTest::addColumn<QByteArray>("old"); // the file replaced; none when null
    QTest::addColumn<bool>("durable");
    QTest::newRow("replacing a file") << QByteArray("old") << true;
    // Let go of after the rename, on another thread.
    QTest::newRow("replacing a big file") << QByteArray(3 * 1024 * 1024, 'o') << true;
    QTest::newRow("new") << QByteArray() << true;
    QTest::newRow("new, of a batch flushed afterwards") << QByteArray() << false;
}

void TestRuntime::bigFileArrivesWholeThroughItsFlushesOnTheWay()
{
    // Larger than the write buffer, the stretches handed to the disk and
    // those flushed on the way, in pieces of every size around them.
    QFETCH(QByteArray, old);
    QFETCH(bool, durable);
    TWorkDir dir;
    const bool replace = !old.isNull();
    if (replace)
        dir.Write("big.vnt", old);
    // 25178169 bytes, a little over three times 8 MiB, so the last stretch is a partial one. The
    // loop below sets each byte.
    QByteArray data(3 * 8 * 1024 * 1024 + 12345, Qt::Uninitialized);
    // A fixed seed gives the same bytes at each run. Random ones make a stretch that is lost,
    // doubled or misplaced show up, where a repeated pattern could hide it.
    QRandomGenerator random(20);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(random.bounded(256));
    {
        // The file lives in a block of its own, so its destructor has run before the folder is
        // checked.
        TAtomicFile file(dir.Path() + "/big.vnt");
        file.SetDurable(durable);
        QVERIFY(file.Open());
        const qsizetype pieces[] = {1025, 1, 256 * 1024, 256 * 1024 + 1, 3 * 1024 * 1024, 77, 9 * 1024 * 1024 + 3};
        for (qsizetype at = 0, k = 0; at < data.size(); ++k) {
            // The seven sizes come to 13108307 bytes, so the data takes two rounds. In the second,
            // 8398742 bytes are left for the last piece of over 9 MiB, and qMin cuts it to that.
            const qsizetype n = qMin(pieces[k % 7], data.size() - at);
            QVERIFY(file.Write(data.constData() + at, n));
            at += n;
        }
        // Commit replaces what has the name, while CommitNew gives the name only where nothing has
        // it.
        QVERIFY(replace ? file.Commit() : file.CommitNew());
    }
    QCOMPARE(dir.Entries(), QStringList{"big.vnt"});
    QVERIFY(dir.Read("big.vnt") == data);
    // Nothing holds the file replaced once the program's threads are done.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    // Each entry here is a link to an open file. A file no longer in its folder has " (deleted)"
    // after its path, so the name is searched for within the target and not compared with it.
    for (const QFileInfo& held : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        QVERIFY2(!held.symLinkTarget().contains("big.vnt"), qPrintable(held.symLinkTarget()));
}

void TestRuntime::aFailedFlushOnTheWayFailsTheWrite()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    // The system reports a write error to one flush only; the one made on
    // the way got it, and the flush at the end would find nothing wrong.
    TWorkDir dir;
    QProcess child;
    // The probe makes the first flush fail and lets later ones through, so the error is seen once
    // and has to be remembered until the end.
    child.setProcessEnvironment(
        Probed({{"SYNC_PROBE_LOG", dir.Path() + "/calls.log"}, {"SYNC_PROBE_FAIL_FIRST", "1"}}));
    child.start(ADDCHEAT_CHILD, {"big", dir.Path() + "/big.vnt"});
    QVERIFY(child.waitForFinished(30000));
    const QStringList calls = QString::fromLocal8Bit(dir.Read("calls.log")).split('\n', Qt::SkipEmptyParts);
    // Flushed on the way, the first of them failing, and never named. On a
    // busy machine the writer may reach the end before a second flush on
    // the way has begun, and then waits for the failed one.
    QVERIFY2(calls.size() >= 1, qPrintable(calls.join('\n')));
    // Nothing but data flushes: a rename or link would have given the file its name, and the flush
    // of a folder would follow one.
    for (const QString& call : calls)
        QVERIFY2(call.startsWith("sync "), qPrintable(calls.join('\n')));
    QCOMPARE(child.exitCode(), 1);
    // The probe's log is the one file there. Neither the target nor a temporary remains of the
    // failed write.
    QCOMPARE(dir.Entries(), QStringList{"calls.log"});
#endif
}

void TestRuntime::writeThroughALinkToNothingStaysInItsFolder_data()
{
    QTest::addColumn<QString>("target"); // of the link Cheats/PC/Doom.vnt, relative to it
    QTest::addColumn<bool>("made");      // the file is made at the target
    // Resolved from Cheats/PC, this is outside/evil.vnt in the work folder, two levels up.
    QTest::newRow("outside the library") << "../../outside/evil.vnt" << false;
    // Still within Cheats, yet refused: what counts is the folder of the link, not the library as
    // a whole.
    QTest::newRow("up into the library") << "../doom-elsewhere.vnt" << false;
    QTest::newRow("beside it") << "real doom.vnt" << true;
    QTest::newRow("below it") << "kept/doom.vnt" << true;
}

void TestRuntime::writeThroughALinkToNothingStaysInItsFolder()
{
    QFETCH(QString, target);
    QFETCH(bool, made);
    TWorkDir dir;
    // The folders of the targets exist, so a refusal comes from the rule on links and not from a
    // missing folder.
    dir.MakeDir("outside");
    dir.MakeDir("Cheats/PC/kept");
    QVERIFY(QFile::link(target, dir.Path() + "/Cheats/PC/Doom.vnt"));
    // ThrownMessage gives "<no failure>" where nothing is thrown, which lets one call serve both
    // kinds of row.
    const QString message = ThrownMessage([] { WriteFileBytes("Cheats/PC/Doom.vnt", "IDDQD"); });
    // The ".." parts are worked out from the text alone, so this also works for a file that does
    // not exist.
    const QString resolved = QDir::cleanPath(dir.Path() + "/Cheats/PC/" + target);
    QCOMPARE(QFile::exists(resolved), made);
    if (made) {
        QCOMPARE(message, QString("<no failure>"));
        QCOMPARE(TWorkDir::ReadPath(resolved), QByteArray("IDDQD"));
    } else {
        // The message names the path as the caller gave it and the full path the link leads to.
        QCOMPARE(message,
                 "Cannot create file Cheats/PC/Doom.vnt (it is a link to " + resolved
                     + ", outside its folder, and no such file exists)");
    }
    QVERIFY(QFileInfo(dir.Path() + "/Cheats/PC/Doom.vnt").isSymLink()); // the link stays
    QCOMPARE(dir.Entries("outside"), QStringList{});
}

void TestRuntime::writeRefusesCharactersTheCodePageCannotHold()
{
    TWorkDir dir;
    dir.Write("a.cht", "old");
    // The euro sign has a byte, 0x80, and is not named. The arrow occurs twice and is named once,
    // in the order first met, and the character beyond the basic plane appears whole, not as two
    // halves.
    QCOMPARE(ThrownMessage([] { WriteTextFile("a.cht", QStringLiteral("\u20ac \u2192 ok \U0001F600 \u2192")); }),
             QStringLiteral("Cannot create file a.cht (it cannot hold the characters \u2192 \U0001F600)"));
    // The text is checked before the file is touched, so the old content is still there after the
    // refusal.
    QCOMPARE(dir.Read("a.cht"), QByteArray("old"));
    WriteTextFile("a.cht", QStringLiteral("\u20ac\u2122 \u00e9"));
    QCOMPARE(dir.Read("a.cht"), QByteArray("\x80\x99 \xe9"));
}

void TestRuntime::strayTemporariesOfOursAreRemovedAndNothingElse()
{
    TWorkDir dir;
    // A process that has ended, one that runs, and this one.
    const pid_t ended = ::fork();
    // _exit skips the exit handlers and buffers copied from the parent, which would otherwise run
    // and be written a second time.
    if (ended == 0)
        ::_exit(0);
    // Until it is waited for, an ended child keeps its process number as a zombie and would still
    // look like a running process.
    QVERIFY(ended > 0 && ::waitpid(ended, nullptr, 0) == ended);
    QProcess running;
    running.start("sleep", {"30"});
    QVERIFY(running.waitForStarted(10000));
    const QString gone = QString::number(ended);
    const QString alive = QString::number(running.processId());
    const QString self = QString::number(QCoreApplication::applicationPid());
    // The mark is followed by six letters or digits, with or without the writer's process number
    // before them. The first two rows have no number, the third has that of the ended process.
    const QStringList ours{".~pclist.txt.vantrel-AbC123", ".~Doom.vnt.vantrel-zzzzzz",
                           ".~Doom.vnt.vantrel-" + gone + "-zzzzzz"};
    // What a writer that runs has made and not locked yet, whatever its age.
    const QStringList writing{".~pclist.txt.vantrel-" + alive + "-AbC123", ".~pclist.txt.vantrel-" + self + "-AbC123"};
    // Near misses: a suffix of five or of seven characters, no ".~" in front, no mark at all. The
    // last two have the right form and stay only because they are locked below.
    const QStringList others{"pclist.txt",
                             "pclist.txt.AbC123",
                             ".~pclist.txt.vantrel-AbC12",
                             ".~pclist.txt.vantrel-AbC1234",
                             "x.vantrel-AbC123",
                             ".~held.vantrel-HELD00",
                             ".~held.vantrel-" + gone + "-HELD00"};
    for (const QString& name : ours + writing + others)
        dir.Write(name, "data");
    // The names of this folder and of the link below fit the form, but neither is a plain file, so
    // both have to stay.
    dir.MakeDir(".~folder.vantrel-ABCDEF");
    QVERIFY(QFile::link("pclist.txt", dir.Path() + "/.~link.vantrel-ABCDEF"));
    // A writer that is still at work holds its file.
    QList<int> held;
    for (const QString& name : QStringList{".~held.vantrel-HELD00", ".~held.vantrel-" + gone + "-HELD00"}) {
        // A flock belongs to the opened file and not to the process, so the lock also holds
        // against RemoveStrayTemporaries opening the file again in this same process.
        held.append(::open(QFile::encodeName(dir.Path() + "/" + name).constData(), O_RDONLY));
        QVERIFY(held.last() >= 0 && ::flock(held.last(), LOCK_EX) == 0);
    }
    // New files: of those only a gone writer's go when the age counts.
    RemoveStrayTemporaries(dir.Path(), QDateTime::currentSecsSinceEpoch() - 60);
    // The files were made just now, later than the limit of a minute ago, so the two without a
    // process number stay. The third goes although it is as new, as its number shows that its
    // writer has ended.
    QStringList left
        = ours.mid(0, 2) + writing + others + QStringList{".~folder.vantrel-ABCDEF", ".~link.vantrel-ABCDEF"};
    left.sort();
    QCOMPARE(dir.Entries(), left);
    // Without an age, every file of ours that no writer holds.
    RemoveStrayTemporaries(dir.Path());
    // The locks are held until the second removal is over; closing the descriptors gives them up.
    for (const int fd : held)
        ::close(fd);
    // Those of the running processes are gone now too: without an age the lock alone protects a
    // file, and they had none.
    left = others + QStringList{".~folder.vantrel-ABCDEF", ".~link.vantrel-ABCDEF"};
    left.sort();
    QCOMPARE(dir.Entries(), left);
    // Ended only here, as its process number had to belong to a running process during the first
    // removal.
    running.kill();
    running.waitForFinished(10000);
}

void TestRuntime::commitOntoAFolderLeavesNoTemporary()
{
    TWorkDir dir;
    dir.MakeDir("Cheats/PC/Doom.vnt"); // a folder where the file goes
    dir.Write("Cheats/PC/Doom.vnt/inside", "kept");
    {
        TAtomicFile file(dir.Path() + "/Cheats/PC/Doom.vnt");
        // Opening and writing succeed, as the data goes to a file of its own. The folder is in the
        // way only when that file is to get its name.
        QVERIFY(file.Open());
        QVERIFY(file.Write("IDDQD", 5));
        QVERIFY(!file.Commit());
    }
    // Checked after the block, so what the destructor removes is gone by now.
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{"Doom.vnt"});
    QCOMPARE(dir.Read("Cheats/PC/Doom.vnt/inside"), QByteArray("kept"));
}

void TestRuntime::writeIntoMissingFolderFailsWithCreateMessage()
{
    TWorkDir dir;
    dir.MakeDir("Cheats");
    // The message keeps the caller's spelling, backslashes included, and adds the system's reason
    // in brackets.
    QCOMPARE(ThrownMessage<EFCreateError>([] { WriteFileBytes("Cheats\\GB\\Tetris.vnt", "x"); }),
             QString("Cannot create file Cheats\\GB\\Tetris.vnt (No such file or directory)"));
    // The missing folder must not have been made on the way to the failure.
    QCOMPARE(dir.Entries("Cheats"), QStringList{});
}

void TestRuntime::readOfMissingFileOrFolderFailsWithOpenMessage()
{
    TWorkDir dir;
    dir.MakeDir("Cheats/PC/Doom.vnt");
    // A folder under the file's name gives the same message as a missing file, without a reason in
    // brackets.
    for (const QString path : {"pclist.txt", "Cheats\\PC\\Doom.vnt"})
        QCOMPARE(ThrownMessage<EFOpenError>([&] { ReadTextFile(path); }), "Cannot open file " + path);
}

void TestRuntime::bigFileIsReadWholeAndComparedByteForByte_data()
{
    // Big enough to be gone through in parts on several processors; a
    // byte changed at either end of the file, or where one part ends and
    // the next begins.
    QTest::addColumn<qsizetype>("changedAt"); // -1: nothing
    QTest::addColumn<qsizetype>("lengthDifference");
    // 17825797 bytes, which leaves a remainder of 1 when divided by 2, 3 or 4, so the parts cannot
    // all be equally long. The test below makes its data of the same size, and the two have to be
    // changed together.
    constexpr qsizetype size = 17 * 1024 * 1024 + 5;
    QTest::newRow("the same bytes") << qsizetype(-1) << qsizetype(0);
    QTest::newRow("the first byte differs") << qsizetype(0) << qsizetype(0);
    QTest::newRow("the last byte differs") << size - 1 << qsizetype(0);
    // For two parts the border lies at 17825797 / 2 = 8912898, so that byte and 8912897 are
    // changed in turn. A part begun or ended one byte off would miss one of them.
    for (const qsizetype parts : {2, 3, 4}) {
        QTest::addRow("the first byte of part 2 of %lld differs", qint64(parts)) << size / parts << qsizetype(0);
        QTest::addRow("the last byte of part 1 of %lld differs", qint64(parts)) << size / parts - 1 << qsizetype(0);
    }
    QTest::newRow("a byte longer") << qsizetype(-1) << qsizetype(1);
    QTest::newRow("a byte shorter") << qsizetype(-1) << qsizetype(-1);
}

void TestRuntime::bigFileIsReadWholeAndComparedByteForByte()
{
    QFETCH(qsizetype, changedAt);
    QFETCH(qsizetype, lengthDifference);
    TWorkDir dir;
    QByteArray data(17 * 1024 * 1024 + 5, Qt::Uninitialized);
    QRandomGenerator random(21);
    for (char& byte : data)
        byte = char(random.bounded(256));
    QByteArray held = data;
    // Flipping one bit gives a different byte whatever the random one was.
    if (changedAt >= 0)
        held[changedAt] = char(held[changedAt] ^ 0x20);
    // One more appends an "x", one less drops the last byte, and 0 changes nothing.
    held.resize(held.size() + lengthDifference, 'x');
    dir.Write("big.txt", data);
    QVERIFY(ReadFileBytes("big.txt") == data);
    // The expected answer is worked out from the two arrays, and is true only for the row that
    // changes nothing.
    QCOMPARE(FileHoldsBytes("big.txt", held), held == data);
    QVERIFY(FileHoldsBytes("big.txt", data));
}

void TestRuntime::createDirOverExistingFileIsError183()
{
    TWorkDir dir;
    dir.Write("Cheats", "not a folder");
    QCOMPARE(ThrownMessage<EInOutError>([] { CreateDir("Cheats"); }), QString("I/O error 183"));
}

void TestRuntime::createDirBelowMissingFolderIsError3()
{
    TWorkDir dir;
    // This checks the type thrown; the next line calls again for the message. Both calls fail, so
    // the first has not made "Cheats" on its way.
    QVERIFY_THROWS_EXCEPTION(EInOutError, CreateDir("Cheats\\PC"));
    QCOMPARE(ThrownMessage<EInOutError>([] { CreateDir("Cheats\\PC"); }), QString("Invalid filename"));
}

void TestRuntime::caseLookupSeesEntriesMadeAndRemovedMeanwhile_data()
{
    QTest::addColumn<bool>("notifications");
    QTest::newRow("change notifications") << true;
    QTest::newRow("folder times alone") << false;
}

void TestRuntime::caseLookupSeesEntriesMadeAndRemovedMeanwhile()
{
    QFETCH(bool, notifications);
    UseFolderNotifications(notifications);
    // The setting holds for the whole process. The guard puts it back also when a failed
    // comparison leaves the test early, so later tests find it as they expect.
    const auto restore = qScopeGuard([] { UseFolderNotifications(true); });
    TWorkDir dir;
    for (int i = 0; i < 300; ++i)
        dir.Write(QStringLiteral("Cheats/PC/Game %1.vnt").arg(i), "x");
    // A folder left alone for an hour, whose listing may be kept.
    const auto settle = [&] {
        // The first time is that of access, the second that of change. An old change time is what
        // lets a listing be relied on when there are no notifications.
        const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, "Cheats/PC", times, 0), 0);
    };
    settle();
    // This lookup fills the listing. The file made next is not in it, so the lookup after that
    // fails if the old listing is used unchecked.
    QCOMPARE(NativePath("Cheats\\PC\\game 7.vnt"), QString("Cheats/PC/Game 7.vnt"));
    dir.Write("Cheats/PC/Brand New.vnt", "made by another program");
    QCOMPARE(NativePath("Cheats\\PC\\BRAND NEW.vnt"), QString("Cheats/PC/Brand New.vnt"));
    // Making the file gave the folder a new time, so it is set back before each further round.
    // Otherwise the listing might not be kept, and the round would prove nothing.
    settle();
    QVERIFY(FileExists("Cheats\\PC\\game 8.vnt"));
    QVERIFY(QFile::remove(dir.Path() + "/Cheats/PC/Game 8.vnt"));
    QVERIFY(!FileExists("Cheats\\PC\\game 8.vnt"));
    settle();
    QVERIFY(FileExists("Cheats\\PC\\game 9.vnt"));
    // Only the case changes, so the old entry would still match the name asked for. The result
    // must carry the new spelling.
    QVERIFY(QFile::rename(dir.Path() + "/Cheats/PC/Game 9.vnt", dir.Path() + "/Cheats/PC/GAME 9.vnt"));
    QCOMPARE(NativePath("Cheats\\PC\\game 9.vnt"), QString("Cheats/PC/GAME 9.vnt"));
    // Names that differ only beyond the basic plane, by case.
    dir.Write(QString::fromUtf8("Cheats/PC/\U00010400.vnt"), "x");
    // U+10400 and U+10428 are a capital and its small letter, each two code units in UTF-16.
    // Folding the case one unit at a time would not find them equal.
    QCOMPARE(NativePath(QString::fromUtf8("Cheats\\PC\\\U00010428.vnt")),
             QString::fromUtf8("Cheats/PC/\U00010400.vnt"));
}

// An import makes thousands of files between two lookups; once the
// kernel's queue of changes overflows, the names are read afresh.
void TestRuntime::caseLookupSurvivesMoreChangesThanTheKernelQueues()
{
    TWorkDir dir;
    dir.MakeDir("Cheats/PC");
    QCOMPARE(NativePath("Cheats\\PC\\game 0.vnt"), QString("Cheats/PC/game 0.vnt")); // watched from here
    QFile limit("/proc/sys/fs/inotify/max_queued_events");
    // Where the limit cannot be read, 16384 is taken.
    const int queued = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 16384;
    // One file more than the queue holds. Each one made gives at least one event, and none is read
    // in the loop, so the queue overflows.
    for (int i = 0; i <= queued; ++i) {
        QFile file(dir.Path() + QStringLiteral("/Cheats/PC/Game %1.vnt").arg(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Removed after the overflow, so no event tells of it.
    QVERIFY(QFile::remove(dir.Path() + "/Cheats/PC/Game 1.vnt"));
    QCOMPARE(NativePath("Cheats\\PC\\game 0.vnt"), QString("Cheats/PC/Game 0.vnt"));
    // The last file made, whose event no longer fitted in the queue. It is found only if the
    // folder is read again.
    QCOMPARE(NativePath(QStringLiteral("Cheats\\PC\\GAME %1.vnt").arg(queued)),
             QStringLiteral("Cheats/PC/Game %1.vnt").arg(queued));
    // The caller's spelling comes back, as for a name that does not exist. "Game 1.vnt" here would
    // mean that the removal was missed.
    QCOMPARE(NativePath("Cheats\\PC\\game 1.vnt"), QString("Cheats/PC/game 1.vnt"));
}

void TestRuntime::viewTextIsTheTextWithLoneLineFeeds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("view");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc") << "a\nb\nc";
    // CR and CR LF are two breaks, and so are LF and CR, which makes an empty line after "a" and
    // another after "b".
    QTest::newRow("CR CR LF, LF CR") << QByteArray("a\r\r\nb\n\rc") << "a\n\nb\n\nc";
    QTest::newRow("ends with CR") << QByteArray("a\r") << "a\n";
    // The eight bytes are a, CR, LF, b, NUL, c, CR and LF, given by length because of the NUL.
    QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\n", 8) << "a\nb";
    // The code page has to be applied along with the breaks: 0x80 becomes U+20AC, while 0xA0 and
    // 0xFF keep their numbers.
    QTest::newRow("high block") << QByteArray("\x80\x81\x9f\xa0\xff")
                                << QString::fromUtf8("\u20ac\u0081\u0178\u00a0\u00ff");
    QTest::newRow("empty") << QByteArray() << "";
    // Every byte but NUL, in lines long and short, broken every way.
    QByteArray every;
    const char* const breaks[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r"};
    for (int line = 0; line < 300; ++line) {
        // The remainder by 255 plus one lies between 1 and 255, so no NUL ends the text early. CR
        // and LF occur among these bytes too and add breaks inside the lines. The lengths run from
        // 0 to 96.
        for (int k = 0; k < line % 97; ++k)
            every.append(char(1 + (line * 31 + k * 7) % 255));
        every.append(breaks[line % 5]);
    }
    // A null view means that no text is written out for this row, and the test then compares only
    // with the slow way.
    QTest::newRow("every byte, long lines") << every << QString();
}

void TestRuntime::viewTextIsTheTextWithLoneLineFeeds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, view);
    // The "empty" row gives an empty string, which is not null, so it is compared here as well.
    if (!view.isNull())
        QCOMPARE(ToViewText(bytes), view);
    // The slow way in three steps: breaks to CR LF, bytes to characters, CR LF to LF. ToViewText
    // has to come to the same text.
    QCOMPARE(ToViewText(bytes), CrLfToViewText(AnsiToString(ToCrLf(bytes))));
}

void TestRuntime::writeUnderAHiddenNameNeverTakesWhatIsThere_data()
{
    QTest::addColumn<bool>("targetThere"); // the user's file already has the name
    QTest::addColumn<bool>("plant");       // a link takes the first hidden name
    QTest::newRow("a new file where the user's is") << true << false;
    QTest::newRow("a hidden name taken by a link") << false << true;
}

void TestRuntime::writeUnderAHiddenNameNeverTakesWhatIsThere()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    // Where the file system has no unnamed files, the data is written under
    // a hidden name first: that name must be one nothing else had, and the
    // new file, made only where nothing has its name, must leave alone a
    // file that has.
    QFETCH(bool, targetThere);
    QFETCH(bool, plant);
    TWorkDir dir;
    const QByteArray own = "the user's own\r\n";
    dir.Write("victim.txt", own);
    if (targetThere)
        dir.Write("Cheats/PC/Doom.vnt", own);
    else
        dir.MakeDir("Cheats/PC");
    QProcess child;
    // Set for both rows, so that the child has to write under a hidden name even where the file
    // system could do without one.
    QList<std::pair<QString, QString>> settings{{"SYNC_PROBE_NO_TMPFILE", "1"}};
    if (plant)
        settings.emplaceBack("SYNC_PROBE_PLANT", dir.Path() + "/victim.txt");
    child.setProcessEnvironment(Probed(settings));
    child.start(ADDCHEAT_CHILD, {"big", "Cheats/PC/Doom.vnt"});
    QVERIFY(child.waitForFinished(30000));
    // The child succeeds with the link in its way, as it can take another hidden name, and fails
    // where the final name is taken.
    QCOMPARE(child.exitCode(), targetThere ? 1 : 0);
    QCOMPARE(dir.Read("victim.txt"), own);
    const QFileInfo written(dir.Path() + "/Cheats/PC/Doom.vnt");
    // Had the planted link been taken for the child's own file, it would have been given the final
    // name, and a link would be found here.
    QVERIFY(!written.isSymLink());
    if (targetThere) {
        QCOMPARE(dir.Read("Cheats/PC/Doom.vnt"), own);
        QCOMPARE(dir.Entries("Cheats/PC"), QStringList{"Doom.vnt"});
    } else {
        // 20992000 bytes, the text the child writes in its "big" mode. The size here must follow
        // any change there.
        QCOMPARE(dir.Read("Cheats/PC/Doom.vnt"), QByteArray(20 * 1024 * 1025, 'v'));
    }
    if (plant) {
        // The planted link was met, and stays as it was: never written through.
        const QStringList hidden
            = QDir(dir.Path() + "/Cheats/PC").entryList({".~*"}, QDir::Files | QDir::System | QDir::Hidden);
        // One hidden entry, the planted link. The child's own hidden file must have gone from this
        // folder when it got its name.
        QCOMPARE(hidden.size(), 1);
        QCOMPARE(QFileInfo(dir.Path() + "/Cheats/PC/" + hidden[0]).symLinkTarget(), dir.Path() + "/victim.txt");
    }
#endif
}

void TestRuntime::downloadKeepsACheatMadeJustBeforeItsFileIsNamed_data()
{
    QTest::addColumn<bool>("unnamed"); // the file system makes files without a name
    QTest::newRow("its data unnamed until then") << true;
    QTest::newRow("its data under a hidden name") << false;
}

void TestRuntime::downloadKeepsACheatMadeJustBeforeItsFileIsNamed()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    // A program that takes no lock makes the cheat after the download has
    // looked for one and before its own file gets the name: the name is
    // given only where nothing has it, so that cheat stays, and the
    // download says so.
    QFETCH(bool, unnamed);
    TWorkDir dir;
    dir.MakeDir("Cheats/PC");
    THttpTestServer server;
    server.Script = [](const QByteArray&) { return Ok("IDDQD\r\n"); };
    server.UseAsProxy();
    QProcess child;
    QList<std::pair<QString, QString>> settings{{"SYNC_PROBE_APPEAR", dir.Path() + "/Cheats/PC/Doom.vnt"}};
    // Without this setting the child may use a file without a name, where the file system has
    // them. The two rows so go through both ways of naming the new file.
    if (!unnamed)
        settings.emplaceBack("SYNC_PROBE_NO_TMPFILE", "1");
    child.setProcessEnvironment(Probed(settings));
    child.start(DOWNLOAD_CHILD, {"http://cheats.test/Cheats/PC/Doom.vnt", "Cheats/PC/Doom.vnt"});
    // The server answers on this thread meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 30000));
    // This is the content the probe writes, not the server's, so the download has not replaced it.
    QCOMPARE(dir.Read("Cheats/PC/Doom.vnt"), QByteArray("made meanwhile\r\n"));
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{"Doom.vnt"});
    QCOMPARE(child.readAllStandardError(), QByteArray("a cheat file of that name appeared meanwhile, and is kept\n"));
    QCOMPARE(child.exitCode(), 1);
    // One request shows that the download did take place, and that the failure to name the file
    // did not set off another.
    QCOMPARE(server.Requests.size(), 1);
#endif
}

// A QApplication and not a core one, because the guard's test opens a message box, which is a
// widget. The moc file below is included because the class with Q_OBJECT is declared in this
// source and not in a header.
VANTREL_TEST_MAIN(TestRuntime, QApplication)
#include "tst_runtime.moc"
