// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpTestServer.h"
#include "WorkDir.h"
#include "net/HTTPGet.h"
#include "net/HTTPGetThread.h"
#include "net/Internet.h"
#include "net/Url.h"
#include "runtime/FileLock.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <semaphore>

#include <zlib.h>

#include "TestMain.h"

#include <curl/curl.h>

namespace {

// A relative name: the component gets it as it stands while the tests read it back through
// TWorkDir, so both have to resolve to the same folder.
const QString kTarget = QStringLiteral("target.vnt");
// Stands in the target before a transfer that is meant to fail, so that a test can tell a target
// left alone from one replaced or removed.
const QByteArray kOld = "old cheat";

// Builds a body of `size` letters that repeat every 26 bytes. Each byte is written, so the
// uninitialized buffer never shows. A lost chunk of 1025 bytes shifts what follows by 1025 % 26 =
// 11 letters, so a comparison finds the gap even where the length agrees.
QByteArray Bytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Records the one event a transfer ends with.
struct TOutcome {
    // Counted rather than flagged, so that an event that comes twice, or a success followed by an
    // error, fails the comparison with 1 and 0.
    int DoneCount = 0;
    int ErrorCount = 0;
    QString FileName;
    // Starts at -1 because 0 is a size that a successful transfer of an empty body reports.
    int FileSize = -1;
    QObject* Sender = nullptr;

    // The handlers capture this object's address, so it must neither move nor go away while the
    // component may still send an event. Assigning a fresh TOutcome to it clears the counts and
    // leaves the handlers pointing at the right place.
    void Attach(THTTPGet& get)
    {
        get.OnDoneFile = [this](QObject* sender, const QString& fileName, int fileSize) {
            ++DoneCount;
            Sender = sender;
            FileName = fileName;
            FileSize = fileSize;
        };
        get.OnError = [this](QObject* sender) {
            ++ErrorCount;
            Sender = sender;
        };
    }
    // Either event counts as the end, so a wait on this returns as soon as a transfer fails
    // instead of running into its timeout.
    bool Ended() const { return DoneCount + ErrorCount > 0; }
};

// A transfer against the scripted server, into kTarget in a fresh folder.
struct TFixture {
    // Members are destroyed in reverse order: the outcome and the component go first, then the
    // server, and the folder last. A test that returns early from a failed check therefore still
    // has its server and folder while the component is torn down.
    TWorkDir Dir;
    THttpTestServer Server;
    THTTPGet Get;
    TOutcome Outcome;

    TFixture()
    {
        // With the test server as the proxy, the made-up hosts need no name lookup, and one server
        // can play several hosts. It also means that a request line carries the whole address and
        // not just the path, which the scripts and the expected heads below count on.
        Server.UseAsProxy();
        Outcome.Attach(Get);
        Get.FileName = kTarget;
    }
    // Kept apart from Fetch for the tests that must act while the transfer runs: abort it, change
    // a property, or put a file in its way.
    void Start(const QString& url)
    {
        Get.URL = url;
        Get.StartFetch();
    }
    bool Fetch(const QString& url)
    {
        Start(url);
        // The wait dispatches events, which lets the server answer and the component deliver its
        // own event. It gives false after 10 seconds. An event can arrive while Busy() still
        // holds, so a test that needs the component idle waits for that separately.
        return QTest::qWaitFor([&] { return Outcome.Ended(); }, 10000);
    }
};

// `data` packed as gzip (windowBits 31), zlib (15) or raw deflate (-15).
QByteArray Packed(const QByteArray& data, int windowBits)
{
    // The zeroed structure leaves the allocator fields null, which makes zlib use its own malloc
    // and free. They have to be set before deflateInit2 reads them.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the packed data can take for this stream's settings, so
    // it has to come after deflateInit2. With that much room a single deflate call with Z_FINISH
    // packs everything and no loop is needed.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    // zlib declares its input pointer without const, though deflate only reads from it; hence the
    // cast.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really produced. Leftover zeros would
    // otherwise look like data after the end of the stream, which some rows test on purpose.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The declared length is that of the body as sent, not of what it unpacks to. A compressed body
// cut short is thus still a complete HTTP answer, and only the unpacking can notice the loss.
TReply Encoded(const QByteArray& encoding, const QByteArray& body)
{
    return Answer("HTTP/1.0 200 OK\r\nContent-Encoding: " + encoding
                      + "\r\nContent-Length: " + QByteArray::number(body.size()),
                  body);
}

// Gives the request line and headers with the closing blank line, whose four bytes the 4 adds.
// Without a blank line indexOf gives -1 and at most three bytes come back, so a comparison with a
// real head fails.
QByteArray Head(const QByteArray& request)
{
    return request.left(request.indexOf("\r\n\r\n") + 4);
}

} // namespace

// Qt Test runs each private slot as a test, except that initTestCase runs once at the start and a
// slot ending in _data fills the table whose rows the slot of the same name is run with. Most
// tests build a fresh TFixture, give the server a script, start a transfer and then compare the
// event, the error text, the requests received and the files left in the folder. Component, server
// and test share one thread, so nothing moves on unless the test waits in a way that dispatches
// events.
class TestNet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void splitUrlFindsHostAndPath_data();
    void splitUrlFindsHostAndPath();

    void answersThatAreNotTheFileAreNotStored_data();
    void answersThatAreNotTheFileAreNotStored();
    void downloadThroughALinkToNothingOutsideIsRefused();
    void stalledServerIsCutAtTheStallLimit();
    void downloadKeepsACheatThatAppearedMeanwhile_data();
    void downloadKeepsACheatThatAppearedMeanwhile();
    void transferEndsAsTheServerAnswers_data();
    void transferEndsAsTheServerAnswers();
    void bodyReachesTheFileInChunksOfAtMost1025Bytes_data();
    void bodyReachesTheFileInChunksOfAtMost1025Bytes();
    void requestCarriesTheComponentsSettings_data();
    void requestCarriesTheComponentsSettings();
    void pathIsEscapedAsWindows1252Bytes();
    void validatorsGoOutAndTheAnswersComeBack();
    void redirectsAreFollowedOverPlainHttpUpToTen_data();
    void redirectsAreFollowedOverPlainHttpUpToTen();
    void credentialsAnswerABasicChallenge();
    void requestIsNotSentWithoutItsProtocolRule_data();
    void requestIsNotSentWithoutItsProtocolRule();
    void transferIsNotStartedWithASettingLibcurlRefuses_data();
    void transferIsNotStartedWithASettingLibcurlRefuses();
    void unreachableServerFailsWithoutAFile_data();
    void unreachableServerFailsWithoutAFile();
    void abortStopsATransferWaitingOnTheNetwork_data();
    void abortStopsATransferWaitingOnTheNetwork();
    void stopAskedAfterTheLastByteIsHonoured_data();
    void stopAskedAfterTheLastByteIsHonoured();
    void limitsEndTheTransferWithAReason_data();
    void limitsEndTheTransferWithAReason();
    void failuresSayWhatHappened_data();
    void failuresSayWhatHappened();
    void hostsListedInNoProxyAreNotProxied_data();
    void hostsListedInNoProxyAreNotProxied();
    void startWhileBusyIsIgnored();
    void startFromInsideOnDoneFileIsIgnored();
    void waitThreadReturnsOnlyAfterTheEvent();
    void workerKeepsItsOwnCopiesOfTheProperties();
    void destroyedComponentGetsNoEvent();
    void downloadWaitsForTheListsLockBeforeItsFileIsPutInPlace();
};

void TestNet::initTestCase()
{
    // Done once, before a transfer starts its worker thread, because libcurl's global setup is not
    // thread-safe in every version and build.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

void TestNet::splitUrlFindsHostAndPath_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    // 0 stands for an address that gives no usable port.
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("secure");
    QTest::newRow("scheme") << "http://cheats.test/dir/file"
                            << "cheats.test"
                            << "/dir/file" << 0 << false;
    QTest::newRow("scheme in capitals") << "HTTP://cheats.test/dir/file"
                                        << "cheats.test"
                                        << "/dir/file" << 0 << false;
    QTest::newRow("no scheme") << "cheats.test/dir/file"
                               << "cheats.test"
                               << "/dir/file" << 0 << false;
    // Without a slash after the scheme nothing is taken for the host: the rest, "cheats.test",
    // comes back as the path.
    QTest::newRow("no slash") << "http://cheats.test"
                              << ""
                              << "cheats.test" << 0 << false;
    QTest::newRow("host only with slash") << "http://cheats.test/"
                                          << "cheats.test"
                                          << "/" << 0 << false;
    QTest::newRow("secure scheme") << "HTTPS://cheats.test/a"
                                   << "cheats.test"
                                   << "/a" << 0 << true;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << 0 << false;
    QTest::newRow("a port") << "http://h:8080/a"
                            << "h"
                            << "/a" << 8080 << false;
    QTest::newRow("a secure port") << "https://h:8443/a"
                                   << "h"
                                   << "/a" << 8443 << true;
    // The text after the colon counts as a port only when all of it is a number. "80x" is not cut
    // down to 80; it stays part of the host, and the port stays 0.
    QTest::newRow("not a port stays in the host") << "http://h:80x/a"
                                                  << "h:80x"
                                                  << "/a" << 0 << false;
    // 65536 is one above the highest port number, 65535, so it is treated like text that is no
    // number.
    QTest::newRow("a port out of range stays in the host") << "http://h:65536/a"
                                                           << "h:65536"
                                                           << "/a" << 0 << false;
}

void TestNet::splitUrlFindsHostAndPath()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(int, port);
    QFETCH(bool, secure);
    const TUrlParts parts = SplitUrl(url);
    QCOMPARE(parts.Host, host);
    QCOMPARE(parts.Path, path);
    QCOMPARE(parts.Port, port);
    QCOMPARE(parts.Secure, secure);
}

void TestNet::answersThatAreNotTheFileAreNotStored_data()
{
    QTest::addColumn<TReply>("reply");
    QTest::addColumn<QByteArray>("stored"); // empty: nothing is, and the reason says why
    QTest::addColumn<QString>("reason");
    // Larger than the receive buffer, the chunk and the unpacking buffer,
    // and not all one byte, so a piece lost or doubled shows.
    QByteArray text;
    for (int i = 0; text.size() < 3 * 1024 * 1024 + 12345; ++i)
        text += "Line " + QByteArray::number(i) + ": press up, up, down, down\r\n";
    QTest::newRow("204 No Content") << Answer("HTTP/1.0 204 No Content", "") << QByteArray()
                                    << "the server sent no file (204 No Content)";
    QTest::newRow("200 with length 0") << Ok("") << QByteArray() << "the server sent an empty file";
    QTest::newRow("206 Partial Content") << Answer(
        "HTTP/1.0 206 Partial Content\r\nContent-Range: bytes 0-3/100\r\nContent-Length: 4",
        "IDDQ") << QByteArray() << "the server sent only a part of the file (206 Partial Content)";
    QTest::newRow("gzip, unasked") << Encoded("gzip", Packed(text, 31)) << text << "";
    // The capital letter shows that the encoding's name is matched without regard to case. This
    // row and the next use the same name for two formats, with and without zlib's header, so the
    // reader has to find out from the data which one it got.
    QTest::newRow("deflate in zlib's format") << Encoded("Deflate", Packed(text, 15)) << text << "";
    QTest::newRow("deflate raw") << Encoded("deflate", Packed(text, -15)) << text << "";
    QTest::newRow("brotli") << Encoded("br", "\x0b\x02\x80hello\x03") << QByteArray()
                            << "the server sent the file in the \"br\" encoding, which cannot be read";
    // The head declares the 5000 bytes that are sent, so the transfer itself is complete. Only the
    // gzip stream, which has not reached its end, gives the failure away.
    QTest::newRow("gzip cut short") << Encoded("gzip", Packed(text, 31).left(5000)) << QByteArray()
                                    << "the server's compressed file ends too early";
    QByteArray damaged = Packed(text, 31);
    // XOR with a nonzero value is sure to change the byte, whatever it was. The middle of the file
    // lies in the packed data, well away from the header and the checksum.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    QTest::newRow("gzip damaged") << Encoded("gzip", damaged) << QByteArray()
                                  << "the server's compressed file is damaged";
    // A gzip file may hold several members one after another; nothing may
    // follow a zlib or raw deflate stream, nor a gzip member but another.
    const QByteArray half = text.left(text.size() / 2);
    // The second member starts at half.size(), where the first one stops, so unpacking both and
    // joining them gives the text again. A reader that stops at the end of the first member would
    // store only half.
    QTest::newRow("gzip in two members") << Encoded("gzip", Packed(half, 31) + Packed(text.mid(half.size()), 31))
                                         << text << "";
    QTest::newRow("gzip with bytes after its end")
        << Encoded("gzip", Packed(text, 31) + "trailing") << QByteArray() << "the server's compressed file is damaged";
    for (const int windowBits : {15, -15})
        QTest::addRow("deflate (%d) with a second stream after it", windowBits)
            << Encoded("deflate", Packed(text, windowBits) + Packed("trailing", windowBits)) << QByteArray()
            << "the server's compressed file is damaged";
    // 64 MiB of zeros pack into some 64 KiB: the limit is on what they unpack to.
    QTest::newRow("gzip bomb") << Encoded("gzip", Packed(QByteArray(65 << 20, '\0'), 31)) << QByteArray()
                               << "the answer is larger than 67108864 bytes";
}

// Runs each answer against a target that already exists. An answer that is not the file must leave
// the old content and say why; an encoded one must be stored unpacked.
void TestNet::answersThatAreNotTheFileAreNotStored()
{
    QFETCH(TReply, reply);
    QFETCH(QByteArray, stored);
    QFETCH(QString, reason);
    TFixture f;
    f.Dir.Write(kTarget, kOld);
    f.Server.Script = [&](const QByteArray&) { return reply; };
    // Needed for the row with length 0: with the component's default an empty body counts as a
    // success, as transferEndsAsTheServerAnswers shows.
    f.Get.AcceptEmpty = false;
    // 67108864 bytes. The row that packs 65 << 20 = 68157440 zeros is 1 MiB above it once
    // unpacked, though what is sent is far smaller; the text of some 3 MiB stays well below.
    f.Get.MaxFileSize = 64 * 1024 * 1024;
    QVERIFY(f.Fetch("http://cheats.test/Cheats/PC/Doom.vnt"));
    QVERIFY(QTest::qWaitFor([&] { return !f.Get.Busy(); }, 5000));
    if (stored.isEmpty()) {
        QCOMPARE(f.Get.ErrorMessage(), reason);
        QCOMPARE(f.Dir.Read(kTarget), kOld);
        return;
    }
    QCOMPARE(f.Get.ErrorMessage(), QString());
    // The reported size counts the unpacked bytes that were stored, not the Content-Length of the
    // packed body.
    QCOMPARE(f.Outcome.FileSize, int(stored.size()));
    QVERIFY(f.Dir.Read(kTarget) == stored);
}

void TestNet::stalledServerIsCutAtTheStallLimit()
{
    TFixture f;
    // Half the body, then silence with the connection open.
    TReply stall = Answer("HTTP/1.0 200 OK\r\nContent-Length: 1000", QByteArray(500, 's'));
    // Keeps the connection open after the 500 bytes. A close would end the transfer by itself, and
    // the stall limit would never come into play.
    stall.End = TReply::Hold;
    f.Server.Script = [&](const QByteArray&) { return stall; };
    // The two limits are set far apart so that it is clear which one acted: 60 seconds cannot run
    // out within the wait in Fetch.
    f.Get.StallLimit = 1;
    f.Get.TimeLimit = 60;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(f.Fetch("http://cheats.test/Cheats/PC/Doom.vnt"));
    QVERIFY2(clock.elapsed() < 20000, "cut by the total limit, not the stall limit");
    QCOMPARE(f.Outcome.ErrorCount, 1);
    // Only the start of the message is compared, which tells how far the transfer got. The check
    // after it rules out "took longer", the wording used when the total time limit strikes.
    QVERIFY2(f.Get.ErrorMessage().startsWith("transfer ended after 500 of 1000 bytes"),
             qPrintable(f.Get.ErrorMessage()));
    QVERIFY2(!f.Get.ErrorMessage().contains("took longer"), qPrintable(f.Get.ErrorMessage()));
}

// A link whose target does not exist is the case to watch: creating a file through it would make a
// new one in the other folder. The transfer has to fail and name the link's target.
void TestNet::downloadThroughALinkToNothingOutsideIsRefused()
{
    TFixture f;
    f.Dir.MakeDir("outside");
    f.Dir.MakeDir("Cheats/PC");
    // QFile::link takes the target first and the link's own name second. The folder "outside"
    // exists but evil.vnt does not, so nothing but the refusal would keep the file from being
    // created there.
    QVERIFY(QFile::link(f.Dir.Path() + "/outside/evil.vnt", f.Dir.Path() + "/Cheats/PC/Doom.vnt"));
    f.Get.FileName = "Cheats/PC/Doom.vnt";
    f.Server.Script = [](const QByteArray&) { return Ok("cheat"); };
    QVERIFY(f.Fetch("http://cheats.test/Cheats/PC/Doom.vnt"));
    QCOMPARE(f.Outcome.ErrorCount, 1);
    QCOMPARE(f.Get.ErrorMessage(),
             "cannot create Cheats/PC/Doom.vnt (it is a link to " + f.Dir.Path()
                 + "/outside/evil.vnt, outside its folder, and no such file exists)");
    // Neither the cheat nor a temporary file may have been written on the far side of the link.
    QCOMPARE(f.Dir.Entries("outside"), QStringList{});
}

void TestNet::downloadKeepsACheatThatAppearedMeanwhile_data()
{
    QTest::addColumn<QString>("appears"); // written by "another Vantrel" during the download
    QTest::newRow("same name") << "Cheats/PC/Doom.vnt";
    // Where the file system tells letter case apart, DOOM.vnt and Doom.vnt could stand side by
    // side. The download must still take the other spelling for the same cheat and step back.
    QTest::newRow("other letter case") << "Cheats/PC/DOOM.vnt";
}

void TestNet::downloadKeepsACheatThatAppearedMeanwhile()
{
    QFETCH(QString, appears);
    TFixture f;
    f.Dir.MakeDir("Cheats/PC");
    f.Dir.Write("pclist.txt", "Doom\r\n");
    f.Get.FileName = f.Dir.Path() + "/Cheats/PC/Doom.vnt";
    f.Get.KeepExisting = true;
    f.Get.LockFile = ".pclist.txt.lock";
    // 400 bytes in pieces of 20, 10 ms apart, take some 200 ms. That leaves time to write the
    // other file while the download is still under way.
    f.Server.Script = [](const QByteArray&) { return Drip(Ok(QByteArray(400, 'd')), 20, 10); };
    f.Start("http://cheats.test/Cheats/PC/Doom.vnt");
    QVERIFY(QTest::qWaitFor([&] { return f.Server.Requests.size() == 1; }, 5000));
    // Written only after the server has the request, so the file was not there when the download
    // began. It can only be found by a look taken later, before the new file is put in place.
    f.Dir.Write(appears, "the user's own");
    QVERIFY(QTest::qWaitFor([&] { return f.Outcome.Ended(); }, 10000));
    QCOMPARE(f.Get.ErrorMessage(), QString("a cheat file of that name appeared meanwhile, and is kept"));
    // One entry, the file that appeared: no second spelling beside it and no temporary file left
    // over.
    QCOMPARE(f.Dir.Entries("Cheats/PC"), QStringList{QFileInfo(appears).fileName()});
    QCOMPARE(f.Dir.Read(appears), QByteArray("the user's own"));
}

void TestNet::transferEndsAsTheServerAnswers_data()
{
    QTest::addColumn<TReply>("reply");
    QTest::addColumn<bool>("binaryData");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<QByteArray>("stored"); // what the target holds when it succeeds
    QTest::addColumn<QString>("reason");    // part of ErrorMessage when it fails

    const QByteArray body = Bytes(5000);
    TReply shortBody = Answer("HTTP/1.0 200 OK\r\nContent-Length: 5000", body.left(3000));
    // Declares 5000 bytes and sends 2000 before the connection is reset. The message must give the
    // count that arrived, just as it does for the plain close after 3000.
    TReply reset = Answer("HTTP/1.0 200 OK\r\nContent-Length: 5000", body.left(2000));
    reset.End = TReply::Reset;
    TReply noAnswer;
    noAnswer.End = TReply::Reset;

    QTest::newRow("exact length") << Ok(body) << false << true << 5000 << body << "";
    // Larger than the receive buffer, the chunk and the writer's buffer, so
    // a transfer that pauses must resume and every buffer must be emptied.
    const QByteArray big = Bytes(5 * 1024 * 1024 + 12345);
    QTest::newRow("several MiB") << Ok(big) << false << true << int(big.size()) << big << "";
    // Between them the lengths hold every decimal digit.
    for (const int length : {19, 189, 2034, 5678})
        QTest::addRow("declared %d", length) << Ok(Bytes(length)) << false << true << length << Bytes(length) << "";
    QTest::newRow("3000 of 5000 then close")
        << shortBody << false << false << 0 << QByteArray() << "after 3000 of 5000 bytes";
    // The body has 5 bytes, so a parser that stops at the first odd character would accept "5x"
    // and succeed by accident. 99999999999 is a proper number but does not fit in 32 bits.
    for (const char* length : {"abc", "5x", "-5", "", "99999999999"})
        QTest::addRow("length \"%s\"", length)
            << Answer("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray(length), "hello") << false << false << 0
            << QByteArray() << "length";
    // Without a declared length the server's close marks the end of the body, so whatever came
    // before it is the file.
    QTest::newRow("no length, body until close")
        << Answer("HTTP/1.0 200 OK", body) << false << true << 5000 << body << "";
    // BinaryData makes a declared length a condition: the same answer that succeeds in the row
    // above now fails.
    QTest::newRow("no length with BinaryData")
        << Answer("HTTP/1.0 200 OK", body) << true << false << 0 << QByteArray() << "no length";
    QTest::newRow("empty body") << Ok("") << false << true << 0 << QByteArray("") << "";
    // Reading stops at the declared 5 bytes. What the server sends after them neither reaches the
    // file nor fails the transfer.
    QTest::newRow("body longer than declared") << Answer("HTTP/1.0 200 OK\r\nContent-Length: 5", "helloEXTRA") << false
                                               << true << 5 << QByteArray("hello") << "";
    QTest::newRow("404 with a page") << Answer("HTTP/1.0 404 Not Found\r\nContent-Length: 9", "not found") << false
                                     << false << 0 << QByteArray() << "server answered 404 Not Found";
    QTest::newRow("reset mid-body") << reset << false << false << 0 << QByteArray() << "after 2000 of 5000";
    QTest::newRow("reset before any answer") << noAnswer << false << false << 0 << QByteArray() << "";
}

void TestNet::transferEndsAsTheServerAnswers()
{
    QFETCH(TReply, reply);
    QFETCH(bool, binaryData);
    QFETCH(bool, succeeds);
    QFETCH(int, fileSize);
    QFETCH(QByteArray, stored);
    QFETCH(QString, reason);

    // Each row runs twice, with and without an old target. A success has to create or replace the
    // file; a failure has to leave the old content, or still no file at all.
    for (const bool targetExists : {false, true}) {
        TFixture f;
        if (targetExists)
            f.Dir.Write(kTarget, kOld);
        f.Server.Script = [&](const QByteArray&) { return reply; };
        f.Get.BinaryData = binaryData;
        QVERIFY(f.Fetch("http://cheats.test/Cheats/PC/Doom.vnt"));
        // The event is sent before the component is idle again, so the folder is looked at only
        // once Busy() has turned false.
        QVERIFY(QTest::qWaitFor([&] { return !f.Get.Busy(); }, 1000));

        QCOMPARE(f.Outcome.DoneCount, succeeds ? 1 : 0);
        QCOMPARE(f.Outcome.ErrorCount, succeeds ? 0 : 1);
        QCOMPARE(f.Outcome.Sender, &f.Get);
        if (succeeds) {
            QCOMPARE(f.Outcome.FileName, kTarget);
            QCOMPARE(f.Outcome.FileSize, fileSize);
            QCOMPARE(f.Dir.Read(kTarget), stored);
            QCOMPARE(f.Get.ErrorMessage(), QString());
        } else {
            // "<missing>" is what TWorkDir::Read gives for a file that is not there, which keeps
            // an absent target apart from an empty one.
            QCOMPARE(f.Dir.Read(kTarget), targetExists ? kOld : QByteArray("<missing>"));
            QVERIFY(!f.Get.ErrorMessage().isEmpty());
            QVERIFY2(f.Get.ErrorMessage().contains(reason, Qt::CaseInsensitive), qPrintable(f.Get.ErrorMessage()));
        }
        // No temporary file is left beside the target.
        QCOMPARE(f.Dir.Entries(), targetExists || succeeds ? QStringList{kTarget} : QStringList{});
        // One request, also after a failure: the component does not try again by itself.
        QCOMPARE(f.Server.Requests.size(), 1);
    }
}

void TestNet::bodyReachesTheFileInChunksOfAtMost1025Bytes_data()
{
    QTest::addColumn<int>("progressInterval");
    QTest::addColumn<QList<int>>("reports");
    // 5000 bytes are four full chunks of 1025, which make 4100, and a last one of 900. With an
    // interval of 0 each chunk is reported.
    QTest::newRow("after each chunk") << 0 << QList<int>{1025, 2050, 3075, 4100, 5000};
    QTest::newRow("an interval longer than the transfer") << 3600 * 1000 << QList<int>{5000};
}

// Checks how the body is cut up through the progress reports, because the running totals show
// where each chunk ended. The pieces the server sends are 1700 bytes, so a report at 1700 would
// mean that reads follow the network instead of filling the chunk.
void TestNet::bodyReachesTheFileInChunksOfAtMost1025Bytes()
{
    QFETCH(int, progressInterval);
    QFETCH(QList<int>, reports);
    TFixture f;
    f.Get.ProgressInterval = progressInterval;
    const QByteArray body = Bytes(5000);
    // Pieces larger than a chunk arrive as several chunks.
    f.Server.Script = [&](const QByteArray&) { return Drip(Ok(body), 1700, 5); };
    QList<int> readed;
    QList<int> totals;
    QObject* progressSender = nullptr;
    // Runs on the test's thread while the transfer goes on in a worker. A QVERIFY that fails in
    // here only leaves the lambda, but the test is still recorded as failed.
    f.Get.OnProgress = [&](QObject* sender, int totalSize, int soFar) {
        progressSender = sender;
        totals.append(totalSize);
        readed.append(soFar);
        // The worker waits while this runs, so the file cannot be there yet.
        QVERIFY(!f.Dir.Exists(kTarget));
    };
    QVERIFY(f.Fetch("http://cheats.test/big"));
    QCOMPARE(f.Outcome.DoneCount, 1);
    QCOMPARE(f.Outcome.FileSize, 5000);
    QCOMPARE(f.Dir.Read(kTarget), body);
    // Every read but the last fills a whole chunk, however the body
    // arrives; an interval leaves out the reports within it, never the last.
    QCOMPARE(readed, reports);
    // The total comes from the declared length, so it is 5000 from the first report on and not
    // just in the last.
    QCOMPARE(totals, QList<int>(readed.size(), 5000));
    // Progress comes with another sender than the component, unlike OnDoneFile and OnError, whose
    // sender is the component itself. A handler must not take this sender for the THTTPGet.
    QVERIFY(progressSender && progressSender != &f.Get);
}

void TestNet::requestCarriesTheComponentsSettings_data()
{
    QTest::addColumn<QString>("agent");
    QTest::addColumn<QString>("referer");
    QTest::addColumn<QString>("postQuery");
    QTest::addColumn<bool>("useCache");
    // The whole head is compared byte for byte, including the order of the header lines. A change
    // in that order fails the test even where a server would not care.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("defaults") << "Vantrel HTTPGet"
                              << ""
                              << "" << false
                              << QByteArray("GET http://cheats.test/Cheats/PC/Doom.vnt HTTP/1.0\r\n"
                                            "Host: cheats.test\r\n"
                                            "User-Agent: Vantrel HTTPGet\r\n"
                                            "Proxy-Connection: Keep-Alive\r\n"
                                            "Accept: */*\r\n"
                                            "Pragma: no-cache\r\n"
                                            "Cache-Control: no-cache\r\n\r\n")
                              << QByteArray();
    // Shows what drops out: no User-Agent line without an agent, and neither of the two no-cache
    // lines once the cache is allowed.
    QTest::newRow("no agent, a referer, cache allowed")
        << ""
        << "http://ref.test/page"
        << "" << true
        << QByteArray("GET http://cheats.test/Cheats/PC/Doom.vnt HTTP/1.0\r\n"
                      "Host: cheats.test\r\n"
                      "Referer: http://ref.test/page\r\n"
                      "Proxy-Connection: Keep-Alive\r\n"
                      "Accept: */*\r\n\r\n")
        << QByteArray();
    // A post query alone turns the request into a POST and adds the form's content type. The
    // length is that of the query: 9 bytes for "game=Doom", 1 for the "&" and 7 for "type=PC" make
    // 17.
    QTest::newRow("post") << "Vantrel HTTPGet"
                          << ""
                          << "game=Doom&type=PC" << false
                          << QByteArray("POST http://cheats.test/Cheats/PC/Doom.vnt HTTP/1.0\r\n"
                                        "Host: cheats.test\r\n"
                                        "User-Agent: Vantrel HTTPGet\r\n"
                                        "Proxy-Connection: Keep-Alive\r\n"
                                        "Accept: */*\r\n"
                                        "Pragma: no-cache\r\n"
                                        "Cache-Control: no-cache\r\n"
                                        "Content-Type: application/x-www-form-urlencoded\r\n"
                                        "Content-Length: 17\r\n\r\n")
                          << QByteArray("game=Doom&type=PC");
}

void TestNet::requestCarriesTheComponentsSettings()
{
    QFETCH(QString, agent);
    QFETCH(QString, referer);
    QFETCH(QString, postQuery);
    QFETCH(bool, useCache);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);

    TFixture f;
    // The defaults are checked before the row overwrites the agent. AcceptTypes is not touched
    // afterwards, so this default is also what the Accept line of each expected head comes from.
    QCOMPARE(f.Get.AcceptTypes, QString("*/*"));
    QCOMPARE(f.Get.Agent, QString("Vantrel HTTPGet"));
    f.Get.Agent = agent;
    f.Get.Referer = referer;
    f.Get.PostQuery = postQuery;
    f.Get.UseCache = useCache;
    QVERIFY(f.Fetch("http://cheats.test/Cheats/PC/Doom.vnt"));
    QCOMPARE(f.Server.Requests.size(), 1);
    const QByteArray request = f.Server.Requests[0];
    QCOMPARE(Head(request), head);
    QCOMPARE(request.mid(Head(request).size()), body);
}

// A conditional request: the caller's header lines go out as given, and
// the answer's headers can be read after it; a 304 stores nothing.
void TestNet::validatorsGoOutAndTheAnswersComeBack()
{
    TFixture f;
    f.Dir.Write(kTarget, kOld);
    // Plays a server that knows version "v1": a request that names it gets a 304, any other gets
    // the file. One script thus serves both halves of the test.
    f.Server.Script = [](const QByteArray& request) {
        if (request.contains("\r\nIf-None-Match: \"v1\"\r\n"))
            return Answer("HTTP/1.0 304 Not Modified\r\nETag: \"v1\"", "");
        return Answer("HTTP/1.0 200 OK\r\netag: \"v1\"\r\nLast-Modified: Tue, 22 Dec 2026 10:00:00 GMT\r\n"
                      "Content-Length: 3",
                      "new");
    };
    QVERIFY(f.Fetch("http://cheats.test/cheats.zip"));
    QCOMPARE(f.Outcome.DoneCount, 1);
    // The server wrote this header as "etag" and the next one as "Last-Modified"; both are asked
    // for in another spelling, so names must be matched without regard to case.
    QCOMPARE(f.Get.ResponseHeader("ETag"), QString("\"v1\""));
    QCOMPARE(f.Get.ResponseHeader("last-modified"), QString("Tue, 22 Dec 2026 10:00:00 GMT"));
    QCOMPARE(f.Get.ResponseHeader("X-Absent"), QString());
    QCOMPARE(f.Dir.Read(kTarget), QByteArray("new"));

    f.Dir.Write(kTarget, kOld);
    // Clears the counts of the first transfer, so that the single error expected below belongs to
    // the second one alone.
    f.Outcome = {};
    f.Outcome.Attach(f.Get);
    // The third entry has a line break in it and would become two header lines. It has to be left
    // out as a whole, while the two proper entries still go out.
    f.Get.RequestHeaders = {"If-None-Match: \"v1\"", "If-Modified-Since: Tue, 22 Dec 2026 10:00:00 GMT",
                            "X-Smuggled: 1\r\nX-Injected: 1"};
    QVERIFY(f.Fetch("http://cheats.test/cheats.zip"));
    // value(1) gives an empty array if no second request came, so the checks below fail instead of
    // reading past the end of the list.
    const QByteArray head = Head(f.Server.Requests.value(1));
    QVERIFY2(head.contains("\r\nIf-Modified-Since: Tue, 22 Dec 2026 10:00:00 GMT\r\n"), head.constData());
    QVERIFY2(!head.contains("X-Injected") && !head.contains("X-Smuggled"), head.constData());
    // A 304 ends in OnError because there is no file to store. A caller tells it from a real
    // failure by StatusCode().
    QCOMPARE(f.Outcome.ErrorCount, 1);
    QCOMPARE(f.Get.StatusCode(), 304);
    QCOMPARE(f.Get.ResponseHeader("ETag"), QString("\"v1\""));
    // The headers belong to the latest answer only: the 304 carried no Last-Modified, and the one
    // from the first transfer must not show through.
    QCOMPARE(f.Get.ResponseHeader("Last-Modified"), QString());
    QCOMPARE(f.Dir.Read(kTarget), kOld);
    QCOMPARE(f.Dir.Entries(), QStringList{kTarget});
}

void TestNet::pathIsEscapedAsWindows1252Bytes()
{
    TFixture f;
    // The e with its accent is the single byte E9 in Windows-1252, so it goes out as %E9; UTF-8
    // would give %C3%A9. The space becomes %20 and the # becomes %23, as a bare # would begin a
    // fragment and cut the path there. The apostrophe stays.
    QVERIFY(f.Fetch(QStringLiteral("http://cheats.test/Cheats/N64/Pok\u00e9mon Snap's #1.vnt")));
    QVERIFY(f.Server.Requests.value(0).startsWith(
        "GET http://cheats.test/Cheats/N64/Pok%E9mon%20Snap's%20%231.vnt HTTP/1.0\r\n"));
}

void TestNet::redirectsAreFollowedOverPlainHttpUpToTen_data()
{
    QTest::addColumn<QByteArray>("firstLocation");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("reason");
    QTest::newRow("to another host") << QByteArray("http://mirror.test/hop/10") << true << 2 << "";
    QTest::newRow("to an answer without a length") << QByteArray("http://mirror.test/open") << true << 2 << "";
    // /start leads to /hop/1, and nine more redirects lead on to /hop/10, which answers. That
    // makes 10 redirects and 11 requests, the most that is allowed.
    QTest::newRow("ten hops") << QByteArray("http://cheats.test/hop/1") << true << 11 << "";
    // Starting at /hop/0 takes one redirect more. The eleventh request, for /hop/9, is answered
    // with the eleventh redirect, and that one is not followed, so the count of requests is 11
    // here too.
    QTest::newRow("eleven hops") << QByteArray("http://cheats.test/hop/0") << false << 11 << "too many redirects";
    QTest::newRow("a loop") << QByteArray("http://cheats.test/start") << false << 11 << "too many redirects";
    // Refused before anything is sent to the new address: the server sees only the request for
    // /start.
    QTest::newRow("to the secure scheme")
        << QByteArray("https://cheats.test/hop/10") << false << 1 << "redirect to an unsupported address refused";
}

void TestNet::redirectsAreFollowedOverPlainHttpUpToTen()
{
    QFETCH(QByteArray, firstLocation);
    QFETCH(bool, succeeds);
    QFETCH(int, requests);
    QFETCH(QString, reason);
    TFixture f;
    // /start redirects to firstLocation; /hop/N redirects to /hop/N+1 until
    // 10; /open answers without a length.
    f.Server.Script = [&](const QByteArray& request) {
        // The second word of the request line. Through the proxy it is the full address with its
        // host, which is why the tests below look for a part or an ending of it and not for an
        // equal path.
        const QByteArray path = request.split(' ').value(1);
        // What /start answers with. In the row "a loop" it is /start itself, so the same redirect
        // comes back until the limit ends it.
        QByteArray next = firstLocation;
        if (path.contains("/hop/")) {
            // The number after the last slash. 10 or more answers with the file, so
            // mirror.test/hop/10 arrives at once, while 1 sends the request on to 2.
            const int hop = path.mid(path.lastIndexOf('/') + 1).toInt();
            if (hop >= 10)
                return Ok("arrived");
            next = "http://cheats.test/hop/" + QByteArray::number(hop + 1);
        } else if (path.endsWith("/open")) {
            return Answer("HTTP/1.0 200 OK", "arrived");
        }
        return Answer("HTTP/1.0 302 Found\r\nLocation: " + next + "\r\nContent-Length: 0", "");
    };
    QVERIFY(f.Fetch("http://cheats.test/start"));
    QCOMPARE(f.Outcome.DoneCount, succeeds ? 1 : 0);
    QCOMPARE(f.Dir.Read(kTarget), succeeds ? QByteArray("arrived") : QByteArray("<missing>"));
    QCOMPARE(f.Server.Requests.size(), requests);
    QCOMPARE(f.Get.ErrorMessage(), reason);
}

// User name and password go out only once a server asks for them. The first request carries none
// and gets the 401; the second, sent by the same transfer, answers the challenge and gets the
// file.
void TestNet::credentialsAnswerABasicChallenge()
{
    TFixture f;
    f.Server.Script = [](const QByteArray& request) {
        if (request.contains("\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n"))
            return Ok("members only");
        return Answer("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"cheats\"\r\n"
                      "Content-Length: 6",
                      "denied");
    };
    f.Get.UserName = "user";
    f.Get.Password = "secret";
    QVERIFY(f.Fetch("http://cheats.test/private.vnt"));
    QCOMPARE(f.Outcome.DoneCount, 1);
    QCOMPARE(f.Dir.Read(kTarget), QByteArray("members only"));
    QCOMPARE(f.Server.Requests.size(), 2);
    QVERIFY(!f.Server.Requests[0].contains("Authorization"));
}

void TestNet::requestIsNotSentWithoutItsProtocolRule_data()
{
    // The scheme is also the one protocol the request and its redirects may
    // use; a libcurl that cannot take it as that rule (as one before 7.85
    // takes no protocol list at all) must not send the request without it.
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a protocol libcurl lacks")
        << QByteArray("nosuch") << "the installed libcurl refused CURLOPT_PROTOCOLS_STR (Unsupported protocol)";
    QTest::newRow("no protocol")
        << QByteArray()
        << "the installed libcurl refused CURLOPT_PROTOCOLS_STR (A libcurl function was given a bad argument)";
}

// Works with THttpRequest directly, below THTTPGet, because the scheme has to be one that libcurl
// will not accept.
void TestNet::requestIsNotSentWithoutItsProtocolRule()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QString, reason);
    THttpTestServer server;
    server.UseAsProxy();
    const TInternetSession session{"Vantrel HTTPGet"};
    const TInternetConnection connection{session, "cheats.test", {}, {}, 0, scheme};
    const TRequestOptions options{"GET", "/Cheats/PC/Doom.vnt", {}, "*/*", true, 60, 1, {}};
    THttpRequest request(connection, options, {});
    QVERIFY(!request.Send({}, {}));
    QCOMPARE(request.ErrorText(), reason);
    // Unreached() is about a server that could not be contacted. Here libcurl refused the setting
    // first, so it must stay false, and the status stays 0 because no answer was read.
    QVERIFY(!request.Unreached());
    QCOMPARE(request.StatusCode(), 0);
}

void TestNet::transferIsNotStartedWithASettingLibcurlRefuses_data()
{
    // Either a property of the component or an environment variable; the test tells them apart by
    // the prefix "SSL_".
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("option");
    QTest::newRow("referer") << "Referer"
                             << "CURLOPT_REFERER";
    QTest::newRow("user name") << "UserName"
                               << "CURLOPT_USERNAME";
    // The trust store an https request takes from the environment.
    QTest::newRow("trusted authorities") << "SSL_CERT_FILE"
                                         << "CURLOPT_CAINFO";
    QTest::newRow("folder of trusted authorities") << "SSL_CERT_DIR"
                                                   << "CURLOPT_CAPATH";
}

void TestNet::transferIsNotStartedWithASettingLibcurlRefuses()
{
    QFETCH(QString, setting);
    QFETCH(QString, option);
    TFixture f;
    f.Dir.Write(kTarget, kOld);
    // libcurl takes no text longer than 8,000,000 bytes.
    const QString tooLong(8000001, QLatin1Char('r'));
    const bool inEnvironment = setting.startsWith("SSL_");
    const QByteArray variable = setting.toLatin1();
    // Remembered apart from the value, because qgetenv gives an empty array both for a variable
    // that is not set and for one set to nothing.
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    const QByteArray previous = qgetenv(variable);
    // Restores the environment also when a failed check returns early. The variable belongs to the
    // whole process, so an overlong value left in it would reach the tests that run after this
    // one.
    const auto restore = qScopeGuard([&] {
        if (inEnvironment && wasSet)
            qputenv(variable, previous);
        else if (inEnvironment)
            qunsetenv(variable);
    });
    if (inEnvironment)
        qputenv(variable, tooLong.toLatin1());
    else
        (setting == "Referer" ? f.Get.Referer : f.Get.UserName) = tooLong;
    // The rows about the trust store need an https address, since only then are the certificate
    // file and folder used; the other two fail over plain http.
    QVERIFY(f.Fetch(QString(inEnvironment ? "https" : "http") + "://cheats.test/Cheats/PC/Doom.vnt"));
    QCOMPARE(f.Outcome.ErrorCount, 1);
    QCOMPARE(f.Get.ErrorMessage(),
             "the installed libcurl refused " + option + " (A libcurl function was given a bad argument)");
    QVERIFY(!f.Get.Unreached());
    // The refusal comes before the transfer starts, so no request reaches the server and the old
    // target stays as it was.
    QCOMPARE(f.Server.Requests.size(), 0);
    QCOMPARE(f.Dir.Read(kTarget), kOld);
}

void TestNet::unreachableServerFailsWithoutAFile_data()
{
    QTest::addColumn<QByteArray>("proxy");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("reason");
    // The proxy is set to a port on this machine where nothing listens, so the connection is
    // refused at once without leaving the machine.
    QTest::newRow("connection refused") << "http://127.0.0.1:" + QByteArray::number(ClosedPort())
                                        << "http://cheats.test/Doom.vnt"
                                        << "connection refused";
    // A name with an empty label fails in the resolver without any query.
    QTest::newRow("host not found") << QByteArray() << "http://no..such/Doom.vnt"
                                    << "host not found";
    QTest::newRow("empty address") << QByteArray() << ""
                                   << "URL";
}

void TestNet::unreachableServerFailsWithoutAFile()
{
    QFETCH(QByteArray, proxy);
    QFETCH(QString, url);
    QFETCH(QString, reason);
    TFixture f;
    // The fixture has already made its own server the proxy. That has to be undone here, or the
    // server would answer and the address would never be resolved.
    if (proxy.isEmpty())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", proxy);
    QVERIFY(f.Fetch(url));
    QCOMPARE(f.Outcome.ErrorCount, 1);
    QCOMPARE(f.Dir.Entries(), QStringList{});
    QVERIFY2(f.Get.ErrorMessage().contains(reason, Qt::CaseInsensitive), qPrintable(f.Get.ErrorMessage()));
}

void TestNet::abortStopsATransferWaitingOnTheNetwork_data()
{
    QTest::addColumn<TReply>("reply");
    QTest::addColumn<bool>("bodyStarted");
    // The next bytes would come long after the test gives up waiting, so the
    // transfer can only end if the stop does not wait for the network.
    TReply silent;
    silent.End = TReply::Hold;
    TReply headOnly = Answer("HTTP/1.0 200 OK\r\nContent-Length: 100000", "");
    headOnly.End = TReply::Hold;
    QTest::newRow("no answer yet") << silent << false;
    QTest::newRow("head, then silence") << headOnly << false;
    // The first piece of 1030 bytes fills one chunk of 1025, enough for one progress report. The
    // next piece would come after 120 seconds, so the worker then sits waiting in the middle of
    // the body.
    QTest::newRow("in the body") << Drip(Ok(Bytes(100000)), 1030, 120000) << true;
}

void TestNet::abortStopsATransferWaitingOnTheNetwork()
{
    QFETCH(TReply, reply);
    QFETCH(bool, bodyStarted);
    TFixture f;
    f.Dir.Write(kTarget, kOld);
    f.Server.Script = [&](const QByteArray&) { return reply; };
    int progress = 0;
    f.Get.OnProgress = [&](QObject*, int, int) { ++progress; };
    f.Start("http://cheats.test/slow");
    // Waits for a sign that the transfer has reached the stage to be tested: a progress report
    // once the body has begun, otherwise the request's arrival at the server.
    if (bodyStarted)
        QVERIFY(QTest::qWaitFor([&] { return progress > 0; }, 10000));
    else
        QVERIFY(QTest::qWaitFor([&] { return f.Server.Requests.size() == 1; }, 10000));
    // Gives the worker time to settle into its wait for the network, so that the stop meets it
    // there and not on the way.
    QTest::qWait(100);
    f.Get.AbortFetch();
    // Three seconds are far less than the silence of the server, so the wait succeeds only if the
    // stop itself ends the transfer.
    QVERIFY(QTest::qWaitFor([&] { return f.Outcome.Ended(); }, 3000));
    QCOMPARE(f.Outcome.ErrorCount, 1);
    QCOMPARE(f.Get.ErrorMessage(), QString("stopped"));
    QCOMPARE(f.Dir.Read(kTarget), kOld);
    QCOMPARE(f.Dir.Entries(), QStringList{kTarget});
}

void TestNet::stopAskedAfterTheLastByteIsHonoured_data()
{
    QTest::addColumn<bool>("keepExisting");
    // The two rows cover both ways a finished file gets its name: over an old one, and as a new
    // one under KeepExisting.
    QTest::newRow("replacing a file") << false;
    QTest::newRow("a new file") << true;
}

void TestNet::stopAskedAfterTheLastByteIsHonoured()
{
    // The whole body is stored and the file not yet named when the stop
    // comes: the transfer still ends stopped, with nothing changed.
    QFETCH(bool, keepExisting);
    TFixture f;
    if (!keepExisting)
        f.Dir.Write(kTarget, kOld);
    f.Get.KeepExisting = keepExisting;
    f.Server.Script = [](const QByteArray&) { return Ok(Bytes(3000)); };
    // Starts at 0, so the worker blocks in the hook until the timer's handler releases it.
    std::binary_semaphore asked(0);
    // Raised on the worker's thread and read on the test's, so it has to be atomic.
    std::atomic<int> reached = 0;
    // Asked on the UI thread, as the Stop button asks it, while the worker
    // waits at that moment. A timer of the UI thread's own looks for it, so
    // that nothing crosses between the threads but the stop itself.
    QTimer stopper;
    stopper.setInterval(1);
    // Connected without a context object, the lambda runs where the timer fires, on the test's
    // thread. It does nothing until the hook has been reached, and stopping the timer keeps it
    // from asking a second time.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (reached.load() != 1 || !stopper.isActive())
            return;
        stopper.stop();
        // The stop comes before the release. The other way round the worker could go on and name
        // the file before it was asked to stop.
        f.Get.AbortFetch();
        asked.release();
    });
    stopper.start();
    SetBeforeCommitHook([&] {
        ++reached;
        // Bounded to 10 seconds, so that a stop that never comes fails the test instead of leaving
        // the worker blocked for good.
        asked.try_acquire_for(std::chrono::seconds(10));
    });
    // The hook outlives this function unless it is taken out, and it refers to local variables.
    // The guard is declared after them, so it runs before they are destroyed, also on an early
    // return.
    const auto unhook = qScopeGuard([] { SetBeforeCommitHook({}); });
    QVERIFY(f.Fetch("http://cheats.test/Doom.vnt"));
    // Makes sure the stop really came at the moment before the commit; a transfer stopped earlier
    // would give the same error and the same folder.
    QCOMPARE(reached.load(), 1);
    QCOMPARE(f.Outcome.ErrorCount, 1);
    QCOMPARE(f.Get.ErrorMessage(), QString("stopped"));
    QCOMPARE(f.Dir.Entries(), keepExisting ? QStringList{} : QStringList{kTarget});
    if (!keepExisting)
        QCOMPARE(f.Dir.Read(kTarget), kOld);
}

void TestNet::limitsEndTheTransferWithAReason_data()
{
    QTest::addColumn<TReply>("reply");
    QTest::addColumn<qint64>("maxFileSize");
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<QString>("reason"); // empty: the transfer succeeds
    // The limit is inclusive: 4000 bytes against a limit of 4000 pass, and 4001 in the next row do
    // not.
    QTest::newRow("exactly the size limit") << Ok(Bytes(4000)) << qint64(4000) << 0 << "";
    QTest::newRow("declared above the size limit")
        << Ok(Bytes(4001)) << qint64(4000) << 0 << "the answer is larger than 4000 bytes";
    // With no declared length the excess shows only while the body is read, so the limit has to be
    // checked as bytes arrive and not just against the head.
    QTest::newRow("undeclared, grows past the size limit")
        << Answer("HTTP/1.0 200 OK", Bytes(50000)) << qint64(4000) << 0 << "the answer is larger than 4000 bytes";
    // Empty gzip members unpack to nothing: what is sent counts too, or a
    // server could send for ever.
    QByteArray emptyMembers = Packed("x", 31);
    // The result unpacks to the single byte "x" but is more than 6000 bytes long as sent, so only
    // a count of the sent bytes can pass 4000.
    while (emptyMembers.size() <= 6000)
        emptyMembers += Packed("", 31);
    QTest::newRow("undeclared, empty gzip members past the size limit as sent")
        << Answer("HTTP/1.0 200 OK\r\nContent-Encoding: gzip", emptyMembers) << qint64(4000) << 0
        << "the answer is larger than 4000 bytes";
    // One byte every 100 ms would take 210 seconds for the body. Data keeps coming, so no stall
    // ends the transfer, only the limit on its total time.
    QTest::newRow("dripping past the time limit")
        << Drip(Ok(Bytes(2100)), 1, 100) << qint64(0) << 1 << "the transfer took longer than 1 second";
    TReply silent;
    silent.End = TReply::Hold;
    QTest::newRow("silent past the time limit")
        << silent << qint64(0) << 2 << "the transfer took longer than 2 seconds";
}

void TestNet::limitsEndTheTransferWithAReason()
{
    QFETCH(TReply, reply);
    QFETCH(qint64, maxFileSize);
    QFETCH(int, timeLimit);
    QFETCH(QString, reason);
    TFixture f;
    f.Server.Script = [&](const QByteArray&) { return reply; };
    // 0 leaves a limit out, so in each failing row just one of the two can be the cause, and the
    // message has to name that one.
    f.Get.MaxFileSize = maxFileSize;
    f.Get.TimeLimit = timeLimit;
    QVERIFY(f.Fetch("http://cheats.test/big.vnt"));
    QCOMPARE(f.Get.ErrorMessage(), reason);
    QCOMPARE(f.Outcome.DoneCount, reason.isEmpty() ? 1 : 0);
    QCOMPARE(f.Dir.Entries(), reason.isEmpty() ? QStringList{kTarget} : QStringList{});
}

void TestNet::startWhileBusyIsIgnored()
{
    TFixture f;
    // Even the five bytes of "first" take some 250 ms at this pace, so the second start falls
    // while the first transfer is still running.
    f.Server.Script
        = [](const QByteArray& request) { return Drip(Ok(request.contains("/first") ? "first" : "second"), 1, 50); };
    f.Get.FileName = "first.vnt";
    f.Start("http://cheats.test/first");
    f.Get.FileName = "second.vnt";
    // This start is ignored, and the wait then ends with the event of the first transfer. That is
    // why the file name and the single request checked below are those of the first.
    QVERIFY(f.Fetch("http://cheats.test/second"));
    QCOMPARE(f.Outcome.FileName, QString("first.vnt"));
    QCOMPARE(f.Server.Requests.size(), 1);
    QCOMPARE(f.Dir.Entries(), QStringList{"first.vnt"});
}

void TestNet::startFromInsideOnDoneFileIsIgnored()
{
    TFixture f;
    int done = 0;
    // Takes the place of the handler that TOutcome installed, so this test counts for itself. The
    // component is still busy while the handler runs, which is why the StartFetch in it does
    // nothing.
    f.Get.OnDoneFile = [&](QObject*, const QString&, int) {
        ++done;
        f.Get.FileName = "again.vnt";
        f.Get.StartFetch();
    };
    f.Start("http://cheats.test/a");
    QVERIFY(QTest::qWaitFor([&] { return done == 1 && !f.Get.Busy(); }, 10000));
    // Leaves time for a second request to reach the server, had the call inside the handler
    // started one.
    QTest::qWait(100);
    QCOMPARE(f.Server.Requests.size(), 1);
    QCOMPARE(done, 1);
    // The component is idle again afterwards.
    f.Get.StartFetch();
    // The handler runs again for this transfer and calls StartFetch once more from inside; that
    // call is ignored too.
    QVERIFY(QTest::qWaitFor([&] { return done == 2; }, 10000));
    QCOMPARE(f.Server.Requests.size(), 2);
}

void TestNet::waitThreadReturnsOnlyAfterTheEvent()
{
    TFixture f;
    // StartFetch now returns only after the transfer has ended and its event has been sent. It
    // must dispatch events while it waits, as the server lives on the same thread and could not
    // answer otherwise.
    f.Get.WaitThread = true;
    f.Start("http://cheats.test/a"); // the server runs on the events dispatched meanwhile
    QCOMPARE(f.Outcome.DoneCount, 1);
    QVERIFY(!f.Get.Busy());
    // "ok" is what the test server answers when no script is set.
    QCOMPARE(f.Dir.Read(kTarget), QByteArray("ok"));
}

void TestNet::workerKeepsItsOwnCopiesOfTheProperties()
{
    TFixture f;
    // Three bytes at 30 ms each keep the transfer running while the properties are changed under
    // it.
    f.Server.Script = [](const QByteArray&) { return Drip(Ok("abc"), 1, 30); };
    f.Start("http://cheats.test/a");
    // Changed right after the start. The worker goes on with the name and address it was given,
    // and the new values would count only for a later transfer.
    f.Get.FileName = "other.vnt";
    f.Get.URL = "http://cheats.test/b";
    QVERIFY(QTest::qWaitFor([&] { return f.Outcome.Ended(); }, 10000));
    QCOMPARE(f.Outcome.FileName, kTarget);
    QCOMPARE(f.Dir.Entries(), QStringList{kTarget});
}

// Uses a bare pointer and not TFixture, because the component has to be deleted while its transfer
// is still running.
void TestNet::destroyedComponentGetsNoEvent()
{
    TWorkDir dir;
    THttpTestServer server;
    server.UseAsProxy();
    // 500 pieces at 20 ms each take about 10 seconds, so the transfer is well under way but far
    // from done when the component goes.
    server.Script = [](const QByteArray&) { return Drip(Ok(Bytes(50000)), 100, 20); };
    int events = 0;
    auto* get = new THTTPGet;
    get->OnProgress = [&](QObject*, int, int) { ++events; };
    get->URL = "http://cheats.test/slow";
    get->FileName = kTarget;
    get->StartFetch();
    // Waits for a first progress event, which shows that events do arrive and makes the later
    // silence mean something.
    QVERIFY(QTest::qWaitFor([&] { return events > 0; }, 10000));
    // Each end event would add 1000, so one sent by mistake shows in the final count and can be
    // told from a late progress report.
    get->OnDoneFile = [&](QObject*, const QString&, int) { events += 1000; };
    get->OnError = [&](QObject*) { events += 1000; };
    // Taken directly before the delete, with no event dispatched in between, so whatever is
    // counted beyond it came after the component was gone.
    const int before = events;
    delete get;
    // A worker can outlast the component that started it, so this wait is a static function and
    // needs no object. It has to succeed before the test leaves, as the server and the folder go
    // away with it.
    QVERIFY(THTTPGet::WaitForWorkers(5000));
    // Dispatches what the worker may have queued before it ended; only then does an unchanged
    // count prove that nothing gets through.
    QTest::qWait(100);
    QCOMPARE(events, before);
    QVERIFY(!dir.Exists(kTarget));
}

void TestNet::failuresSayWhatHappened_data()
{
    QTest::addColumn<TReply>("reply");
    QTest::addColumn<QString>("reason");
    const auto redirect = [](const QByteArray& location) {
        return Answer("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0", "");
    };
    QTest::newRow("a header line of 100 KB")
        << Answer("HTTP/1.0 200 OK\r\nX-Filler: " + QByteArray(100 * 1024, 'x') + "\r\nContent-Length: 2", "ok")
        << "the server's header is too large";
    // The transfer begins over plain http, so a redirect to a local file, to ftp or even to https
    // of the same host is refused with the same message.
    for (const char* location : {"file:///etc/passwd", "ftp://cheats.test/Doom.vnt", "https://cheats.test/Doom.vnt"})
        QTest::addRow("redirect to %s", location) << redirect(location) << "redirect to an unsupported address refused";
    // With no address to go to, a 302 is handled like any other answer that is not a success, and
    // its body "moved" is not stored.
    QTest::newRow("redirect without a Location")
        << Answer("HTTP/1.0 302 Found\r\nContent-Length: 5", "moved") << "server answered 302 Found";
}

void TestNet::failuresSayWhatHappened()
{
    QFETCH(TReply, reply);
    QFETCH(QString, reason);
    TFixture f;
    f.Server.Script = [&](const QByteArray&) { return reply; };
    QVERIFY(f.Fetch("http://cheats.test/Doom.vnt"));
    QCOMPARE(f.Outcome.ErrorCount, 1);
    QCOMPARE(f.Get.ErrorMessage(), reason);
    QCOMPARE(f.Dir.Entries(), QStringList{});
    // Exactly the first request: none of the refused redirects was tried.
    QCOMPARE(f.Server.Requests.size(), 1);
}

// "proxied" also tells how the transfer ends, because only a request that goes through the proxy
// reaches the test server.
void TestNet::hostsListedInNoProxyAreNotProxied_data()
{
    QTest::addColumn<QByteArray>("noProxy");
    QTest::addColumn<bool>("proxied");
    QTest::newRow("another host listed") << QByteArray("other.test") << true;
    // The variable holds a list separated by commas, and the host counts as listed wherever it
    // stands in it.
    QTest::newRow("the host listed") << QByteArray("other.test,localhost") << false;
    QTest::newRow("everything") << QByteArray("*") << false;
}

void TestNet::hostsListedInNoProxyAreNotProxied()
{
    QFETCH(QByteArray, noProxy);
    QFETCH(bool, proxied);
    TFixture f;
    // Set after the fixture, which has made the test server the proxy; this list then decides
    // whether that proxy is used for the host.
    qputenv("no_proxy", noProxy);
    // Unproxied, the request goes to port 80 of this machine, where the
    // test server is not.
    QVERIFY(f.Fetch("http://localhost/Doom.vnt"));
    QCOMPARE(f.Server.Requests.size(), proxied ? 1 : 0);
    QCOMPARE(f.Outcome.DoneCount, proxied ? 1 : 0);
}

void TestNet::downloadWaitsForTheListsLockBeforeItsFileIsPutInPlace()
{
    // Add Cheat in another Vantrel holds the list's lock from before it
    // looks for the cheat until its file is in place: a download that has
    // its whole body then must wait, and find that file once it may look.
    TFixture f;
    const QString lockFile = f.Dir.Path() + "/.pclist.txt.lock";
    f.Get.LockFile = lockFile;
    f.Get.KeepExisting = true;
    f.Dir.MakeDir("Cheats/PC");
    f.Get.FileName = "Cheats/PC/Doom.vnt";
    const QByteArray body(400, 'd');
    f.Server.Script = [&](const QByteArray&) { return Ok(body); };
    int received = 0;
    // Follows the bytes received, so the test can tell that the whole body is there while the file
    // still has no name.
    f.Get.OnProgress = [&](QObject*, int, int readed) { received = readed; };
    {
        // Held until the end of this block. The worker belongs to the same process, yet it has to
        // wait for this lock as it would for one held by another program.
        const TFileLock addCheat(lockFile);
        f.Start("http://cheats.test/Cheats/PC/Doom.vnt");
        QVERIFY(QTest::qWaitFor([&] { return received == body.size(); }, 10000));
        // The body is complete, so only the lock still holds the download back. The pause gives a
        // download that ignored it time to finish and be caught.
        QTest::qWait(300);
        QVERIFY2(!f.Outcome.Ended(), "the download ended while the list's lock was held");
        QVERIFY(!f.Dir.Exists("Cheats/PC/Doom.vnt"));
        // Written while the lock is still held, as the other program would do it. Once the block
        // ends and the lock is free, the download looks, finds this file and must leave it alone.
        f.Dir.Write("Cheats/PC/Doom.vnt", "the user's own");
    }
    QVERIFY(QTest::qWaitFor([&] { return f.Outcome.Ended(); }, 10000));
    QCOMPARE(f.Outcome.ErrorCount, 1);
    QCOMPARE(f.Get.ErrorMessage(), QString("a cheat file of that name appeared meanwhile, and is kept"));
    QCOMPARE(f.Dir.Read("Cheats/PC/Doom.vnt"), QByteArray("the user's own"));
    // Only the user's file is left; the complete download, stored under some other name until
    // then, has been cleared away.
    QCOMPARE(f.Dir.Entries("Cheats/PC"), QStringList{"Doom.vnt"});
}

VANTREL_TEST_MAIN(TestNet, QCoreApplication)
#include "tst_net.moc"
