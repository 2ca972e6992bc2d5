#include "DBusMockBus.h"
#include "FakeToolHost.h"
#include "RawPeer.h"
#include "ScriptedPrompter.h"

#include "chat/ChatServer.h"
#include "chat/Tkorchat.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <ctime>

// "Ausente": after the chosen minutes without keyboard or mouse in the session, the participant
// list shows the user as away, through the nick it registers, and as before once the user is
// back. The session's idle time comes from python3-dbusmock on a bus of the test's own: a
// screen saver's GetSessionIdleTime, or logind's idle hint for the session.
class ChatAwayTest : public QObject
{
    Q_OBJECT

    enum class Source { ScreenSaver, Logind };

    // A bus with the one service that tells the idle time, and a way to set it.
    struct Session
    {
        Source source;
        DBusMockBus bus{QStringLiteral("kvx-chat-away")};
        QString service = {};
        QString path = {};
        bool propertiesAdded = false;

        QString start()
        {
            if (const QString failure = bus.startBus(); !failure.isEmpty())
                return failure;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
            const QString interface = source == Source::ScreenSaver
                                          ? QStringLiteral("org.freedesktop.ScreenSaver")
                                          : QStringLiteral("org.freedesktop.login1.Session");
            service = source == Source::ScreenSaver ? QStringLiteral("org.freedesktop.ScreenSaver")
                                                    : QStringLiteral("org.freedesktop.login1");
            path = source == Source::ScreenSaver
                       ? QStringLiteral("/org/freedesktop/ScreenSaver")
                       : QStringLiteral("/org/freedesktop/login1/session/auto");
            if (const QString failure =
                    bus.startMock({service, path, interface}, environment, service);
                !failure.isEmpty())
                return failure;
            return setIdle(0) ? QString() : QStringLiteral("the mock took no idle time");
        }
        bool setIdle(qint64 ms)
        {
            QDBusMessage reply;
            if (source == Source::ScreenSaver) {
                reply = bus.mockCall(service, path, QStringLiteral("AddMethod"),
                                     {QStringLiteral("org.freedesktop.ScreenSaver"),
                                      QStringLiteral("GetSessionIdleTime"), QString(),
                                      QStringLiteral("u"), QStringLiteral("ret = %1").arg(ms)});
            } else {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                const qint64 nowUs = qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
                QVariantMap properties{
                    {QStringLiteral("IdleHint"), ms > 0},
                    {QStringLiteral("IdleSinceHintMonotonic"),
                     QVariant::fromValue(quint64(ms > 0 ? nowUs - ms * 1000 : 0))}};
                reply = bus.mockCall(service, path,
                                     propertiesAdded ? QStringLiteral("UpdateProperties")
                                                     : QStringLiteral("AddProperties"),
                                     {QStringLiteral("org.freedesktop.login1.Session"),
                                      QVariant::fromValue(properties)});
                propertiesAdded = propertiesAdded || reply.type() == QDBusMessage::ReplyMessage;
            }
            return reply.type() == QDBusMessage::ReplyMessage;
        }
    };

    // A host, and a window joined to it as luis whose session's buses are `bus`.
    struct Room
    {
        explicit Room(const QDBusConnection &bus) : window(toolHost, bus, bus)
        {
            window.setIdleCheckInterval(50);
        }
        bool join()
        {
            const quint16 port = startOnFreePorts(host);
            window.findChild<QLineEdit *>("nick")->setText("luis");
            window.findChild<QLineEdit *>("puerto")->setText(QString::number(port));
            prompter.inputAnswers.enqueue(QString("127.0.0.1"));
            window.findChild<QPushButton *>("Button1")->click();
            return port != 0 && QTest::qWaitFor([&] { return nick() == "luis"; }, 5000);
        }
        QString nick() const { return host.nickOf(QStringLiteral("127.0.0.1")); }
        QString log() const { return window.findChild<QTextEdit *>("RichEdit2")->toPlainText(); }

        ChatServer host;
        FakeToolHost toolHost;
        ScriptedPrompter prompter;
        Tkorchat window;
    };

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void awayAfterTheChosenMinutesAndBack_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("screen saver's idle time") << int(Source::ScreenSaver);
        QTest::newRow("logind's idle hint") << int(Source::Logind);
    }
    void awayAfterTheChosenMinutesAndBack()
    {
        QFETCH(int, source);
        Session session{Source(source)};
        const QString failure = session.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The private bus stands for both the session's and the system's.
        Room room(session.bus.connection());
        Tkorchat &w = room.window;
        auto *ausente = w.findChild<QCheckBox *>("ausente");
        QVERIFY(ausente && !ausente->isChecked()); // off unless asked for
        QVERIFY(room.join());
        w.findChild<QSpinBox *>("minutos")->setValue(2);
        ausente->setChecked(true);

        QVERIFY(session.setIdle(119000));
        QTest::qWait(400);
        QCOMPARE(room.nick(), QString("luis"));
        QVERIFY(session.setIdle(121000));
        QTRY_COMPARE(room.nick(), QString("luis(aus)"));
        QTRY_COMPARE_WITH_TIMEOUT(w.findChild<QListWidget *>("conectaus")->count(), 1, 5000);
        QCOMPARE(w.findChild<QListWidget *>("conectaus")->item(0)->text(), QString("luis(aus)"));

        QVERIFY(session.setIdle(3000));
        QTRY_COMPARE(room.nick(), QString("luis"));

        // Writing is being there: the line is shown once, whichever nick it went out under.
        QVERIFY(session.setIdle(121000));
        QTRY_COMPARE(room.nick(), QString("luis(aus)"));
        auto *memo = w.findChild<QPlainTextEdit *>("Memo3");
        memo->setPlainText("hola");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::qWait(500);
        QCOMPARE(room.log().count("hola"), 1);
        // Unticked, the user is back at once.
        ausente->setChecked(false);
        QTRY_COMPARE(room.nick(), QString("luis"));
    }

    // A session that cannot tell is said once, and nobody is shown as away.
    void noIdleTimeIsSaidOnce()
    {
        DBusMockBus bus{QStringLiteral("kvx-chat-away-none")};
        const QString failure = bus.startBus();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Room room(bus.connection());
        Tkorchat &w = room.window;
        QVERIFY(room.join());
        w.findChild<QCheckBox *>("ausente")->setChecked(true);
        const auto told = [&] { return room.log().count("no se te puede mostrar como ausente"); };
        QTRY_COMPARE(told(), 1);
        QTest::qWait(300);
        QCOMPARE(told(), 1);
        QCOMPARE(room.nick(), QString("luis"));
    }
};

QTEST_MAIN(ChatAwayTest)
#include "tst_chataway.moc"
