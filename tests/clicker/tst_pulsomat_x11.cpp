#include "clicker/ScriptColumn.h"
#include "clicker/Tpulsomatprinc.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>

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
    void rewriteRegroupsNumberInLineEdit();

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
    // The wait outlasts the rewrite, so the number is typed before the point comes round again;
    // a second round reads the tidy number and types it unchanged.
    QTRY_COMPARE_WITH_TIMEOUT(field.text(), QStringLiteral("123 456 789"), 10000);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+s")}));
    QCOMPARE(control<QLabel>("retokado")->text(), QStringLiteral("123456789"));
}

QTEST_MAIN(PulsomatX11Test)
#include "tst_pulsomat_x11.moc"
