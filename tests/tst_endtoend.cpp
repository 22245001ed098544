// SPDX-License-Identifier: GPL-3.0-or-later
// The program against a real static web server: nginx from Debian, started
// on a loopback port, serving the sample cheat tree and reached as the proxy.
#include "ModalAnswerer.h"
#include "Processes.h"
#include "WorkDir.h"
#include "net/HTTPGet.h"
#include "server/ServerExport.h"
#include "ui/Forms.h"
#include "ui/Settings.h"

#include "ui/ListBox.h"
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "Certificates.h"
#include "TestMain.h"
#include "ZipWriter.h"

#include <curl/curl.h>
#include <unistd.h>

namespace {

// Drives the forms in this process, or runs the built program as a child, and then compares files,
// messages and the server's log with what was served. initTestCase starts one common server and
// names it in http_proxy, so a request for the program's default address reaches it. Tests that
// need another tree or TLS start a server of their own with its own state folder, through which
// they wait for it and learn its port. Those that must reach their server directly drop the proxy
// variable first.
const QString kSource = QStringLiteral(VANTREL_SOURCE_DIR);

// True only when the script ends by itself within 20 seconds with code zero. A time-out counts as
// failure, and the QProcess kills the script as it goes out of scope.
bool RunScript(const QStringList& arguments)
{
    QProcess script;
    script.start("bash", QStringList{kSource + "/tools/nginx.sh"} + arguments);
    return script.waitForFinished(20000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

QByteArray ReadAll(const QString& path)
{
    // The marker keeps a missing file apart from an empty one when a comparison fails.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Starts nginx serving `root` on a loopback port and says which. Over
// https, with the certificate in `state` (cert.pem, key.pem) or, when there
// is none, a self-signed one.
QByteArray Serve(QProcess& nginx, const QString& root, const QString& state, bool secure = false)
{
    nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    nginx.start("bash",
                QStringList{kSource + "/tools/nginx.sh", "serve", root, state}
                    + (secure ? QStringList{"tls"} : QStringList()));
    // A started process says only that bash runs, so the port is read after the script's wait
    // command has succeeded. Callers take an empty result as a failed start.
    if (!nginx.waitForStarted(10000) || !RunScript({"wait", state}))
        return {};
    return ReadAll(state + "/port").trimmed();
}

// A zip archive of RetroArch's layout, written by libarchive: two games of
// machine types the library knows, one of a type it does not.
void WriteCollection(const QString& file)
{
    // The archive gets its central directory when this object is destroyed, so the file is
    // complete once the function returns.
    TZipWriter zip(file);
    zip.Add("cheats/Sony - PlayStation/Crash Bandicoot (USA).cht",
            "cheats = 1\ncheat0_desc = \"Max Lives\"\ncheat0_code = \"8009C6E4 0063\"\n");
    zip.Add("cheats/Sega - Dreamcast/Crazy Taxi (USA).cht",
            "cheats = 1\ncheat0_desc = \"Time\"\ncheat0_code = \"0C2E5C1A 0000003C\"\n");
    // The entry of the unknown machine type. The tests expect 2 cheats for 2 games, so importing
    // this one would show as a third.
    zip.Add("cheats/Atari - Lynx/Chip's Challenge (USA).cht", "cheats = 1\ncheat0_desc = \"L\"\ncheat0_code = \"1\"\n");
}

// Every file and folder below `folder`, hidden ones too, with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Paths are relative and the map sorts them, so two snapshots of the same content are
        // equal in whatever order the system lists it. The marker makes an added empty folder show
        // up too.
        found.insert(QDir(folder).relativeFilePath(entry.filePath()),
                     entry.isDir() ? QByteArray("<folder>") : ReadAll(entry.filePath()));
    }
    return found;
}

} // namespace

// Qt Test finds the private slots by name: initTestCase goes before the test functions,
// cleanupTestCase after them, and a slot ending in _data supplies the rows for the one named like
// it.
class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pickedGameIsDownloadedShownAndKept();
    void serverDiesWithTheProcessThatStartedIt();
    void secureServerWithAnUntrustedCertificateIsRefused();
    void exportedLibraryServesAnotherThroughTheServerSetting();
    void updateCollectionImportsItThenFindsItCurrent();
    void updateCollectionOverHttpsTrustsWhatTheEnvironmentNames_data();
    void updateCollectionOverHttpsTrustsWhatTheEnvironmentNames();

private:
    // State folder of the common server. Declared before the process, so it is destroyed after it
    // and is not removed under a running server.
    QTemporaryDir FState;
    // nginx itself, a child of this process that the system kills when
    // the test dies, even by a crash.
    QProcess FNginx;
};

void TestEndToEnd::initTestCase()
{
    // Done before any download begins, as libcurl's global set-up is not thread-safe in every
    // build.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    FNginx.setProcessChannelMode(QProcess::ForwardedChannels);
    FNginx.start("bash", {kSource + "/tools/nginx.sh", "serve", kSource + "/server", FState.path()});
    QVERIFY(FNginx.waitForStarted(10000));
    QVERIFY(RunScript({"wait", FState.path()}));
    const QByteArray port = ReadAll(FState.filePath("port")).trimmed();
    // As a proxy, nginx receives the request whatever http host it names and answers from its own
    // tree, so no real server is contacted.
    qputenv("http_proxy", "http://127.0.0.1:" + port);
    // An inherited no_proxy could exempt hosts and send their requests past the local server.
    qunsetenv("no_proxy");
}

void TestEndToEnd::cleanupTestCase()
{
    FNginx.kill();
    // Waiting lets the killed process be reaped before its QProcess and state folder go.
    FNginx.waitForFinished(10000);
}

void TestEndToEnd::pickedGameIsDownloadedShownAndKept()
{
    TWorkDir dir;
    // The lists have to be in place before CreateForms, since the game is looked up in the list
    // box as soon as the window is shown.
    for (const QString& list : QDir(kSource + "/data").entryList({"*.txt"}))
        QVERIFY(QFile::copy(kSource + "/data/" + list, dir.Path() + "/" + list));
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QString game = "Baldur's Gate";
    TListBox* list = form.ListBox1();
    const int found = list->FindRow(game);
    QVERIFY(found >= 0);
    QVERIFY(found + 1 == list->Count() || list->Text(found + 1) != game); // listed once
    // The click goes to a point in the viewport, so the row must be scrolled into view before its
    // rectangle is asked for.
    list->scrollTo(list->model()->index(found, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(found).center());
    // Picking a row only fills the edit field; the button pressed next downloads the game named
    // there.
    QCOMPARE(form.Edit1()->text(), game);
    QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    // The download finishes while the event loop runs, so the memo is polled for up to 10 seconds
    // instead of read at once.
    QVERIFY(QTest::qWaitFor([&] { return !form.Memo1()->toPlainText().isEmpty(); }, 10000));

    const QByteArray served = ReadAll(kSource + "/server/Cheats/PC/" + game + ".vnt");
    QCOMPARE(dir.Read("Cheats/PC/" + game + ".vnt"), served);
    // The file on disk must keep its CR LF pairs, but the text widget separates lines with a bare
    // LF, so the served bytes are converted first. Comparing as Latin-1 gives one byte for each
    // character.
    QCOMPARE(form.Memo1()->toPlainText().toLatin1(), QByteArray(served).replace("\r\n", "\n"));
    QVERIFY(form.Memo1()->isVisible());
    QVERIFY(boxes.Messages.isEmpty());
    // The forms and the working folder are destroyed on return, so the workers have to be finished
    // by then.
    QVERIFY(THTTPGet::WaitForWorkers(5000));
}

void TestEndToEnd::serverDiesWithTheProcessThatStartedIt()
{
    // A stand-in for a test or script that starts the server and is then
    // killed without a chance to stop it.
    QTemporaryDir state;
    QProcess parent;
    // After -c and its command, bash takes the next arguments as $0, $1 and $2: the script, the
    // tree and the state folder. Running the script with & and then waiting keeps this bash alive
    // as the server script's parent.
    parent.start(
        "bash",
        {"-c", "\"$0\" serve \"$1\" \"$2\" & wait", kSource + "/tools/nginx.sh", kSource + "/server", state.path()});
    QVERIFY(parent.waitForStarted(10000));
    QVERIFY(RunScript({"wait", state.path()}));
    const quint16 port = ReadAll(state.filePath("port")).trimmed().toUShort();
    // Each call opens a new socket, so a connection made earlier cannot pass for a server that
    // still listens.
    const auto answers = [port] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(1000);
    };
    // Without this check, a server that never listened would pass the last one.
    QVERIFY(answers());
    // This is SIGKILL, which bash can neither catch nor pass on to its child, so the server's end
    // cannot come from any clean-up in the parent.
    parent.kill();
    QVERIFY(parent.waitForFinished(10000));
    // Polled, as the server may go a moment after its parent. A port that still answers after 5
    // seconds fails the test.
    QVERIFY(QTest::qWaitFor([&] { return !answers(); }, 5000));
}

void TestEndToEnd::secureServerWithAnUntrustedCertificateIsRefused()
{
    QTemporaryDir state;
    QProcess nginx;
    // The new state folder holds no certificate, so the server shows a self-signed one, which the
    // system's store does not vouch for.
    const QByteArray port = Serve(nginx, kSource + "/server", state.path(), true);
    QVERIFY(!port.isEmpty());
    const QString address = "https://127.0.0.1:" + QString::fromLatin1(port);
    UseServerForThisRun(address);
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\n");
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.Edit1()->setText("Doom");
    QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !boxes.Messages.isEmpty(); }, 20000));
    // The certificate is checked against the system's store, and says so.
    const QString message = boxes.Messages.value(0);
    QVERIFY2(message.startsWith("Cannot download " + address + "/Cheats/PC/Doom.vnt (")
                 && message.contains("certificate"),
             qPrintable(message));
    QVERIFY(!dir.Exists("Cheats/PC/Doom.vnt"));
    QVERIFY(THTTPGet::WaitForWorkers(5000));
    UseServerForThisRun(QString());
    nginx.kill();
    nginx.waitForFinished(10000);
}

void TestEndToEnd::exportedLibraryServesAnotherThroughTheServerSetting()
{
    QTemporaryDir tree;
    // One byte E9 stands for the accented letter. The same bytes are expected at the client, so
    // export, server and download must all leave the encoding alone.
    const QByteArray pokemon = "Pok\xe9mon\r\n\r\n\r\n\r\n\r\nCatch \xe9m all\r\n";
    {
        // The block ends this library before the client's begins, so only the exported tree can
        // carry anything from one to the other.
        TWorkDir source;
        source.Write("pclist.txt", "Doom\r\nPok\xe9mon\r\nBlood\r\n");
        source.Write("Cheats/PC/Pok\u00e9mon.vnt", pokemon);
        source.Write("Cheats/PC/Doom.vnt", "IDDQD\r\n");
        // Blood is listed but has no cheat file, so two files are written for three games. Its
        // name still reaches the exported list, which the list update further down relies on.
        QCOMPARE(ExportServerTree(tree.path()).Written, 2);
    }
    QTemporaryDir state;
    QProcess nginx;
    nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    nginx.start("bash", {kSource + "/tools/nginx.sh", "serve", tree.path(), state.path()});
    QVERIFY(nginx.waitForStarted(10000));
    QVERIFY(RunScript({"wait", state.path()}));
    const QByteArray port = ReadAll(state.filePath("port")).trimmed();

    // An empty library pointed at it by the setting, with no proxy between.
    qunsetenv("http_proxy");
    TWorkDir client;
    client.Write("pclist.txt", "Doom\r\nPok\xe9mon\r\n");
    client.MakeDir("Cheats/PC");
    // Goes into the settings folder that the client's TWorkDir provides, before the forms that are
    // to use it are created.
    SaveServerSetting("http://127.0.0.1:" + QString::fromLatin1(port));
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    // The first name is stored in the list as the single byte E9 but typed as Unicode text. The
    // second differs in case from the listed one, and still has to be saved as Doom.vnt.
    for (const QString& game : {QString::fromUtf8("Pok\xc3\xa9mon"), QStringLiteral("doom")}) {
        form.Edit1()->setText(game);
        QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        // A failed download ends the busy state as well, so the error boxes are checked right
        // after.
        QVERIFY(QTest::qWaitFor([&] { return !form.HTTPGetFile->Busy(); }, 10000));
        QVERIFY2(boxes.Messages.isEmpty(), qPrintable(boxes.Messages.join(" / ")));
    }
    QCOMPARE(client.Read("Cheats/PC/Pok\u00e9mon.vnt"), pokemon);
    QCOMPARE(client.Read("Cheats/PC/Doom.vnt"), QByteArray("IDDQD\r\n"));

    // The server's lists bring the games the user's lack, in a new file: a
    // reader of the old one, open or under another name, keeps its bytes.
    const QByteArray oldList = client.Read("pclist.txt");
    QFile openList(client.Path() + "/pclist.txt");
    QVERIFY(openList.open(QIODevice::ReadOnly));
    // A second name for the same file. Rewriting pclist.txt in place would change the bytes under
    // this name too, while replacing it with a new file leaves them as they were.
    QCOMPARE(::link(QFile::encodeName(openList.fileName()).constData(),
                    QFile::encodeName(client.Path() + "/held list").constData()),
             0);
    QString said;
    // The text is taken before done() ends the box. Other modal windows are left alone, so said
    // stays empty and the wait below cannot pass on the wrong box.
    TModalAnswerer answerer([&](QWidget* modal) {
        if (modal->objectName() != "ListUpdateBox")
            return;
        said = static_cast<QMessageBox*>(modal)->text();
        static_cast<QDialog*>(modal)->done(QMessageBox::Ok);
    });
    form.findChild<QAction*>("UpdateGameLists1")->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !said.isEmpty(); }, 20000));
    // The user has Doom and Pokémon and the server also has Blood, hence 1 new game. The exported
    // library held only pclist.txt, so the other machines have no list to offer.
    QCOMPARE(said,
             QString("PC: 1 new game\nN64: the server has no list\nPSX2: the server has no list\n"
                     "PSX: the server has no list\nDC: the server has no list\nGB: the server has no list"));
    // The user's own lines stay first and unrepeated, and the new game follows them.
    QCOMPARE(client.Read("pclist.txt"), QByteArray("Doom\r\nPok\xe9mon\r\nBlood\r\n"));
    QCOMPARE(client.Read("held list"), oldList);
    // Nothing was read through this handle before the update, so the bytes come from the file it
    // was opened on, not from an earlier read.
    QCOMPARE(openList.readAll(), oldList);
    // Three rows show that the open form took in the new list without being created again.
    QCOMPARE(form.ListBox1()->Count(), 3);
    QVERIFY(THTTPGet::WaitForWorkers(5000));
    nginx.kill();
    nginx.waitForFinished(10000);
    // Qt cannot name a file whose name is not valid UTF-8, so it cannot remove it.
    QProcess::execute("rm", {"-rf", tree.path()});
}

void TestEndToEnd::updateCollectionImportsItThenFindsItCurrent()
{
    QTemporaryDir site;
    WriteCollection(site.filePath("cheats.zip"));
    QTemporaryDir state;
    // Declared after the state folder and so destroyed before it. When a failed check leaves the
    // function early, QProcess's destructor kills the server and waits for its end.
    QProcess nginx;
    const QByteArray port = Serve(nginx, site.path(), state.path());
    QVERIFY(!port.isEmpty());
    const QString address = "http://127.0.0.1:" + QString::fromLatin1(port) + "/cheats.zip";

    // Straight to the server, as a user's command goes.
    TWorkDir library;
    // The archive's file is called "Crash Bandicoot (USA)". It has to match this name without the
    // region, which is why no new game is reported for the list.
    library.Write("psxlist.txt", "Crash Bandicoot\r\n");
    const auto update = [&](const QString& from) {
        // A leading minus takes the variable out of the child's environment, here the proxy set by
        // initTestCase. The fixed locale keeps the messages in the form compared below.
        return Run(VANTREL_BINARY, {"--update-collection", from}, {"-http_proxy", "LC_ALL=C.UTF-8"}, library.Path(),
                   60000);
    };
    const TRun first = update(address);
    QVERIFY2(first.ExitCode == 0, first.Err.constData());
    QVERIFY2(first.Err.contains("Imported 2 cheats for 2 games (0 new in the lists)."), first.Err.constData());
    // 17 is the 15 characters of the title plus CR LF, so this checks just the file's first line.
    QCOMPARE(library.Read("Cheats/PSX/Crash Bandicoot.vnt").left(17), QByteArray("Crash Bandicoot\r\n"));
    QVERIFY(library.Exists("Cheats/DC/Crazy Taxi.vnt"));
    // No entry with the import's working name may remain beside the results.
    QCOMPARE(library.Entries().filter(".vantrel-collection"), QStringList());

    // nginx answers the second run's validators with a 304.
    const QByteArray crash = library.Read("Cheats/PSX/Crash Bandicoot.vnt");
    const TRun second = update(address);
    QVERIFY2(second.ExitCode == 0, second.Err.constData());
    QVERIFY2(second.Err.endsWith("vantrel: The cheat collection is up to date\n"), second.Err.constData());
    // The log shows that the server was asked and replied 304, so the message does not come from
    // skipping the request.
    QVERIFY2(ReadAll(state.filePath("access.log")).contains("\"GET /cheats.zip HTTP/1.0\" 304 "),
             ReadAll(state.filePath("access.log")).constData());
    QCOMPARE(library.Read("Cheats/PSX/Crash Bandicoot.vnt"), crash);

    const TRun missing = update("http://127.0.0.1:" + QString::fromLatin1(port) + "/nothing.zip");
    QCOMPARE(missing.ExitCode, 1);
    // The message names the host alone, without the port or path of the address.
    QVERIFY2(missing.Err.endsWith(
                 "vantrel: Cannot download the cheat collection from 127.0.0.1: server answered 404 Not Found\n"),
             missing.Err.constData());

    // A web page where the archive should be leaves a fresh folder as empty as it was.
    QFile page(site.filePath("page.zip"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Maintenance</body></html>\n");
    page.close();
    TWorkDir fresh;
    const TRun notZip
        = Run(VANTREL_BINARY, {"--update-collection", "http://127.0.0.1:" + QString::fromLatin1(port) + "/page.zip"},
              {"-http_proxy", "LC_ALL=C.UTF-8"}, fresh.Path(), 60000);
    QCOMPARE(notZip.ExitCode, 1);
    QVERIFY2(notZip.Err.contains("it is not a zip archive, or a damaged or incomplete one"), notZip.Err.constData());
    // Not even an empty folder may remain from the refused import.
    QCOMPARE(fresh.Entries(), QStringList());
    nginx.kill();
    nginx.waitForFinished(10000);
}

void TestEndToEnd::updateCollectionOverHttpsTrustsWhatTheEnvironmentNames_data()
{
    // The certificate the server shows (signed by the test's authority), the
    // trust store the command is given besides the system's defaults, the
    // host it asks for, and whether the collection arrives.
    QTest::addColumn<QString>("served");
    QTest::addColumn<QString>("trust");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("imported");
    // The trust column holds a variable and a name inside the folder of generated certificates,
    // whose path the test fills in. The host is an IP address, which the certificate covers by its
    // IP entry.
    QTest::newRow("authority in SSL_CERT_FILE") << "loopback"
                                                << "SSL_CERT_FILE=authority.pem"
                                                << "127.0.0.1" << true;
    // OpenSSL looks up certificates in such a folder by a hash of their subject, hence a folder
    // prepared for it. Asking for localhost tests the certificate's DNS entry.
    QTest::newRow("authority in SSL_CERT_DIR") << "loopback"
                                               << "SSL_CERT_DIR=hashed"
                                               << "localhost" << true;
    // Without a trust value no variable is set, so the authority that signed the certificate stays
    // unknown to the command.
    QTest::newRow("the system's store alone") << "loopback" << QString() << "127.0.0.1" << false;
    // The store can be read but holds an authority that did not sign this certificate, so naming
    // any store at all must not be enough.
    QTest::newRow("another authority in SSL_CERT_FILE") << "loopback"
                                                        << "SSL_CERT_FILE=other.pem"
                                                        << "127.0.0.1" << false;
    // The signature is good here, so only the comparison of host names can refuse the connection.
    QTest::newRow("certificate of another host") << "elsewhere"
                                                 << "SSL_CERT_FILE=authority.pem"
                                                 << "127.0.0.1" << false;
}

void TestEndToEnd::updateCollectionOverHttpsTrustsWhatTheEnvironmentNames()
{
    QFETCH(QString, served);
    QFETCH(QString, trust);
    QFETCH(QString, host);
    QFETCH(bool, imported);
    QTemporaryDir made;
    // Each helper returns its problem as text, or an empty string that is dropped below. A braced
    // list is evaluated from left to right, so the authorities exist before the calls that use
    // them.
    QStringList problems{MakeAuthority(made.path(), "authority"), MakeAuthority(made.path(), "other"),
                         MakeAuthorityFolder(made.path(), "authority", "hashed"),
                         MakeServerCertificate(made.path(), "loopback", "authority", {"IP:127.0.0.1", "DNS:localhost"}),
                         MakeServerCertificate(made.path(), "elsewhere", "authority", {"DNS:elsewhere.test"})};
    problems.removeAll(QString());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    QTemporaryDir site;
    WriteCollection(site.filePath("cheats.zip"));
    QTemporaryDir state;
    // The copies take the names the server script looks for and must be there before it starts;
    // otherwise it would use a self-signed certificate.
    QVERIFY(QFile::copy(made.filePath(served + ".pem"), state.filePath("cert.pem")));
    QVERIFY(QFile::copy(made.filePath(served + ".key"), state.filePath("key.pem")));
    QProcess nginx;
    const QByteArray port = Serve(nginx, site.path(), state.path(), true);
    QVERIFY(!port.isEmpty());

    TWorkDir library;
    library.Write("psxlist.txt", "Crash Bandicoot\r\n");
    // Taken after the list is written and before the command runs, so that a refused import can be
    // compared with the exact starting state.
    const QMap<QString, QByteArray> before = Snapshot(library.Path());
    // Straight to the server, whatever proxy the suite was given...
    QStringList environment{"no_proxy=*", "-https_proxy", "-HTTPS_PROXY", "LC_ALL=C.UTF-8"};
    // ...and with no trust store but the system's defaults and the row's.
    environment << "-SSL_CERT_FILE"
                << "-SSL_CERT_DIR";
    // With certificates in /tmp/x, "SSL_CERT_FILE=authority.pem" becomes
    // "SSL_CERT_FILE=/tmp/x/authority.pem": the first section is the variable, the rest the name.
    // The removals above come first in the list.
    if (!trust.isEmpty())
        environment << trust.section('=', 0, 0) + '=' + made.filePath(trust.section('=', 1));
    const TRun run = Run(VANTREL_BINARY,
                         {"--update-collection", "https://" + host + ":" + QString::fromLatin1(port) + "/cheats.zip"},
                         environment, library.Path(), 60000);
    if (imported) {
        QVERIFY2(run.ExitCode == 0, run.Err.constData());
        QVERIFY2(run.Err.contains("Imported 2 cheats for 2 games"), run.Err.constData());
        QCOMPARE(library.Read("Cheats/PSX/Crash Bandicoot.vnt").left(17), QByteArray("Crash Bandicoot\r\n"));
        QVERIFY(library.Exists("Cheats/DC/Crazy Taxi.vnt"));
        QCOMPARE(library.Entries().filter(".vantrel-collection-"), QStringList());
    } else {
        QVERIFY2(run.ExitCode == 1, run.Err.constData());
        // One line that names the host and the certificate, after the line
        // that announced the download.
        const QList<QByteArray> lines = run.Err.trimmed().split('\n');
        QVERIFY2(
            lines.size() == 2
                && lines[1].startsWith("vantrel: Cannot download the cheat collection from " + host.toUtf8() + ": ")
                && lines[1].contains("certificate"),
            run.Err.constData());
        // Refused in the handshake, before a request was sent; nothing in
        // the library changed, and no temporary file was left.
        QVERIFY2(!ReadAll(state.filePath("access.log")).contains("cheats.zip"),
                 ReadAll(state.filePath("access.log")).constData());
        QCOMPARE(Snapshot(library.Path()), before);
    }
    nginx.kill();
    nginx.waitForFinished(10000);
}

// The forms are widgets, so the application object has to be a QApplication. The moc file is
// included at the end because the Q_OBJECT class is defined in this source file and its generated
// code needs the full definition.
VANTREL_TEST_MAIN(TestEndToEnd, QApplication)
#include "tst_endtoend.moc"
