/*
 * Drives the window inspector and its window-changing actions with no real desktop behind them.
 * Most cases trigger a named QAction on a window built by init(), then read the outcome from the
 * fake desktop's log, from the list's rows or from the messages the scripted prompter recorded.
 * The sampling and report cases bypass that window: they fill a FakeDesktop of their own, pass it
 * with a cursor position to WindowSample::take and check the sample or the text WindowReport makes
 * of it. The list is a snapshot, so cases refresh it before choosing a row, and some change the
 * desktop afterwards to make a row stale.
 */
#include "FakeDesktop.h"
#include "FakeSyntheticInput.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"
#include "windows/Thandles.h"
#include "windows/WindowReport.h"
#include "windows/WindowSample.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

// The inspector's fields and the manipulator's actions over a fake desktop.
class ThandlesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function, once more for every data row. A
    // slot ending in _data is no test of its own: it fills the rows for the slot it is named
    // after.
    void init();
    void cleanup();
    void colourText_data();
    void colourText();
    void sampleDescribesWindowUnderCursor();
    void innerWindowShowsItsClientsTitleAndClass_data();
    void innerWindowShowsItsClientsTitleAndClass();
    void reportHoldsEveryFieldOneALine();
    void reportSaysWhatIsUnknown();
    void commandLineIsBounded();
    void listHoldsVisibleTitledWindowsTopmostFirst();
    void actionsReachTheRowsWindow_data();
    void actionsReachTheRowsWindow();
    void longTitlesAreShownCutAndReached();
    void rowFallsBackToTitleWhenItsWindowIsGone();
    void actionWithoutSelectionFailsWithListError();
    void moveNeedsWholeCoordinates();
    void closeCommandTheDesktopKeepsIsSaid_data();
    void closeCommandTheDesktopKeepsIsSaid();
    void closeRemovesRowEvenWhenWindowIsGone();
    void checkBoxSetsOuterHeight();
    void manipulatorOpensWithItsListFilled();
    void suiteHelperWindowsAreNotListed();
    void copyingTheReportIsSaid();
    void menuKeyOpensMenuAtSelectedRow();

private:
    // The name must be the action's object name exactly; findChild returns null for anything else
    // and the call through it would crash. trigger() runs the connected slots before it returns,
    // so the outcome can be checked on the next line.
    void choose(const char *action) { m_window->findChild<QAction *>(action)->trigger(); }
    QListWidget *list() { return m_window->findChild<QListWidget *>(QStringLiteral("ListBox1")); }
    void select(const QString &title)
    {
        // value(0) is null when no row matches, which clears the current row instead of failing on
        // an empty list. With two rows titled "Editor" it takes the first, which is m_editor's.
        list()->setCurrentItem(list()->findItems(title, Qt::MatchExactly).value(0));
    }

    // A member rather than a local of init(), because the window keeps being used with it until
    // cleanup().
    FakeToolHost m_host;
    ScriptedPrompter *m_prompter = nullptr;
    // Borrowed: init() moves the object into m_window, so it is not deleted here and must not be
    // used after cleanup().
    FakeDesktop *m_desktop = nullptr;
    FakeSyntheticInput *m_pointer = nullptr;
    Thandles *m_window = nullptr;
    // Two windows alike in title and class; m_editor lies above m_twin, so a lookup by title alone
    // would find m_editor.
    WindowId m_editor = 0, m_twin = 0;
};

// Builds the desktop bottom to top, since a window added later lies above the earlier ones. Of the
// four, the untitled "Bare" and the invisible "Hidden" exist to be left out of the list, which
// leaves m_editor in row 0 and m_twin in row 1.
void ThandlesTest::init()
{
    // Made before the window, so that anything the window asks is answered from the queues.
    m_prompter = new ScriptedPrompter;
    auto desktop = std::make_unique<FakeDesktop>();
    auto pointer = std::make_unique<FakeSyntheticInput>();
    // The plain pointers are taken before the moves below, because a moved-from unique_ptr holds
    // null.
    m_desktop = desktop.get();
    m_pointer = pointer.get();
    m_twin = m_desktop->add({QStringLiteral("Editor"), QStringLiteral("Ed"), {0, 0, 50, 50}});
    m_desktop->add({QString(), QStringLiteral("Bare"), {0, 0, 10, 10}});
    m_desktop->add({QStringLiteral("Hidden"), QStringLiteral("H"), {0, 0, 10, 10}, false});
    m_editor =
        m_desktop->add({QStringLiteral("Editor"), QStringLiteral("Ed"), {100, 50, 300, 200}});
    // The sampling has its own tests (WindowSample); the window only needs a probe.
    auto windows = std::unique_ptr<DesktopWindows>(m_desktop);
    // The object already belongs to the base-class pointer made just above; without release() both
    // pointers would delete it.
    desktop.release();
    // A second, empty desktop serves as the probe, so the windows added to m_desktop are listed
    // but are not what this probe finds under the cursor.
    auto probe = std::make_unique<FakeDesktop>();
    m_window =
        new Thandles(m_host, nullptr,
                     {std::move(pointer), std::move(probe), std::move(windows), nullptr, nullptr});
}

// The window goes first, while the prompter is still installed and the host still exists. The
// fakes moved into the window are not deleted here.
void ThandlesTest::cleanup()
{
    delete m_window;
    delete m_prompter;
}

// An unnamed colour is written as "$00" followed by blue, green and red in hexadecimal: 18, 52, 86
// is 12, 34, 56 and gives $00563412. A colour with a name gives the name instead, and an empty
// optional, meaning no pixel could be read, gives $FFFFFFFF.
void ThandlesTest::colourText_data()
{
    QTest::addColumn<std::optional<QRgb>>("pixel");
    QTest::addColumn<QString>("text");
    QTest::newRow("unnamed") << std::optional<QRgb>(qRgb(18, 52, 86)) << "$00563412";
    QTest::newRow("red") << std::optional<QRgb>(qRgb(255, 0, 0)) << "clRed";
    QTest::newRow("navy") << std::optional<QRgb>(qRgb(0, 0, 128)) << "clNavy";
    QTest::newRow("sky blue") << std::optional<QRgb>(qRgb(0xA6, 0xCA, 0xF0)) << "clSkyBlue";
    QTest::newRow("unreadable") << std::optional<QRgb>() << "$FFFFFFFF";
}

void ThandlesTest::colourText()
{
    QFETCH(std::optional<QRgb>, pixel);
    QFETCH(QString, text);
    QCOMPARE(WindowSample::colourText(pixel), text);
}

// Checks one sample field by field: a 300-character title is cut to 254, and an empty class is
// replaced by a text saying it was not found.
void ThandlesTest::sampleDescribesWindowUnderCursor()
{
    FakeDesktop desktop;
    const WindowId id =
        desktop.add({QString(300, QLatin1Char('t')), QString(), {100, 50, 300, 200}});
    // The paint covers the window's own rectangle, so the cursor at (130, 70) reads this green.
    desktop.paint.append({QRect(100, 50, 300, 200), qRgb(0, 128, 0)});
    const WindowSample sample = WindowSample::take(desktop, QPoint(130, 70));
    QCOMPARE(sample.handle, QString::number(id));
    QCOMPARE(sample.title.size(), 254);
    QCOMPARE(sample.className, QStringLiteral("No encontrada"));
    QCOMPARE(sample.colour, QStringLiteral("clGreen"));
    // The position is relative to the window's corner: 130 - 100 = 30 and 70 - 50 = 20.
    QCOMPARE((QStringList{sample.windowX, sample.windowY, sample.width, sample.height}),
             (QStringList{"30", "20", "300", "200"}));
    // (5, 5) lies outside the painted rectangle, so there is no pixel to read.
    QCOMPARE(WindowSample::take(desktop, QPoint(5, 5)).colour, QStringLiteral("$FFFFFFFF"));
}

// Title and class fall back to the client window separately: an inner window with only a class
// keeps it and borrows the title, and the other way round. With no client the title stays empty
// while the class gets its "not found" text.
void ThandlesTest::innerWindowShowsItsClientsTitleAndClass_data()
{
    QTest::addColumn<QString>("innerTitle");
    QTest::addColumn<QString>("innerClass");
    QTest::addColumn<bool>("hasClient");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("className");
    QTest::newRow("bare inner window") << ""
                                       << "" << true << "Shell"
                                       << "XTerm";
    QTest::newRow("own class kept") << ""
                                    << "Canvas" << true << "Shell"
                                    << "Canvas";
    QTest::newRow("own title kept") << "Pane"
                                    << "" << true << "Pane"
                                    << "XTerm";
    QTest::newRow("no client") << ""
                               << "" << false << ""
                               << "No encontrada";
}

void ThandlesTest::innerWindowShowsItsClientsTitleAndClass()
{
    QFETCH(QString, innerTitle);
    QFETCH(QString, innerClass);
    QFETCH(bool, hasClient);
    QFETCH(QString, title);
    QFETCH(QString, className);
    FakeDesktop desktop;
    const WindowId client =
        desktop.add({QStringLiteral("Shell"), QStringLiteral("XTerm"), {100, 50, 300, 200}});
    // The program's main window is its own client; the inner window below points to it.
    desktop.windows[client].client = client;
    const WindowId inner = desktop.add({innerTitle, innerClass, {110, 80, 200, 100}});
    // 0 stands for no client, which leaves nothing to borrow from.
    desktop.windows[inner].client = hasClient ? client : 0;
    const WindowSample sample = WindowSample::take(desktop, QPoint(150, 90));
    // (150, 90) lies inside both windows and the inner one is on top. Handle and size stay those
    // of the inner window, width 200 and not 300; title and class are what may come from the
    // client.
    QCOMPARE(sample.handle, QString::number(inner));
    QCOMPARE(sample.title, title);
    QCOMPARE(sample.className, className);
    QCOMPARE(sample.width, QStringLiteral("200"));
}

// Fixes the order of the lines as well as their text, since the checks go by index.
void ThandlesTest::reportHoldsEveryFieldOneALine()
{
    FakeDesktop desktop;
    const WindowId client =
        desktop.add({QStringLiteral("Shell"), QStringLiteral("XTerm"), {100, 50, 300, 200}});
    desktop.windows[client].client = client;
    // The test's own process id, so that the expected command line can be taken from
    // QCoreApplication::arguments().
    desktop.windows[client].pid = QCoreApplication::applicationPid();
    const WindowId inner = desktop.add({QString(), QString(), {110, 80, 200, 100}});
    desktop.windows[inner].client = client; // the program is found through its window
    desktop.paint.append({QRect(110, 80, 200, 100), qRgb(18, 52, 86)});
    const QStringList lines =
        WindowReport::text(WindowSample::take(desktop, QPoint(150, 90)), desktop)
            .split(QLatin1Char('\n'));
    QCOMPARE(
        lines.mid(0, 4),
        (QStringList{QStringLiteral("Handle: %1").arg(inner), "Titulo: Shell", "Classname: XTerm",
                     QStringLiteral("PID: %1").arg(QCoreApplication::applicationPid())}));
    QCOMPARE(lines.at(4), QStringLiteral("Programa: ") + QCoreApplication::arguments().join(' '));
    // Positions in the window are 150 - 110 = 40 and 90 - 80 = 10. For the HSV line, the highest
    // channel is 86 and the lowest 18: value 86 / 255 is 34%, saturation 68 / 86 is 79%, hue 240 -
    // 60 * 34 / 68 is 210. The closing empty string comes from the newline that ends the report.
    QCOMPARE(lines.mid(5),
             (QStringList{"X pantalla: 150", "Y pantalla: 90", "X programa: 40", "Y programa: 10",
                          "Ancho: 200", "Alto: 100", "Color: $00563412", "Color HTML: #123456",
                          "Color RGB: rgb(18, 52, 86)", "Color HSV: hsv(210, 79%, 34%)", ""}));
}

void ThandlesTest::reportSaysWhatIsUnknown()
{
    FakeDesktop desktop;
    // A line break kept in the title would add a line and shift every index after it; the size
    // check below guards that.
    const WindowId window = desktop.add({QStringLiteral("two\nlines"), QString(), {0, 0, 50, 50}});
    desktop.windows[window].pid = std::numeric_limits<qint32>::max(); // a process gone since
    const QStringList lines = WindowReport::text(WindowSample::take(desktop, QPoint(5, 5)), desktop)
                                  .split(QLatin1Char('\n'));
    // Fifteen fields and the empty string after the last newline.
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines.at(1), QStringLiteral("Titulo: two lines"));
    QCOMPARE(lines.at(2), QStringLiteral("Classname: No encontrada"));
    // The number is known even though its process is not, so the PID line keeps it and the program
    // line alone turns unknown.
    QCOMPARE(lines.mid(3, 2), (QStringList{"PID: 2147483647", "Programa: desconocido"}));
    // U+2028 and U+2029 are Unicode's line and paragraph separators; they become spaces just as
    // "\n" does.
    desktop.windows[window].title = QStringLiteral("a\u2028b\u2029c");
    QCOMPARE(WindowReport::text(WindowSample::take(desktop, QPoint(5, 5)), desktop)
                 .split(QLatin1Char('\n'))
                 .at(1),
             QStringLiteral("Titulo: a b c"));
    // With no process id at all the PID line itself turns unknown.
    desktop.windows[window].pid.reset();
    QCOMPARE(WindowReport::text(WindowSample::take(desktop, QPoint(5, 5)), desktop)
                 .split(QLatin1Char('\n'))
                 .at(3),
             QStringLiteral("PID: desconocido"));
    // `lines` still holds the first report. Nothing was painted, so the raw colour shows its
    // marker value and the three derived forms say unknown.
    QCOMPARE(lines.mid(11, 4), (QStringList{"Color: $FFFFFFFF", "Color HTML: desconocido",
                                            "Color RGB: desconocido", "Color HSV: desconocido"}));
}

// The second argument limits the characters kept, and the ellipsis comes on top: a limit of 5
// gives 6 characters. That case needs a command line longer than five characters. A process id of
// 0, or one no process has, gives an empty string.
void ThandlesTest::commandLineIsBounded()
{
    const qint64 own = QCoreApplication::applicationPid();
    const QString whole = QCoreApplication::arguments().join(' ');
    QCOMPARE(WindowReport::commandLine(own), whole);
    QCOMPARE(WindowReport::commandLine(own, 5), whole.left(5) + QChar(0x2026));
    QCOMPARE(WindowReport::commandLine(0), QString());
    QCOMPARE(WindowReport::commandLine(std::numeric_limits<qint32>::max()), QString());
}

// The untitled and the hidden window from init() must be missing. The two rows left read alike;
// which window stands behind which row is settled in actionsReachTheRowsWindow.
void ThandlesTest::listHoldsVisibleTitledWindowsTopmostFirst()
{
    choose("Refrescarlista1");
    QStringList titles;
    for (int row = 0; row < list()->count(); ++row)
        titles << list()->item(row)->text();
    QCOMPARE(titles, (QStringList{"Editor", "Editor"}));
}

// Pairs each action with the word the fake desktop writes to its log, followed by the window's id.
void ThandlesTest::actionsReachTheRowsWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("verb");
    QTest::newRow("maximise") << "Maximizarventana1"
                              << "maximise";
    QTest::newRow("minimise") << "Minimizarventana1"
                              << "minimise";
    QTest::newRow("hide") << "Ocultarventana1"
                          << "hide";
    QTest::newRow("show") << "Mostrarventana1"
                          << "show";
    QTest::newRow("remove close") << "DesactivarX1"
                                  << "unclosable";
    QTest::newRow("restore close") << "ActivarX1"
                                   << "closable";
    QTest::newRow("close") << "Cerrarventana1"
                           << "close";
}

void ThandlesTest::actionsReachTheRowsWindow()
{
    QFETCH(QString, action);
    QFETCH(QString, verb);
    choose("Refrescarlista1");
    // Two windows of one title: each row reaches its own, not the topmost of that title.
    for (const auto &[row, window] : {std::pair{1, m_twin}, std::pair{0, m_editor}}) {
        // Row 1 is handled before row 0 because closing takes a row out of the list: after closing
        // row 0 there would be no row 1 to choose. Clearing the log makes each comparison cover a
        // single action, and comparing the whole list also rules out a second call.
        m_desktop->log.clear();
        list()->setCurrentRow(row);
        choose(action.toLatin1().constData());
        QCOMPARE(m_desktop->log, QStringList{QStringLiteral("%1 %2").arg(verb).arg(window)});
    }
}

void ThandlesTest::longTitlesAreShownCutAndReached()
{
    const QString title = QString(300, QLatin1Char('t'));
    // Added last, so it is the topmost window and takes row 0.
    const WindowId longOne = m_desktop->add({title, QStringLiteral("L"), {0, 0, 10, 10}});
    choose("Refrescarlista1");
    QCOMPARE(list()->item(0)->text(), title.left(254));
    list()->setCurrentRow(0);
    choose("Minimizarventana1");
    // The row shows 254 of the 300 characters, so reaching this window cannot depend on the row's
    // text being equal to the whole title.
    QCOMPARE(m_desktop->log, QStringList{QStringLiteral("minimise %1").arg(longOne)});
}

// The list is deliberately not refreshed after the change, so the row still refers to the window
// that is gone.
void ThandlesTest::rowFallsBackToTitleWhenItsWindowIsGone()
{
    choose("Refrescarlista1");
    list()->setCurrentRow(1);
    // The row's window is gone; a window of that title made since is the one reached.
    m_desktop->windows.remove(m_twin);
    // The fake keeps its windows and their stacking order apart, so the id has to leave both.
    m_desktop->stacking.removeAll(m_twin);
    // m_editor carries the same title too. The new window is added last and lies above it, so the
    // search by title ends at the new one.
    const WindowId again = m_desktop->add({QStringLiteral("Editor"), {}, {0, 0, 10, 10}});
    choose("Maximizarventana1");
    QCOMPARE(m_desktop->log, QStringList{QStringLiteral("maximise %1").arg(again)});
}

// A refresh leaves no current row, which is the -1 in the message. The failed action must neither
// drop a row nor touch the desktop.
void ThandlesTest::actionWithoutSelectionFailsWithListError()
{
    choose("Refrescarlista1");
    choose("Cerrarventana1");
    QCOMPARE(m_prompter->messages,
             QStringList{QStringLiteral("Error:\r(ListError) List index out of bounds (-1)")});
    QCOMPARE(list()->count(), 2);
    QVERIFY(m_desktop->log.isEmpty());
}

void ThandlesTest::moveNeedsWholeCoordinates()
{
    choose("Refrescarlista1");
    select(QStringLiteral("Editor"));
    // One answer for each question, X first. The X given is a number, yet a Y that is not must
    // stop the whole move, so the log stays empty.
    m_prompter->inputAnswers << QStringLiteral("12") << QStringLiteral("x");
    choose("Moverventana1");
    QCOMPARE(m_prompter->inputs.at(1).caption, QStringLiteral("Mover ventana a las coordenadas"));
    QCOMPARE(m_prompter->inputs.at(1).prompt, QStringLiteral("Coordenada Y "));
    QCOMPARE(m_prompter->messages, QStringList{QStringLiteral("Coordenadas mal puestas")});
    QVERIFY(m_desktop->log.isEmpty());
    m_prompter->inputAnswers << QStringLiteral("12") << QStringLiteral("34");
    choose("Moverventana1");
    // The outer rectangle takes the new corner and keeps its size of 300 by 200.
    QCOMPARE(m_desktop->windows[m_editor].outer, QRect(12, 34, 300, 200));
}

// A message is due when the window's state after the command is not the one asked for; the two
// rows with an empty message are the commands that took effect.
void ThandlesTest::closeCommandTheDesktopKeepsIsSaid_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closableBefore");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("message");
    const QString notRemoved = QStringLiteral("El gestor de ventanas no ha quitado el botón de "
                                              "cerrar: esa ventana se sigue pudiendo cerrar.");
    const QString notRestored =
        QStringLiteral("El gestor de ventanas no ha devuelto el botón de cerrar a esa ventana.");
    QTest::newRow("removal kept") << "DesactivarX1" << true << true << notRemoved;
    QTest::newRow("restoring kept") << "ActivarX1" << false << true << notRestored;
    QTest::newRow("removal done") << "DesactivarX1" << true << false << QString();
    QTest::newRow("restoring done") << "ActivarX1" << false << false << QString();
}

void ThandlesTest::closeCommandTheDesktopKeepsIsSaid()
{
    QFETCH(QString, action);
    QFETCH(bool, closableBefore);
    QFETCH(bool, kept);
    QFETCH(QString, message);
    // Each row starts in the state opposite to the one its action asks for, so a desktop that
    // keeps the old state leaves the request unmet.
    m_desktop->windows[m_editor].closable = closableBefore;
    m_desktop->windows[m_editor].keepsCloseCommand = kept;
    choose("Refrescarlista1");
    select(QStringLiteral("Editor"));
    choose(action.toLatin1().constData());
    // An empty text in the row means that no message may appear at all, not that an empty one
    // does.
    QCOMPARE(m_prompter->messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void ThandlesTest::closeRemovesRowEvenWhenWindowIsGone()
{
    choose("Refrescarlista1");
    // Both windows still exist under their old ids, so a live id whose title has changed does not
    // count as the row's window. Both are renamed because a window still called "Editor" would be
    // found by its title and closed.
    for (WindowId id : {m_editor, m_twin})
        m_desktop->windows[id].title = QStringLiteral("renamed");
    select(QStringLiteral("Editor"));
    choose("Cerrarventana1");
    QCOMPARE(list()->count(), 1);
    QVERIFY(m_desktop->log.isEmpty());
}

// The heights are compared as a difference, 530 - 263 = 267, because a frame adds the same amount
// to both. The window is not shown here, so isVisibleTo() asks whether the list would appear with
// it; isVisible() would be false either way.
void ThandlesTest::checkBoxSetsOuterHeight()
{
    auto *box = m_window->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    const int shortHeight = m_window->height();
    QVERIFY(!list()->isVisibleTo(m_window));
    box->setChecked(true);
    QCOMPARE(m_window->height() - shortHeight, 530 - 263);
    QVERIFY(list()->isVisibleTo(m_window));
    box->setChecked(false);
    QCOMPARE(m_window->height(), shortHeight);
    QVERIFY(!list()->isVisibleTo(m_window));
}

// No refresh is triggered here: ticking the box must be enough to have the rows of m_editor and
// m_twin in place.
void ThandlesTest::manipulatorOpensWithItsListFilled()
{
    m_window->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    QCOMPARE(list()->count(), 2);
}

// A window of the suite that takes no input (the outline, the markers) is nobody's to move.
void ThandlesTest::suiteHelperWindowsAreNotListed()
{
    QWindow helper;
    // Set before create(), so the native window is made with these flags.
    helper.setFlags(Qt::Tool | Qt::WindowTransparentForInput);
    helper.create();
    // Makes the fake give its next window the id of a real QWindow of this process, which lets the
    // listing find that QWindow and its flags.
    m_desktop->nextId = WindowId(helper.winId());
    m_desktop->add({QStringLiteral("Korvanix"), QStringLiteral("korvanix"), {0, 0, 10, 10}});
    // Also a window of this process and with the same class, but one that takes input. It must be
    // listed, which shows that neither the process nor the class is what leaves the helper out.
    QWindow ordinary;
    ordinary.create();
    m_desktop->nextId = WindowId(ordinary.winId());
    m_desktop->add({QStringLiteral("Otra de la suite"), QStringLiteral("korvanix"), {0, 0, 9, 9}});
    choose("Refrescarlista1");
    QStringList titles;
    for (int row = 0; row < list()->count(); ++row)
        titles << list()->item(row)->text();
    QCOMPARE(titles, (QStringList{"Otra de la suite", "Editor", "Editor"}));
}

// The label starts empty, so its text afterwards can be put down to the click.
void ThandlesTest::copyingTheReportIsSaid()
{
    auto *said = m_window->findChild<QLabel *>(QStringLiteral("copiado"));
    QVERIFY(said->text().isEmpty());
    m_window->findChild<QPushButton *>(QStringLiteral("Copiarinforme1"))->click();
    QCOMPARE(said->text(), QStringLiteral("Informe copiado"));
    QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
}

// Opens the menu by keyboard, where no pointer position says which row is meant. The list has to
// be visible and laid out first, otherwise the row has no place on screen to compare with.
void ThandlesTest::menuKeyOpensMenuAtSelectedRow()
{
    m_window->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    list()->setCurrentRow(1);
    // (1, 1) is far from the corner of row 1, so a menu placed at the event's own position would
    // fail the check below.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    // sendEvent() returns once the event is handled, so the menu must open without blocking; one
    // run with exec() would hold the test here.
    QCoreApplication::sendEvent(list(), &menuKey);
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QTRY_VERIFY(menu->isVisible());
    // visualItemRect() is in viewport coordinates, hence the mapping to the screen before
    // comparing.
    QCOMPARE(menu->pos(),
             list()->viewport()->mapToGlobal(list()->visualItemRect(list()->item(1)).bottomLeft()));
    // The first entry is already active, so the keyboard can go on from there.
    QCOMPARE(menu->activeAction(), m_window->findChild<QAction *>("Refrescarlista1"));
    // An open popup takes the input, so it is closed before cleanup() deletes the window.
    menu->hide();
}

// Supplies main(), which creates the application and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ThandlesTest)
#include "tst_thandles.moc"
