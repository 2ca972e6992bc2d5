/*
 * Drives a Tonlined window from its widgets down to a private bus carrying a double of
 * NetworkManager, and checks the log, the panels, the prompts and the stored drop report. A test
 * prepares the bus or the history file, calls openWindow(), which waits until the entries are
 * listed or have failed, and then clicks controls found by object name or changes the bus again.
 * The bus, the state directory and the host live through the whole run, while init() and cleanup()
 * clear the bus and the history and renew the prompter and window. Detection, dialling and the
 * redial delay go through the event loop, so their results are polled for instead of being
 * compared at once.
 */
#include "FakeToolHost.h"
#include "PrivateNetworkBus.h"
#include "ScriptedPrompter.h"

#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "dialup/DropHistory.h"
#include "dialup/TDialUp.h"
#include "dialup/Tonlined.h"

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

// The reconnector window against NetworkManager's double.
class TestOnlined : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs the slots in the order they are declared here, and a slot ending in _data
    // supplies the rows for its namesake instead of running as a test.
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
    // Declared last and so destroyed first, while the host and the bus connection it was built
    // with still exist.
    std::unique_ptr<Tonlined> m_window;
};

void TestOnlined::initTestCase()
{
    // Pins the default locale, so that nothing formatted through a default QLocale depends on the
    // machine's settings.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QVERIFY(m_state.isValid());
    // Must be set before init() first asks for DropHistory::defaultPath(): init() deletes the file
    // at that path, which has to lie in the temporary directory and not in the user's own state
    // directory.
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    m_bus.start();
    m_bus.startNetworkManager();
}

void TestOnlined::init()
{
    // The bus outlives each test, so a connection left active by the previous one would otherwise
    // make the next window start online.
    m_bus.reset();
    // The result is ignored because there may be no file yet. Leftover records would upset the
    // exact counts in the report tests.
    QFile::remove(DropHistory::defaultPath());
    // A new prompter starts with empty lists, which the tests rely on when they compare all
    // messages or questions at once.
    m_prompter = std::make_unique<ScriptedPrompter>();
}

void TestOnlined::cleanup()
{
    // The window goes before the prompter, so the prompter is still there while the window closes.
    // Qt Test calls cleanup() after a failed test too.
    m_window.reset();
    m_prompter.reset();
}

void TestOnlined::openWindow()
{
    m_window = std::make_unique<Tonlined>(m_host, nullptr, m_bus.connection());
    auto *dialUp = m_window->findChild<TDialUp *>(QStringLiteral("DialUp"));
    // The spies can be attached only once the window has built its TDialUp, so neither signal may
    // be emitted during construction: it would be missed and the wait below would run out.
    QSignalSpy listed(dialUp, &TDialUp::entriesListed);
    QSignalSpy failed(dialUp, &TDialUp::entriesFailed);
    m_window->show();
    // Failure ends the wait as well, which the test without NetworkManager needs. A failing
    // QVERIFY here leaves just this helper, and the calling test goes on.
    QVERIFY(QTest::qWaitFor([&] { return !listed.isEmpty() || !failed.isEmpty(); }));
}

void TestOnlined::select(const QString &entry)
{
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    const auto found = list->findItems(entry, Qt::MatchExactly);
    // As in openWindow(), a failure returns from the helper and not from the test that called it.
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
    // Skipping empty parts turns an empty log into an empty list, where a plain split would give
    // one empty string.
    for (const QString &text : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        // A line of another shape is kept under a prefix, so that comparisons fail and show it.
        // "<10:02:07> Remarcando..." gives "Remarcando...".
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
    QVERIFY(m_window->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->isChecked());
    QVERIFY(!m_window->findChild<QCheckBox *>(QStringLiteral("activado"))->isChecked());
    // Silence can't be waited for, so time is allowed for the detector to poll before the log is
    // checked for being empty.
    QTest::qWait(700);
    QCOMPARE(panel("connectionPanel"), QStringLiteral("NO CONECTADO"));
    QCOMPARE(logTexts(), QStringList());
}

void TestOnlined::startWithAConnectionLogsIt()
{
    // The active connection exists before the window does, so the detector finds it without having
    // seen a change on the bus.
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
    // Ticking by code raises no message, as the count of exactly one below proves: the window
    // answers clicks. In the "arming" row the click therefore unticks a ticked box, and the
    // message comes all the same.
    armed->setChecked(true);
    QTest::mouseClick(m_window->findChild<QAbstractButton *>(control), Qt::LeftButton);
    QCOMPARE(m_prompter->messages, QStringList{message});
    // The missing selection is dealt with before the question about going online, although the
    // window is offline here.
    QVERIFY(m_prompter->questions.isEmpty());
    QVERIFY(!armed->isChecked());
    QVERIFY(m_bus.activePaths().isEmpty());
}

void TestOnlined::armingWhileOfflineAsks_data()
{
    QTest::addColumn<bool>("wasArmed");
    QTest::addColumn<bool>("answer");
    // The third row shows that unticking while offline asks the same question as ticking.
    QTest::newRow("tick, yes") << false << true;
    QTest::newRow("tick, no") << false << false;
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
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    m_prompter->yesNoAnswers.enqueue(answer);
    QTest::mouseClick(armed, Qt::LeftButton);
    QCOMPARE(m_prompter->questions, QStringList{"No estas conectado a internet, ¿deseas hacerlo?"});
    // The answer decides about dialling and not about the box: in "tick, no" it stays ticked, and
    // in "untick, yes" it stays unticked although the dial goes ahead.
    QCOMPARE(armed->isChecked(), !wasArmed);
    QTRY_COMPARE(m_bus.activePaths().size(), answer ? 1 : 0);

    // Once online, arming asks nothing.
    if (answer) {
        // An active connection on the bus is not enough here. The window must have detected it, or
        // the next click would still count as made offline.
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
    // The expected lines are in sorted order, since the test sorts the log before comparing:
    // "Conec" comes before "Conex".
    QTest::newRow("asynchronous") << false << "Conectado :P"
                                  << QStringList{"Conectado :P",
                                                 "Conexión a internet detectada y activa"};
    // A synchronous dial adds no line of its own to the log, so only the detector's line is left,
    // and its panel text lacks the ":P".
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
    // Asynchronous dialling is the window's default, so just the synchronous row has to switch.
    if (sync)
        m_window->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("b1")), Qt::LeftButton);
    QTRY_COMPARE(panel("dialPanel"), dialPanel);
    // The number of lines is waited for first, so that the contents are compared once both sources
    // have reported.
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
    select(QStringLiteral("Airtel"));
    // The click below must come after detection, because arming while the window still believes it
    // is offline would ask a question.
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
    // The drop is logged in both rows, but the timer starts only when armed.
    QCOMPARE(redial->isActive(), armed);
    QTest::qWait(2000);
    QVERIFY(m_bus.activePaths().isEmpty()); // the delay is 2.5 s

    if (!armed) {
        // Together with the 2 s above this makes 3 s, past the 2.5 s delay, so a redial started by
        // mistake would have shown.
        QTest::qWait(1000);
        QCOMPARE(logTexts().size(), 2);
        QVERIFY(m_bus.activePaths().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_bus.activePaths().size(), 1, 2000);
    // Five lines: the first detection, the drop, the redial notice, the dial's success and the
    // second detection.
    QTRY_COMPARE(logTexts().size(), 5);
    QStringList log = logTexts();
    QCOMPARE(log.mid(0, 3), (QStringList{"Conexión a internet detectada y activa",
                                         "Desconexión detectada", "Remarcando..."}));
    // The dial's last event and the detector's next poll may come in either order.
    log = log.mid(3);
    log.sort();
    QCOMPARE(log, (QStringList{"Conectado :P", "Conexión a internet detectada y activa"}));
    // One successful redial ends the cycle, and the timer must not be left running for another.
    QVERIFY(!redial->isActive());
}

void TestOnlined::redialWithTheEntryDeselectedReportsIt()
{
    const QString active = m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    openWindow();
    select(QStringLiteral("Movistar"));
    QTRY_COMPARE(logTexts().size(), 1);
    QTest::mouseClick(m_window->findChild<QCheckBox *>(QStringLiteral("activado")), Qt::LeftButton);
    // Clearing the selection leaves the list's current item and the armed box as they were. The
    // timer therefore still starts on the drop, and the redial has to go by the selection and not
    // by the current item.
    m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"))->clearSelection();
    m_bus.removeActive(active);
    // The expected text is built from the same exception, so the test doesn't depend on its
    // wording. The 5 s cover the detection of the drop and the 2.5 s delay.
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter->messages, QStringList{ErrorGuard::text(ListError(-1))},
                              5000);
    // The notice is logged before the entry is looked up, and the failure goes to the prompter
    // without adding a line.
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

    m_bus.removeActive(first);
    QTRY_COMPARE(logTexts().size(), 2);
    // A change in the number of connections is logged again with the same text as long as one
    // remains, so the repeated line is expected.
    QCOMPARE(logTexts(), (QStringList{"Conexión a internet detectada y activa",
                                      "Conexión a internet detectada y activa"}));
    QCOMPARE(panel("connectionPanel"), QStringLiteral("CONECTADO"));
    // The box is armed, yet losing one of two connections is not a drop and must not start a
    // redial.
    QVERIFY(!m_window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
}

void TestOnlined::cutEndsEveryConnection()
{
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Airtel")));
    openWindow();
    // Two connections found together give one line, not one each.
    QTRY_COMPARE(logTexts().size(), 1);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("FlatButton1")),
                      Qt::LeftButton);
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
    // The state signal supplies the reason text checked below, so it is sent while the connection
    // still exists on the bus.
    m_bus.emitActiveState(active, 4, 3);
    m_bus.removeActive(active);
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().size(), 5, 6000);
    // The drop's reason and end are completed after the record is first written, so the file is
    // read afresh on each try. value(0) gives an empty record while the list is empty, where an
    // index would be out of range.
    QTRY_VERIFY(!DropHistory().records().value(0).reason.isEmpty() &&
                DropHistory().records().value(0).end.isValid());

    const QList<DropHistory::Record> records = DropHistory().records();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].kind, DropHistory::Kind::Drop);
    QCOMPARE(records[0].profile, QStringLiteral("Movistar"));
    QCOMPARE(records[0].reason, QStringLiteral("El dispositivo se ha desconectado"));
    // secsTo() counts whole seconds, so a wait of 2.5 s may come out as 2.
    QVERIFY(records[0].start.secsTo(records[0].end) >= 2); // the redial waits 2.5 s
    QCOMPARE(records[1].kind, DropHistory::Kind::Redial);
    QCOMPARE(records[1].profile, QStringLiteral("Movistar"));
    QCOMPARE(records[1].reason, QStringLiteral("Conectado :P"));
    QVERIFY(records[1].end.isValid());

    auto *link = m_window->findChild<QLabel *>(QStringLiteral("informe"));
    QVERIFY(link->isVisible());
    // Emitting the signal directly opens the report without having to hit the link's position
    // inside the label.
    QVERIFY(QMetaObject::invokeMethod(link, "linkActivated", Q_ARG(QString, QStringLiteral("#"))));
    auto *report = m_window->findChild<QWidget *>(QStringLiteral("cortes"));
    QVERIFY(report && report->isVisible());
    auto *rows = report->findChild<QTreeWidget *>(QStringLiteral("lista"));
    QCOMPARE(rows->topLevelItemCount(), 2);
    // The history keeps the oldest record first and the list reverses it, so records[0], the drop,
    // is found in row 1.
    QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("remarcado")); // newest first
    QCOMPARE(rows->topLevelItem(1)->text(4), QStringLiteral("Movistar"));
    QCOMPARE(rows->topLevelItem(1)->text(5), QStringLiteral("El dispositivo se ha desconectado"));

    const QString exported = m_state.filePath(QStringLiteral("para el proveedor"));
    // The name is given without an extension, to check that the export adds ".csv". It must be
    // queued before the click asks for it.
    m_prompter->fileAnswers.enqueue(exported);
    report->findChild<QPushButton *>(QStringLiteral("exportar"))->click();
    QFile csv(exported + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), DropHistory::csv(records));
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestOnlined::reportShowsTheLatestFifty()
{
    QList<DropHistory::Record> records;
    for (int i = 0; i < 60; ++i) {
        DropHistory::Record drop;
        // The records start an hour apart, oldest first, so P0 is the oldest and P59 the newest.
        drop.start = QDateTime(QDate(2026, 12, 1), QTime(10, 0)).addSecs(i * 3600);
        drop.end = drop.start.addSecs(90);
        drop.profile = QStringLiteral("P%1").arg(i);
        records << drop;
    }
    // Opening a file for writing doesn't create its directory, and no window has run yet in this
    // test to do so.
    QVERIFY(QDir().mkpath(QFileInfo(DropHistory::defaultPath()).absolutePath()));
    QFile file(DropHistory::defaultPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DropHistory::csv(records));
    // Closing writes out the buffered data, which must be on disk before the window reads the
    // history.
    file.close();

    openWindow();
    QVERIFY(QMetaObject::invokeMethod(m_window->findChild<QLabel *>(QStringLiteral("informe")),
                                      "linkActivated", Q_ARG(QString, QStringLiteral("#"))));
    auto *rows = m_window->findChild<QTreeWidget *>(QStringLiteral("lista"));
    QCOMPARE(rows->topLevelItemCount(), 50);
    QCOMPARE(rows->topLevelItem(0)->text(4), QStringLiteral("P59"));
    // Of 60 records the newest 50 are shown, P59 down to P10, and P0 to P9 are left out.
    QCOMPARE(rows->topLevelItem(49)->text(4), QStringLiteral("P10"));
    QCOMPARE(rows->topLevelItem(0)->text(3), QStringLiteral("0:01:30"));
}

void TestOnlined::withoutNetworkManagerTheLogSaysSo()
{
    m_bus.stopNetworkManager();
    openWindow();
    const QStringList said{"No responde ningún gestor de conexiones en el bus del sistema"};
    // No polling is needed: the wait in openWindow() ended with the failed listing, and the line
    // is in the log by then.
    QCOMPARE(logTexts(), said);
    QTest::qWait(700); // the detector's failing polls add nothing
    QCOMPARE(logTexts(), said);
    QCOMPARE(m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 0);
    // The failure is told in the log alone, so a missing service doesn't open a message box at
    // each start.
    QVERIFY(m_prompter->messages.isEmpty());
}

// The class with Q_OBJECT is declared in this source file, so its generated code has to be
// included below, after the class.
QTEST_MAIN(TestOnlined)
#include "tst_onlined.moc"
