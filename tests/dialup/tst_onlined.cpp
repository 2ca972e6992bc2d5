/*
 * Drives the reconnector window against a simulated NetworkManager on a bus of the test's own, and
 * checks what the user would see: log lines, panels, questions, message boxes and the drop report.
 * A test sets up profiles and connections through m_bus, then calls openWindow(), and only then
 * selects entries or clicks. Questions and file dialogs are answered from queues in m_prompter, so
 * an answer has to be queued before the event that asks for it. The double and the history file
 * are shared, so init() resets both. The detector polls for connections, hence the many QTRY_
 * waits.
 */
#include "FakeToolHost.h"
#include "PrivateNetworkBus.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"

#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/KorError.h"
#include "dialup/DropHistory.h"
#include "dialup/TDialUp.h"
#include "dialup/Tonlined.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include <sys/stat.h>

// The reconnector window against NetworkManager's double.
class TestOnlined : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase() runs once; init() and cleanup() run around each data row, not just around
    // each test function.
    void initTestCase();
    void init();
    void cleanup();

    void startListsEntriesAndStaysQuietOffline();
    void startWithAConnectionLogsIt();
    void noEntrySelected_data();
    void noEntrySelected();
    void armingWhileOfflineAsks_data();
    void armingWhileOfflineAsks();
    void dialShowsProgress_data();
    void dialShowsProgress();
    void dropRedialsOnlyWhileArmed_data();
    void dropRedialsOnlyWhileArmed();
    void redialWithTheEntryDeselectedReportsIt();
    void twoToOneIsStillOnline();
    void cutEndsEveryConnection();
    void dropsAndRedialsGoToTheReport();
    void reportShowsTheLatestFifty();
    void reportOpensFromTheKeyboardAndAScreenReader();
    void exportFailureSaysWhy_data();
    void exportFailureSaysWhy();
    void historyThatIsNoFileIsSaid();
    void droppedLineEndsTheDialState_data();
    void droppedLineEndsTheDialState();
    void ownCutIsNotRedialled_data();
    void ownCutIsNotRedialled();
    void meteredIsRedialledOnlyWhenAllowed_data();
    void meteredIsRedialledOnlyWhenAllowed();
    void withoutNetworkManagerTheLogSaysSo(); // stops the double: keep last

private:
    void openWindow();
    void select(const QString &entry);
    QStringList logTexts() const;
    QString panel(const char *name) const;

    PrivateNetworkBus m_bus;
    QTemporaryDir m_state; // XDG_STATE_HOME, where the report's history lives
    FakeToolHost m_host;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // Declared last, so it is destroyed first, while the prompter, the host and the bus it works
    // with still exist.
    std::unique_ptr<Tonlined> m_window;
};

void TestOnlined::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QVERIFY(m_state.isValid());
    // Has to be set before anything asks for DropHistory::defaultPath(); otherwise init() would
    // remove, and the tests would write, the history of the user who runs them.
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    m_bus.start();
    m_bus.startNetworkManager();
}

void TestOnlined::init()
{
    m_bus.reset();
    QFile::remove(DropHistory::defaultPath());
    m_prompter = std::make_unique<ScriptedPrompter>();
}

void TestOnlined::cleanup()
{
    // The window goes first, so that nothing in it can still ask a prompter that has been
    // destroyed.
    m_window.reset();
    m_prompter.reset();
}

// Opens the window on the test's bus and returns once its entries have been listed or listing has
// failed. Profiles and connections that should be there at the start must be added before the
// call. The spies are attached before show(), so that an answer arriving afterwards isn't missed,
// and either signal ends the wait because withoutNetworkManagerTheLogSaysSo() expects the failure.
void TestOnlined::openWindow()
{
    m_window = std::make_unique<Tonlined>(m_host, nullptr, m_bus.connection());
    auto *dialUp = m_window->findChild<TDialUp *>(QStringLiteral("DialUp"));
    QSignalSpy listed(dialUp, &TDialUp::entriesListed);
    QSignalSpy failed(dialUp, &TDialUp::entriesFailed);
    m_window->show();
    QVERIFY(QTest::qWaitFor([&] { return !listed.isEmpty() || !failed.isEmpty(); }));
}

// Selects an entry by its exact name. The list must be filled already, so openWindow() comes
// first.
void TestOnlined::select(const QString &entry)
{
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    const auto found = list->findItems(entry, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.constFirst());
}

// Each line is "<" + HH:mm:ss + "> " + text; returns the texts.
QStringList TestOnlined::logTexts() const
{
    static const QRegularExpression line(QStringLiteral("^<\\d\\d:\\d\\d:\\d\\d> (.*)$"));
    QStringList texts;
    const QString log =
        m_window->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
    for (const QString &text : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        // A line without the time stamp is kept and marked, so that a comparison fails and shows
        // the text instead of silently losing it.
        texts << (match.hasMatch() ? match.captured(1) : QStringLiteral("BAD LINE: ") + text);
    }
    return texts;
}

QString TestOnlined::panel(const char *name) const
{
    return m_window->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

void TestOnlined::startListsEntriesAndStaysQuietOffline()
{
    m_bus.addProfile(QStringLiteral("Movistar"));
    m_bus.addProfile(QStringLiteral("Airtel"));
    openWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("KOR-ONLINE 1.1"));
    // 383 x 246, wider only where the desktop's font needs it for the two buttons.
    QVERIFY(m_window->width() >= 383);
    QCOMPARE(m_window->height(), 246);
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Movistar"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Airtel"));
    // The first radio button is the asynchronous way of dialling, the default; tests that dial
    // synchronously check RadioButton2.
    QVERIFY(m_window->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->isChecked());
    QVERIFY(!m_window->findChild<QCheckBox *>(QStringLiteral("activado"))->isChecked());
    // Gives the detector time to poll. Being offline from the start is a state and not a change,
    // so no disconnection may be logged.
    QTest::qWait(700);
    QCOMPARE(panel("connectionPanel"), QStringLiteral("NO CONECTADO"));
    QCOMPARE(logTexts(), QStringList());
}

void TestOnlined::startWithAConnectionLogsIt()
{
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    openWindow();
    QTRY_COMPARE(logTexts(), QStringList{"Conexión a internet detectada y activa"});
    QCOMPARE(panel("connectionPanel"), QStringLiteral("CONECTADO"));
}

void TestOnlined::noEntrySelected_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("message");
    QTest::newRow("dial button") << "b1"
                                 << "Tienes que marcar una conexión para poder conectar";
    QTest::newRow("arming")
        << "activado"
        << "Tienes que marcar una conexión con la que reconectar en caso de desconexión";
}

void TestOnlined::noEntrySelected()
{
    QFETCH(QString, control);
    QFETCH(QString, message);
    m_bus.addProfile(QStringLiteral("Movistar"));
    openWindow();
    auto *armed = m_window->findChild<QCheckBox *>(QStringLiteral("activado"));
    // setChecked() sends no clicked() signal, so no message comes yet. The click that follows hits
    // either the dial button, whose refusal must clear the box as well, or the box itself, which
    // it unticks; both rows therefore end unticked with one message.
    armed->setChecked(true);
    QTest::mouseClick(m_window->findChild<QAbstractButton *>(control), Qt::LeftButton);
    QCOMPARE(m_prompter->messages, QStringList{message});
    QVERIFY(m_prompter->questions.isEmpty());
    QVERIFY(!armed->isChecked());
    QVERIFY(m_bus.activePaths().isEmpty());
}

void TestOnlined::armingWhileOfflineAsks_data()
{
    QTest::addColumn<bool>("wasArmed");
    QTest::addColumn<bool>("answer");
    QTest::newRow("tick, yes") << false << true;
    QTest::newRow("tick, no") << false << false;
    // Unticking while offline asks the same question as ticking.
    QTest::newRow("untick, yes") << true << true;
}

void TestOnlined::armingWhileOfflineAsks()
{
    QFETCH(bool, wasArmed);
    QFETCH(bool, answer);
    m_bus.addProfile(QStringLiteral("Movistar"));
    openWindow();
    select(QStringLiteral("Movistar"));
    auto *armed = m_window->findChild<QCheckBox *>(QStringLiteral("activado"));
    armed->setChecked(wasArmed);
    m_prompter->yesNoAnswers.enqueue(answer);
    QTest::mouseClick(armed, Qt::LeftButton);
    QCOMPARE(m_prompter->questions, QStringList{"No estas conectado a internet, ¿deseas hacerlo?"});
    // The answer decides only about dialling; the box keeps the state that the click gave it, also
    // after a no.
    QCOMPARE(armed->isChecked(), !wasArmed);
    QTRY_COMPARE(m_bus.activePaths().size(), answer ? 1 : 0);

    // Once online, arming asks nothing.
    if (answer) {
        // The detector has to have seen the connection first, or the second click would still
        // count as offline and ask again.
        QTRY_VERIFY(logTexts().contains("Conexión a internet detectada y activa"));
        QTest::mouseClick(armed, Qt::LeftButton);
        QCOMPARE(m_prompter->questions.size(), 1);
    }
}

void TestOnlined::dialShowsProgress_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("dialPanel");
    QTest::addColumn<QStringList>("log");
    // The asynchronous dial logs its own last event, while the synchronous one only changes the
    // panel. The expected texts stand in sorted order: "Conectado" comes before "Conexión" because
    // c precedes x as the fifth letter.
    QTest::newRow("asynchronous") << false << "Conectado :P"
                                  << QStringList{"Conectado :P",
                                                 "Conexión a internet detectada y activa"};
    QTest::newRow("synchronous") << true << "Conectado"
                                 << QStringList{"Conexión a internet detectada y activa"};
}

void TestOnlined::dialShowsProgress()
{
    QFETCH(bool, sync);
    QFETCH(QString, dialPanel);
    QFETCH(QStringList, log);
    m_bus.addProfile(QStringLiteral("Movistar"));
    openWindow();
    select(QStringLiteral("Movistar"));
    if (sync)
        m_window->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("b1")), Qt::LeftButton);
    QTRY_COMPARE(panel("dialPanel"), dialPanel);
    QTRY_COMPARE(logTexts().size(), log.size());
    QStringList logged = logTexts();
    logged.sort(); // the dial's event and the detector's poll come in either order
    QCOMPARE(logged, log);
    QCOMPARE(panel("connectionPanel"), QStringLiteral("CONECTADO"));
}

void TestOnlined::dropRedialsOnlyWhileArmed_data()
{
    QTest::addColumn<bool>("armed");
    QTest::newRow("armed") << true;
    QTest::newRow("disarmed") << false;
}

void TestOnlined::dropRedialsOnlyWhileArmed()
{
    QFETCH(bool, armed);
    const QString active = m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    m_bus.addProfile(QStringLiteral("Airtel"));
    openWindow();
    // The entry selected for redialling isn't the connection that drops, so a redial doesn't
    // depend on the two being the same.
    select(QStringLiteral("Airtel"));
    // Arming before the connection is detected would bring up the offline question.
    QTRY_COMPARE(logTexts().size(), 1);
    if (armed)
        QTest::mouseClick(m_window->findChild<QCheckBox *>(QStringLiteral("activado")),
                          Qt::LeftButton);
    QVERIFY(m_prompter->questions.isEmpty()); // online: nothing to ask

    m_bus.removeActive(active);
    QTRY_COMPARE(logTexts().size(), 2);
    QCOMPARE(logTexts().constLast(), QStringLiteral("Desconexión detectada"));
    QCOMPARE(panel("connectionPanel"), QStringLiteral("NO CONECTADO"));
    auto *redial = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
    // Timer1 holds the redial delay, so it runs after this drop only when the box is ticked.
    QCOMPARE(redial->isActive(), armed);
    // After 2 s nothing may have been dialled. The disarmed row waits 1 s more, 3 s in all, to get
    // past the 2.5 s at which a redial would come.
    QTest::qWait(2000);
    QVERIFY(m_bus.activePaths().isEmpty()); // the delay is 2.5 s

    if (!armed) {
        QTest::qWait(1000);
        QCOMPARE(logTexts().size(), 2);
        QVERIFY(m_bus.activePaths().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_bus.activePaths().size(), 1, 2000);
    // Five lines: detected, dropped, redialling, the dial's last event, detected again. The order
    // of the first three is fixed.
    QTRY_COMPARE(logTexts().size(), 5);
    QStringList log = logTexts();
    QCOMPARE(log.mid(0, 3), (QStringList{"Conexión a internet detectada y activa",
                                         "Desconexión detectada", "Remarcando..."}));
    // The dial's last event and the detector's next poll may come in either order.
    log = log.mid(3);
    log.sort();
    QCOMPARE(log, (QStringList{"Conectado :P", "Conexión a internet detectada y activa"}));
    QVERIFY(!redial->isActive());
}

void TestOnlined::redialWithTheEntryDeselectedReportsIt()
{
    const QString active = m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    openWindow();
    select(QStringLiteral("Movistar"));
    QTRY_COMPARE(logTexts().size(), 1);
    QTest::mouseClick(m_window->findChild<QCheckBox *>(QStringLiteral("activado")), Qt::LeftButton);
    // clearSelection() leaves the current item as it is, so the test passes only if the redial
    // goes by the selection. With nothing selected the lookup fails with index -1, and the error
    // reaches the user as a message.
    m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"))->clearSelection();
    m_bus.removeActive(active);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter->messages, QStringList{ErrorGuard::text(ListError(-1))},
                              5000);
    QCOMPARE(logTexts().constLast(), QStringLiteral("Remarcando..."));
    QVERIFY(m_bus.activePaths().isEmpty());
}

void TestOnlined::twoToOneIsStillOnline()
{
    const QString first = m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Airtel")));
    openWindow();
    select(QStringLiteral("Movistar"));
    QTest::mouseClick(m_window->findChild<QCheckBox *>(QStringLiteral("activado")), Qt::LeftButton);
    QTRY_COMPARE(logTexts().size(), 1);

    // Going from two connections to one is a change and is logged, but as still connected: it
    // isn't taken for a drop and doesn't start Timer1.
    m_bus.removeActive(first);
    QTRY_COMPARE(logTexts().size(), 2);
    QCOMPARE(logTexts(), (QStringList{"Conexión a internet detectada y activa",
                                      "Conexión a internet detectada y activa"}));
    QCOMPARE(panel("connectionPanel"), QStringLiteral("CONECTADO"));
    QVERIFY(!m_window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
}

void TestOnlined::cutEndsEveryConnection()
{
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Airtel")));
    openWindow();
    QTRY_COMPARE(logTexts().size(), 1);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("FlatButton1")),
                      Qt::LeftButton);
    // Both connections have to go with one click, and the user's own cut is no error: it is logged
    // as a disconnection, without a message box.
    QTRY_VERIFY(m_bus.activePaths().isEmpty());
    QTRY_COMPARE(logTexts().constLast(), QStringLiteral("Desconexión detectada"));
    QVERIFY(m_prompter->messages.isEmpty());
}

// A drop with NetworkManager's reason, the redial that mends it, the report and its export.
void TestOnlined::dropsAndRedialsGoToTheReport()
{
    const QString active = m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    openWindow();
    select(QStringLiteral("Movistar"));
    QTRY_COMPARE(logTexts().size(), 1);
    QTest::mouseClick(m_window->findChild<QCheckBox *>(QStringLiteral("activado")), Qt::LeftButton);
    // State 4 is deactivated and reason 3 is a disconnected device. The signal carries the reason,
    // so it is sent while the active connection still exists; removing it then makes the detector
    // see the drop.
    m_bus.emitActiveState(active, 4, 3);
    m_bus.removeActive(active);
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().size(), 5, 6000);
    // The history may be completed after the fifth log line, so the file is polled too. value(0)
    // gives an empty record while there is none, which keeps the condition false.
    QTRY_VERIFY(!DropHistory().records().value(0).reason.isEmpty() &&
                DropHistory().records().value(0).end.isValid());

    const QList<DropHistory::Record> records = DropHistory().records();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].kind, DropHistory::Kind::Drop);
    QCOMPARE(records[0].profile, QStringLiteral("Movistar"));
    QCOMPARE(records[0].reason, QStringLiteral("El dispositivo se ha desconectado"));
    // The file keeps whole seconds, so the delay may show as 2: from 10:00:00.0 to 10:00:02.5 is
    // read back as 2 s.
    QVERIFY(records[0].start.secsTo(records[0].end) >= 2); // the redial waits 2.5 s
    QCOMPARE(records[1].kind, DropHistory::Kind::Redial);
    QCOMPARE(records[1].profile, QStringLiteral("Movistar"));
    QCOMPARE(records[1].reason, QStringLiteral("Conectado :P"));
    QVERIFY(records[1].end.isValid());

    auto *link = m_window->findChild<QPushButton *>(QStringLiteral("informe"));
    QVERIFY(link->isVisible());
    link->click();
    auto *report = m_window->findChild<QWidget *>(QStringLiteral("cortes"));
    QVERIFY(report && report->isVisible());
    auto *rows = report->findChild<QTreeWidget *>(QStringLiteral("lista"));
    QCOMPARE(rows->topLevelItemCount(), 2);
    QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("remarcado")); // newest first
    QCOMPARE(rows->topLevelItem(1)->text(4), QStringLiteral("Movistar"));
    QCOMPARE(rows->topLevelItem(1)->text(5), QStringLiteral("El dispositivo se ha desconectado"));

    // No extension is given: the export has to add .csv itself, as the name opened below expects.
    const QString exported = m_state.filePath(QStringLiteral("para el proveedor"));
    m_prompter->fileAnswers.enqueue(exported);
    report->findChild<QPushButton *>(QStringLiteral("exportar"))->click();
    QFile csv(exported + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The export holds the records in the history's order, oldest first, although the list shows
    // the newest first.
    QCOMPARE(csv.readAll(), DropHistory::spreadsheetCsv(records));
    QVERIFY(m_prompter->messages.isEmpty());
    QCOMPARE(FileChoice::startFolder(), m_state.path()); // the next dialog starts here
}

void TestOnlined::reportShowsTheLatestFifty()
{
    QList<DropHistory::Record> records;
    // Sixty drops an hour apart, P0 to P59, each lasting 90 s. With 50 rows, newest first, the
    // list runs from P59 down to P10.
    for (int i = 0; i < 60; ++i) {
        DropHistory::Record drop;
        drop.start = QDateTime(QDate(2026, 12, 1), QTime(10, 0)).addSecs(i * 3600);
        drop.end = drop.start.addSecs(90);
        drop.profile = QStringLiteral("P%1").arg(i);
        records << drop;
    }
    // The file is written here without DropHistory, so its folder, which append() would create,
    // has to be made first.
    QVERIFY(QDir().mkpath(QFileInfo(DropHistory::defaultPath()).absolutePath()));
    QFile file(DropHistory::defaultPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DropHistory::csv(records));
    file.close();

    openWindow();
    m_window->findChild<QPushButton *>(QStringLiteral("informe"))->click();
    auto *rows = m_window->findChild<QTreeWidget *>(QStringLiteral("lista"));
    QCOMPARE(rows->topLevelItemCount(), 50);
    QCOMPARE(rows->topLevelItem(0)->text(4), QStringLiteral("P59"));
    QCOMPARE(rows->topLevelItem(49)->text(4), QStringLiteral("P10"));
    QCOMPARE(rows->topLevelItem(0)->text(3), QStringLiteral("0:01:30"));
}

// The report's link is a control a screen reader can press and the keyboard can reach.
void TestOnlined::reportOpensFromTheKeyboardAndAScreenReader()
{
    openWindow();
    auto *link = m_window->findChild<QPushButton *>(QStringLiteral("informe"));
    QVERIFY(link->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(link);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Informe de cortes"));
    QVERIFY(spoken->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QWidget *report = nullptr;
    // The lookup is repeated with each try, because the report may not exist until the press has
    // taken effect.
    QTRY_VERIFY((report = m_window->findChild<QWidget *>(QStringLiteral("cortes"))) &&
                report->isVisible()); // the press is animated
    QCOMPARE(report->windowTitle(), QStringLiteral("Informe de cortes"));
    QCOMPARE(QAccessible::queryAccessibleInterface(report)->text(QAccessible::Name),
             QStringLiteral("Informe de cortes"));
    const QStringList faults = ScreenReaderWalk::faults(*report);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    // Closing only hides the report: the same object is shown again by the key presses below, so
    // the pointer stays valid.
    report->close();
    QVERIFY(!report->isVisible());
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Space);
    QVERIFY(report->isVisible());
    report->close();
    link->setFocus();
    // Qt's push button reacts to Space by itself, but to Return only as a default or auto-default
    // button, so both keys are tried.
    QTest::keyClick(link, Qt::Key_Return);
    QVERIFY(report->isVisible());
}

void TestOnlined::exportFailureSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("no such folder") << "no-existe/cortes"
                                    << "la carpeta no existe";
    QTest::newRow("a folder of that name") << "carpeta.csv"
                                           << "ya hay una carpeta con ese nombre";
}

void TestOnlined::exportFailureSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    // Puts a folder where the second row wants to write its file. It stays in m_state for later
    // tests, and mkpath() also succeeds when it is there already.
    QVERIFY(QDir(m_state.path()).mkpath(QStringLiteral("carpeta.csv")));
    openWindow();
    m_window->findChild<QPushButton *>(QStringLiteral("informe"))->click();
    QString path = m_state.filePath(name);
    m_prompter->fileAnswers.enqueue(path);
    m_window->findChild<QPushButton *>(QStringLiteral("exportar"))->click();
    // The message names the file that would have been written, so no-existe/cortes turns into
    // no-existe/cortes.csv, while carpeta.csv stays as it is.
    if (!path.endsWith(QLatin1String(".csv")))
        path += QStringLiteral(".csv");
    QCOMPARE(m_prompter->messages,
             QStringList{QStringLiteral("No se ha podido guardar %1: %2").arg(path, why)});
}

// A FIFO in the history's place blocked the suite as a connection came up.
void TestOnlined::historyThatIsNoFileIsSaid()
{
    const QString path = DropHistory::defaultPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const auto removeFifo = qScopeGuard([&path] { QFile::remove(path); });
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    openWindow();
    const QString refused =
        QStringLiteral("No se ha podido leer %1: no es un archivo normal").arg(path);
    // A connection coming up makes the window turn to the history, and the refusal becomes a log
    // line instead of a message box or an escaping exception.
    QTRY_COMPARE(logTexts(), (QStringList{"Conexión a internet detectada y activa", refused}));

    m_window->findChild<QPushButton *>(QStringLiteral("informe"))->click();
    // The report still opens, with the refusal as its summary and no rows. The export fails with
    // the same reason in a message box and must not leave a file.
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("resumen"))->text(), refused);
    QCOMPARE(m_window->findChild<QTreeWidget *>(QStringLiteral("lista"))->topLevelItemCount(), 0);
    m_prompter->fileAnswers.enqueue(m_state.filePath(QStringLiteral("informe.csv")));
    m_window->findChild<QPushButton *>(QStringLiteral("exportar"))->click();
    QCOMPARE(m_prompter->messages,
             QStringList{ErrorGuard::text(KorError(QStringLiteral("InOutError"), refused))});
    QVERIFY(!QFile::exists(m_state.filePath(QStringLiteral("informe.csv"))));
    QVERIFY(!QFileInfo(path).isFile()); // still the FIFO
}

// The dial's panel said "Conectado :P" after the line had gone.
void TestOnlined::droppedLineEndsTheDialState_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("ownCut");
    QTest::newRow("asynchronous, dropped") << false << false;
    QTest::newRow("synchronous, dropped") << true << false;
    QTest::newRow("asynchronous, cut here") << false << true;
}

void TestOnlined::droppedLineEndsTheDialState()
{
    QFETCH(bool, sync);
    QFETCH(bool, ownCut);
    m_bus.addProfile(QStringLiteral("Movistar"));
    openWindow();
    select(QStringLiteral("Movistar"));
    if (sync)
        m_window->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("b1")), Qt::LeftButton);
    // Both panels are awaited before the line is ended: the detector sets one, the dial the other,
    // and neither order is certain.
    QTRY_COMPARE(panel("connectionPanel"), QStringLiteral("CONECTADO"));
    QTRY_COMPARE(panel("dialPanel"),
                 sync ? QStringLiteral("Conectado") : QStringLiteral("Conectado :P"));
    if (ownCut)
        m_window->findChild<QPushButton *>(QStringLiteral("FlatButton1"))->click();
    else
        m_bus.removeActive(m_bus.activePaths().constFirst());
    QTRY_COMPARE(panel("connectionPanel"), QStringLiteral("NO CONECTADO"));
    // Whoever ended the line, the dial panel must give up its connected text, in both dialling
    // modes.
    QTRY_COMPARE(panel("dialPanel"), QStringLiteral("Desconectado"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestOnlined::ownCutIsNotRedialled_data()
{
    QTest::addColumn<bool>("fromVigilia");
    QTest::newRow("this window's button") << false;
    QTest::newRow("another dial-up component of the suite") << true;
}

// A cut the user asked of the suite is never undone by a redial.
void TestOnlined::ownCutIsNotRedialled()
{
    QFETCH(bool, fromVigilia);
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    openWindow();
    select(QStringLiteral("Movistar"));
    QTRY_COMPARE(logTexts().size(), 1);
    QTest::mouseClick(m_window->findChild<QCheckBox *>(QStringLiteral("activado")), Qt::LeftButton);
    // It shares the bus but isn't the window's own component, so the window can recognise this cut
    // only if that knowledge reaches beyond the TDialUp that made it.
    TDialUp other(m_bus.connection()); // as Vigilia's hang-up uses it
    if (fromVigilia)
        other.hangUpAll();
    else
        m_window->findChild<QPushButton *>(QStringLiteral("FlatButton1"))->click();
    QTRY_COMPARE(logTexts().size(), 3);
    QCOMPARE(logTexts().mid(1),
             (QStringList{"Desconexión detectada",
                          "La conexión se ha cortado desde Korvanix: no se remarca"}));
    QVERIFY(!m_window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
    // Longer than the 2.5 s redial delay, so a redial would have shown up by now.
    QTest::qWait(3000);
    QVERIFY(m_bus.activePaths().isEmpty());
}

void TestOnlined::meteredIsRedialledOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("byProfile");
    QTest::addColumn<uint>("device");
    QTest::addColumn<bool>("answer");
    // A device value of 0 leaves the property as reset() left it.
    QTest::newRow("profile metered, allowed") << true << 0u << true;
    QTest::newRow("profile metered, refused") << true << 0u << false;
    QTest::newRow("device guesses metered, refused") << false << 3u << false;
    QTest::newRow("device not metered") << false << 4u << false;
}

// A metered connection costs by use: it is redialled only once the user said so.
void TestOnlined::meteredIsRedialledOnlyWhenAllowed()
{
    QFETCH(bool, byProfile);
    QFETCH(uint, device);
    QFETCH(bool, answer);
    if (device)
        m_bus.setDeviceMetered(device);
    const QString active = m_bus.addActive(
        m_bus.addProfile(QStringLiteral("Móvil"), QStringLiteral("gsm"), byProfile));
    openWindow();
    select(QStringLiteral("Móvil"));
    QTRY_COMPARE(logTexts().size(), 1);
    QTest::mouseClick(m_window->findChild<QCheckBox *>(QStringLiteral("activado")), Qt::LeftButton);
    // The connection counts as metered when the profile says so or the device reports 1 or 3. With
    // device 3 and a no, metered is true and redials false; with device 4 no question comes, so it
    // redials although the queued answer is no.
    const bool metered = byProfile || device == 1 || device == 3;
    m_prompter->yesNoAnswers.enqueue(answer);
    m_bus.removeActive(active);
    QTRY_VERIFY(logTexts().contains("Desconexión detectada"));
    const QStringList asked{"«Móvil» es una conexión medida (se paga por lo que se usa). "
                            "¿Remarcarla cada vez que se corte mientras esté ACTIVADO?"};
    QCOMPARE(m_prompter->questions, metered ? asked : QStringList());
    const bool redials = !metered || answer;
    QCOMPARE(m_window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive(), redials);
    if (!redials) {
        QCOMPARE(logTexts().constLast(),
                 QStringLiteral("«Móvil» es una conexión medida: no se remarca sin tu permiso"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_bus.activePaths().size(), 1, 5000);
}

void TestOnlined::withoutNetworkManagerTheLogSaysSo()
{
    // Only the double is stopped; the bus stays up, so calls fail for want of a service and
    // openWindow() ends its wait on entriesFailed.
    m_bus.stopNetworkManager();
    openWindow();
    const QStringList said{"No responde ningún gestor de conexiones en el bus del sistema"};
    QCOMPARE(logTexts(), said);
    QTest::qWait(700); // the detector's failing polls add nothing
    QCOMPARE(logTexts(), said);
    QCOMPARE(m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 0);
    // The missing service is told in the log only, with no message box at start.
    QVERIFY(m_prompter->messages.isEmpty());
}

QTEST_MAIN(TestOnlined)
#include "tst_onlined.moc"
