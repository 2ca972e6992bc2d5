#include "clicker/ScriptColumn.h"
#include "clicker/Tpulsomatprinc.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// A window of our own that records every mouse press it receives.
class ClickTarget : public QWidget
{
public:
    struct Press
    {
        Qt::MouseButton button;
        QPoint global;
    };
    QList<Press> presses;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        presses.append({event->button(), event->globalPosition().toPoint()});
    }
};

// A Tk entry in its own process, the toolkit that owns the selection from the entry's own window
// and does not claim it again while it owns it. It prints where the entry is, then every text
// the entry holds. `mode`: "announces" starts without the selection, "owns" starts owning it
// (all of the text selected), "refuses" owns it and refuses to hand it out, "stalls" owns it and
// answers only after two seconds.
const char tkEntryScript[] = R"tcl(
set mode [lindex $argv 0]
wm geometry . +40+60
entry .e -width 30
.e insert 0 "12 345 67 89"
pack .e
tkwait visibility .e
if {$mode ne "announces"} { .e selection range 0 end }
proc refuse {offset count} { error refused }
proc late {offset count} {
    after 2000
    return [string range [.e get] $offset [expr {$offset + $count - 1}]]
}
set handlers [dict create refuses refuse stalls late]
if {[dict exists $handlers $mode]} {
    foreach type {STRING UTF8_STRING} { selection handle -type $type .e [dict get $handlers $mode] }
}
puts "at [expr {[winfo rootx .e] + 40}] [expr {[winfo rooty .e] + [winfo height .e] / 2}]"
flush stdout
set shown ""
proc watch {} {
    global shown
    if {[.e get] ne $shown} { set shown [.e get]; puts "text $shown"; flush stdout }
    after 50 watch
}
watch
)tcl";

// The Tk entry of `tkEntryScript` and what it last said.
class TkEntry
{
public:
    explicit TkEntry(const QString &mode)
    {
        m_script.open();
        m_script.write(tkEntryScript);
        m_script.flush();
        m_process.start(QStringLiteral("wish"), {m_script.fileName(), mode});
    }
    ~TkEntry()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    /// Where to click in the entry, once it is shown; null when it did not come up.
    QPoint point()
    {
        while (m_point.isNull() && m_process.waitForReadyRead(10000))
            readLines();
        return m_point;
    }
    QString text()
    {
        readLines();
        return m_text;
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
            if (line.startsWith(QLatin1String("at "))) {
                const QStringList at = line.split(QLatin1Char(' '));
                m_point = QPoint(at.value(1).toInt(), at.value(2).toInt());
            } else if (line.startsWith(QLatin1String("text "))) {
                m_text = line.mid(5);
            }
        }
    }

    QTemporaryFile m_script;
    QProcess m_process;
    QPoint m_point;
    QString m_text;
};

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

} // namespace

// The auto-clicker on a real X server: real hot keys, XTest clicks and the primary selection.
class PulsomatX11Test : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replaysLeftAndRightClicksInOrderAndLoops();
    void rewritePointGetsEveryClickOfItsTripleClick();
    void rewriteRegroupsNumberInLineEdit();
    void rewriteOfEmptyFieldIgnoresOlderSelection();
    void rewriteReadsForeignFieldWhoeverOwnsSelection_data();
    void rewriteReadsForeignFieldWhoeverOwnsSelection();
    void detectorCaptionsFitAndStatusStaysInPlace();
    void pointerPushedIntoCornerStopsFastClicks();
    void trialPassMovesPointerWithoutClicking();
    void markersShowThePointsAndLetClicksThrough();

private:
    template <typename T> T *control(const char *name)
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    /// Points at `global` and records it with ALT + C, as a user would.
    void record(QPoint global);
    void setWait(int row, const QString &wait);

    FakeToolHost m_host;
    ScriptedPrompter *m_prompter = nullptr;
    Tpulsomatprinc *m_window = nullptr;
};

void PulsomatX11Test::init()
{
    m_prompter = new ScriptedPrompter;
    m_window = new Tpulsomatprinc(m_host, nullptr);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void PulsomatX11Test::cleanup()
{
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+s")}));
    QTest::qWait(100);
    delete m_window;
    delete m_prompter;
}

void PulsomatX11Test::record(QPoint global)
{
    const qsizetype before = m_window->script().size();
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())}));
    QTRY_COMPARE(control<QLabel>("x")->text(), QString::number(global.x()));
    QTRY_COMPARE(control<QLabel>("y")->text(), QString::number(global.y()));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+c")}));
    QTRY_COMPARE(m_window->script().size(), before + 1);
}

void PulsomatX11Test::setWait(int row, const QString &wait)
{
    auto *timpo = control<ScriptColumn>("timpo");
    timpo->setCurrentRow(row);
    m_prompter->inputAnswers.enqueue(wait);
    emit timpo->itemDoubleClicked(timpo->item(row));
}

// The markers stand on the real screen, let every click through to the window under them
// and are gone while a run clicks.
void PulsomatX11Test::markersShowThePointsAndLetClicksThrough()
{
    ClickTarget target;
    target.setGeometry(40, 60, 200, 150);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    const QPoint first = target.mapToGlobal(QPoint(40, 50));
    const QPoint second = target.mapToGlobal(QPoint(140, 110));
    record(first);
    record(second);
    control<QCheckBox>("marcas")->setChecked(true);
    QWindow *markers = nullptr;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->objectName() == QLatin1String("PointMarkers"))
            markers = window;
    QVERIFY(markers);
    QTRY_VERIFY(markers->isExposed());
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-id"), QString::number(markers->winId())});
    QVERIFY(xwininfo.waitForFinished(10000));
    QVERIFY(xwininfo.readAllStandardOutput().contains("Override Redirect State: yes"));
    const QRegion shown = markers->mask().translated(markers->position());
    QVERIFY(shown.contains(first + QPoint(6, 0))); // on the ring round the first point
    QVERIFY(shown.contains(second + QPoint(0, -6)));
    QVERIFY(!shown.contains(first)); // the point itself stays in sight

    // A click on the ring reaches the window under it.
    const QPoint onRing = second + QPoint(-6, 0);
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(onRing.x()),
                     QString::number(onRing.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE(target.presses.size(), 1);
    QCOMPARE(target.presses.first().global, onRing);

    // Deleting the first point numbers the other 1 and moves the markers with the list.
    control<ScriptColumn>("corx")->setCurrentRow(0);
    m_window->findChild<QAction *>(QStringLiteral("Borrar1"))->trigger();
    QTRY_VERIFY(!markers->mask().translated(markers->position()).contains(first + QPoint(6, 0)));

    setWait(0, QStringLiteral("50"));
    control<QPushButton>("Button3")->click();
    control<QPushButton>("gogo")->click();
    QTRY_VERIFY(!markers->isVisible());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+s")}));
    QTRY_VERIFY(control<QPushButton>("gogo")->isEnabled());
    QTRY_VERIFY(markers->isVisible());
    control<QCheckBox>("marcas")->setChecked(false);
    QVERIFY(!markers->isVisible());
}

void PulsomatX11Test::replaysLeftAndRightClicksInOrderAndLoops()
{
    ClickTarget target;
    target.setWindowTitle(QStringLiteral("kvx click target"));
    target.setGeometry(40, 60, 200, 150);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    const QPoint first = target.mapToGlobal(QPoint(30, 40));
    const QPoint second = target.mapToGlobal(QPoint(150, 100));

    record(first);
    record(second);
    auto *doi = control<ScriptColumn>("doi");
    doi->setCurrentRow(1);
    emit doi->itemDoubleClicked(doi->item(1));
    setWait(0, QStringLiteral("50"));
    setWait(1, QStringLiteral("50"));
    control<QPushButton>("Button3")->click();
    control<QPushButton>("gogo")->click();

    QTRY_VERIFY(target.presses.size() >= 5);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+s")}));
    QTRY_VERIFY(control<QPushButton>("gogo")->isEnabled());
    for (qsizetype i = 0; i < 5; ++i) {
        const bool odd = i % 2 == 1;
        QCOMPARE(target.presses[i].button, odd ? Qt::RightButton : Qt::LeftButton);
        QCOMPARE(target.presses[i].global, odd ? second : first);
    }
    const qsizetype afterStop = target.presses.size();
    QTest::qWait(300);
    QCOMPARE(target.presses.size(), afterStop);
}

void PulsomatX11Test::rewritePointGetsEveryClickOfItsTripleClick()
{
    // The window manager takes each press first to focus the window: clicks that come too close
    // together are lost on the way, and a triple click that arrives as a double click selects
    // one word, over which the whole number would be typed.
    ClickTarget target;
    target.setGeometry(40, 60, 200, 150);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    const QPoint point = target.mapToGlobal(QPoint(100, 75));

    record(point);
    auto *fix = control<ScriptColumn>("fix");
    fix->setCurrentRow(0);
    emit fix->itemDoubleClicked(fix->item(0));
    setWait(0, QStringLiteral("100"));
    int rounds = 0;
    connect(m_window->findChild<QTimer *>(QStringLiteral("go")), &QTimer::timeout, &target,
            [&rounds] { ++rounds; });
    control<QPushButton>("Button3")->click();
    control<QPushButton>("gogo")->click();

    QTRY_VERIFY_WITH_TIMEOUT(rounds >= 6, 10000);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+s")}));
    QTRY_VERIFY(control<QPushButton>("gogo")->isEnabled());
    QTest::qWait(300);
    QCOMPARE(target.presses.size(), 3 * rounds);
    for (const ClickTarget::Press &press : std::as_const(target.presses)) {
        QCOMPARE(press.button, Qt::LeftButton);
        QCOMPARE(press.global, point);
    }
}

void PulsomatX11Test::rewriteRegroupsNumberInLineEdit()
{
    QLineEdit field(QStringLiteral("12 345 67 89"));
    field.setWindowTitle(QStringLiteral("kvx phone field"));
    field.setGeometry(40, 60, 240, 30);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));

    record(field.mapToGlobal(QPoint(60, 15)));
    auto *fix = control<ScriptColumn>("fix");
    fix->setCurrentRow(0);
    emit fix->itemDoubleClicked(fix->item(0));
    setWait(0, QStringLiteral("1500"));
    control<QPushButton>("Button3")->click();
    control<QPushButton>("gogo")->click();

    QTRY_COMPARE(control<QLabel>("capturatin")->text(), QStringLiteral("12 345 67 89"));
    // The next round falls due while the number is being typed and clicks only after it; it reads
    // the tidy number and types it unchanged.
    QTRY_COMPARE_WITH_TIMEOUT(field.text(), QStringLiteral("123 456 789"), 10000);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+s")}));
    QCOMPARE(control<QLabel>("retokado")->text(), QStringLiteral("123456789"));
}

void PulsomatX11Test::rewriteOfEmptyFieldIgnoresOlderSelection()
{
    // What another window has selected is not what the click found: an empty field reads empty.
    QLineEdit other(QStringLiteral("999 888 777"));
    other.setGeometry(40, 200, 240, 30);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QGuiApplication::clipboard()->setText(other.text(), QClipboard::Selection);
    QLineEdit field;
    field.setGeometry(40, 60, 240, 30);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));

    record(field.mapToGlobal(QPoint(60, 15)));
    auto *fix = control<ScriptColumn>("fix");
    fix->setCurrentRow(0);
    emit fix->itemDoubleClicked(fix->item(0));
    setWait(0, QStringLiteral("3000"));
    control<QPushButton>("Button3")->click();
    control<QPushButton>("gogo")->click();

    QTRY_COMPARE_WITH_TIMEOUT(field.text(), QStringLiteral("  "), 10000);
    QCOMPARE(control<QLabel>("capturatin")->text(), QString());
}

void PulsomatX11Test::rewriteReadsForeignFieldWhoeverOwnsSelection_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    // Every round reads the field again: the tidy number must survive the rounds after the first.
    QTest::newRow("field takes the selection") << "announces"
                                               << "123 456 789";
    QTest::newRow("field already owns it") << "owns"
                                           << "123 456 789";
    // A field whose text is unknown is left as it is.
    QTest::newRow("owner refuses") << "refuses"
                                   << "12 345 67 89";
    QTest::newRow("owner answers too late") << "stalls"
                                            << "12 345 67 89";
}

void PulsomatX11Test::rewriteReadsForeignFieldWhoeverOwnsSelection()
{
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    if (QStandardPaths::findExecutable(QStringLiteral("wish")).isEmpty())
        QSKIP("Tk's wish is not installed");
    TkEntry field(mode);
    const QPoint point = field.point();
    QVERIFY(!point.isNull());
    QTRY_COMPARE(field.text(), QStringLiteral("12 345 67 89"));

    record(point);
    auto *fix = control<ScriptColumn>("fix");
    fix->setCurrentRow(0);
    emit fix->itemDoubleClicked(fix->item(0));
    setWait(0, QStringLiteral("1500"));
    int rounds = 0;
    connect(m_window->findChild<QTimer *>(QStringLiteral("go")), &QTimer::timeout, m_window,
            [&rounds] { ++rounds; });
    control<QPushButton>("Button3")->click();
    control<QPushButton>("gogo")->click();

    QTRY_VERIFY_WITH_TIMEOUT(rounds >= 3, 20000);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+s")}));
    QTRY_VERIFY(control<QPushButton>("gogo")->isEnabled());
    QTest::qWait(3000); // a rewrite under way still types
    QCOMPARE(field.text(), expected);
}

void PulsomatX11Test::detectorCaptionsFitAndStatusStaysInPlace()
{
    // At the desktop's own font: the button takes its longer caption after it was laid out.
    auto *button = control<QPushButton>("Button3");
    auto *status = control<QWidget>("Panel1");
    const auto captionAt = [status](const QString &text) {
        for (const QLabel *label : status->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label->geometry();
        }
        return QRect();
    };
    const auto fits = [button] {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return button->fontMetrics().horizontalAdvance(button->text()) <= room.width();
    };
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")}));
    QTRY_COMPARE(control<QLabel>("x")->text(), QStringLiteral("5"));
    const QRect xCaption = captionAt(QStringLiteral("X: "));
    const QRect yCaption = captionAt(QStringLiteral("   Y: "));
    QVERIFY(xCaption.isValid() && yCaption.isValid());
    QVERIFY2(fits(), qPrintable(button->text()));

    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1234"), QStringLiteral("987")}));
    QTRY_COMPARE(control<QLabel>("x")->text(), QStringLiteral("1234"));
    QCOMPARE(captionAt(QStringLiteral("X: ")), xCaption);
    QCOMPARE(captionAt(QStringLiteral("   Y: ")), yCaption);

    button->click(); // the longer caption, the hint hidden, the blanks
    QTest::qWait(100);
    QVERIFY2(fits(), qPrintable(button->text()));
    QCOMPARE(captionAt(QStringLiteral("X: ")), xCaption);
    QCOMPARE(captionAt(QStringLiteral("   Y: ")), yCaption);
}

void PulsomatX11Test::pointerPushedIntoCornerStopsFastClicks()
{
    // Clicks faster than half a second: each one takes the pointer away from the corner again,
    // unless the player waits while the pointer is there.
    ClickTarget target;
    target.setGeometry(40, 60, 200, 150);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    record(target.mapToGlobal(QPoint(100, 75)));
    setWait(0, QStringLiteral("100"));
    control<QPushButton>("Button3")->click();
    control<QPushButton>("gogo")->click();
    QTRY_VERIFY(target.presses.size() >= 2);

    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}));
    QTRY_VERIFY_WITH_TIMEOUT(control<QPushButton>("gogo")->isEnabled(), 3000);
    const qsizetype afterStop = target.presses.size();
    QTest::qWait(400);
    QCOMPARE(target.presses.size(), afterStop);
    QCOMPARE(QCursor::pos(), QPoint(0, 0));
    // ALT + S was released: the next run can take it again.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("600")}));
    control<QPushButton>("gogo")->click();
    QTRY_VERIFY(target.presses.size() > afterStop);
}

void PulsomatX11Test::trialPassMovesPointerWithoutClicking()
{
    ClickTarget target;
    target.setGeometry(40, 60, 200, 150);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    target.setMouseTracking(true);
    const QPoint first = target.mapToGlobal(QPoint(30, 40));
    const QPoint second = target.mapToGlobal(QPoint(150, 100));
    record(first);
    record(second);
    setWait(0, QStringLiteral("50"));
    setWait(1, QStringLiteral("300"));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("600")}));
    control<QPushButton>("Button3")->click();
    control<QPushButton>("probar")->click();

    QTRY_COMPARE(QCursor::pos(), first);
    QTRY_COMPARE(QCursor::pos(), second);
    QTRY_VERIFY(control<QPushButton>("gogo")->isEnabled());
    QTest::qWait(300);
    QVERIFY(target.presses.isEmpty());
    QCOMPARE(QCursor::pos(), second);
}

QTEST_MAIN(PulsomatX11Test)
#include "tst_pulsomat_x11.moc"
