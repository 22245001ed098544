// The program against a real static web server: nginx from Debian, started
// on a loopback port, serving the sample cheat tree and reached as the proxy.
#include "Forms.h"
#include "HTTPGet.h"
#include "ModalAnswerer.h"
#include "WorkDir.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"

#include <curl/curl.h>

namespace {

const QString kSource = QStringLiteral(VANTREL_SOURCE_DIR);

bool RunNginx(const QStringList& arguments)
{
    QProcess nginx;
    nginx.start("bash", QStringList{kSource + "/tools/nginx.sh"} + arguments);
    return nginx.waitForFinished(20000) && nginx.exitStatus() == QProcess::NormalExit
        && nginx.exitCode() == 0;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pickedGameIsDownloadedShownAndKept();

private:
    QTemporaryDir FState;
};

void TestEndToEnd::initTestCase()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QVERIFY(RunNginx({"start", kSource + "/server", "auto", FState.path()}));
    const QByteArray port = ReadAll(FState.filePath("port")).trimmed();
    qputenv("http_proxy", "http://127.0.0.1:" + port);
    qunsetenv("no_proxy");
}

void TestEndToEnd::cleanupTestCase()
{
    RunNginx({"stop", FState.path()});
}

void TestEndToEnd::pickedGameIsDownloadedShownAndKept()
{
    TWorkDir dir;
    for (const QString& list : QDir(kSource + "/data").entryList({"*.txt"}))
        QVERIFY(QFile::copy(kSource + "/data/" + list, dir.Path() + "/" + list));
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QString game = "Baldur's Gate";
    const QList<QListWidgetItem*> found = form.ListBox1()->findItems(game, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    form.ListBox1()->scrollToItem(found[0]);
    QTest::mouseClick(form.ListBox1()->viewport(), Qt::LeftButton, {},
                      form.ListBox1()->visualItemRect(found[0]).center());
    QCOMPARE(form.Edit1()->text(), game);
    QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !form.Memo1()->toPlainText().isEmpty(); }, 10000));

    const QByteArray served = ReadAll(kSource + "/server/Cheats/PC/" + game + ".vnt");
    QCOMPARE(dir.Read("Cheats/PC/" + game + ".vnt"), served);
    QCOMPARE(form.Memo1()->toPlainText().toLatin1(), QByteArray(served).replace("\r\n", "\n"));
    QVERIFY(form.Memo1()->isVisible());
    QVERIFY(boxes.Messages.isEmpty());
    QVERIFY(THTTPGet::WaitForWorkers(5000));
}

VANTREL_TEST_MAIN(TestEndToEnd, QApplication)
#include "tst_endtoend.moc"
