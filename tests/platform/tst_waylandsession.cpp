/*
 * Checks first that the platform services fail with a reason, then that the tool windows pass that
 * reason on to the user. Expected texts are mostly taken from the services' own sessionNotice() in
 * the same session, so a change of wording there needs no change here. The windows are built on a
 * FakeToolHost, and a ScriptedPrompter gathers the messages so that they can be counted and read.
 * Fakes replace the services only where the test needs a key press or a pointer that the
 * compositor cannot give.
 */
#include "citations/Tdepurex.h"
#include "clicker/Tpulsomatprinc.h"
#include "FakeGlobalHotKeys.h"
#include "FakeSyntheticInput.h"
#include "FakeToolHost.h"
#include "platform/DesktopSession.h"
#include "platform/DesktopTweaks.h"
#include "platform/DesktopWindows.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SelectionText.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowProbe.h"
#include "ScriptedPrompter.h"
#include "system/RadioSwitch.h"
#include "system/Tsystema.h"
#include "windows/Thandles.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
// A radio that is off and refuses to change, so the machine's own plays no part in the test.
struct NoRadio : RadioSwitch
{
    bool isOn() const override { return false; }
    bool setOn(bool) override { return false; }
};
} // namespace

// The suite as a native Wayland client of a real compositor (weston), with no portal on its
// bus: every desktop service is missing, and each tool says so in Spanish.
class WaylandSessionTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test skips the remaining functions when this one fails, so none of them runs on another
    // platform by mistake.
    void initTestCase()
    {
        // Only the start is compared, since Qt also has plugin names such as "wayland-egl".
        QVERIFY(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
        QCOMPARE(DesktopSession::kind(), DesktopSession::Kind::Wayland);
    }

    void everyServiceFailsAndSaysWhy()
    {
        auto hotKeys = createGlobalHotKeys();
        QVERIFY(!hotKeys->registerHotKey(555, Qt::AltModifier, Qt::Key_C));
        QVERIFY(hotKeys->sessionNotice().contains(QLatin1String("GlobalShortcuts")));
        auto input = createSyntheticInput();
        QVERIFY(!input->run({InputAction::leftClick()}));
        QVERIFY(!input->cursorPosition());
        QVERIFY(input->sessionNotice().contains(QLatin1String("RemoteDesktop")));
        auto probe = createWindowProbe();
        // Zero stands for no window.
        QCOMPARE(probe->windowAt(QPoint(1, 1)), WindowId(0));
        QVERIFY(!probe->sessionNotice().isEmpty());
        QVERIFY(createDesktopWindows()->topLevelWindows().isEmpty());
        auto tweaks = createDesktopTweaks();
        QVERIFY(!tweaks->setBellVolume(50));
        QVERIFY(!tweaks->sessionNotice().isEmpty());
        QVERIFY(!createSelectionText()->sessionNotice().isEmpty());

        // The report a user can paste: the session, then each service withheld with its reason.
        const QStringList report = DesktopSession::report();
        QVERIFY(report.first().startsWith(QStringLiteral("Sesión: Wayland")));
        // One line for the session and seven for the services. A service added to the report
        // changes this count.
        QCOMPARE(report.size(), 8);
        for (const QString &line : report.mid(1))
            QVERIFY2(line.contains(QStringLiteral(": no — ")), qPrintable(line));
    }

    void depurexSaysCtrlXIsNotToBeHad()
    {
        FakeToolHost host;
        Tdepurex window(host);
        window.show();
        auto *notice = window.findChild<QLabel *>(QStringLiteral("avisoCtrlX"));
        // isVisible() is true only once the parent window is shown too, hence show() before it.
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), createGlobalHotKeys()->sessionNotice());
        // The notice fits in the window, which grew to hold it.
        QVERIFY(window.rect().contains(notice->geometry()));
    }

    void pulsomatSaysWhatIsMissingAndWhyItDoesNotStart()
    {
        FakeToolHost host;
        {
            // This window gets the session's real services, and the block ends it before the
            // second one is built with fakes.
            Tpulsomatprinc window(host);
            const QString help =
                window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
            QVERIFY(help.startsWith(createGlobalHotKeys()->sessionNotice()));
            QVERIFY(help.contains(createSyntheticInput()->sessionNotice()));
        }

        // A point recorded, then Comenzar: the session is named as the cause.
        auto keys = std::make_unique<FakeGlobalHotKeys>();
        // Taken before the pointer is moved into the window. From then on the window's side owns
        // the object, so the reference must not be used after the window is gone.
        FakeGlobalHotKeys &fake = *keys;
        // With the stop key refused, the run must not begin.
        fake.refused.insert(Tpulsomatprinc::stopKey);
        // The fake repeats the real notice, so the message checked below is the one this session
        // would give.
        fake.setSessionNotice(createGlobalHotKeys()->sessionNotice());
        // The point comes from a pointer that can be read: weston's headless backend has no
        // seat to click the pick layer with.
        auto pointer = std::make_unique<FakeSyntheticInput>();
        pointer->cursor = QPoint(7, 8);
        Tpulsomatprinc window(host, nullptr,
                              {std::move(keys), std::move(pointer), createSelectionText()});
        window.show();
        // Sent directly, so the window hears of its activation at once and does not depend on the
        // compositor giving it focus.
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activation);
        QVERIFY(fake.press(Tpulsomatprinc::addPointKey));
        // Has to exist before the clicks, whose messages it gathers.
        ScriptedPrompter prompter;
        window.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
        window.findChild<QPushButton *>(QStringLiteral("gogo"))->click();
        QVERIFY(!prompter.messages.isEmpty());
        QVERIFY2(prompter.messages.last().startsWith(fake.sessionNotice()),
                 qPrintable(prompter.messages.join(QLatin1Char('|'))));
        // The same message opens with the cause and closes with the consequence, so both ends are
        // checked.
        QVERIFY(prompter.messages.last().endsWith(QLatin1String("no se comienza.")));
    }

    void korHandleSaysItOnceNotPerSample()
    {
        ScriptedPrompter prompter;
        FakeToolHost host;
        Thandles window(host);
        window.show();
        // The message need not be there when show() returns, so the check keeps the event loop
        // running until it arrives.
        QTRY_COMPARE(prompter.messages.size(), 1);
        // What cannot be read, then why Alt+I reaches only this window.
        QVERIFY(prompter.messages.first().startsWith(createWindowProbe()->sessionNotice()));
        QVERIFY(prompter.messages.first().contains(createGlobalHotKeys()->sessionNotice()));
        // Showing the window a second time must not bring the message back either.
        window.hide();
        window.show();
        QTest::qWait(500); // several samples
        QCOMPARE(prompter.messages.size(), 1);
    }

    void korSysDisablesWhatTheDesktopKeeps()
    {
        FakeToolHost host;
        // The tweaks are the real ones, so their notice is the session's own; only the radio is
        // replaced.
        Tsystema window(host, {createDesktopTweaks(), std::make_unique<NoRadio>()});
        const QString notice = createDesktopTweaks()->sessionNotice();
        // Disabled alone is not enough: the tooltip has to tell the user why.
        for (const char *name : {"RadioButton1", "RadioButton5"}) {
            auto *button = window.findChild<QRadioButton *>(QLatin1String(name));
            QVERIFY(!button->isEnabled());
            QCOMPARE(button->toolTip(), notice);
        }
    }
};

// The tools are widgets, so the application object made here has to be a QApplication.
QTEST_MAIN(WaylandSessionTest)
#include "tst_waylandsession.moc"
