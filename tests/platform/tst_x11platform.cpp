/*
 * Exercises hot keys, bell volume and window texts by going through the X server from outside and
 * reading the result back through the platform services. Keys are pressed by the xdotool program,
 * and the window with huge properties belongs to a separate xcb connection, so both reach the
 * services as another program's would. Hot key signals arrive through the event loop, which is why
 * the tests wait for them after a press. The bell volume and Num Lock belong to the whole server,
 * so the tests that change them set them back.
 */
#include "platform/DesktopTweaks.h"
#include "platform/DesktopWindows.h"
#include "platform/GlobalHotKeys.h"
#include "platform/WindowProbe.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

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
    void hugeWindowTextsAreReadToTheirBound_data();
    void hugeWindowTextsAreReadToTheirBound();

private:
    /// Presses `keys` as a person would, through XTest.
    static void press(const QString &keys);
};

// A failure here makes Qt Test skip the rest, which would mean nothing on another platform.
void X11PlatformTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

// Blocks until xdotool ends without running the test's event loop, so a caller still has to wait
// for the signal. A failed check returns from this helper only; the test is marked as failed but
// its next lines still run.
void X11PlatformTest::press(const QString &keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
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
    // The signal carries the number given at registration.
    QCOMPARE(activated.at(0).at(0).toInt(), 555);

    press(QStringLiteral("c")); // without the modifier it is not the hot key
    hotKeys->unregisterHotKey(555);
    press(QStringLiteral("alt+c"));
    // A fixed wait, because the count is already 1 and QTRY_COMPARE would pass at once, before a
    // stray activation could arrive.
    QTest::qWait(300);
    QCOMPARE(activated.size(), 1);
}

void X11PlatformTest::hotKeyWorksWithNumLock()
{
    auto hotKeys = createGlobalHotKeys();
    QSignalSpy activated(hotKeys.get(), &GlobalHotKeys::activated);
    QVERIFY(hotKeys->registerHotKey(556, Qt::AltModifier, Qt::Key_S));
    // X reports Num Lock as a modifier of its own, so a grab for Alt alone does not match while it
    // is on.
    press(QStringLiteral("Num_Lock"));
    press(QStringLiteral("alt+s"));
    // Switched back before the check, so a failure there does not leave it on for later tests.
    press(QStringLiteral("Num_Lock"));
    QTRY_COMPARE(activated.size(), 1);
}

void X11PlatformTest::keyHeldByOneOwnerIsRefusedToAnother()
{
    // Two objects in one process count as two owners.
    auto first = createGlobalHotKeys();
    auto second = createGlobalHotKeys();
    QVERIFY(first->registerHotKey(1, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9));
    // Registering the same number and key again succeeds for the owner that already has it.
    QVERIFY(first->registerHotKey(1, Qt::ControlModifier | Qt::ShiftModifier,
                                  Qt::Key_F9)); // again: still held
    QVERIFY(!second->registerHotKey(2, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9));

    QSignalSpy firstActivated(first.get(), &GlobalHotKeys::activated);
    QSignalSpy secondActivated(second.get(), &GlobalHotKeys::activated);
    press(QStringLiteral("ctrl+shift+F9"));
    QTRY_COMPARE(firstActivated.size(), 1);
    QCOMPARE(secondActivated.size(), 0);

    first.reset(); // an owner that goes releases its keys
    QVERIFY(second->registerHotKey(2, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9));
}

void X11PlatformTest::bellVolumeReadsBackWhatWasSet_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("off") << 0;
    QTest::newRow("low") << 30;
    QTest::newRow("full") << 100;
}

void X11PlatformTest::bellVolumeReadsBackWhatWasSet()
{
    QFETCH(int, percent);
    auto tweaks = createDesktopTweaks();
    // Kept to be set again at the end. It must not be negative, since setBellVolume() refuses such
    // a value.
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
    // The nearest values outside 0 to 100. Both must be refused outright, not clamped, so the
    // volume stays as it was.
    QVERIFY(!tweaks->setBellVolume(101));
    QVERIFY(!tweaks->setBellVolume(-1));
    QCOMPARE(tweaks->bellVolume(), before);
}

void X11PlatformTest::hugeWindowTextsAreReadToTheirBound_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("className");

    // 8 MiB each; the kept kilobyte ends in the middle of a two-byte character.
    QByteArray accents = "x";
    while (accents.size() < 8 * 1024 * 1024)
        accents += "\xc3\xa9";
    // Each row sets a single property, so the other text is expected empty.
    QTest::newRow("_NET_WM_NAME") << QByteArray("_NET_WM_NAME") << QByteArray("UTF8_STRING")
                                  << accents << (QStringLiteral("x") + QString(511, QChar(0xe9)))
                                  << QString();
    // One byte per character here, so the bound of 1024 bytes gives 1024 characters.
    QTest::newRow("WM_NAME") << QByteArray("WM_NAME") << QByteArray("STRING")
                             << QByteArray(8 * 1024 * 1024, 'n') << QString(1024, QLatin1Char('n'))
                             << QString();
    // WM_CLASS holds the instance and then the class, each ended by a zero byte. The explicit
    // length 5 keeps the zero after "inst"; those five bytes count towards the bound, leaving 1024
    // - 5 = 1019 for the class.
    QTest::newRow("WM_CLASS") << QByteArray("WM_CLASS") << QByteArray("STRING")
                              << QByteArray("inst\0", 5) + QByteArray(8 * 1024 * 1024, 'c') + '\0'
                              << QString() << QString(1024 - 5, QLatin1Char('c'));
}

void X11PlatformTest::hugeWindowTextsAreReadToTheirBound()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, value);
    QFETCH(QString, title);
    QFETCH(QString, className);

    // Another program's window, on a connection of its own.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns an object even when it fails, so the error has to be asked for.
    QVERIFY(!xcb_connection_has_error(other));
    // Runs on each way out, failed checks included. The server destroys the window when its
    // connection closes.
    const auto cleanup = qScopeGuard([other] { xcb_disconnect(other); });
    // The 0 asks the server to create a missing atom. The reply is allocated by xcb and must be
    // freed here; with no reply the result is XCB_ATOM_NONE.
    const auto atom = [other](const QByteArray &name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            other, xcb_intern_atom(other, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    // The window is never mapped, and it is still expected among the top-level windows below.
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // Waiting for the server's answer ensures the property is in place before the probe reads it
    // over another connection. It also shows a refusal: 8 MiB is far beyond a core X request and
    // needs the big requests extension.
    xcb_generic_error_t *error = xcb_request_check(
        other,
        xcb_change_property_checked(other, XCB_PROP_MODE_REPLACE, window, atom(property),
                                    atom(type), 8, uint32_t(value.size()), value.constData()));
    QVERIFY2(!error, "the server refused the huge property");

    auto probe = createWindowProbe();
    QCOMPARE(probe->title(window), title);
    QCOMPARE(probe->className(window), className);
    bool listed = false;
    // The list must keep to the same bound as the probe.
    for (const DesktopWindows::TopLevel &topLevel : createDesktopWindows()->topLevelWindows()) {
        if (topLevel.id == window) {
            listed = true;
            QCOMPARE(topLevel.title, title);
        }
    }
    // Without this the test would pass if the window were missing, as the title comparison would
    // never run.
    QVERIFY(listed);
}

QTEST_MAIN(X11PlatformTest)
#include "tst_x11platform.moc"
