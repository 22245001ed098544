#include "ErrorBox.h"
#include "Forms.h"
#include "ModalAnswerer.h"
#include "WorkDir.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

namespace {

QStringList Entries(const TForm1& form)
{
    QStringList entries;
    for (int i = 0; i < form.ListBox1()->count(); ++i)
        entries.append(form.ListBox1()->item(i)->text());
    return entries;
}

void Pick(TForm1& form, int row)
{
    QListWidget* list = form.ListBox1();
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class TestUi : public QObject {
    Q_OBJECT

private slots:
    void startInAnEmptyFolderCreatesLibraryAndReportsMissingList();
    void startShowsTheWindowWithItsMenuAndHiddenDialogs();
    void listIsSortedWithoutRegardToCase();
    void choosingAMachineTypeReloadsTheList();
    void machineTypeWithoutListKeepsTheOldEntries();
    void pickingAGameCopiesItAndShowsTheTextView();
    void pickingByKeyboardWorksLikeTheMouse();
    void exitClosesTheMainWindow();
};

void TestUi::startInAnEmptyFolderCreatesLibraryAndReportsMissingList()
{
    TWorkDir dir;
    TErrorBoxCatcher boxes;
    TForms forms = CreateForms();
    QCOMPARE(boxes.Messages, QStringList{"Cannot open file pclist.txt."});
    QCOMPARE(boxes.Captions, QStringList{ApplicationTitle(QCoreApplication::applicationFilePath())});
    QCOMPARE(boxes.Icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    QCOMPARE(dir.Entries("Cheats"), (QStringList{"DC", "GB", "N64", "PC", "PSX", "PSX2"}));
    QCOMPARE(forms.Form1->ListBox1()->count(), 0);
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
    QVERIFY(!form.Memo1()->isVisible());
    QVERIFY(form.findChild<QLabel*>("Image1")->isVisible());
    QVERIFY(!forms.Form2->isVisible());
    QVERIFY(!forms.Form3->isVisible());

    const QList<QAction*> bar = form.menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), QString("File"));
    QCOMPARE(bar[1]->text(), QString("About"));
    QVERIFY(!bar[1]->menu());
    QStringList items;
    for (const QAction* a : bar[0]->menu()->actions())
        items.append(a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(items, (QStringList{"Add Cheat", "Print to File", "Print Cheat", "-", "Exit"}));
}

void TestUi::listIsSortedWithoutRegardToCase()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "zebra\r\nApple\r\nmango\r\n");
    TForms forms = CreateForms();
    QCOMPARE(Entries(*forms.Form1), (QStringList{"Apple", "mango", "zebra"}));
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
    // Typing after a pick changes only the name field.
    QTest::keyClicks(form.Edit1(), " II");
    QCOMPARE(form.Edit1()->text(), QString("Quake II"));
    QCOMPARE(form.ListBox1()->currentItem()->text(), QString("Quake"));
    // Picking the current entry again copies it again.
    Pick(form, 1);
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
    QTimer::singleShot(10000, qApp, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
