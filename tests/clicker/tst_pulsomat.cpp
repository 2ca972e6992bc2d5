/*
 * Exercises the auto-clicker window from end to end with nothing real being clicked or typed.
 * Before each test init builds a window that owns fake hot keys, input and selection, and keeps
 * plain pointers to them. A test then plays the user: it sets the fake cursor, presses fake keys,
 * clicks buttons found by object name, and queues answers for the dialogs beforehand. What the
 * window did is read from its script, its controls and the lists the fakes record. Points are
 * added with the detector on, and a run is started with it off.
 */
#include "clicker/PointMarkers.h"
#include "clicker/ScriptColumn.h"
#include "clicker/Tpulsomatprinc.h"
#include "common/IniFile.h"
#include "FakeGlobalHotKeys.h"
#include "FakeSelectionText.h"
#include "FakeSyntheticInput.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The auto-clicker window over fake hot keys, input and selection.
class PulsomatTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void activationRegistersAddKeyAndShowsCursor();
    void addKeyAppendsEntryAtShownPosition();
    void askingModeTakesTheAnsweredWait();
    void detectorButtonSwitchesKeyAndStart();
    void switchedOffDetectorStaysOffWhenWindowIsActivatedAgain();
    void closingReleasesKeysButNotDuringRun();
    void selectionStaysInStepAcrossColumns();
    void dropMovesWholeEntryEvenFromWaitColumn();
    void deleteSelectedAndDeleteAll();
    void menuAndDeletingWithoutTheMouse();
    void defaultWaitMustBeANumber();
    void emptyScriptDoesNotStart();
    void playerClicksInOrderAndLoops();
    void stopKeyEndsRun();
    void timeLimit_data();
    void timeLimit();
    void timeLimitEndsRun();
    void markersFollowTheScript();
    void badCoordinateStopsPlayerWithConversionError();
    void rewritePointDoubleClicksAndRetypes();
    void unreadableFieldIsNotTypedOver();
    void refusedStopKeyDoesNotStart();
    void pointerHeldInCornerStopsRun_data();
    void pointerHeldInCornerStopsRun();
    void trialPassOnlyPointsOnceThenEnds();
    void helpToggleWidensWindow();
    void labelsReadTheirValueAndListsTheirCaption();
    void desktopsGrantIsKeptInTheSettingsFile();

private:
    Tpulsomatprinc &window() { return *m_window; }
    // Controls are found by object name, so renaming one in the window breaks the tests that ask
    // for it. The assert stops on a wrong name or type only in builds that compile asserts in.
    template <typename T> T *control(const char *name)
    {
        auto *found = m_window->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    void activate();
    void addPoint(QPoint point);
    /// Switches the detector off and starts a run.
    void startRun();

    // Lives as long as the test object, so a path set on it by one test is still there in the
    // next; the other members are renewed by init.
    FakeToolHost m_host;
    ScriptedPrompter *m_prompter = nullptr;
    // This pointer and the two after it do not own their objects. The window does, so they are
    // valid from init until cleanup deletes it.
    FakeGlobalHotKeys *m_keys = nullptr;
    FakeSyntheticInput *m_input = nullptr;
    FakeSelectionText *m_selection = nullptr;
    Tpulsomatprinc *m_window = nullptr;
};

// Qt Test calls this before each test function and again for each data row, so no script, hot key
// or queued answer passes from one to the next.
void PulsomatTest::init()
{
    m_prompter = new ScriptedPrompter;
    auto keys = std::make_unique<FakeGlobalHotKeys>();
    auto input = std::make_unique<FakeSyntheticInput>();
    auto selection = std::make_unique<FakeSelectionText>();
    // The plain pointers have to be taken before the move below, which leaves the three unique
    // pointers empty.
    m_keys = keys.get();
    m_input = input.get();
    m_selection = selection.get();
    m_window = new Tpulsomatprinc(m_host, nullptr,
                                  {std::move(keys), std::move(input), std::move(selection)});
}

void PulsomatTest::cleanup()
{
    // The window goes first and takes its fakes with it, so the prompter is still there while the
    // window is being destroyed. This also runs after a failed test.
    delete m_window;
    delete m_prompter;
}

// Stands for the user switching to the window. The event is handed over directly and handled
// before the call returns, so no window system or focus is involved.
void PulsomatTest::activate()
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_window, &activation);
}

// Needs the detector on, as after activate. The add key records what the x and y labels show, not
// the cursor itself, so both labels must have caught up with the fake cursor before the key is
// pressed.
void PulsomatTest::addPoint(QPoint point)
{
    m_input->cursor = point;
    QTRY_COMPARE(control<QLabel>("x")->text(), QString::number(point.x()));
    QTRY_COMPARE(control<QLabel>("y")->text(), QString::number(point.y()));
    QVERIFY(m_keys->press(Tpulsomatprinc::addPointKey));
}

// Button3 is a toggle, so this is right only while the detector is on. Called with it off, it
// would switch the detector on and leave the start button disabled, where a click does nothing.
// Tests with the detector already off click "gogo" themselves.
void PulsomatTest::startRun()
{
    control<QPushButton>("Button3")->click();
    control<QPushButton>("gogo")->click();
}

void PulsomatTest::activationRegistersAddKeyAndShowsCursor()
{
    QVERIFY(!m_keys->isRegistered(Tpulsomatprinc::addPointKey));
    m_input->cursor = QPoint(12, 34);
    activate();
    QCOMPARE(m_keys->registered.value(Tpulsomatprinc::addPointKey),
             (FakeGlobalHotKeys::Key{Qt::AltModifier, Qt::Key_C}));
    // The key is registered during the activation, but the labels follow the cursor a little
    // later, so x is waited for and y must have changed along with it.
    QTRY_COMPARE(control<QLabel>("x")->text(), QStringLiteral("12"));
    QCOMPARE(control<QLabel>("y")->text(), QStringLiteral("34"));
}

void PulsomatTest::addKeyAppendsEntryAtShownPosition()
{
    activate();
    addPoint(QPoint(100, 200));
    // The default is read when a point is added: the first entry keeps 1000 and just the second
    // gets 250.
    control<QLineEdit>("timpodefecto")->setText(QStringLiteral("250"));
    addPoint(QPoint(300, 400));
    const QList<ClickEntry> expected{{"0", "I", "100", "200", "1000"},
                                     {"0", "I", "300", "400", "250"}};
    QCOMPARE(window().script().entries(), expected);
    QCOMPARE(control<ScriptColumn>("timpo")->item(1)->text(), QStringLiteral("250"));
    QCOMPARE(control<ScriptColumn>("fix")->count(), 2);
}

void PulsomatTest::askingModeTakesTheAnsweredWait()
{
    control<QRadioButton>("preguntabox")->setChecked(true);
    activate();
    // One answer for two points. The second question finds the queue empty, which counts as
    // cancelling it.
    m_prompter->inputAnswers.enqueue(QStringLiteral("77"));
    addPoint(QPoint(1, 1));
    addPoint(QPoint(2, 2)); // cancelled: the default wait
    QCOMPARE(m_prompter->inputs.at(0).caption,
             QStringLiteral("Tiempo hasta activar esta coordenada"));
    QCOMPARE(m_prompter->inputs.at(0).prompt, QStringLiteral("milisegundos"));
    QCOMPARE(m_prompter->inputs.at(0).initial, QStringLiteral("1000"));
    QCOMPARE(window().script().at(0).timpo, QStringLiteral("77"));
    QCOMPARE(window().script().at(1).timpo, QStringLiteral("1000"));
}

void PulsomatTest::detectorButtonSwitchesKeyAndStart()
{
    activate();
    auto *button = control<QPushButton>("Button3");
    auto *gogo = control<QPushButton>("gogo");
    QVERIFY(!gogo->isEnabled());
    button->click();
    QCOMPARE(button->text(), QStringLiteral("ENCENDER detector coordenadas"));
    QVERIFY(gogo->isEnabled());
    QVERIFY(!m_keys->isRegistered(Tpulsomatprinc::addPointKey));
    // Seven blanks, not an empty text. The conversion error test further down records exactly this
    // text as a coordinate.
    QCOMPARE(control<QLabel>("x")->text(), QStringLiteral("       "));
    // isHidden tells whether the label itself was hidden. isVisible would be false in any case,
    // because this window has not been shown.
    QVERIFY(control<QLabel>("Label4")->isHidden());
    button->click();
    QCOMPARE(button->text(), QStringLiteral("APAGAR detector coordenadas"));
    QVERIFY(!gogo->isEnabled());
    QVERIFY(m_keys->isRegistered(Tpulsomatprinc::addPointKey));
}

void PulsomatTest::switchedOffDetectorStaysOffWhenWindowIsActivatedAgain()
{
    activate();
    auto *button = control<QPushButton>("Button3");
    button->click();
    // Activation switches the detector on at first, but must not override a user who has switched
    // it off since.
    activate(); // back from another window
    QVERIFY(!m_keys->isRegistered(Tpulsomatprinc::addPointKey));
    QVERIFY(!m_window->findChild<QTimer *>(QStringLiteral("Timer2"))->isActive());
    QCOMPARE(button->text(), QStringLiteral("ENCENDER detector coordenadas"));
    QVERIFY(control<QPushButton>("gogo")->isEnabled());

    button->click(); // the first click switches it on
    QCOMPARE(button->text(), QStringLiteral("APAGAR detector coordenadas"));
    QVERIFY(m_keys->isRegistered(Tpulsomatprinc::addPointKey));
    QVERIFY(!control<QLabel>("Label4")->isHidden());
    // Closing releases the add key without changing the user's choice, so the next activation
    // registers the key again.
    window().close();
    activate(); // shown again: the detector the user left on is on
    QVERIFY(m_keys->isRegistered(Tpulsomatprinc::addPointKey));
}

void PulsomatTest::closingReleasesKeysButNotDuringRun()
{
    activate();
    addPoint(QPoint(5, 5));
    startRun();
    QVERIFY(m_keys->isRegistered(Tpulsomatprinc::stopKey));
    window().close();
    QVERIFY(!m_keys->isRegistered(Tpulsomatprinc::addPointKey));
    // The stop key has to outlive the closed window, since the run goes on and this key is what
    // ends it below.
    QVERIFY(m_keys->isRegistered(Tpulsomatprinc::stopKey));
    QVERIFY(m_keys->press(Tpulsomatprinc::stopKey));
    QVERIFY(!m_keys->isRegistered(Tpulsomatprinc::stopKey));
}

void PulsomatTest::selectionStaysInStepAcrossColumns()
{
    activate();
    for (int i = 0; i < 3; ++i)
        addPoint(QPoint(i, i));
    // Any column may be the one the user clicks; cory stands for that here, and the other four
    // have to follow it.
    control<ScriptColumn>("cory")->setCurrentRow(2);
    for (const char *name : {"fix", "doi", "corx", "cory", "timpo"})
        QCOMPARE(control<ScriptColumn>(name)->currentRow(), 2);
}

void PulsomatTest::dropMovesWholeEntryEvenFromWaitColumn()
{
    activate();
    for (int i = 1; i <= 3; ++i)
        addPoint(QPoint(i, i * 10));
    auto *timpo = control<ScriptColumn>("timpo");
    timpo->setCurrentRow(0);
    // Emitting the signal replaces a real drag. It carries only the target, so the row to move is
    // the current one, set just before.
    emit timpo->droppedAt(3); // below the last row
    QCOMPARE(window().script().at(2).corx, QStringLiteral("1"));
    QCOMPARE(control<ScriptColumn>("cory")->item(2)->text(), QStringLiteral("10"));
    QCOMPARE(control<ScriptColumn>("corx")->currentRow(), 2);
    // Shows where the 3 above comes from: a drop on the middle of the last row gives its index, 2,
    // and one row height lower gives the number of rows.
    const QRect last = timpo->visualItemRect(timpo->item(2));
    QCOMPARE(timpo->dropRowAt(last.center()), 2);
    QCOMPARE(timpo->dropRowAt(last.center() + QPoint(0, last.height())), 3);
}

void PulsomatTest::deleteSelectedAndDeleteAll()
{
    activate();
    for (int i = 1; i <= 3; ++i)
        addPoint(QPoint(i, i));
    auto *remove = m_window->findChild<QAction *>(QStringLiteral("Borrar1"));
    auto *removeAll = m_window->findChild<QAction *>(QStringLiteral("BorrarTODO1"));
    remove->trigger(); // nothing selected
    QCOMPARE(window().script().size(), 3);
    control<ScriptColumn>("corx")->setCurrentRow(1);
    remove->trigger();
    QCOMPARE(window().script().size(), 2);
    QCOMPARE(window().script().at(1).corx, QStringLiteral("3"));

    control<QLineEdit>("timpodefecto")->setText(QStringLiteral("50"));
    // No answer is queued, and the prompter takes that as No, so the two entries stay.
    removeAll->trigger(); // answered No
    QCOMPARE(m_prompter->questions, QStringList{QStringLiteral("¿Seguro?")});
    QCOMPARE(window().script().size(), 2);
    m_prompter->yesNoAnswers.enqueue(true);
    removeAll->trigger();
    QVERIFY(window().script().isEmpty());
    QCOMPARE(control<ScriptColumn>("doi")->count(), 0);
    // Deleting everything also puts the default wait back, from the 50 set above to 1000.
    QCOMPARE(control<QLineEdit>("timpodefecto")->text(), QStringLiteral("1000"));
}

// The menu key opens the menu at the selected row; Supr and Mayús+Supr do what its items do.
void PulsomatTest::menuAndDeletingWithoutTheMouse()
{
    // Key presses and focus need a window that is really active. That activation switches the
    // detector on as well, so activate is not called here.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    for (int i = 1; i <= 3; ++i)
        addPoint(QPoint(i, i));
    auto *list = control<ScriptColumn>("cory");
    list->setFocus();
    list->setCurrentRow(2);
    // The event carries the point (1, 1), which must be ignored: for the keyboard the menu belongs
    // under the selected row.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(list, &menuKey);
    auto *menu = control<QMenu>("PopupMenu1");
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(),
             list->viewport()->mapToGlobal(list->visualItemRect(list->item(2)).bottomLeft()));
    // With the first deletion already active, Enter would be enough to choose it.
    QCOMPARE(menu->activeAction(), control<QAction>("Borrar1"));
    menu->hide();

    list->setCurrentRow(1);
    // Delete alone asks nothing. It removes the middle of three rows, so the third moves up to
    // index 1.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(window().script().size(), 2);
    QCOMPARE(window().script().at(1).cory, QStringLiteral("3"));
    m_prompter->yesNoAnswers.enqueue(true);
    QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_prompter->questions, QStringList{QStringLiteral("¿Seguro?")});
    QVERIFY(window().script().isEmpty());
}

void PulsomatTest::defaultWaitMustBeANumber()
{
    auto *wait = control<QLineEdit>("timpodefecto");
    // The text is checked as soon as it changes. Putting 1000 back is a change too, but a valid
    // one, so the refusal appears once and not twice.
    wait->setText(QStringLiteral("12a"));
    QCOMPARE(m_prompter->messages,
             QStringList{QStringLiteral("Tienes que escribir un número válido")});
    QCOMPARE(wait->text(), QStringLiteral("1000"));
    wait->setText(QString());
    QCOMPARE(m_prompter->messages.size(), 2);
    QCOMPARE(wait->text(), QStringLiteral("1000"));
}

void PulsomatTest::emptyScriptDoesNotStart()
{
    activate();
    auto *bar = control<QProgressBar>("ProgressBar1");
    // A progress bar whose minimum and maximum are both 0 is drawn by Qt as a moving busy bar, so
    // the range must not be empty even without entries.
    QVERIFY(bar->maximum() > bar->minimum()); // not an animated busy bar
    QCOMPARE(bar->value(), bar->minimum());
    startRun();
    // The instructions for stopping come first and the refusal second; the stop key must not stay
    // taken by a run that did not begin.
    QCOMPARE(m_prompter->messages,
             (QStringList{QStringLiteral("Pulse las teclas ALT + S para detener el programa\n"
                                         "(o lleve el ratón a la esquina superior izquierda de "
                                         "la pantalla y déjelo allí medio segundo)"),
                          QStringLiteral("Debe añadir antes las coordenadas donde hacer")}));
    QVERIFY(!m_keys->isRegistered(Tpulsomatprinc::stopKey));
    QVERIFY(control<QPushButton>("gogo")->isEnabled());
}

void PulsomatTest::playerClicksInOrderAndLoops()
{
    activate();
    addPoint(QPoint(10, 20));
    addPoint(QPoint(30, 40));
    control<ScriptColumn>("corx")->setCurrentRow(1);
    // A double click on this column switches the button, so the second point is clicked with the
    // right one.
    emit control<ScriptColumn>("doi")->itemDoubleClicked(control<ScriptColumn>("doi")->item(1));
    // Short waits so the loop comes round quickly; zero and negative waits click at once.
    auto *timpo = control<ScriptColumn>("timpo");
    for (int row : {0, 1}) {
        timpo->setCurrentRow(row);
        // The answer has to be queued before the signal is emitted, because the question is asked
        // while the signal is being handled.
        m_prompter->inputAnswers.enqueue(row == 0 ? QStringLiteral("0") : QStringLiteral("-5"));
        emit timpo->itemDoubleClicked(timpo->item(row));
    }
    startRun();
    QVERIFY(!control<QPushButton>("Button3")->isEnabled());
    QVERIFY(!control<QLineEdit>("timpodefecto")->isEnabled());
    // Two points make a round, so a third recorded run proves that the player came back to the
    // first point.
    QTRY_VERIFY(m_input->runs.size() >= 3);
    const QList<InputAction> left{InputAction::moveTo({10, 20}), InputAction::leftClick()};
    const QList<InputAction> right{InputAction::moveTo({30, 40}), InputAction::rightClick()};
    QVERIFY(m_input->runs.at(0) == left);
    QVERIFY(m_input->runs.at(1) == right);
    QVERIFY(m_input->runs.at(2) == left);
    QCOMPARE(control<QProgressBar>("ProgressBar1")->maximum(), 2);
    QVERIFY(m_keys->press(Tpulsomatprinc::stopKey));
}

void PulsomatTest::stopKeyEndsRun()
{
    activate();
    addPoint(QPoint(1, 2));
    startRun();
    QTRY_COMPARE(control<QLabel>("contadorvis")->text(), QStringLiteral("1"));
    QCOMPARE(control<QProgressBar>("ProgressBar1")->value(), 1);
    QVERIFY(m_keys->press(Tpulsomatprinc::stopKey));
    QCOMPARE(control<QLabel>("contadorvis")->text(), QStringLiteral("0"));
    // Stopping resets the counter but leaves the bar where the run ended.
    QCOMPARE(control<QProgressBar>("ProgressBar1")->value(), 1);
    QVERIFY(control<QPushButton>("gogo")->isEnabled());
    QVERIFY(control<QPushButton>("Button3")->isEnabled());
    const qsizetype clicks = m_input->runs.size();
    // The entry waits 1000 ms, so a player still going would click again within these 1200.
    QTest::qWait(1200);
    QCOMPARE(m_input->runs.size(), clicks);
}

void PulsomatTest::timeLimit_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("said"); // the notice's last line, or the refusal
    QTest::addColumn<int>("interval"); // of the limit's timer; 0: none, -1: no run
    const QString refused = QStringLiteral("Escriba en \"Parar tras\" los minutos, de 1 a 35000, o "
                                           "déjelo vacío para no poner límite");
    QTest::newRow("none") << ""
                          << "(o lleve el ratón a la esquina superior izquierda de la "
                             "pantalla y déjelo allí medio segundo)"
                          << 0;
    QTest::newRow("five") << "5"
                          << "Se detendrá solo tras 5 minutos." << 5 * 60000;
    QTest::newRow("one") << " 1 "
                         << "Se detendrá solo tras 1 minuto." << 60000;
    // In milliseconds this is 2,100,000,000, just inside the 2,147,483,647 an int can hold; 35,792
    // minutes would already be too many.
    QTest::newRow("largest") << "35000"
                             << "Se detendrá solo tras 35000 minutos." << 35000 * 60000;
    QTest::newRow("zero") << "0" << refused << -1;
    QTest::newRow("too many") << "35001" << refused << -1;
    QTest::newRow("negative") << "-3" << refused << -1;
    QTest::newRow("not a number") << "diez" << refused << -1;
}

void PulsomatTest::timeLimit()
{
    QFETCH(QString, limit);
    QFETCH(QString, said);
    QFETCH(int, interval);
    activate();
    addPoint(QPoint(1, 2));
    control<QLineEdit>("limite")->setText(limit);
    startRun();
    // A single message in each case: the start notice, whose last line names the limit if there is
    // one, or the refusal.
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().split(QLatin1Char('\n')).last(), said);
    auto *timer = m_window->findChild<QTimer *>(QStringLiteral("tiempoLimite"));
    QCOMPARE(timer->isActive(), interval > 0);
    if (interval > 0)
        QCOMPARE(timer->interval(), interval);
    // Both 0 and a positive interval mean a run has begun, and only -1 means it was refused. The
    // limit's field is locked in the first case and stays open for correction in the second.
    QCOMPARE(m_keys->isRegistered(Tpulsomatprinc::stopKey), interval >= 0);
    QCOMPARE(control<QLineEdit>("limite")->isEnabled(), interval < 0);
}

// The limit ends the run as ALT + S does; a run stopped before it leaves no timer behind.
void PulsomatTest::timeLimitEndsRun()
{
    activate();
    addPoint(QPoint(1, 2));
    control<QLineEdit>("limite")->setText(QStringLiteral("2"));
    startRun();
    auto *timer = m_window->findChild<QTimer *>(QStringLiteral("tiempoLimite"));
    // Changing the interval of a running timer starts it anew, so the limit is reached 50 ms from
    // here.
    timer->setInterval(50); // the two minutes, shortened
    QTRY_VERIFY(control<QPushButton>("gogo")->isEnabled());
    QVERIFY(!m_keys->isRegistered(Tpulsomatprinc::stopKey));
    QCOMPARE(control<QLabel>("contadorvis")->text(), QStringLiteral("0"));

    // The detector is still off from the first run, so the start button is clicked directly;
    // startRun would switch the detector on again.
    control<QPushButton>("gogo")->click();
    QVERIFY(timer->isActive());
    QVERIFY(m_keys->press(Tpulsomatprinc::stopKey));
    QVERIFY(!timer->isActive());
}

// One marker a point, numbered as the player counts, after every edit; none while a run goes
// or the window is hidden.
void PulsomatTest::markersFollowTheScript()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    activate();
    const QList<QPoint> points{{100, 100}, {200, 150}, {300, 120}};
    for (const QPoint &point : points)
        addPoint(point);
    control<QCheckBox>("marcas")->setChecked(true);
    QWindow *markers = nullptr;
    // The markers are a top-level window of their own, so they are looked up among the
    // application's windows instead of the main window's children.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->objectName() == QLatin1String("PointMarkers"))
            markers = window;
    QVERIFY(markers);
    // The mask is in the marker window's own coordinates and is moved to its screen position
    // before it is compared with the joined shapes of the expected markers. An additional, missing
    // or misnumbered marker makes the regions differ, and a hidden window fails at once.
    const auto shows = [&](const QList<std::pair<int, QPoint>> &expected) {
        QRegion shape;
        for (const auto &[number, point] : expected)
            shape += PointMarkers::markerShape({number, point});
        return markers->isVisible() && markers->mask().translated(markers->position()) == shape;
    };
    QVERIFY(shows({{1, points[0]}, {2, points[1]}, {3, points[2]}}));

    control<ScriptColumn>("corx")->setCurrentRow(0);
    control<QAction>("Borrar1")->trigger();
    // After the first entry is deleted the numbers close up: the second point becomes 1 and the
    // third becomes 2.
    QVERIFY(shows({{1, points[1]}, {2, points[2]}}));
    control<ScriptColumn>("corx")->setCurrentRow(1);
    emit control<ScriptColumn>("corx")->droppedAt(0);
    QVERIFY(shows({{1, points[2]}, {2, points[1]}}));

    // The checks from here on do not retry, so the markers have to vanish and return within the
    // click, key press or call that causes it.
    startRun();
    QVERIFY(!markers->isVisible());
    QVERIFY(m_keys->press(Tpulsomatprinc::stopKey));
    QVERIFY(shows({{1, points[2]}, {2, points[1]}}));
    m_window->hide();
    QVERIFY(!markers->isVisible());
    m_window->show();
    QVERIFY(markers->isVisible());
    control<QCheckBox>("marcas")->setChecked(false);
    QVERIFY(!markers->isVisible());
}

void PulsomatTest::badCoordinateStopsPlayerWithConversionError()
{
    activate();
    m_input->cursor = QPoint(3, 3);
    QTRY_COMPARE(control<QLabel>("x")->text(), QStringLiteral("3"));
    control<QPushButton>("Button3")->click(); // x and y now show blanks
    // Switching the detector off released the add key. It is registered by hand here so that the
    // blanks in the labels can be recorded as coordinates, and released again afterwards.
    m_keys->registerHotKey(Tpulsomatprinc::addPointKey, Qt::AltModifier, Qt::Key_C);
    QVERIFY(m_keys->press(Tpulsomatprinc::addPointKey));
    m_keys->unregisterHotKey(Tpulsomatprinc::addPointKey);
    auto *timpo = control<ScriptColumn>("timpo");
    timpo->setCurrentRow(0);
    m_prompter->inputAnswers.enqueue(QStringLiteral("10"));
    emit timpo->itemDoubleClicked(timpo->item(0));
    control<QPushButton>("gogo")->click();
    // The first message is the notice on how to stop, the second is the conversion error.
    QTRY_COMPARE(m_prompter->messages.size(), 2);
    QCOMPARE(m_prompter->messages.at(1),
             QStringLiteral("Error:\r(ConvertError) '       ' is not a valid integer value"));
    QVERIFY(m_input->runs.isEmpty());
    QVERIFY(!m_window->findChild<QTimer *>(QStringLiteral("go"))->isActive());
    QVERIFY(!control<QPushButton>("gogo")->isEnabled()); // still running until ALT + S
}

void PulsomatTest::rewritePointDoubleClicksAndRetypes()
{
    activate();
    addPoint(QPoint(50, 60));
    auto *fix = control<ScriptColumn>("fix");
    fix->setCurrentRow(0);
    emit fix->itemDoubleClicked(fix->item(0));
    // The rewrite sets its own wait in place of the default 1000.
    QCOMPARE(window().script().at(0).timpo, QStringLiteral("1400"));
    m_selection->text = QStringLiteral("12 345 67 89");
    startRun();
    QTRY_COMPARE(control<QLabel>("capturatin")->text(), QStringLiteral("12 345 67 89"));
    // The first recorded run selects the field: three left clicks on the point with 50 ms between
    // them.
    QVERIFY(m_input->runs.at(0) ==
            (QList<InputAction>{InputAction::moveTo({50, 60}), InputAction::leftClick(),
                                InputAction::pause(50), InputAction::leftClick(),
                                InputAction::pause(50), InputAction::leftClick()}));
    QCOMPARE(m_selection->points.value(0), QPoint(50, 60));
    // The label shows the captured text with its blanks removed; the grouping in threes appears
    // only in the keys typed.
    QTRY_COMPARE(control<QLabel>("retokado")->text(), QStringLiteral("123456789"));
    QVERIFY(m_keys->press(Tpulsomatprinc::stopKey));
    QList<char32_t> typed;
    // The second run is the typing. Just the key taps are collected, as the pauses between them do
    // not matter here.
    for (const InputAction &action : m_input->runs.at(1)) {
        if (action.kind == InputAction::Kind::KeyTap)
            typed << action.key;
    }
    QCOMPARE(typed, (QList<char32_t>{'1', '2', '3', ' ', '4', '5', '6', ' ', '7', '8', '9'}));
}

void PulsomatTest::unreadableFieldIsNotTypedOver()
{
    activate();
    addPoint(QPoint(50, 60));
    auto *fix = control<ScriptColumn>("fix");
    fix->setCurrentRow(0);
    emit fix->itemDoubleClicked(fix->item(0));
    auto *timpo = control<ScriptColumn>("timpo");
    // At 400 ms a round is shorter than the second before typing, so several reads are tried while
    // an earlier rewrite could still be due.
    m_prompter->inputAnswers.enqueue(QStringLiteral("400"));
    emit timpo->itemDoubleClicked(timpo->item(0));
    // No value means the field could not be read, which differs from an empty text: regrouping an
    // empty text gives two blanks, and typing those would change the field.
    m_selection->text = std::nullopt;
    startRun();
    QTRY_VERIFY_WITH_TIMEOUT(m_selection->points.size() >= 4, 5000);
    QVERIFY(m_keys->press(Tpulsomatprinc::stopKey));
    QTest::qWait(1200); // past the second a rewrite waits before typing
    for (const InputAction &action : m_input->actions())
        QVERIFY(action.kind != InputAction::Kind::KeyTap);
}

void PulsomatTest::refusedStopKeyDoesNotStart()
{
    activate();
    addPoint(QPoint(1, 1));
    // The fake turns this registration down, as happens when another program holds the key. The
    // window must then say so after its notice and not begin a run.
    m_keys->refused.insert(Tpulsomatprinc::stopKey);
    startRun();
    QCOMPARE(m_prompter->messages.size(), 2);
    QVERIFY(control<QPushButton>("gogo")->isEnabled());
    // Longer than the entry's wait of 1000 ms, so a player that had started would have clicked by
    // now.
    QTest::qWait(1200);
    QVERIFY(m_input->runs.isEmpty());
}

// The notice promises a stop after half a second in the corner, so 800 ms lies beyond it and 150
// ms short of it. The corner reaches as far as (1, 1), while (2, 0) is already outside.
void PulsomatTest::pointerHeldInCornerStopsRun_data()
{
    QTest::addColumn<QPoint>("entry");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("heldFor");
    QTest::addColumn<bool>("stops");
    QTest::newRow("held in the corner") << QPoint(50, 60) << QPoint(0, 0) << 800 << true;
    QTest::newRow("one pixel from it") << QPoint(50, 60) << QPoint(1, 1) << 800 << true;
    QTest::newRow("only passing") << QPoint(50, 60) << QPoint(0, 0) << 150 << false;
    QTest::newRow("beside the corner") << QPoint(50, 60) << QPoint(2, 0) << 800 << false;
    // The player itself puts the pointer there every round.
    QTest::newRow("script's own point") << QPoint(0, 0) << QPoint(0, 0) << 800 << false;
}

void PulsomatTest::pointerHeldInCornerStopsRun()
{
    QFETCH(QPoint, entry);
    QFETCH(QPoint, pointer);
    QFETCH(int, heldFor);
    QFETCH(bool, stops);
    activate();
    addPoint(entry);
    auto *timpo = control<ScriptColumn>("timpo");
    timpo->setCurrentRow(0);
    m_prompter->inputAnswers.enqueue(QStringLiteral("100"));
    emit timpo->itemDoubleClicked(timpo->item(0));
    m_input->cursor = QPoint(300, 300); // over the start button
    startRun();
    // The pointer is moved only after the first click, so that the corner is tested on a run that
    // is really under way.
    QTRY_VERIFY(!m_input->runs.isEmpty());
    m_input->cursor = pointer; // the user pushes the pointer there
    QTest::qWait(heldFor);
    m_input->cursor = QPoint(300, 300);
    // Leaves time for a late stop to show: in the rows that must go on, the stop key has to be
    // still registered after this.
    QTest::qWait(200);
    QCOMPARE(!m_keys->isRegistered(Tpulsomatprinc::stopKey), stops);
    QCOMPARE(control<QPushButton>("gogo")->isEnabled(), stops);
    if (stops) {
        QCOMPARE(control<QLabel>("contadorvis")->text(), QStringLiteral("0"));
        const qsizetype clicks = m_input->runs.size();
        // Three times the entry's wait of 100 ms, enough for another click to appear if the player
        // had not stopped.
        QTest::qWait(300);
        QCOMPARE(m_input->runs.size(), clicks);
    } else {
        QVERIFY(m_keys->press(Tpulsomatprinc::stopKey));
    }
}

void PulsomatTest::trialPassOnlyPointsOnceThenEnds()
{
    activate();
    addPoint(QPoint(10, 20));
    addPoint(QPoint(30, 40));
    auto *fix = control<ScriptColumn>("fix");
    fix->setCurrentRow(0);
    emit fix->itemDoubleClicked(fix->item(0)); // a rewrite point types nothing either
    // The waits are set after the rewrite on purpose, since switching it on puts 1400 into the row
    // and would undo the 100.
    auto *timpo = control<ScriptColumn>("timpo");
    for (int row : {0, 1}) {
        timpo->setCurrentRow(row);
        m_prompter->inputAnswers.enqueue(QStringLiteral("100"));
        emit timpo->itemDoubleClicked(timpo->item(row));
    }
    auto *probar = control<QPushButton>("probar");
    QVERIFY(!probar->isEnabled()); // as "Comenzar", only with the detector off
    control<QPushButton>("Button3")->click();
    QVERIFY(probar->isEnabled());
    probar->click();
    QVERIFY(!probar->isEnabled());
    QVERIFY(!control<QPushButton>("gogo")->isEnabled());
    QVERIFY(m_keys->isRegistered(Tpulsomatprinc::stopKey));

    QTRY_VERIFY(control<QPushButton>("gogo")->isEnabled());
    QVERIFY(probar->isEnabled());
    QVERIFY(control<QPushButton>("Button3")->isEnabled());
    QVERIFY(!m_keys->isRegistered(Tpulsomatprinc::stopKey));
    QTest::qWait(1200); // no second round, no rewrite
    // One move for each point in script order, with no click. A second round would add more runs
    // within the 1200 ms above, twelve times the wait of an entry.
    QCOMPARE(m_input->runs, (QList<QList<InputAction>>{{InputAction::moveTo({10, 20})},
                                                       {InputAction::moveTo({30, 40})}}));
    QVERIFY(m_selection->points.isEmpty());
    QVERIFY(m_prompter->messages.isEmpty());
    QCOMPARE(control<QProgressBar>("ProgressBar1")->value(), 2);
}

void PulsomatTest::helpToggleWidensWindow()
{
    auto *help = control<QPushButton>("SpeedButton1");
    auto *memo = control<QWidget>("Memo1");
    // The window has to be shown here, because isVisible is false for the children of a window
    // that is not.
    window().show();
    const int narrow = window().width();
    QVERIFY(!memo->isVisible()); // outside the window, so not offered to a screen reader
    help->click();
    QVERIFY(window().width() > narrow + 300);
    QVERIFY(memo->isVisible());
    // Widening alone is not enough; the help text must lie wholly inside the new width.
    QVERIFY(window().rect().contains(memo->geometry()));
    help->click();
    QCOMPARE(window().width(), narrow);
    QVERIFY(!memo->isVisible());
}

void PulsomatTest::labelsReadTheirValueAndListsTheirCaption()
{
    activate();
    addPoint(QPoint(42, 24));
    for (const char *name : {"x", "y", "contadorvis", "capturatin", "retokado"}) {
        QAccessibleInterface *label = QAccessible::queryAccessibleInterface(control<QLabel>(name));
        QVERIFY(label);
        // The accessible name has to be the value shown at the moment, such as 42 for x, and not a
        // fixed description.
        QCOMPARE(label->text(QAccessible::Name), control<QLabel>(name)->text());
    }
    const QList<std::pair<const char *, QString>> columns{{"fix", QStringLiteral("Ftel")},
                                                          {"doi", QStringLiteral("D?I?")},
                                                          {"corx", QStringLiteral("X")},
                                                          {"cory", QStringLiteral("Y")},
                                                          {"timpo", QStringLiteral("Tiempo")}};
    for (const auto &[name, caption] : columns) {
        auto *list = control<ScriptColumn>(name);
        QCOMPARE(list->accessibleName(), caption);
        const QList<QLabel *> labels = m_window->findChildren<QLabel *>();
        // The caption must also be tied to its column as a buddy, so that the label and the list
        // belong together beyond their position on screen.
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [list, caption](const QLabel *label) {
            return label->buddy() == list && label->text() == caption;
        }));
    }
}

// The permission the desktop grants for clicks is kept with the settings, by the path the
// launcher gives at the time; a file that cannot be written says so and stops nothing.
void PulsomatTest::desktopsGrantIsKeptInTheSettingsFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The window already exists when the path is set, so this works only if the path is asked for
    // at each load and save and not kept from construction.
    m_host.path = folder.filePath(QStringLiteral("korvanix.ini"));
    const GrantStore &grants = m_input->grants;
    QVERIFY(grants.load && grants.save);
    QCOMPARE(grants.load(), QString());
    grants.save(QStringLiteral("1f0e7a52-3c4d"));
    // Read through a separate IniFile, so the value is known to be in the file under this section
    // and key, not just remembered.
    QCOMPARE(IniFile(m_host.path)
                 .readString(QStringLiteral("Pulsomat"), QStringLiteral("permiso_escritorio")),
             QStringLiteral("1f0e7a52-3c4d"));
    QCOMPARE(grants.load(), QStringLiteral("1f0e7a52-3c4d"));

    // The folder "no-hay" is not created, so the file cannot be written. The failure must come out
    // as one message, not as an exception that leaves save.
    m_host.path = folder.filePath(QStringLiteral("no-hay/korvanix.ini"));
    grants.save(QStringLiteral("1f0e7a52-3c4d"));
    QCOMPARE(m_prompter->messages.size(), 1);
    QVERIFY2(m_prompter->messages[0].contains(QLatin1String("IniError")),
             qPrintable(m_prompter->messages[0]));
    // The message may name the error but must not reveal the saved grant.
    QVERIFY(!m_prompter->messages[0].contains(QLatin1String("1f0e7a52")));
}

QTEST_MAIN(PulsomatTest)
#include "tst_pulsomat.moc"
