// SPDX-License-Identifier: GPL-3.0-or-later
// libcurl loaded on a thread of its own while the first download starts.
// Its own process: only the first use of libcurl in a process can meet
// the load under way.
#include "HttpTestServer.h"
#include "WorkDir.h"
#include "net/HTTPGet.h"
#include "net/Internet.h"
#include "runtime/LateLibrary.h"

#include <QFile>
#include <QtTest>

#include "TestMain.h"

class TestLateLoad : public QObject {
    Q_OBJECT
private slots:
    void downloadStartedDuringTheBackgroundLoadIsStored();
};

void TestLateLoad::downloadStartedDuringTheBackgroundLoadIsStored()
{
    TWorkDir dir;
    THttpTestServer server;
    server.Script = [](const QByteArray&) { return Ok("IDDQD\r\n"); };
    server.UseAsProxy();
    THTTPGet get;
    int done = 0, failed = 0;
    get.OnDoneFile = [&](QObject*, const QString&, int) { ++done; };
    get.OnError = [&](QObject*) { ++failed; };
    get.URL = QStringLiteral("http://cheats.test/Cheats/PC/Doom.vnt");
    get.FileName = QStringLiteral("Doom.vnt");
    {
        TBackgroundLoads loads;
        // Loading libcurl takes milliseconds; the worker asks for it at once.
        loads.Start({LoadInternetLibrary});
        get.StartFetch();
        QVERIFY(QTest::qWaitFor([&] { return done + failed > 0; }, 10000));
    }
    QCOMPARE(failed, 0);
    QCOMPARE(server.Requests.size(), 1);
    QFile file(QStringLiteral("Doom.vnt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("IDDQD\r\n"));
}

VANTREL_TEST_MAIN(TestLateLoad, QCoreApplication)
#include "tst_lateload.moc"
