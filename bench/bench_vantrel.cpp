// SPDX-License-Identifier: GPL-3.0-or-later
// Vantrel's costs at large sizes, each against a reference measured in the
// same run: starts with long lists, switching lists, Get Cheat in a big
// library, Add Cheat with a long list, a big cheat, and huge inputs.
//
//   bench_vantrel [ROUNDS]
//   bench_vantrel find ROUNDS   (finding in a 10 MiB cheat alone)
//   bench_vantrel longcheat ROUNDS   (Get Cheat of a long cheat, on DISPLAY)
//
// prints one line per measure,
//   ratio <measure>: <value> (target <target>)
// followed by the figures it came from. Starts are timed as whole processes
// (this program started again in a mode of its own); handlers are timed in
// the process, around the call a click makes.
#include "import/Importer.h"
#include "library/Platform.h"
#include "net/HTTPGet.h"
#include "runtime/Ansi.h"
#include "ui/Forms.h"
#include "ui/ListBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStringDecoder>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "ImportedCheat.h"
#include "Inputs.h"
#include "Rounds.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// ---------------------------------------------------------------- inputs

// A working directory with `list` as its PC list and the library folders.
QString MakeLibrary(const QString& root, const QString& name, const QByteArray& list)
{
    const QString dir = root + "/" + name;
    WriteFile(dir + "/pclist.txt", list);
    for (const TPlatform& platform : Platforms())
        QDir().mkpath(dir + "/Cheats/" + platform.Caption);
    return dir;
}

// ---------------------------------------------------------------- figures

// Figures a child process reported as median, min and max, in seconds.
void ChildFiguresLine(const char* what, const double* medianMinMax)
{
    std::printf("    %-44s median %9.3f ms  min %9.3f  max %9.3f\n", what, medianMinMax[0] * 1e3, medianMinMax[1] * 1e3,
                medianMinMax[2] * 1e3);
}

// ---------------------------------------------------------------- processes

struct TProcessRun {
    double Seconds = 0;
    double PeakMiB = 0;
};

// Runs a command to its end; wall time and the child's peak memory.
TProcessRun RunProcess(const QStringList& command, const QString& folder = QString())
{
    std::vector<QByteArray> args;
    for (const QString& a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray dir = folder.toLocal8Bit();
    const QByteArray what = command.join(' ').toLocal8Bit();
    const TRun run = Measure(
        [&] {
            if (!dir.isEmpty() && chdir(dir.constData()) != 0)
                return 126;
            execvp(argv[0], argv.data());
            return 127;
        },
        what.constData());
    return {run.Seconds, run.PeakKiB / 1024.0};
}

long PeakKiB()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Calls `then` once, after `widget` has first painted.
void AfterFirstPaint(QWidget* widget, std::function<void()> then)
{
    struct TWatch : QObject {
        std::function<void()> Then;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, Then);
            }
            return false;
        }
    };
    auto* watch = new TWatch;
    watch->Then = std::move(then);
    widget->installEventFilter(watch);
}

// Ends the process once `view` has first painted: the moment the user sees
// the list, which is filled before the window shows.
void QuitAfterFirstPaint(QAbstractItemView* view)
{
    AfterFirstPaint(view->viewport(), [] {
        std::fflush(nullptr);
        _exit(0);
    });
}

// Mode "start": the program's own start in the current folder.
int StartVantrel(int argc, char** argv)
{
    QApplication app(argc, argv);
    TForms forms = CreateForms();
    QuitAfterFirstPaint(forms.Form1->ListBox1());
    forms.Form1->show();
    return QApplication::exec();
}

// The reference: a bare list view over a string model, as any Qt program
// would show a file's lines sorted without regard to case.
QStringList BareLines(const QString& file)
{
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    QStringDecoder decode("windows-1252");
    const QString text = decode(in.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::sort(lines.begin(), lines.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return lines;
}

QListView* BareView(QStringListModel* model)
{
    auto* view = new QListView;
    view->setUniformItemSizes(true);
    view->setModel(model);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(8);
    view->setFont(font);
    view->resize(153, 345);
    return view;
}

// Mode "bare FILE".
int StartBare(int argc, char** argv, const QString& file)
{
    QApplication app(argc, argv);
    auto* model = new QStringListModel(BareLines(file));
    QListView* view = BareView(model);
    QuitAfterFirstPaint(view);
    view->show();
    return QApplication::exec();
}

// ---------------------------------------------------------------- handlers

// The main window in `folder`, with its downloads sent to a closed port so
// that a missing cheat fails at once, and quietly.
struct TProgramAt {
    TForms Forms;
    explicit TProgramAt(const QString& folder)
    {
        QDir::setCurrent(folder);
        qputenv("http_proxy", "http://127.0.0.1:9");
        Forms = CreateForms();
        Forms.Form1->HTTPGetFile->OnError = [](QObject*) {};
        Forms.Form1->show();
        QCoreApplication::processEvents();
    }
    TForm1& Form() { return *Forms.Form1; }
    QPushButton* GetCheatButton() { return Form().findChild<QPushButton*>("Button1"); }
    void WaitIdle()
    {
        while (Form().HTTPGetFile->Busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

double TimeIt(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e9;
}

// Mode "switch DIR ROUNDS": PC and N64 lists of the same length, chosen in
// turn; the reference reloads a bare view from the same files.
int SwitchLists(int argc, char** argv, const QString& dir, int rounds)
{
    QApplication app(argc, argv);
    TProgramAt p(dir);
    auto* model = new QStringListModel;
    QListView* bare = BareView(model);
    bare->show();
    QCoreApplication::processEvents();
    TFigures ours, reference;
    for (int i = 0; i < rounds * 2; ++i) {
        QRadioButton* button = p.Form().RadioButton(i % 2 == 0 ? 1 : 0);
        ours.Add(TimeIt([&] {
            button->click();
            p.Form().ListBox1()->viewport()->repaint();
        }));
        const QString file = dir + (i % 2 == 0 ? "/N64list.txt" : "/pclist.txt");
        reference.Add(TimeIt([&] {
            model->setStringList(BareLines(file));
            bare->viewport()->repaint();
        }));
        QCoreApplication::processEvents();
    }
    Ratio("switch to another 100,000-title list / bare QListView reload", ours.Median() / reference.Median(),
          "at most 1.5");
    Figures("Vantrel", ours, "ms", 1e3);
    Figures("bare QListView reload", reference, "ms", 1e3);
    return 0;
}

// Mode "typing DIR [CORES]": names typed into the name field one letter
// after another and deleted again, as a person does, each keystroke timed
// from the key to the list drawn; prints the median, the worst, how many
// keys and the peak memory in KiB. With CORES, on that many processors only.
int TypeNames(int argc, char** argv, const QString& dir, int cores)
{
    KeepToCores(cores); // before the first thread
    QApplication app(argc, argv);
    TProgramAt p(dir);
    QLineEdit* field = p.Form().Edit1();
    QWidget* drawn = p.Form().ListBox1()->viewport();
    const auto press = [&](int key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &down);
        QCoreApplication::sendEvent(field, &up);
        drawn->repaint();
    };
    field->setFocus();
    // The lists are indexed in a worker after the start; a person types
    // later than that.
    press(Qt::Key_A, QStringLiteral("a"));
    press(Qt::Key_Backspace, QString());
    QCoreApplication::processEvents();
    TFigures keys;
    for (const QString& name : {QStringLiteral("final fantasy ii"), QStringLiteral("crash bandicoot"),
                                QStringLiteral("munchen star"), QStringLiteral("tony hawks pro skater 2000"),
                                QStringLiteral("legend of zelda"), QStringLiteral("age of the dark forces")}) {
        for (const QChar c : name)
            keys.Add(TimeIt(
                [&] { press(c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.unicode() - u'a'), QString(c)); }));
        for (qsizetype i = 0; i < name.size(); ++i)
            keys.Add(TimeIt([&] { press(Qt::Key_Backspace, QString()); }));
        QCoreApplication::processEvents();
    }
    std::printf("%.9f %.9f %zu %ld\n", keys.Median(), keys.Max(), keys.Values.size(), PeakKiB());
    return 0;
}

// Mode "getmissing DIR ROUNDS": Get Cheat of a name the library lacks.
// Mode "firstmiss DIR ROUNDS": the same just after another program added a
// cheat to the folder, so that it has changed since the last lookup.
int GetMissing(int argc, char** argv, const QString& dir, int rounds, bool changeFolderFirst)
{
    QApplication app(argc, argv);
    TProgramAt p(dir);
    TFigures times;
    if (changeFolderFirst) {
        p.Form().Edit1()->setText(QStringLiteral("Missing Game"));
        p.GetCheatButton()->click(); // the folder has been seen once
        p.WaitIdle();
    }
    for (int i = 0; i < rounds; ++i) {
        if (changeFolderFirst)
            WriteFile(QStringLiteral("%1/Cheats/PC/Added Meanwhile %2.vnt").arg(dir).arg(i), "IDDQD\r\n");
        p.Form().Edit1()->setText(QStringLiteral("Missing Game %1").arg(i));
        times.Add(TimeIt([&] { p.GetCheatButton()->click(); }));
        p.WaitIdle();
    }
    std::printf("%.9f %.9f %.9f\n", times.Median(), times.Min(), times.Max());
    THTTPGet::WaitForWorkers(3000);
    return 0;
}

// Mode "getfirst DIR NAME": the first Get Cheat after a start, of a cheat
// the library holds, typed in other letter case; prints the time three
// times, as the other modes print median, min and max.
int GetFirst(int argc, char** argv, const QString& dir, const QString& name)
{
    QApplication app(argc, argv);
    TProgramAt p(dir);
    p.Form().Edit1()->setText(name.toLower());
    const double seconds = TimeIt([&] {
        p.GetCheatButton()->click();
        p.Form().Memo1()->viewport()->repaint();
    });
    if (p.Form().Memo1()->toPlainText().isEmpty()) {
        std::fprintf(stderr, "the cheat of %s was not shown\n", qPrintable(name));
        return 1;
    }
    std::printf("%.9f %.9f %.9f\n", seconds, seconds, seconds);
    return 0;
}

// Waits until what `widget` has drawn is on the X server's screen, and
// checks that it is not blank there: it reads a strip of it back. Nothing
// to wait for on other platforms.
void WaitOnScreen(QWidget* widget)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QImage strip
        = widget->screen()->grabWindow(0, at.x(), at.y(), widget->width(), std::min(widget->height(), 40)).toImage();
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            if (strip.pixel(x, y) != strip.pixel(0, 0))
                return;
        }
    }
    std::fprintf(stderr, "nothing drawn on the screen\n");
    _exit(1);
}

// Mode "getnew DIR NAME WAIT_MS": a fresh start in DIR, downloading through
// the proxy of the environment what the library lacks. WAIT_MS after the
// window was first drawn, the time a name takes to type at the least, NAME
// is entered in the name field with Return; prints the seconds from Return
// until the cheat is drawn (on an X server, until it is on the screen),
// three times.
int GetNew(int argc, char** argv, const QString& dir, const QString& name, int waitMilliseconds)
{
    QApplication app(argc, argv);
    QDir::setCurrent(dir);
    TForms forms = CreateForms();
    TForm1& form = *forms.Form1;
    form.HTTPGetFile->OnError = [&form](QObject*) {
        std::fprintf(stderr, "the download failed: %s\n", qPrintable(form.HTTPGetFile->ErrorMessage()));
        _exit(1);
    };
    AfterFirstPaint(&form, [&form, name, waitMilliseconds] {
        QTimer::singleShot(waitMilliseconds, [&form, name] {
            QLineEdit* edit = form.Edit1();
            edit->setText(name);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QElapsedTimer clock;
            clock.start();
            QCoreApplication::sendEvent(edit, &press);
            QCoreApplication::sendEvent(edit, &release);
            // Not the view's text: making that copy takes long for a big cheat.
            while (form.Memo1()->document()->isEmpty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            form.Memo1()->viewport()->repaint();
            WaitOnScreen(form.Memo1()->viewport());
            const double seconds = clock.nsecsElapsed() / 1e9;
            std::printf("%.9f %.9f %.9f\n", seconds, seconds, seconds);
            std::fflush(stdout);
            _exit(0);
        });
    });
    form.show();
    return QApplication::exec();
}

// The shell's way of replacing both files: each new file written and
// flushed beside the old one, then renamed over it.
const char* const kShellReplaces
    = "cd \"$1\" && cat pclist.txt > pclist.txt.new && printf 'Shell Game\\r\\n' >> pclist.txt.new"
      " && sync pclist.txt.new && mv pclist.txt.new pclist.txt"
      " && printf 'Shell Game\\r\\n\\r\\n\\r\\n\\r\\n\\r\\nPress up.\\r\\n' > 'Cheats/PC/Shell Game.vnt.new'"
      " && sync 'Cheats/PC/Shell Game.vnt.new' && mv 'Cheats/PC/Shell Game.vnt.new' 'Cheats/PC/Shell Game.vnt'";

// Mode "addcheat DIR ROUNDS": Add Cheat and the shell's replaces in turn,
// so that both meet the disk in the same state; prints the medians, ours
// then the shell's, with their minima and maxima.
int AddCheatRounds(int argc, char** argv, const QString& dir, int rounds)
{
    QApplication app(argc, argv);
    TProgramAt p(dir);
    TForm3& dialog = *p.Forms.Form3;
    QPushButton* add = dialog.findChild<QPushButton*>("Button1");
    TFigures ours, shell;
    for (int i = 0; i < rounds; ++i) {
        dialog.Edit1()->setText(QStringLiteral("My Game %1").arg(i));
        dialog.memo1()->setPlainText(QStringLiteral("Press up, up, down, down."));
        // The disk as idle as the shell's replaces find it.
        ::sync();
        ours.Add(TimeIt([&] { add->click(); }));
        shell.Add(RunProcess({"sh", "-c", kShellReplaces, "sh", dir}).Seconds);
    }
    std::printf("%.9f %.9f %.9f %.9f %.9f %.9f\n", ours.Median(), ours.Min(), ours.Max(), shell.Median(), shell.Min(),
                shell.Max());
    return 0;
}

// Mode "bigcheat DIR NAME": Get Cheat of a cheat already on disk; prints
// the seconds the click takes, the seconds until the whole text is in the
// view, and the growth of peak memory in KiB.
int BigCheat(int argc, char** argv, const QString& dir, const QString& name)
{
    QApplication app(argc, argv);
    TProgramAt p(dir);
    p.Form().Edit1()->setText(name);
    const qint64 size = QFileInfo(dir + "/Cheats/PC/" + name + ".vnt").size();
    const long before = PeakKiB();
    QElapsedTimer clock;
    clock.start();
    p.GetCheatButton()->click();
    p.Form().Memo1()->viewport()->repaint();
    const double click = clock.nsecsElapsed() / 1e9;
    // Line breaks of two bytes are one character in the view.
    while (p.Form().Memo1()->document()->characterCount() < size * 9 / 10)
        QCoreApplication::processEvents();
    const double whole = clock.nsecsElapsed() / 1e9;
    std::printf("%.9f %ld %.9f\n", click, PeakKiB() - before, whole);
    std::fflush(stdout);
    _exit(0);
}

// Mode "barecheat FILE": the reference, read, decode and setPlainText.
int BareCheat(int argc, char** argv, const QString& file)
{
    QApplication app(argc, argv);
    QPlainTextEdit view;
    view.resize(545, 369);
    view.show();
    QCoreApplication::processEvents();
    const long before = PeakKiB();
    const double seconds = TimeIt([&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QStringDecoder decode("windows-1252");
        view.setPlainText(decode(in.readAll()));
        view.viewport()->repaint();
    });
    std::printf("%.9f %ld\n", seconds, PeakKiB() - before);
    std::fflush(stdout);
    _exit(0);
}

// ---------------------------------------------------------------- the run

QString gSelf;

std::vector<double> ChildFigures(const QStringList& arguments,
                                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    std::fflush(nullptr);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(environment);
    child.start(gSelf, arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(arguments.join(' ')));
        std::exit(1);
    }
    std::vector<double> values;
    for (const QByteArray& v : child.readAllStandardOutput().simplified().split(' '))
        values.push_back(v.toDouble());
    return values;
}

void PrintChildOutput(const QStringList& arguments)
{
    std::fflush(nullptr);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(gSelf, arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(arguments.join(' ')));
        std::exit(1);
    }
}

// ---------------------------------------------------------------- real display

// A start on the real display (DISPLAY), timed by display_start to the last
// drawing of its windows: seconds and peak KiB.
struct TDisplayStart {
    double Seconds = 0;
    double PeakKiB = 0;
};

TDisplayStart StartOnDisplay(const QStringList& command, const QString& folder)
{
    std::fflush(nullptr);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", folder + "/.config"); // a first start's window
    child.setProcessEnvironment(environment);
    child.start(qEnvironmentVariable("VANTREL_BENCH_DISPLAY_START"), QStringList{"500"} + command);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        std::fprintf(stderr, "failed on the display: %s\n", qPrintable(command.join(' ')));
        std::exit(1);
    }
    const QList<QByteArray> values = child.readAllStandardOutput().simplified().split(' ');
    return {values.value(0).toDouble(), values.value(1).toDouble()};
}

QString Program()
{
    return qEnvironmentVariable("VANTREL_BENCH_PROGRAM");
}

// A program of its own, not this one: this one links all of Vantrel's
// libraries, which would make the reference start slower.
QString BareWindow()
{
    return QFileInfo(gSelf).path() + "/bare_window";
}

double SortF(const QString& list)
{
    // In the C locale, its fastest.
    return RunProcess({"env", "LC_ALL=C", "sort", "-f", list, "-o", "/dev/null"}).Seconds;
}

void MeasureDisplayStarts(const QString& root, int rounds)
{
    // Long lists against sort -f of the same file.
    double perTitle[2] = {0, 0};
    for (const int titles : {100000, 1000000}) {
        const QString dir = MakeLibrary(root, QStringLiteral("display%1").arg(titles), Titles(titles, 7));
        TFigures ours, sortF, peak;
        for (int i = 0; i < rounds; ++i) {
            const TDisplayStart start = StartOnDisplay({Program()}, dir);
            ours.Add(start.Seconds);
            peak.Add(start.PeakKiB);
            sortF.Add(SortF(dir + "/pclist.txt"));
        }
        const QByteArray what = QStringLiteral("start with %1 titles / sort -f (C locale), on a real display")
                                    .arg(QLocale::c().toString(titles))
                                    .toUtf8();
        Ratio(what.constData(), ours.Median() / sortF.Median(), titles == 100000 ? "at most 2.0" : "at most 1.0");
        Figures("Vantrel, to its last drawing", ours, "ms", 1e3);
        Figures("sort -f of the file", sortF, "ms", 1e3);
        perTitle[titles == 100000 ? 0 : 1] = peak.Median();
    }
    const QString empty = MakeLibrary(root, "display-empty", QByteArray());
    TFigures emptyPeak;
    for (int i = 0; i < rounds; ++i)
        emptyPeak.Add(StartOnDisplay({Program()}, empty).PeakKiB);
    Ratio("memory per title above an empty start, bytes", (perTitle[1] - emptyPeak.Median()) * 1024 / 1e6,
          "at most 60");
    Figures("peak memory with 1,000,000 titles", TFigures{{perTitle[1]}}, "MiB", 1 / 1024.0);
    Figures("peak memory of an empty start", emptyPeak, "MiB", 1 / 1024.0);

    // The supplied lists against a bare Qt Widgets window.
    const QString supplied = root + "/display-supplied";
    QDir().mkpath(supplied);
    for (const QString& list : QDir(qEnvironmentVariable("VANTREL_BENCH_DATA")).entryList({"*.txt"}, QDir::Files))
        QFile::copy(qEnvironmentVariable("VANTREL_BENCH_DATA") + "/" + list, supplied + "/" + list);
    TFigures ours, bare, bareText, bareList;
    for (int i = 0; i < rounds; ++i) {
        ours.Add(StartOnDisplay({Program()}, supplied).Seconds);
        bare.Add(StartOnDisplay({BareWindow()}, supplied).Seconds);
        bareText.Add(StartOnDisplay({BareWindow(), "text"}, supplied).Seconds);
        bareList.Add(StartOnDisplay({BareWindow(), "list"}, supplied).Seconds);
    }
    // Any Qt program that shows words loads the fonts and lays out text:
    // that is the floor, not an empty window.
    Ratio("start with the supplied lists / a bare Qt window with a line of text and a short list, both on a "
          "real display",
          ours.Median() / bareList.Median(), "at most 1.3");
    Figures("Vantrel, to its last drawing", ours, "ms", 1e3);
    Figures("a bare window: a line of text, a short list", bareList, "ms", 1e3);
    Figures("a bare window with one line of text", bareText, "ms", 1e3);
    Figures("a bare window that draws no text", bare, "ms", 1e3);

    // Another build of the program, for a change to show that the start is
    // no slower than before it (VANTREL_OLD names its binary).
    const QString old = qEnvironmentVariable("VANTREL_OLD");
    if (!old.isEmpty()) {
        // In turn and twice the rounds: the two differ by a few percent at most.
        TFigures thisBuild, oldBuild;
        for (int i = 0; i < rounds * 2; ++i) {
            thisBuild.Add(StartOnDisplay({Program()}, supplied).Seconds);
            oldBuild.Add(StartOnDisplay({old}, supplied).Seconds);
        }
        Ratio("start of this build / start of the old build, supplied lists, on a real display",
              thisBuild.Median() / oldBuild.Median(), "at most 1.05");
        Figures("this build", thisBuild, "ms", 1e3);
        Figures("the old build", oldBuild, "ms", 1e3);
    }

    // A big library against none: the start must not read it.
    const QString none = MakeLibrary(root, "display-none", Titles(100, 1));
    for (const int cheats : {100000, 300000}) {
        const QString dir = MakeLibrary(root, QStringLiteral("display-cheats%1").arg(cheats), Titles(100, 1));
        for (int i = 0; i < cheats; ++i)
            WriteFile(QStringLiteral("%1/Cheats/PC/Game Number %2.vnt").arg(dir).arg(i), "IDDQD\r\n");
        TFigures full, bareLibrary;
        for (int i = 0; i < rounds; ++i) {
            full.Add(StartOnDisplay({Program()}, dir).Seconds);
            bareLibrary.Add(StartOnDisplay({Program()}, none).Seconds);
        }
        const QByteArray what = QStringLiteral("start with %1 cheats in the library / start with none")
                                    .arg(QLocale::c().toString(cheats))
                                    .toUtf8();
        Ratio(what.constData(), full.Median() / bareLibrary.Median(), "at most 1.1");
        Figures("with the cheats", full, "ms", 1e3);
        Figures("with none", bareLibrary, "ms", 1e3);
        // The first lookup after another program changed the folder.
        const std::vector<double> miss = ChildFigures({"firstmiss", dir, QString::number(rounds)});
        const QByteArray missWhat
            = QStringLiteral("Get Cheat miss, first lookup after the folder changed, %1 cheats, ms")
                  .arg(QLocale::c().toString(cheats))
                  .toUtf8();
        Ratio(missWhat.constData(), miss[0] * 1e3, "at most 2");
        ChildFiguresLine("Get Cheat", miss.data());
        QDir(dir).removeRecursively();
    }
}

void MeasureStarts(const QString& root, int titles, int rounds, const char* label, const char* sortTarget)
{
    const QString dir = MakeLibrary(root, QStringLiteral("start%1").arg(titles), Titles(titles, 7));
    const QString list = dir + "/pclist.txt";
    TFigures ours, sortF, bare, peak;
    for (int i = 0; i < rounds; ++i) {
        const TProcessRun run = RunProcess({gSelf, "start"}, dir);
        ours.Add(run.Seconds);
        peak.Add(run.PeakMiB);
        // In the C locale, its fastest.
        sortF.Add(RunProcess({"env", "LC_ALL=C", "sort", "-f", list, "-o", "/dev/null"}).Seconds);
        bare.Add(RunProcess({gSelf, "bare", list}).Seconds);
    }
    const QByteArray what = QByteArray("start with ") + label + " titles / sort -f, offscreen";
    Ratio(what.constData(), ours.Median() / sortF.Median(), sortTarget);
    Figures("Vantrel, until the list shows", ours, "s", 1);
    Figures("sort -f of the file", sortF, "s", 1);
    Figures("bare QListView over a QStringListModel", bare, "s", 1);
    Figures("Vantrel's peak memory", peak, "MiB", 1);
    if (titles >= 1000000) {
        const QString empty = MakeLibrary(root, QStringLiteral("empty"), QByteArray());
        TFigures emptyPeak;
        for (int i = 0; i < rounds; ++i)
            emptyPeak.Add(RunProcess({gSelf, "start"}, empty).PeakMiB);
        const double fileMiB = QFileInfo(list).size() / 1048576.0;
        Ratio("peak memory with 1,000,000 titles over an empty start / file size",
              (peak.Median() - emptyPeak.Median()) / fileMiB, "at most 6");
        Figures("peak memory of an empty start", emptyPeak, "MiB", 1);
        std::printf("    file: %.1f MiB\n", fileMiB);
    }
}

void MeasureGetMissing(const QString& root, int rounds)
{
    const QString empty = MakeLibrary(root, "lookup-empty", Titles(100, 1));
    const std::vector<double> base = ChildFigures({"getmissing", empty, QString::number(rounds)});
    for (const int cheats : {20000, 100000}) {
        const QString dir = MakeLibrary(root, QStringLiteral("lookup%1").arg(cheats), Titles(100, 1));
        for (int i = 0; i < cheats; ++i)
            WriteFile(QStringLiteral("%1/Cheats/PC/Game Number %2.vnt").arg(dir).arg(i), "IDDQD\r\n");
        // A library that was there before the program started, not one
        // still being filled.
        QThread::msleep(2500);
        const std::vector<double> full = ChildFigures({"getmissing", dir, QString::number(rounds)});
        const QByteArray what
            = QStringLiteral("Get Cheat of a missing cheat with %1 cheats in the folder / empty library")
                  .arg(cheats)
                  .toUtf8();
        Ratio(what.constData(), full[0] / base[0], "at most 1.5");
        ChildFiguresLine("with the cheats", full.data());
    }
    ChildFiguresLine("empty library", base.data());
}

// Typing in the name field with the titles spread over the six lists,
// against a frame of a 60 Hz display, on every core and on two; and the
// memory it all takes.
void MeasureKeystrokes(const QString& root, int rounds)
{
    const QString empty = MakeLibrary(root, "typing-empty", QByteArray());
    TFigures emptyPeak;
    for (int i = 0; i < rounds; ++i)
        emptyPeak.Add(ChildFigures({"typing", empty})[3]);
    for (const int titles : {100000, 1000000}) {
        const QString dir
            = MakeLibrary(root, QStringLiteral("typing%1").arg(titles), Titles(titles / PlatformCount, 21));
        for (int i = 1; i < PlatformCount; ++i)
            WriteFile(dir + "/" + Platforms()[size_t(i)].ListFile, Titles(titles / PlatformCount, quint32(21 + i)));
        for (const int cores : {0, 2}) {
            TFigures median, worst, peak;
            double keys = 0;
            for (int i = 0; i < rounds; ++i) {
                const std::vector<double> f = ChildFigures({"typing", dir, QString::number(cores)});
                median.Add(f[0]);
                worst.Add(f[1]);
                keys = f[2];
                peak.Add(f[3]);
            }
            const QByteArray what = QStringLiteral("keystroke in the name field, %1 titles%2")
                                        .arg(titles)
                                        .arg(cores > 0 ? QStringLiteral(", on %1 cores").arg(cores) : QString())
                                        .toUtf8();
            Ratio(what + ", median ms", median.Median() * 1e3, "at most 16.7");
            Ratio(what + QByteArray(", worst of ") + QByteArray::number(int(keys)) + " ms", worst.Median() * 1e3,
                  "at most 50");
            Figures("median keystroke, each run", median, "ms", 1e3);
            Figures("worst keystroke, each run", worst, "ms", 1e3);
            if (cores > 0)
                continue; // the same memory on fewer cores
            // What the program's own start costs more than an empty one is
            // spread over few titles at the smaller size, so only the
            // larger one has a target.
            const double bytes = (peak.Median() - emptyPeak.Median()) * 1024 / titles;
            if (titles >= 1000000)
                Ratio(what + ", memory per title above an empty start, bytes", bytes, "at most 60");
            else
                std::printf("    memory per title above an empty start: %.1f bytes\n", bytes);
            Figures("peak memory after typing", peak, "MiB", 1 / 1024.0);
        }
    }
    Figures("peak memory of an empty start after typing", emptyPeak, "MiB", 1 / 1024.0);
}

// Get Cheat by Return in the name field of a long cheat of an imported
// collection's shape (that of the biggest game of a real one) and of a
// small one, each the first Get Cheat of a start of its own on the real X
// display, in turn.
void MeasureLongCheat(const QString& root, int rounds)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "longcheat: no X display (DISPLAY) to draw on\n");
        std::exit(1);
    }
    const QString dir = MakeLibrary(root, "longcheat", "Long Game\r\nSmall Game\r\n");
    const QByteArray longCheat = ImportedCheat("Long Game", 220000, 2400000);
    const QByteArray smallCheat = ImportedCheat("Small Game", 360, 4000);
    WriteFile(dir + "/Cheats/PC/Long Game.vnt", longCheat);
    WriteFile(dir + "/Cheats/PC/Small Game.vnt", smallCheat);
    TFigures longGet, smallGet;
    for (int i = 0; i < rounds * 2; ++i) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // A first start's settings each time, and not the user's.
        environment.insert("XDG_CONFIG_HOME", QStringLiteral("%1/config%2").arg(root).arg(i));
        const bool isLong = i % 2 == 0;
        const double seconds
            = ChildFigures({"getnew", dir, isLong ? "Long Game" : "Small Game", "300"}, environment)[0];
        (isLong ? longGet : smallGet).Add(seconds);
    }
    Ratio("Get Cheat of a long real cheat (2.4 MB, 220,000 lines) / of a small cheat, Enter to the text drawn",
          longGet.Median() / smallGet.Median(), "at most 2");
    const auto what = [](const char* name, const QByteArray& text) {
        return QStringLiteral("%1 (%2 bytes, %3 lines)").arg(name).arg(text.size()).arg(text.count('\n')).toUtf8();
    };
    Figures(what("the long cheat", longCheat), longGet, "ms", 1e3);
    Figures(what("the small cheat", smallCheat), smallGet, "ms", 1e3);
}

// A library made by importing 5,000 games against one with only the cheat
// asked for: the first Get Cheat after a start, each in a new process.
void MeasureFirstGetAfterImport(const QString& root, int rounds)
{
    const char* systems[] = {"DOS",
                             "Sony - PlayStation",
                             "Nintendo - Nintendo 64",
                             "Sega - Dreamcast",
                             "Nintendo - Game Boy",
                             "Sony - PlayStation 2"};
    const QString collection = root + "/collection";
    for (int i = 0; i < 5000; ++i) {
        QByteArray cht = "cheats = 20\n";
        for (int k = 0; k < 20; ++k)
            cht += QStringLiteral("cheat%1_desc = \"Cheat %1\"\ncheat%1_code = \"8%2+FFFF\"\n")
                       .arg(k)
                       .arg(i * 20 + k, 7, 16, QLatin1Char('0'))
                       .toLatin1();
        WriteFile(QStringLiteral("%1/%2/Game %3 (USA).cht").arg(collection, systems[i % 6]).arg(i), cht);
    }
    const QString imported = MakeLibrary(root, "first-imported", QByteArray());
    QDir::setCurrent(imported);
    const TImportSummary summary = ImportCheats(collection);
    if (summary.GamesWritten != 5000) {
        std::fprintf(stderr, "the import wrote %d games\n", summary.GamesWritten);
        std::exit(1);
    }
    const QString alone = MakeLibrary(root, "first-alone", "Game 1200\r\n");
    QFile::copy(imported + "/Cheats/PC/Game 1200.vnt", alone + "/Cheats/PC/Game 1200.vnt");
    TFigures after, before;
    for (int i = 0; i < rounds; ++i) {
        after.Add(ChildFigures({"getfirst", imported, "Game 1200"})[0]);
        before.Add(ChildFigures({"getfirst", alone, "Game 1200"})[0]);
    }
    Ratio("first Get Cheat after importing 5,000 games / with that cheat alone", after.Median() / before.Median(),
          "at most 1.2");
    Figures("after the import", after, "ms", 1e3);
    Figures("that cheat alone", before, "ms", 1e3);
}

// The first Get Cheat of a run: a missing 2 KiB cheat, "First Get N" under
// PC, from the cheat server that the environment's proxy reaches (bench/
// run.sh serves 100 with nginx on loopback), each in a new process and into
// a new library, against curl of another such file into a new file and its
// flush, as the download flushes its file.
void MeasureFirstGetCheat(const QString& root, int rounds)
{
    rounds = std::min(rounds, 33);
    const QString curlFolder = root + "/first-curl";
    QDir().mkpath(curlFolder);
    const auto name = [](int n) { return QStringLiteral("First Get %1").arg(n); };
    TFigures ours, atOnce, curl;
    for (int i = 0; i < rounds; ++i) {
        const QString typed = MakeLibrary(root, QStringLiteral("first-get%1").arg(i), QByteArray());
        ours.Add(ChildFigures({"getnew", typed, name(i), "300"})[0]);
        const QString quick = MakeLibrary(root, QStringLiteral("first-get-at-once%1").arg(i), QByteArray());
        atOnce.Add(ChildFigures({"getnew", quick, name(33 + i), "0"})[0]);
        const QString url = QStringLiteral("http://cheats.bench/Cheats/PC/First%20Get%20%1.vnt").arg(66 + i);
        curl.Add(RunProcess({"sh", "-c", "curl -s -f -o \"$1\" \"$2\" && sync -d \"$1\"", "sh",
                             curlFolder + "/" + name(66 + i) + ".vnt", url})
                     .Seconds);
    }
    Ratio("first Get Cheat of a run / curl -o then sync -d", ours.Median() / curl.Median(), "at most 1.0");
    Figures("Vantrel, Return to the text drawn", ours, "ms", 1e3);
    Figures("curl -o, then sync -d, a new process", curl, "ms", 1e3);
    // Return already in the first drawing's wake, before the late
    // libraries can have been loaded: no person is that quick.
    Figures("Vantrel, Return at once after first drawing", atOnce, "ms", 1e3);
}

void MeasureAddCheat(const QString& root, int rounds)
{
    const QString dir = MakeLibrary(root, "add", Titles(100000, 3));
    const std::vector<double> f = ChildFigures({"addcheat", dir, QString::number(rounds * 2)});
    Ratio("Add Cheat with a 100,000-title list / the shell's two atomic replaces", f[0] / f[3], "at most 1.5");
    ChildFiguresLine("Vantrel", f.data());
    ChildFiguresLine("shell: write, sync, rename, twice", f.data() + 3);
}

QByteArray CheatText(qint64 bytes)
{
    QByteArray out = "Big Game\r\n\r\n\r\n\r\n\r\n";
    const QByteArray line = "Press \xE9 then up, up, down, down, left, right, B, A for the secret level.\r\n";
    while (out.size() < bytes)
        out.append(line);
    out.truncate(bytes);
    return out;
}

void MeasureBigCheat(const QString& root, int rounds)
{
    const QString dir = MakeLibrary(root, "bigcheat", Titles(100, 1));
    const QString file = dir + "/Cheats/PC/Big Game.vnt";
    WriteFile(file, CheatText(10 * 1024 * 1024));
    TFigures ours, bare, oursGrowth, bareGrowth;
    // A text view's time for the same text varies by a third from run to
    // run; twice the rounds steady the medians.
    for (int i = 0; i < rounds * 2; ++i) {
        const std::vector<double> a = ChildFigures({"bigcheat", dir, "Big Game"});
        const std::vector<double> b = ChildFigures({"barecheat", file});
        ours.Add(a[0]);
        oursGrowth.Add(a[1] / 1024);
        bare.Add(b[0]);
        bareGrowth.Add(b[1] / 1024);
    }
    Ratio("Get Cheat of a 10 MiB cheat from disk / read + decode + setPlainText", ours.Median() / bare.Median(),
          "at most 1.15");
    Ratio("its memory growth / the reference's", oursGrowth.Median() / bareGrowth.Median(), "at most 1.2");
    Figures("Vantrel", ours, "ms", 1e3);
    Figures("read + decode + setPlainText", bare, "ms", 1e3);
    Figures("Vantrel's peak memory growth", oursGrowth, "MiB", 1);
    Figures("the reference's peak memory growth", bareGrowth, "MiB", 1);
}

// Mode "find ROUNDS": the find bar in a 10 MiB cheat, from a keystroke to
// its first match selected and drawn, with the cursor at the cheat's start:
// a match close by, the one match at the cheat's end (the whole text
// searched), and none. Each round types a word and keeps its slowest
// keystroke. Counting the matches goes on between events after.
int FindInBigCheat(int argc, char** argv, int rounds)
{
    QApplication app(argc, argv);
    QTemporaryDir root;
    const QString dir = MakeLibrary(root.path(), "find", Titles(100, 1));
    WriteFile(dir + "/Cheats/PC/Big Game.vnt",
              CheatText(10 * 1024 * 1024 - 40) + "\r\nInfinite Health\r\n8009C6E4 0064\r\n");
    TProgramAt p(dir);
    p.Form().Edit1()->setText(QStringLiteral("Big Game"));
    p.GetCheatButton()->click();
    QPlainTextEdit* view = p.Form().Memo1();
    p.Form().findChild<QAction*>(QStringLiteral("Find1"))->trigger();
    auto* field = p.Form().findChild<QLineEdit*>(QStringLiteral("FindField"));
    auto* where = p.Form().findChild<QLabel*>(QStringLiteral("FindWhere"));
    QWidget* bar = p.Form().findChild<QWidget*>(QStringLiteral("FindBar"));
    QCoreApplication::processEvents();
    struct TCase {
        const char* What;
        QString Typed;
        TFigures Keys;
    };
    TCase cases[] = {{"a match close by (\"secret level\")", QStringLiteral("secret level"), {}},
                     {"the one match, at the end", QStringLiteral("infinite health"), {}},
                     {"no match", QStringLiteral("zqxw"), {}}};
    TFigures counted;
    for (int round = 0; round < rounds; ++round) {
        for (TCase& c : cases) {
            field->clear();
            view->moveCursor(QTextCursor::Start);
            double slowest = 0; // the keystroke that searched furthest
            for (const QChar ch : c.Typed) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                slowest = std::max(slowest, TimeIt([&] {
                                       QApplication::sendEvent(field, &key);
                                       view->viewport()->repaint();
                                       bar->repaint();
                                   }));
                QElapsedTimer clock;
                clock.start();
                while (where->text() == QLatin1String("counting..."))
                    QCoreApplication::processEvents();
                if (&c == &cases[0])
                    counted.Add(clock.nsecsElapsed() / 1e9);
            }
            c.Keys.Add(slowest);
        }
    }
    double worst = 0;
    for (const TCase& c : cases)
        worst = std::max(worst, c.Keys.Median());
    Ratio("find in a 10 MiB cheat, keystroke to first match, ms", worst * 1e3, "at most 50");
    for (const TCase& c : cases)
        Figures(c.What, c.Keys, "ms", 1e3);
    Figures("then all matches counted, close by", counted, "ms", 1e3);
    std::fflush(stdout);
    _exit(0);
}

void MeasureHugeInputs(const QString& root)
{
    // One line of 50 MB: no line breaks to split at.
    QByteArray line(50 * 1000 * 1000, 'x');
    const QString dir = MakeLibrary(root, "huge", line);
    line.clear();
    const TProcessRun start = RunProcess({gSelf, "start"}, dir);
    const double fileMiB = QFileInfo(dir + "/pclist.txt").size() / 1048576.0;
    Ratio("start with a 50 MB single-line list, seconds", start.Seconds, "a few, at most 5");
    Ratio("its peak memory / file size", start.PeakMiB / fileMiB, "a few times, at most 5");
    const QString cheatDir = MakeLibrary(root, "hugecheat", Titles(100, 1));
    WriteFile(cheatDir + "/Cheats/PC/Huge.vnt", CheatText(100 * 1024 * 1024));
    const std::vector<double> get = ChildFigures({"bigcheat", cheatDir, "Huge"});
    Ratio("Get Cheat of a 100 MB cheat, seconds the window does not answer", get[0], "a few, at most 5");
    // A text view holds some seven bytes per byte of text (see the 10 MiB
    // reference), so that is the floor here.
    Ratio("its peak memory growth / file size", get[1] / 1024 / 100, "a few times, at most 7");
    std::printf("    the whole text is in the view after %.1f s\n", get[2]);
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    if (mode == "start")
        return StartVantrel(argc, argv);
    if (mode == "firstmiss" && argc > 3)
        return GetMissing(argc, argv, arg(2), arg(3).toInt(), true);
    if (mode == "bare" && argc > 2)
        return StartBare(argc, argv, arg(2));
    if (mode == "switch" && argc > 3)
        return SwitchLists(argc, argv, arg(2), arg(3).toInt());
    if (mode == "getmissing" && argc > 3)
        return GetMissing(argc, argv, arg(2), arg(3).toInt(), false);
    if (mode == "getfirst" && argc > 3)
        return GetFirst(argc, argv, arg(2), arg(3));
    if (mode == "getnew" && argc > 4)
        return GetNew(argc, argv, arg(2), arg(3), arg(4).toInt());
    if (mode == "addcheat" && argc > 3)
        return AddCheatRounds(argc, argv, arg(2), arg(3).toInt());
    if (mode == "bigcheat" && argc > 3)
        return BigCheat(argc, argv, arg(2), arg(3));
    if (mode == "typing" && argc > 2)
        return TypeNames(argc, argv, arg(2), argc > 3 ? arg(3).toInt() : 0);
    if (mode == "barecheat" && argc > 2)
        return BareCheat(argc, argv, arg(2));
    if (mode == "find" && argc > 2)
        return FindInBigCheat(argc, argv, std::max(3, arg(2).toInt()));

    // One part of the run alone: "display ROUNDS", the starts on a real
    // display (with the environment bench/run.sh sets), "afterimport
    // ROUNDS", "firstget ROUNDS" (with the cheat server bench/run.sh starts
    // as the proxy), "keystrokes ROUNDS", or "longcheat ROUNDS" (on the
    // display of the environment).
    const std::pair<const char*, void (*)(const QString&, int)> parts[] = {{"display", MeasureDisplayStarts},
                                                                           {"afterimport", MeasureFirstGetAfterImport},
                                                                           {"firstget", MeasureFirstGetCheat},
                                                                           {"keystrokes", MeasureKeystrokes},
                                                                           {"longcheat", MeasureLongCheat}};
    for (const auto& [name, measure] : parts) {
        if (mode == QLatin1String(name) && argc > 2) {
            QCoreApplication app(argc, argv);
            gSelf = QCoreApplication::applicationFilePath();
            QTemporaryDir root;
            measure(root.path(), std::max(3, arg(2).toInt()));
            return 0;
        }
    }
    const int rounds = std::max(3, argc > 1 ? atoi(argv[1]) : 7);
    QCoreApplication app(argc, argv);
    gSelf = QCoreApplication::applicationFilePath();
    QTemporaryDir root;
    std::printf("Vantrel benchmark, %d rounds per measure (medians; min and max below each)\n", rounds);
    if (!qEnvironmentVariableIsEmpty("VANTREL_BENCH_DISPLAY_START"))
        MeasureDisplayStarts(root.path(), rounds);
    MeasureStarts(root.path(), 100000, rounds, "100,000", "at most 2.5");
    MeasureStarts(root.path(), 1000000, std::max(3, rounds / 2), "1,000,000", "at most 3");
    const QString switchDir = MakeLibrary(root.path(), "switch", Titles(100000, 11));
    WriteFile(switchDir + "/N64list.txt", Titles(100000, 12));
    PrintChildOutput({"switch", switchDir, QString::number(rounds)});
    MeasureGetMissing(root.path(), rounds * 3);
    MeasureAddCheat(root.path(), rounds);
    MeasureFirstGetAfterImport(root.path(), rounds);
    MeasureBigCheat(root.path(), rounds);
    MeasureHugeInputs(root.path());
    return 0;
}
