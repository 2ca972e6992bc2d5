/*
 * Registers hot keys and sets the bell volume on a live X server, then checks what comes back. Key
 * presses come from the external xdotool program, so they travel through the server to the
 * service, and a QSignalSpy counts the activations. Delivery is asynchronous: an expected
 * activation is polled for, and an unwanted one is given a fixed time to show up.
 */
#include "platform/DesktopTweaks.h"
#include "platform/GlobalHotKeys.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// The X11 backend against a real X server with a window manager.
class X11PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hotKeyReachesOwnerUntilReleased();
    void hotKeyWorksWithNumLock();
    void keyHeldByOneOwnerIsRefusedToAnother();
    void bellVolumeReadsBackWhatWasSet_data();
    void bellVolumeReadsBackWhatWasSet();
    void bellVolumeOutOfRangeIsRefused();

private:
    /// Presses `keys` as a person would, through XTest.
    static void press(const QString &keys);
};

void X11PlatformTest::initTestCase()
{
    // When this check fails, Qt Test runs none of the test functions, so they are not tried on
    // another platform plugin.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void X11PlatformTest::press(const QString &keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    // Also false when xdotool can't be started. A failure here returns from press() only, and the
    // calling test carries on.
    QVERIFY(xdotool.waitForFinished(10000));
    QCOMPARE(xdotool.exitCode(), 0);
}

void X11PlatformTest::hotKeyReachesOwnerUntilReleased()
{
    auto hotKeys = createGlobalHotKeys();
    QSignalSpy activated(hotKeys.get(), &GlobalHotKeys::activated);
    QVERIFY(hotKeys->registerHotKey(555, Qt::AltModifier, Qt::Key_C));

    press(QStringLiteral("alt+c"));
    QTRY_COMPARE(activated.size(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 555);

    press(QStringLiteral("c")); // without the modifier it is not the hot key
    hotKeys->unregisterHotKey(555);
    press(QStringLiteral("alt+c"));
    // Gives a late activation 300 ms to arrive through the event loop. The count staying at 1
    // covers both the plain "c" and the released Alt+C.
    QTest::qWait(300);
    QCOMPARE(activated.size(), 1);
}

void X11PlatformTest::hotKeyWorksWithNumLock()
{
    auto hotKeys = createGlobalHotKeys();
    QSignalSpy activated(hotKeys.get(), &GlobalHotKeys::activated);
    QVERIFY(hotKeys->registerHotKey(556, Qt::AltModifier, Qt::Key_S));
    // X11 reports Num Lock as a modifier of its own, so the press arrives as more than Alt alone
    // and must still match. The second Num_Lock press restores the keyboard state.
    press(QStringLiteral("Num_Lock"));
    press(QStringLiteral("alt+s"));
    press(QStringLiteral("Num_Lock"));
    QTRY_COMPARE(activated.size(), 1);
}

void X11PlatformTest::keyHeldByOneOwnerIsRefusedToAnother()
{
    auto first = createGlobalHotKeys();
    auto second = createGlobalHotKeys();
    QVERIFY(first->registerHotKey(1, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9));
    QVERIFY(first->registerHotKey(1, Qt::ControlModifier | Qt::ShiftModifier,
                                  Qt::Key_F9)); // again: still held
    QVERIFY(!second->registerHotKey(2, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9));

    QSignalSpy firstActivated(first.get(), &GlobalHotKeys::activated);
    QSignalSpy secondActivated(second.get(), &GlobalHotKeys::activated);
    press(QStringLiteral("ctrl+shift+F9"));
    QTRY_COMPARE(firstActivated.size(), 1);
    QCOMPARE(secondActivated.size(), 0);

    // Destroying the service is enough, with no call to unregisterHotKey(); the registration
    // refused above now succeeds.
    first.reset(); // an owner that goes releases its keys
    QVERIFY(second->registerHotKey(2, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9));
}

void X11PlatformTest::bellVolumeReadsBackWhatWasSet_data()
{
    QTest::addColumn<int>("percent");
    // The rows include both ends of the accepted range, 0 and 100.
    QTest::newRow("off") << 0;
    QTest::newRow("low") << 30;
    QTest::newRow("full") << 100;
}

void X11PlatformTest::bellVolumeReadsBackWhatWasSet()
{
    QFETCH(int, percent);
    auto tweaks = createDesktopTweaks();
    // The bell volume belongs to the X server and outlives the service object, so the value found
    // is put back at the end.
    const int before = tweaks->bellVolume();
    QVERIFY(before >= 0);
    QVERIFY(tweaks->setBellVolume(percent));
    QCOMPARE(tweaks->bellVolume(), percent);
    QVERIFY(tweaks->setBellVolume(before));
}

void X11PlatformTest::bellVolumeOutOfRangeIsRefused()
{
    auto tweaks = createDesktopTweaks();
    const int before = tweaks->bellVolume();
    // 101 and -1 are the nearest values outside the range; a refusal must also leave the volume as
    // it was.
    QVERIFY(!tweaks->setBellVolume(101));
    QVERIFY(!tweaks->setBellVolume(-1));
    QCOMPARE(tweaks->bellVolume(), before);
}

QTEST_MAIN(X11PlatformTest)
#include "tst_x11platform.moc"
