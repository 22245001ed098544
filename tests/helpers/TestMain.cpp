// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMetaMethod>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

// A modal window left open this long has been forgotten by the test that
// opened it; answerers act within a few milliseconds.
constexpr int kModalPatienceMs = 1500;

// Fails the running test when one modal window stays active too long, then closes it so that its
// nested event loop returns and the run can go on.
class TModalWatch : public QObject {
public:
    TModalWatch()
    {
        FTimer.setInterval(20);
        connect(&FTimer, &QTimer::timeout, this, [this] { Check(); });
        FTimer.start();
    }

private:
    void Check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A progress that moves is a window at work, not one forgotten: a
        // slow build (a sanitizer's) may keep it up longer than the patience.
        const auto* progress = qobject_cast<QProgressDialog*>(modal);
        const int value = progress ? progress->value() : -1;
        // A new window, a moved progress value or the end of a modal window each restart the
        // patience.
        if (modal != FSeen || value != FProgress) {
            FSeen = modal;
            FProgress = value;
            FSince.setRemainingTime(kModalPatienceMs);
            return;
        }
        if (!modal || !FSince.hasExpired())
            return;
        const QByteArray what = "an unexpected modal window was left open: \"" + modal->windowTitle().toUtf8() + "\" ("
            + modal->metaObject()->className() + ")";
        // qFail only records the failure and does not leave the test function, so the window still
        // has to be closed below.
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // If the window refuses to close, the next tick takes it for a new one and waits the full
        // patience again, instead of failing every 20 ms.
        FSeen = nullptr;
    }

    QTimer FTimer;
    QPointer<QWidget> FSeen;
    int FProgress = -1;
    QDeadlineTimer FSince;
};

// Lists the private slots without parameters that the class itself declares; methodOffset() skips
// inherited ones. The special slots and the _data ones are left out because qExec calls them
// itself.
QList<QByteArray> TestFunctions(const QObject& test)
{
    static const QList<QByteArray> special{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QList<QByteArray> names;
    const QMetaObject* meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QByteArray name = method.name();
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && !special.contains(name) && !name.endsWith("_data"))
            names.append(name);
    }
    return names;
}

} // namespace

// With arguments, Qt Test handles the whole run. Without, each function gets its own qExec, so an
// escaped exception ends just that one; initTestCase and cleanupTestCase therefore run once per
// function.
int RunTests(QObject& test, int argc, char** argv)
{
    std::unique_ptr<TModalWatch> watch;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        watch = std::make_unique<TModalWatch>();
    if (argc > 1)
        return QTest::qExec(&test, argc, argv);

    // Counts functions, not failures: one with three failing data rows adds 1, so the passed count
    // below cannot go negative.
    int failed = 0;
    QList<QByteArray> escaped;
    const QList<QByteArray> functions = TestFunctions(test);
    for (QByteArray function : functions) {
        char* arguments[] = {argv[0], function.data(), nullptr};
        try {
            if (QTest::qExec(&test, 2, arguments) != 0)
                ++failed;
        } catch (...) {
            // Qt Test has reported the failure and closed its log.
            ++failed;
            escaped.append(function);
        }
    }
    for (const QByteArray& function : escaped)
        std::fprintf(stderr, "An exception escaped %s.\n", function.constData());
    std::printf("%s: %d passed, %d failed\n", test.metaObject()->className(), int(functions.size()) - failed, failed);
    return failed == 0 ? 0 : 1;
}
