/*
 * Drives the shutdown log window through its real buttons, timer and labels, then checks what
 * lands on disk: the log with the last recorded moment and the cortes.hist history beside it. Most
 * window tests build a Fixture, which supplies a temporary folder, a fast timer and a boot time
 * the test can change. A test usually leaves files on disk, sets a boot, starts recording or shows
 * the window again, lets ticks pass, and compares the Spanish texts letter by letter. A second
 * window on the same path plays the next run. The report, boot time and default path code is also
 * called directly, without a window.
 */
#include "../common/BoundedChild.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/IniFile.h"
#include "common/KorError.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"
#include "shutdownlog/BootTime.h"
#include "shutdownlog/CutReport.h"
#include "shutdownlog/ShutdownLogFile.h"
#include "shutdownlog/Thoralog.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Keeps the folder every save dialog was opened in.
class FolderPrompter : public ScriptedPrompter
{
public:
    // Notes the folder before handing the call on, so a dialog the script cancels is recorded too.
    // The scripted answer comes back unchanged, and the list keeps the order in which the dialogs
    // were opened.
    QString saveFileName(const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        folders << folder;
        return ScriptedPrompter::saveFileName(caption, folder, filter);
    }
    QStringList folders;
};

// A window recording into a state folder that does not exist yet.
struct Fixture
{
    // With no path given, the log goes into subfolders of the temporary folder that nobody has
    // made, so recording has to create them. The lambda reads `boot` afresh each time the window
    // asks, which lets a test change it after the window is built.
    explicit Fixture(const QString &logPath = QString())
        : path(logPath.isEmpty() ? dir.filePath(QStringLiteral("state/korvanix/dts.cort"))
                                 : logPath),
          window(host, path, [this] { return boot; })
    {
        // Ticks come quickly; that each is one second apart is checked once.
        timer()->setInterval(20);
        window.show();
    }

    // Finds a control by its object name, and ends the run if there is none, so callers can use
    // the result without a null check. Renaming a control in the window therefore breaks these
    // tests at run time, not when they are built.
    template <typename Control> Control *get(const QString &name) const
    {
        auto *control = window.findChild<Control *>(name);
        if (!control)
            qFatal("no control %s", qPrintable(name));
        return control;
    }
    QPushButton *button(const QString &name) const { return get<QPushButton>(name); }
    QTimer *timer() const { return get<QTimer>(QStringLiteral("Timer1")); }
    QString text(const QString &label) const { return get<QLabel>(label)->text(); }
    bool recording() const { return timer()->isActive(); }
    // Counts only ticks that come after the call, because the spy is created here. Each wait lasts
    // up to two seconds and runs the event loop; with the timer stopped no tick comes and the
    // check fails.
    void waitForTicks(int count = 1) const
    {
        QSignalSpy ticks(timer(), &QTimer::timeout);
        while (ticks.count() < count)
            QVERIFY(ticks.wait(2000));
    }

    // The order of these members matters: `path` is worked out from `dir`, and `window` is built
    // from `host` and `path` and reads `boot`. Being last, the window is destroyed first, while
    // everything it refers to is still alive.
    QTemporaryDir dir;
    QString path;
    // Empty until a test sets it, which stands for a kernel that gave no boot time.
    std::optional<BootTime::Boot> boot;
    FakeToolHost host;
    FolderPrompter prompter;
    Thoralog window;
};

// Reads a local time in day/month/year order, as the window prints it. Text in another format
// gives an invalid QDateTime, not an error.
QDateTime at(const char *moment)
{
    return QDateTime::fromString(QString::fromLatin1(moment),
                                 QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// A log left by the previous session, last written at `moment`.
void leaveLog(const QString &path, const QDateTime &moment)
{
    // The values are deliberately not times: a summary that shows `moment` can only have got it
    // from the file's modification time. The record is written first, since a later write would
    // move that time again.
    ShutdownLogFile(path).record(QStringLiteral("x"), QStringLiteral("y"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(moment, QFileDevice::FileModificationTime));
}

} // namespace

class TestThoralog : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so code that asks for the default locale gets Spanish whatever
    // the desktop is set to.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void initialWindow()
    {
        FakeToolHost host;
        Thoralog window(host, QStringLiteral("/nonexistent/dts.cort"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Horalog 1.2"));
        QCOMPARE(window.width(), 369);
        QVERIFY(window.height() >= 185);
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer1"));
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!timer->isActive());
        // A child widget is never visible while its window is hidden, so the check that Label7 is
        // hidden proves something only after this.
        window.show();
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("b1"))->isEnabled());
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("b2"))->isEnabled());
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->isEnabled());
        QVERIFY(!window.findChild<QLabel *>(QStringLiteral("Label7"))->isVisible());
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->toolTip(),
                 QStringLiteral("ayuda"));
    }

    void firstTickRecordsAndEnablesDelete()
    {
        Fixture f;
        QVERIFY(!f.button("SpeedButton2")->isEnabled());
        f.button("b1")->click();
        QVERIFY(!f.button("b1")->isEnabled());
        QVERIFY(f.button("b2")->isEnabled());
        QVERIFY(f.get<QLabel>("Label7")->isVisible());
        // The notice is read whole, at whatever width the desktop's font gives it.
        const QLabel *notice = f.get<QLabel>("Label7");
        // The geometry is the space the layout really gave the notice. It must lie inside the
        // window and be at least as big as the text needs: a wrapped label is measured by its
        // height at that width, an unwrapped one by its size hint.
        const QRect shown = notice->geometry();
        QVERIFY(f.window.rect().contains(shown));
        const QSize needed = notice->wordWrap()
                                 ? QSize(shown.width(), notice->heightForWidth(shown.width()))
                                 : notice->sizeHint();
        QVERIFY2(needed.width() <= shown.width() && needed.height() <= shown.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
        // Starting alone does not enable the delete button; the first tick does, once there is a
        // record to delete.
        f.waitForTicks();
        QVERIFY(f.button("SpeedButton2")->isEnabled());
        // Recording stops before the labels are compared with the file, so no later tick can
        // change one of them in between.
        f.button("b2")->click();
        QVERIFY(!f.recording());
        QVERIFY(f.button("b1")->isEnabled());
        QVERIFY(!f.get<QLabel>("Label7")->isVisible());

        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(f.text("Label1")).hasMatch());
        QCOMPARE(f.text("Label3"), QDate::currentDate().toString("dd/MM/yyyy"));
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Pins the log byte for byte: section, key order, CRLF line ends and Latin-1 text. The two
        // values are the same strings the labels show.
        QCOMPARE(file.readAll(),
                 ("[crt]\r\nhora=" + f.text("Label1") + "\r\nfecha=" + f.text("Label3") + "\r\n")
                     .toLatin1());
        // The log must be alone in its folder: no temporary file stays behind, and with no boot
        // time no history is started.
        QCOMPARE(QDir(QFileInfo(f.path).path()).entryList(QDir::Files), QStringList{"dts.cort"});
    }

    void lastDisconnectionAfterRestart()
    {
        Fixture f;
        f.button("SpeedButton3")->click();
        QCOMPARE(f.text("Label6"), QStringLiteral("A las --- El ---"));
        f.button("b1")->click();
        f.waitForTicks(2);
        f.button("b2")->click();
        const QString moment = "A las " + f.text("Label1") + " El " + f.text("Label3");
        f.button("SpeedButton3")->click();
        QCOMPARE(f.text("Label6"), moment);

        // A second window on the same path stands for the program's next run. It has recorded
        // nothing itself, so the enabled delete button and the moment it shows must come from the
        // file.
        FakeToolHost host;
        Thoralog nextRun(host, f.path);
        nextRun.show();
        QVERIFY(nextRun.findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->isEnabled());
        nextRun.findChild<QPushButton *>(QStringLiteral("SpeedButton3"))->click();
        QCOMPARE(nextRun.findChild<QLabel *>(QStringLiteral("Label6"))->text(), moment);
    }

    void deleteStopsRecordingAndForgets()
    {
        Fixture f;
        f.button("b1")->click();
        f.waitForTicks();
        f.button("SpeedButton2")->click();
        QVERIFY(!f.recording());
        QVERIFY(f.button("b1")->isEnabled());
        QVERIFY(!f.button("b2")->isEnabled());
        QVERIFY(!f.button("SpeedButton2")->isEnabled());
        QVERIFY(!QFile::exists(f.path));
        f.button("SpeedButton3")->click();
        QCOMPARE(f.text("Label6"), QStringLiteral("A las --- El ---"));
        // The button is disabled by now, and a click on it would do nothing. Enabling it by hand
        // lets the click reach the handler with the log already gone.
        f.button("SpeedButton2")->setEnabled(true);
        f.button("SpeedButton2")->click(); // no file: nothing happens
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // The state folder's place is taken by a file: no write can succeed, not even as root.
    void unwritableFolderReportedOnce()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("korvanix")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Fixture f(dir.filePath(QStringLiteral("korvanix/dts.cort")));
        f.button("b1")->click();
        QTRY_COMPARE(f.prompter.messages, QStringList{ErrorGuard::text(IniError(f.path))});
        QVERIFY(!f.recording());
        QVERIFY(f.button("b1")->isEnabled());
        QVERIFY(!f.get<QLabel>("Label7")->isVisible());
        // 200 ms is room for about ten ticks at the fixture's 20 ms, so a timer still running
        // would have reported the error again.
        QTest::qWait(200);
        QCOMPARE(f.prompter.messages.size(), 1);
    }

    void cutAddedWhenRecordingStarts()
    {
        Fixture f;
        QCOMPARE(f.text("Label8"), QStringLiteral("Todavía no hay cortes en el historial"));
        leaveLog(f.path, at("21/12/2026 03:12:47"));
        // From 03:12:47 to 05:17:52 is 2 h 05 min 05 s; the summary drops the seconds.
        f.boot = BootTime::Boot{at("21/12/2026 05:17:52"), "arranque-1"};
        f.button("b1")->click();
        const QString summary =
            QStringLiteral("Último corte: 03:12:47 del 21/12/2026, duró 2 h 05 min");
        QCOMPARE(f.text("Label8"), summary);
        // Lets this session write its own record over the one left behind, which the second start
        // below depends on.
        f.waitForTicks();
        // Starting again in the same boot adds nothing: the last record is now this session's.
        f.button("b2")->click();
        f.button("b1")->click();
        f.button("b2")->click();
        const QString history = QFileInfo(f.path).absolutePath() + QStringLiteral("/cortes.hist");
        QCOMPARE(ShutdownHistory(history).all().size(), 1);

        FakeToolHost host;
        Thoralog nextRun(host, f.path, [&f] { return f.boot; });
        nextRun.show();
        // The next run shows the stored cut as soon as it opens, without starting to record.
        QCOMPARE(nextRun.findChild<QLabel *>(QStringLiteral("Label8"))->text(), summary);

        f.prompter.fileAnswers.enqueue(f.dir.filePath(QStringLiteral("cortes.csv")));
        f.button("exportar")->click();
        QFile csv(f.dir.filePath(QStringLiteral("cortes.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(csv.readAll()),
                 QStringLiteral("corte,arranque,duración\r\n"
                                "2026-12-21 03:12:47,2026-12-21 05:17:52,2 h 05 min\r\n"));
        f.button("exportar")->click(); // cancelled: nothing written, nothing said
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // The suite's save dialog: it starts at home or in the last folder used, adds ".csv", and
    // a refused save names the file and the cause.
    void exportCsv()
    {
        Fixture f;
        // Read before the first export, because a save changes the folder the next dialog starts
        // in.
        const QString start = FileChoice::startFolder();
        QVERIFY(start != QDir::currentPath() || start == QDir::homePath());
        f.prompter.fileAnswers.enqueue(f.dir.filePath(QStringLiteral("cortes-horalog")));
        f.button("exportar")->click();
        QCOMPARE(f.prompter.folders.first(), start);
        QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("cortes-horalog.csv"))));
        QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("cortes-horalog"))));
        const QString missing = f.dir.filePath(QStringLiteral("no/cortes.csv"));
        f.prompter.fileAnswers.enqueue(missing);
        f.button("exportar")->click();
        // The second dialog opened in the folder of the first saved file, not in the missing one:
        // the folder is noted before the answer is given.
        QCOMPARE(f.prompter.folders.at(1), f.dir.path());
        QCOMPARE(f.prompter.messages,
                 QStringList{QStringLiteral("Error:\r(InOutError) No se ha podido guardar %1: la "
                                            "carpeta no existe")
                                 .arg(missing)});
    }

    // After a cut, the summary and "Averiguar última desconexión" name the same moment as
    // soon as the window shows, before recording starts again.
    void summaryAgreesWithTheLastDisconnection()
    {
        Fixture f;
        const QString history = QFileInfo(f.path).absolutePath() + QStringLiteral("/cortes.hist");
        // Gives the history an older cut, from 01:00 to 08:00 on 20/12, so the window has a stale
        // entry it could wrongly show in place of the newer one.
        ShutdownHistory(history).noteBoot(at("20/12/2026 08:00:00"), "arranque-1",
                                          at("20/12/2026 01:00:00"));
        // The text inside the log and its modification time are set to the same moment, since
        // Label6 is compared with the first and Label8 with the second. To the boot at 07:30:00 it
        // is 5 h 34 min 48 s, shown as 5 h 34 min.
        ShutdownLogFile(f.path).record(QStringLiteral("01:55:12"), QStringLiteral("04/01/2027"));
        QFile log(f.path);
        QVERIFY(log.open(QIODevice::ReadWrite));
        QVERIFY(log.setFileTime(at("04/01/2027 01:55:12"), QFileDevice::FileModificationTime));
        log.close();
        f.boot = BootTime::Boot{at("04/01/2027 07:30:00"), "arranque-2"};
        // The window was first shown before these files and the boot existed; showing it again
        // makes it read them.
        f.window.hide();
        f.window.show();
        QCOMPARE(f.text("Label8"),
                 QStringLiteral("Último corte: 01:55:12 del 04/01/2027, duró 5 h 34 min"));
        f.button("SpeedButton3")->click();
        QCOMPARE(f.text("Label6"), QStringLiteral("A las 01:55:12 El 04/01/2027"));
        // Looking writes nothing; recording notes the cut, and the summary stays.
        QCOMPARE(ShutdownHistory(history).all().size(), 1);
        f.button("b1")->click();
        f.button("b2")->click();
        QCOMPARE(ShutdownHistory(history).all().size(), 2);
        QCOMPARE(f.text("Label8"),
                 QStringLiteral("Último corte: 01:55:12 del 04/01/2027, duró 5 h 34 min"));
    }

    // The log or the history is a FIFO: Horalog says so instead of freezing the suite.
    void stateFilesThatAreNoFiles()
    {
        Fixture f;
        QVERIFY(QDir().mkpath(QFileInfo(f.path).absolutePath()));
        QCOMPARE(mkfifo(QFile::encodeName(f.path).constData(), 0600), 0);
        const QString path = f.path;
        // Opening a FIFO to read normally blocks until a writer comes. The read is tried through
        // the child helper first, before the button makes this process read the same path.
        QVERIFY(refusedInChild([&path] { ShutdownLogFile(path).last(); }, path));
        f.button("SpeedButton3")->click();
        QCOMPARE(f.prompter.messages,
                 QStringList{QStringLiteral("Error:\r(InOutError) No se ha podido leer %1: no es "
                                            "un archivo normal")
                                 .arg(f.path)});

        const QString history = QFileInfo(f.path).absolutePath() + QStringLiteral("/cortes.hist");
        QCOMPARE(mkfifo(QFile::encodeName(history).constData(), 0600), 0);
        f.window.hide();
        f.window.show();
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY(f.prompter.messages.last().contains(history));
    }

    // Boots at which the clock jumped are marked in the summary and listed on request.
    void clockJumps()
    {
        Fixture f;
        f.button("saltos")->click();
        QCOMPARE(f.prompter.messages.last(),
                 QStringLiteral("No hay saltos del reloj en el historial"));
        const QString history = QFileInfo(f.path).absolutePath() + QStringLiteral("/cortes.hist");
        ShutdownHistory cuts(history);
        // The last record, 09:00, is later than the boot at 08:00, so the clock went back by at
        // least that hour; how much longer the machine was off cannot be known.
        cuts.noteBoot(at("20/12/2026 08:00:00"), "arranque-1", at("20/12/2026 09:00:00"));
        cuts.noteBoot(at("21/12/2026 08:00:00"), "arranque-2", at("21/12/2026 01:00:00"));
        // The same boot id with a boot time one hour later means the clock was moved forward. No
        // new cut is added: the existing one now runs from 01:00 to 09:00, 8 h, and carries the
        // step.
        cuts.noteBoot(at("21/12/2026 09:00:00"), "arranque-2", at("21/12/2026 01:00:00"));
        f.window.hide();
        f.window.show();
        QCOMPARE(f.text("Label8"),
                 QStringLiteral("Último corte: 01:00:00 del 21/12/2026, duró 8 h 00 min (el reloj "
                                "se adelantó 1 h 00 min)"));
        f.button("saltos")->click();
        QCOMPARE(f.prompter.messages.last(),
                 QStringLiteral("Saltos del reloj en el historial:\r\n"
                                "Arranque del 21/12/2026 a las 09:00:00: el reloj se adelantó 1 h "
                                "00 min\r\n"
                                "Arranque del 20/12/2026 a las 08:00:00: el reloj se atrasó al "
                                "menos 1 h 00 min"));
    }

    // The clock is put right while recording: the cut it ended keeps the step.
    void clockSetWhileRecording()
    {
        Fixture f;
        leaveLog(f.path, at("21/12/2026 01:00:00"));
        f.boot = BootTime::Boot{at("21/12/2026 08:00:00"), "arranque-2"};
        f.button("b1")->click();
        QCOMPARE(f.text("Label8"),
                 QStringLiteral("Último corte: 01:00:00 del 21/12/2026, duró 7 h 00 min"));
        f.waitForTicks();
        // Linux works out the boot time from the current clock, so setting the clock moves it
        // while the boot id stays. Here it moves 3600 s, and the cut grows from 7 h to 8 h.
        f.boot->time = at("21/12/2026 09:00:00");
        f.waitForTicks(2);
        QCOMPARE(f.text("Label8"),
                 QStringLiteral("Último corte: 01:00:00 del 21/12/2026, duró 8 h 00 min (el reloj "
                                "se adelantó 1 h 00 min)"));
        const QString history = QFileInfo(f.path).absolutePath() + QStringLiteral("/cortes.hist");
        QCOMPARE(ShutdownHistory(history).all().size(), 1);
        QCOMPARE(ShutdownHistory(history).all().last().clockStep, qint64(3600));
        // Further ticks see the same moved boot time; adding the step on each would give 7200 or
        // more.
        f.waitForTicks(2); // noted once
        QCOMPARE(ShutdownHistory(history).all().last().clockStep, qint64(3600));
    }

    // A screen reader hears a name for the note at the bottom, and Tab reaches every control
    // in reading order.
    void keyboardAndScreenReader()
    {
        Fixture f;
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Horalog 1.2"));
        QCOMPARE(f.get<QPlainTextEdit>("Memo1")->accessibleName(),
                 QStringLiteral("Dónde se guarda la hora"));
        f.window.activateWindow();
        // Key presses go to the focused widget, and there is one only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.button("b1")->setFocus(Qt::TabFocusReason);
        QStringList reached;
        // Five Tabs visit the other enabled controls and the sixth returns to b1, which also shows
        // that the text box lets Tab out.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        // "Desactivar" and "Borrar datos almacenados" start disabled.
        QCOMPARE(reached, (QStringList{"SpeedButton1", "exportar", "SpeedButton3", "saltos",
                                       "Memo1", "b1"}));
    }

    void noCutWithoutLogOrBootTime()
    {
        Fixture f;
        f.boot = BootTime::Boot{at("21/12/2026 05:17:52"), "arranque-1"};
        f.button("b1")->click(); // no log yet
        f.waitForTicks();
        f.button("b2")->click();
        // The suite started again in the same boot finds this boot's own record: no cut.
        FakeToolHost host;
        Thoralog sameBoot(host, f.path, [&f] { return f.boot; });
        sameBoot.show();
        sameBoot.findChild<QPushButton *>(QStringLiteral("b1"))->click();
        sameBoot.findChild<QPushButton *>(QStringLiteral("b2"))->click();
        QCOMPARE(ShutdownHistory(QFileInfo(f.path).absolutePath() + "/cortes.hist").all().size(),
                 0);
        Fixture g;
        leaveLog(g.path, at("21/12/2026 03:12:47"));
        g.button("b1")->click(); // the kernel gave no boot time
        for (const Fixture *fixture : {&f, &g}) {
            QCOMPARE(fixture->text("Label8"),
                     QStringLiteral("Todavía no hay cortes en el historial"));
            QVERIFY(ShutdownHistory::lastCut(QFileInfo(fixture->path).absolutePath() +
                                             "/cortes.hist") == std::nullopt);
        }
    }

    void summary_data()
    {
        QTest::addColumn<QDateTime>("cut");
        QTest::addColumn<QDateTime>("boot");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("csvLength");
        // 45 seconds round down to 0 min.
        QTest::newRow("seconds only") << at("01/01/2027 00:00:05") << at("01/01/2027 00:00:50")
                                      << "Último corte: 00:00:05 del 01/01/2027, duró 0 h 00 min"
                                      << "0 h 00 min";
        // The span is 26 h 00 min 59 s: hours go on past 24 and are not turned into days.
        QTest::newRow("days") << at("30/12/2026 23:59:59") << at("01/01/2027 02:00:58")
                              << "Último corte: 23:59:59 del 30/12/2026, duró 26 h 00 min"
                              << "26 h 00 min";
        const QString jumped = QStringLiteral("el reloj cambió entre el corte y el arranque");
        QTest::newRow("clock set back")
            << at("21/12/2026 03:12:47") << at("21/12/2026 02:00:00")
            << "Último corte: 03:12:47 del 21/12/2026, " + jumped << jumped;
    }

    void clockStepInTheReport()
    {
        // The step is in seconds, negative for a clock set back: -5400 is 1 h 30 min. It is only
        // mentioned; the length stays the plain difference, 01:00 to 03:30.
        const ShutdownCut cut{at("21/12/2026 01:00:00"), at("21/12/2026 03:30:00"), false, -5400};
        QCOMPARE(CutReport::summary(cut),
                 QStringLiteral("Último corte: 01:00:00 del 21/12/2026, duró 2 h 30 min (el reloj "
                                "se atrasó 1 h 30 min)"));
        QCOMPARE(QString::fromUtf8(CutReport::csv({cut})).split("\r\n").at(1),
                 QStringLiteral("2026-12-21 01:00:00,2026-12-21 03:30:00,2 h 30 min (el reloj se "
                                "atrasó 1 h 30 min)"));
    }

    void summary()
    {
        QFETCH(QDateTime, cut);
        QFETCH(QDateTime, boot);
        QFETCH(QString, expected);
        QFETCH(QString, csvLength);
        // The flag is set when the boot comes before the cut, in which case no length can be given
        // and the text says the clock changed.
        const ShutdownCut entry{cut, boot, boot < cut};
        QCOMPARE(CutReport::summary(entry), expected);
        const QStringList rows = QString::fromUtf8(CutReport::csv({entry})).split("\r\n");
        // One cut gives three parts: the heading, its row, and the empty text after the last CRLF.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].section(QLatin1Char(','), 2), csvLength);
    }

    void bootTime()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stat"));
        const auto bootIn = [&path](const QByteArray &bytes) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
            file.close();
            return BootTime::read(path);
        };
        QCOMPARE(bootIn("cpu  1 2 3\nintr 5\nbtime 1797827872\nprocesses 9\n"),
                 QDateTime::fromSecsSinceEpoch(1797827872));
        QVERIFY(!bootIn("cpu  1 2 3\nbtime\n"));
        QVERIFY(!bootIn("btime -5\n"));
        QVERIFY(!BootTime::read(dir.filePath(QStringLiteral("missing"))));
        // The file still holds the "btime -5" line, which is not a boot id, so the result is
        // empty.
        QCOMPARE(BootTime::id(path), QString());
        bootIn("6fa704f4-c830-4f0e-9818-c6d81026df94\n");
        QCOMPARE(BootTime::id(path), QStringLiteral("6fa704f4-c830-4f0e-9818-c6d81026df94"));
        const std::optional<BootTime::Boot> real = BootTime::current();
        QVERIFY(real && real->time < QDateTime::currentDateTime());
    }

    void help()
    {
        Fixture f;
        f.button("SpeedButton1")->click();
        QCOMPARE(f.host.helpShown, 1);
        QCOMPARE(f.host.help.size(), 9);
        QCOMPARE(f.host.help.first(), QStringLiteral("| PARA QUE SIRVE ESTA UTILIDAD|"));
        QCOMPARE(f.host.help.at(1), QString(60, QLatin1Char('-')));
        QCOMPARE(f.host.help.last(), QStringLiteral("Puedes buscarle otros usos... "));
    }

    void stateFolder()
    {
        // The variable belongs to the whole process, so it is put back at the end. A null value
        // means it was not set, which differs from set but empty, and then it stays unset.
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", "/var/tmp/estado");
        QCOMPARE(ShutdownLogFile::defaultPath(),
                 QStringLiteral("/var/tmp/estado/korvanix/dts.cort"));
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(ShutdownLogFile::defaultPath(),
                 QDir::homePath() + QStringLiteral("/.local/state/korvanix/dts.cort"));
        if (!saved.isNull())
            qputenv("XDG_STATE_HOME", saved);
    }
};

QTEST_MAIN(TestThoralog)
#include "tst_thoralog.moc"
