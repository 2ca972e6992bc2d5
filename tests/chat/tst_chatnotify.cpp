/*
 * Hosts a chat window, lets a second participant speak to it over real sockets, and checks which
 * desktop notifications come out and what they say. Each case starts a private notification daemon
 * first, because the window or notifier is built on its connection; the daemon records the calls
 * it gets and the checks read their arguments by position. Three of the tests go through Room,
 * which brings the window and the peer together; the last calls the notifier directly.
 */
#include "FakeToolHost.h"
#include "PrivateNotifications.h"
#include "RawPeer.h"
#include "ScriptedPrompter.h"

#include "chat/Tkorchat.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Lines that arrive while the chat is not in front show on the desktop, through the session's
// notification service.
class ChatNotifyTest : public QObject
{
    Q_OBJECT

private:
    // A window that hosts, and ana, who has joined it and writes.
    struct Room
    {
        explicit Room(const QDBusConnection &bus) : window(host, bus) {}
        // Works the window's own fields and button, then brings ana in. The waits look at the
        // server's state, so when this returns true both nicks are registered; it gives false as
        // soon as a step fails.
        bool open()
        {
            window.findChild<QLineEdit *>("nick")->setText("moderador");
            const quint16 port = freePortPair();
            window.findChild<QLineEdit *>("puerto")->setText(QString::number(port));
            window.findChild<QPushButton *>("Button2")->click();
            if (!QTest::qWaitFor([&] { return window.server().ownNick() == "moderador"; }, 5000))
                return false;
            ana = std::make_unique<RawPeer>("127.0.0.2");
            if (!ana->join(port))
                return false;
            ana->registerNick("ana");
            return QTest::qWaitFor([&] { return window.server().nickOf("127.0.0.2") == "ana"; });
        }
        bool shown(const QString &line) const
        {
            return window.findChild<QTextEdit *>("RichEdit2")->toPlainText().contains(line);
        }

        // Members are built in this order and destroyed in reverse: host exists before window
        // takes it, and ana goes before the window she is connected to.
        FakeToolHost host;
        ScriptedPrompter prompter;
        Tkorchat window;
        std::unique_ptr<RawPeer> ana;
    };

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void onlyWhileAwayAndWanted_data()
    {
        QTest::addColumn<bool>("inFront");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<bool>("notices");
        QTest::addColumn<bool>("notified");
        // The one row that expects a notification. The others each change a single condition of
        // it, so a failing row names the condition that was ignored.
        QTest::newRow("window hidden") << false << true << true << true;
        QTest::newRow("window in front") << true << true << true << false;
        QTest::newRow("sounds off") << false << false << true << false;
        QTest::newRow("notices off") << false << true << false << false;
    }
    void onlyWhileAwayAndWanted()
    {
        QFETCH(bool, inFront);
        QFETCH(bool, sounds);
        QFETCH(bool, notices);
        PrivateNotifications desktop;
        const QString failure = desktop.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Room room(desktop.connection());
        QVERIFY(room.open());
        if (inFront) {
            room.window.show();
            room.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&room.window));
        }
        room.window.findChild<QCheckBox *>("sonidos")->setChecked(sounds);
        QCheckBox *avisos = room.window.findChild<QCheckBox *>("avisos");
        QVERIFY(avisos && avisos->isChecked());
        avisos->setChecked(notices);

        room.ana->say("hola");
        QTRY_VERIFY(room.shown("<ana>: hola"));
        if (QTest::currentTestFailed())
            return;
        QFETCH(bool, notified);
        if (notified)
            QTRY_COMPARE(desktop.notifications().size(), 1);
        // Something that must not come can only be given time to come. In the first row the same
        // wait would also catch a second notification for the one line.
        QTest::qWait(300);
        QCOMPARE(desktop.notifications().size(), notified ? 1 : 0);
    }

    // The notification names the sender and shows the start of the line, never read as markup;
    // a click brings the window back.
    void notificationShowsTheLineAndRaisesTheWindow()
    {
        PrivateNotifications desktop;
        const QString failure = desktop.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Room room(desktop.connection());
        QVERIFY(room.open());
        // 14 characters before the x's, 114 in all. Cut at 80 and then escaped, the body is 96
        // long; escaping first could let the cut fall inside an entity such as "&lt;".
        const QString line = "<b>mira</b> & " + QString(100, 'x');
        room.ana->say(line.toLatin1());
        QTRY_COMPARE(desktop.notifications().size(), 1);
        // The arguments keep the order of the Notify call: 0 application, 1 id to replace, 2 icon,
        // 3 summary, 4 body, 5 actions.
        const QVariantList notify = desktop.notifications().constFirst();
        QCOMPARE(notify.value(0).toString(), QString("Korvanix"));
        QCOMPARE(notify.value(2).toString(), QString("korvanix"));
        QCOMPARE(notify.value(3).toString(), QString("ana"));
        QCOMPARE(notify.value(4).toString(), line.left(80).toHtmlEscaped());
        QVERIFY(notify.value(5).toStringList().contains("default"));

        QVERIFY(!room.window.isVisible());
        desktop.click(1); // the daemon's first id
        QTRY_VERIFY(room.window.isVisible());

        // A second line takes the first one's place on the desktop.
        room.window.hide();
        room.ana->say("otra");
        QTRY_COMPARE(desktop.notifications().size(), 2);
        QCOMPARE(desktop.notifications().constLast().value(1).toUInt(), 1u);
    }

    void plainDaemonGetsThePlainText()
    {
        PrivateNotifications desktop;
        // A daemon that offers "body" without markup shows the text as it comes, so escaping would
        // put a literal "&lt;" in front of the user.
        const QString failure = desktop.start("body");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Room room(desktop.connection());
        QVERIFY(room.open());
        room.ana->say("1 < 2 & 3");
        QTRY_COMPARE(desktop.notifications().size(), 1);
        QCOMPARE(desktop.notifications().constFirst().value(4).toString(), QString("1 < 2 & 3"));
    }

    // What a peer sends reaches the desktop bounded, as one line, and never as half a character.
    void summaryAndBodyAreBoundedWholeCharacters_data()
    {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        QTest::newRow("endless nick")
            << QString(200000, 'n') << "hola" << QString(40, 'n') << "hola";
        // CR LF becomes a single blank, while the other control characters, the C1 one included,
        // each turn into '?'.
        QTest::newRow("controls") << QString("an\x07\x1b[2Ja")
                                  << QString("uno\r\ndos\x01") + QChar(0x9b) << "an??[2Ja"
                                  << "uno dos??";
        // 39 n's and an emoji make 41 units, so a cut at 40 would leave half of it; the whole
        // emoji goes and 39 units remain. The body likewise stops at 79 instead of 80.
        QTest::newRow("emoji across the cut")
            << QString(39, 'n') + emoji << QString(79, 'x') + emoji + "y" << QString(39, 'n')
            << QString(79, 'x');
        QTest::newRow("emoji within") << "ana" << emoji + "hola"
                                      << "ana" << emoji + "hola";
        QTest::newRow("broken pair") << "ana" << QString(QChar(0xD83D)) + "x"
                                     << "ana"
                                     << "?x";
    }
    void summaryAndBodyAreBoundedWholeCharacters()
    {
        QFETCH(QString, sender);
        QFETCH(QString, text);
        PrivateNotifications desktop;
        const QString failure = desktop.start("body");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // No Room here: a server would cut so long a nick before the notifier saw it.
        ChatNotifier notifier(desktop.connection());
        notifier.notify(sender, text);
        QTRY_COMPARE(desktop.notifications().size(), 1);
        const QVariantList notify = desktop.notifications().constFirst();
        QTEST(notify.value(3).toString(), "summary");
        QTEST(notify.value(4).toString(), "body");
    }
};

QTEST_MAIN(ChatNotifyTest)
#include "tst_chatnotify.moc"
