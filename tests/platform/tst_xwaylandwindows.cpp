#include "FakeToolHost.h"
#include "platform/DesktopSession.h"
#include "platform/DesktopWindows.h"
#include "platform/WindowProbe.h"
#include "ScriptedPrompter.h"
#include "windows/Thandles.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <xcb/xcb.h>

// A native Wayland client with an X server beside it, as XWayland is: the X11 windows are read
// through a connection of our own, and the tools say that only those are reached.
class XWaylandWindowsTest : public QObject
{
    Q_OBJECT

    /// A mapped window of another program, with a title and, unless empty, a class hint.
    static xcb_window_t mappedWindow(xcb_connection_t *connection, const QByteArray &title,
                                     const QByteArray &classHint)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 100, 100,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, uint32_t(title.size()), title.constData());
        if (!classHint.isEmpty())
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                                XCB_ATOM_STRING, 8, uint32_t(classHint.size()),
                                classHint.constData());
        xcb_map_window(connection, window);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
        QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
    }

    void x11WindowsAreDescribed()
    {
        QVERIFY(DesktopSession::offeredBy(DesktopSession::Service::OtherWindows)
                    .startsWith(QLatin1String("XWayland")));
        QVERIFY(DesktopSession::notice(DesktopSession::Service::OtherWindows)
                    .contains(QLatin1String("ventanas X11")));

        // Another program's X11 window.
        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        const auto cleanup = qScopeGuard([other] { xcb_disconnect(other); });
        const QByteArray title = "Ventana X11 de prueba";
        const xcb_window_t window = mappedWindow(other, title, QByteArray("prueba\0Prueba\0", 14));

        auto probe = createWindowProbe();
        QCOMPARE(probe->title(window), QString::fromLatin1(title));
        QCOMPARE(probe->className(window), QStringLiteral("Prueba"));
        QTRY_COMPARE(createDesktopWindows()->findByTitle(QString::fromLatin1(title)),
                     WindowId(window));
    }

    // KorHandle follows XWayland's pointer over an X11 window, and says once what it cannot do.
    void korHandleDescribesTheX11WindowUnderThePointer()
    {
        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        const auto cleanup = qScopeGuard([other] { xcb_disconnect(other); });
        const QByteArray title = "Bajo el puntero";
        const xcb_window_t window = mappedWindow(other, title, {});

        ScriptedPrompter prompter;
        FakeToolHost host;
        Thandles inspector(host);
        inspector.show();
        QTRY_COMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().contains(QLatin1String("ventanas X11")));
        // Wherever the window manager put it, the pointer goes into it.
        auto *shown = inspector.findChild<QLineEdit *>(QStringLiteral("Edit3"));
        for (int i = 0; i < 50 && shown->text() != QString::fromLatin1(title); ++i) {
            xcb_warp_pointer(other, XCB_WINDOW_NONE, window, 0, 0, 0, 0, 50, 50);
            xcb_flush(other);
            QTest::qWait(100);
        }
        QCOMPARE(shown->text(), QString::fromLatin1(title));
    }
};

QTEST_MAIN(XWaylandWindowsTest)
#include "tst_xwaylandwindows.moc"
