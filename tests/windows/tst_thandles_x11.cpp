/*
 * Runs the inspector on a live X display and checks what it reads, frames and changes. init()
 * shows a target window of known colour and place and builds the inspector without showing it; a
 * test then puts the real pointer somewhere with xdotool and shows the inspector, which starts the
 * sampling. Results pass through the X server and the window manager, so most are awaited with the
 * QTRY macros. The tests need xdotool, xwininfo, xprop and Tk's wish installed, and a window
 * manager that draws frames and keeps the close button whatever a window's hints say.
 */
#include "FakeToolHost.h"
#include "platform/DesktopWindows.h"
#include "platform/WindowProbe.h"
#include "ScriptedPrompter.h"
#include "windows/Thandles.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QWindow>

namespace {

// Also used to find the target's row by exact match, so no other window on the desktop may carry
// it.
const QString targetTitle = QStringLiteral("kvx inspector target");

// A solid window of our own that counts the close requests it gets.
class Target : public QWidget
{
public:
    int closeRequests = 0;

protected:
    // Ignoring the event keeps the window open, so the target outlives a close request and stays
    // for cleanup() to delete.
    void closeEvent(QCloseEvent *event) override
    {
        ++closeRequests;
        event->ignore();
    }
};

// Waits up to ten seconds and returns what the program printed; one that cannot be started gives
// an empty string. This process handles no events while it waits. A program still running after
// that is killed when `process` is destroyed.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The inspector's red frame: a plain window of this process, no widget.
QWindow *outlineWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("WindowOutline"))
            return window;
    }
    // Null when no such window exists, so callers check the result before using it.
    return nullptr;
}

// Asks a newly made DesktopWindows on each call, so repeated calls from a QTRY macro see changes.
// A hidden window and one that is not listed both give false.
bool visibleOnDesktop(WindowId window)
{
    for (const DesktopWindows::TopLevel &top : createDesktopWindows()->topLevelWindows()) {
        if (top.id == window)
            return top.visible;
    }
    return false;
}

} // namespace

// The window inspector against a real X server and window manager.
class ThandlesX11Test : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void describesWindowUnderCursor();
    void altIStaysTheActiveWindowsKey();
    void toolkitInnerWindowShowsItsProgramsTitleAndClass();
    void outlinesDescribedWindowButNeverDescribesItself();
    void manipulatesListedWindow();
    void tallWindowStaysInsideWorkArea();
    void outlineIsNeverDrawnOverTheInspector();

private:
    void choose(const char *action);

    FakeToolHost m_host;
    ScriptedPrompter *m_prompter = nullptr;
    Target *m_target = nullptr;
    Thandles *m_window = nullptr;
};

// Leaves the inspector hidden, so that each test can place the pointer before the sampling starts.
void ThandlesX11Test::init()
{
    m_prompter = new ScriptedPrompter;
    m_target = new Target;
    m_target->setWindowTitle(targetTitle);
    // The same colour as #123456, which the tests expect back in its several notations.
    m_target->setStyleSheet(QStringLiteral("background: rgb(18, 52, 86);"));
    // A QWidget subclass paints the background of its style sheet only with this attribute;
    // without it the sampled colour would be another.
    m_target->setAttribute(Qt::WA_StyledBackground);
    // Ends near x = 280 and y = 220, clear of the inspector at (600, 500), so neither covers the
    // other unless a test moves one.
    m_target->setGeometry(60, 80, 220, 140);
    m_target->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_target));
    // No fakes are passed in here, so this window works on the real desktop.
    m_window = new Thandles(m_host, nullptr);
    m_window->move(600, 500);
}

// The inspector is deleted before the target it may be describing, and the prompter last, since
// the inspector can use it as long as it exists.
void ThandlesX11Test::cleanup()
{
    delete m_window;
    delete m_target;
    delete m_prompter;
}

void ThandlesX11Test::choose(const char *action)
{
    m_window->findChild<QAction *>(QLatin1String(action))->trigger();
}

// Compares each field with what Qt knows of the target, then has the key copy the same facts as a
// report.
void ThandlesX11Test::describesWindowUnderCursor()
{
    // A point well inside the target's coloured area, so the pixel read is its background and not
    // its frame.
    const QPoint cursor = m_target->mapToGlobal(QPoint(100, 70));
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(cursor.x()), QString::number(cursor.y())});
    m_window->show();
    const auto field = [this](const char *name) {
        return m_window->findChild<QLineEdit *>(QLatin1String(name))->text();
    };
    // These two are awaited, since the fields fill in only after the inspector has sampled; the
    // rest can then be compared at once.
    QTRY_COMPARE(field("Edit2"), QString::number(m_target->winId()));
    QTRY_COMPARE(field("Edit1"), QStringLiteral("$00563412"));
    QCOMPARE(field("Edit3"), targetTitle);
    // The application name that main() sets, as it reaches the window's class hint.
    QCOMPARE(field("Edit4"), QStringLiteral("KvxInspectorTest"));
    const QRect outer = m_target->frameGeometry();
    QVERIFY(outer.height() > m_target->height()); // the window manager's frame is counted
    QCOMPARE(field("Edit5"), QString::number(cursor.x()));
    QCOMPARE(field("Edit6"), QString::number(cursor.y()));
    // Measured from the corner of the frame, not of the contents: with a left border of 1 pixel, a
    // pointer 100 pixels into the contents would read 101.
    QCOMPARE(field("Edit7"), QString::number(cursor.x() - outer.left()));
    QCOMPARE(field("Edit8"), QString::number(cursor.y() - outer.top()));
    QCOMPARE(field("Edit9"), QString::number(outer.width()));
    QCOMPARE(field("Edit10"), QString::number(outer.height()));

    // The key copies the report while the cursor stays over the window looked at.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Emptied first, so that any text found afterwards was put there by the key.
    QGuiApplication::clipboard()->clear();
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+i")});
    QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    const QStringList report = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(report.mid(0, 5),
             (QStringList{QStringLiteral("Handle: %1").arg(m_target->winId()),
                          QStringLiteral("Titulo: ") + targetTitle,
                          QStringLiteral("Classname: KvxInspectorTest"),
                          QStringLiteral("PID: %1").arg(QCoreApplication::applicationPid()),
                          QStringLiteral("Programa: ") + QCoreApplication::arguments().join(' ')}));
    QCOMPARE(report.mid(12, 3), (QStringList{"Color HTML: #123456", "Color RGB: rgb(18, 52, 86)",
                                             "Color HSV: hsv(210, 79%, 34%)"}));
}

// On X11 the key is the inspector's own: another program that has the focus keeps it.
void ThandlesX11Test::altIStaysTheActiveWindowsKey()
{
    // Counts how often the target's own alt+i shortcut fires. Had the inspector taken the key for
    // the whole desktop, this would stay 0 and the clipboard would fill.
    int pressed = 0;
    // A QShortcut by default acts only while its parent's window is active, so the target has to
    // hold the focus for the key to count.
    auto *own = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_I), m_target);
    connect(own, &QShortcut::activated, m_target, [&pressed] { ++pressed; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTest::qWait(100); // the inspector's first show is over
    // Done after the inspector is up, since showing a window can make it the active one.
    m_target->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_target));
    QGuiApplication::clipboard()->clear();
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+i")});
    QTRY_COMPARE(pressed, 1);
    // Checked after the count, when the key is known to have arrived.
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

void ThandlesX11Test::toolkitInnerWindowShowsItsProgramsTitleAndClass()
{
    // A Tk canvas is a window of its own, without title or class, inside the program's window.
    QProcess tk;
    // Tk derives the window class from this name with the first letter raised, hence the "Kvxtk"
    // expected below.
    tk.start(QStringLiteral("wish"), {QStringLiteral("-name"), QStringLiteral("kvxtk")});
    QVERIFY(tk.waitForStarted());
    // wish reads its script from standard input. The position keeps its window between the target
    // and the inspector, and a highlight thickness of 0 keeps the canvas exactly 200 wide. tkwait
    // holds back the answer until the canvas is on screen and its coordinates are real; the flush
    // is needed because Tcl buffers output to a pipe.
    tk.write("wm title . \"kvx tk target\"\n"
             "wm geometry . +400+80\n"
             "canvas .c -width 200 -height 120 -bg \"#123456\" -highlightthickness 0\n"
             "pack .c\n"
             "tkwait visibility .c\n"
             "puts \"[winfo id .c] [winfo rootx .c] [winfo rooty .c]\"\n"
             "flush stdout\n");
    QTRY_VERIFY_WITH_TIMEOUT(tk.canReadLine(), 10000);
    const QStringList canvas = QString::fromLatin1(tk.readLine()).split(QLatin1Char(' '));
    QCOMPARE(canvas.size(), 3);
    bool ok = false;
    // Tk prints the id in hexadecimal with a 0x prefix, which toUInt() accepts in base 16.
    const WindowId canvasId = canvas[0].toUInt(&ok, 16);
    QVERIFY(ok);
    // The middle of the canvas, half of 200 by 120. The last number still has the newline of the
    // line read, hence trimmed().
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(canvas[1].toInt() + 100),
         QString::number(canvas[2].trimmed().toInt() + 60)});
    m_window->show();
    const auto field = [this](const char *name) {
        return m_window->findChild<QLineEdit *>(QLatin1String(name))->text();
    };
    // Handle and width belong to the canvas, while title and class come from the program's window
    // around it.
    QTRY_COMPARE(field("Edit2"), QString::number(canvasId));
    QCOMPARE(field("Edit3"), QStringLiteral("kvx tk target"));
    QCOMPARE(field("Edit4"), QStringLiteral("Kvxtk"));
    QCOMPARE(field("Edit9"), QStringLiteral("200"));
    // When an earlier check fails this is not reached, and the QProcess destructor ends wish
    // instead.
    tk.kill();
    tk.waitForFinished();
}

void ThandlesX11Test::outlinesDescribedWindowButNeverDescribesItself()
{
    const QPoint inside = m_target->mapToGlobal(QPoint(100, 70));
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())});
    m_window->show();
    const auto field = [this](const char *name) {
        return m_window->findChild<QLineEdit *>(QLatin1String(name))->text();
    };
    // Waits until the target is being described, because the outline is looked up right after.
    QTRY_COMPARE(field("Edit2"), QString::number(m_target->winId()));
    QWindow *outline = outlineWindow();
    QVERIFY(outline);
    // Not one of the windows a screen reader lists for the suite.
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < application->childCount(); ++i)
        QVERIFY(application->child(i)->object() != outline);
    const QRect outer = m_target->frameGeometry();
    QTRY_VERIFY(outline->isVisible());
    // Two pixels larger than the frame on each side: a frame of 220 by 160 gives an outline of 224
    // by 164.
    QTRY_COMPARE(outline->geometry(), outer.adjusted(-2, -2, 2, 2));
    const QString id = QString::number(outline->winId());
    // Override redirect tells the window manager to leave a window alone, so the outline gets no
    // frame or title bar of its own.
    QVERIFY(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
                .contains(QStringLiteral("Override Redirect State: yes")));
    // Shaped to a thin ring: the window it frames still shows, and is sampled, through it.
    QTest::qWait(450);
    // The pause gives the inspector time to sample again with the outline up; the colour must
    // still be the target's.
    QCOMPARE(field("Edit1"), QStringLiteral("$00563412"));
    // The ring fills the two columns left of the frame, left - 2 and left - 1, so this point is on
    // the ring and just outside the target.
    const QPoint onRing(outer.left() - 1, outer.center().y());
    QVERIFY(createWindowProbe()->windowAt(onRing) != WindowId(outline->winId())); // no input

    // With the cursor on the ring the fields describe what lies under it, never the ring.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(onRing.x()), QString::number(onRing.y())});
    // Edit5 holds the pointer's x position, so this waits for a sample taken after the move. What
    // lies there is neither the ring nor the target.
    QTRY_VERIFY(field("Edit5") == QString::number(onRing.x()));
    QVERIFY(field("Edit2") != id);
    QVERIFY(field("Edit2") != QString::number(m_target->winId()));
    QVERIFY(field("Edit1") != QStringLiteral("clRed"));

    m_window->hide(); // no sampling, no frame
    // Checked without waiting: the outline must be gone by the time hide() returns.
    QVERIFY(!outline->isVisible());
}

// Takes one listed window through the actions in turn, checking each from outside the inspector
// where it can. The order matters: the close comes last because it removes the row.
void ThandlesX11Test::manipulatesListedWindow()
{
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    const WindowId id = WindowId(m_target->winId());
    choose("Refrescarlista1");
    const QList<QListWidgetItem *> rows = list->findItems(targetTitle, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    list->setCurrentItem(rows.first());

    m_prompter->inputAnswers << QStringLiteral("300") << QStringLiteral("250");
    choose("Moverventana1");
    // The coordinates place the frame's corner, so the contents start further in; the size of the
    // contents must not change.
    QTRY_COMPARE(m_target->frameGeometry().topLeft(), QPoint(300, 250));
    QCOMPARE(m_target->size(), QSize(220, 140));

    choose("Ocultarventana1");
    QTRY_VERIFY(!visibleOnDesktop(id));
    choose("Mostrarventana1");
    QTRY_VERIFY(visibleOnDesktop(id));

    const QString hints = QStringLiteral("_MOTIF_WM_HINTS");
    const QStringList xprop{QStringLiteral("-id"), QString::number(id), hints};
    choose("DesactivarX1");
    // This value shows up in the property once closing is taken away and is gone again after it is
    // given back.
    QTRY_VERIFY(run(QStringLiteral("xprop"), xprop).contains(QStringLiteral("0x21")));
    // This window manager keeps the close button whatever the hint says; the user is told.
    QCOMPARE(m_prompter->messages,
             QStringList{QStringLiteral("El gestor de ventanas no ha quitado el botón de cerrar: "
                                        "esa ventana se sigue pudiendo cerrar.")});
    choose("ActivarX1");
    QTRY_VERIFY(!run(QStringLiteral("xprop"), xprop).contains(QStringLiteral("0x21")));
    // Still the one message from the removal: restoring the button brought no other.
    QCOMPARE(m_prompter->messages.size(), 1);

    // Looked up again instead of reusing `rows`, whose item pointers would dangle if an action had
    // filled the list anew.
    list->setCurrentItem(list->findItems(targetTitle, Qt::MatchExactly).first());
    choose("Cerrarventana1");
    QTRY_COMPARE(m_target->closeRequests, 1);
    // The target refused to close and still exists, so it is the command itself that drops the
    // row.
    QVERIFY(list->findItems(targetTitle, Qt::MatchExactly).isEmpty());
}

void ThandlesX11Test::tallWindowStaysInsideWorkArea()
{
    const QRect area = m_window->screen()->availableGeometry();
    // With 300 pixels above the bottom edge the short height of 263 fits, while 530 would reach
    // about 230 pixels below it.
    m_window->move(600, area.bottom() - 300); // the short window fits there, the tall one not
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The frame is added by the window manager some time after the show, and the outer height can
    // be right only once its size is known.
    QTRY_VERIFY(m_window->frameGeometry().height() > m_window->height());
    m_window->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    // The 530 includes the frame, so the contents are lower by the frame's height.
    QTRY_COMPARE(m_window->frameGeometry().height(), 530);
    // On failure the message gives the frame's position and size.
    QTRY_VERIFY2(area.contains(m_window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(m_window->frameGeometry().x())
                                .arg(m_window->frameGeometry().y())
                                .arg(m_window->frameGeometry().width())
                                .arg(m_window->frameGeometry().height())));
    // The window may move up to fit, but not sideways.
    QCOMPARE(m_window->frameGeometry().left(), 600);
}

// The inspector stays on top of the window it describes; the frame goes round it, not over it.
void ThandlesX11Test::outlineIsNeverDrawnOverTheInspector()
{
    m_window->move(150, 120); // over the target's right part
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Near the target's left edge, about x = 80, and so left of the inspector that now starts at
    // 150.
    const QPoint inside = m_target->mapToGlobal(QPoint(20, 70));
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())});
    QTRY_COMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(),
                 QString::number(m_target->winId()));
    QWindow *outline = outlineWindow();
    QVERIFY(outline);
    QTRY_VERIFY(outline->isVisible());
    // A mask is in the window's own coordinates and has to be moved to the screen's before it is
    // compared with frames.
    const QRegion drawn = outline->mask().translated(outline->position());
    // An empty region intersects nothing, so without this check the next one would pass with no
    // outline drawn at all.
    QVERIFY(!drawn.isEmpty());
    QVERIFY(!drawn.intersects(m_window->frameGeometry()));
    // What is left of the ring still frames the target.
    QVERIFY(drawn.contains(m_target->frameGeometry().topLeft() - QPoint(1, 1)));
    // Never listed among the windows the manipulator acts on.
    choose("Refrescarlista1");
    // Rows keep their window's id under Qt::UserRole, so the outline is looked for by id whatever
    // its title is.
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    for (int row = 0; row < list->count(); ++row)
        QVERIFY(list->item(row)->data(Qt::UserRole).toUInt() != WindowId(outline->winId()));
}

// Written out instead of using QTEST_MAIN so that the name is set before the application and its
// windows exist. The value returned is the number of failed tests, so zero means success.
int main(int argc, char **argv)
{
    // The class part of the windows' class hint.
    QApplication::setApplicationName(QStringLiteral("KvxInspectorTest"));
    QApplication application(argc, argv);
    ThandlesX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_thandles_x11.moc"
