// SPDX-License-Identifier: GPL-3.0-or-later
// A test object with the faults the test harness must contain, run by
// tst_runtime: an exception escaping a test, a modal box nobody answers,
// and a test after them that must still run and pass.
#include <QMessageBox>
#include <QtTest>

#include "TestMain.h"

#include <stdexcept>

class HarnessProbe : public QObject {
    Q_OBJECT

private slots:
    void throwsAnException() { throw std::runtime_error("escaped"); }
    void leavesAModalBoxOpen()
    {
        QMessageBox box(QMessageBox::Critical, "Forgotten", "nobody answers this");
        box.exec();
    }
    void passesAfterThem() { QVERIFY(true); }
};

VANTREL_TEST_MAIN(HarnessProbe, QApplication)
#include "harness_probe.moc"
