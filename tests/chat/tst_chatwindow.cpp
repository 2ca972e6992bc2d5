/*
 * Drives the chat window through its own widgets, looked up by object name, and checks what it
 * shows, sends, copies and asks. The far side is either FakeHost, whose two sockets the test
 * writes by hand, a RawPeer that joins a hosting window, or a second window. Answers to dialogs
 * are queued in a ScriptedPrompter before the click that asks for them, and the messages shown are
 * read back from it. Sockets and timers of both sides run in one event loop, so nothing arrives
 * unless the test waits, as QTRY_ macros and qWait do.
 */
#include "FakeToolHost.h"
#include "RawPeer.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"

#include "chat/Tkorchat.h"
#include "common/LocalAddress.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QUdpSocket>

#include <algorithm>
#include <memory>

// A host that the window joins as a client: the test writes the server's side by hand.
class FakeHost
{
public:
    // Listens on two neighbouring ports, the chat itself on `port` and the nick channel on `port +
    // 1`, which is why a free pair is asked for. The lambdas run from the event loop, so the peers
    // and byte buffers are filled while the test waits, not during a plain sequence of calls.
    FakeHost()
    {
        port = freePortPair();
        main.listen(QHostAddress::AnyIPv4, port);
        nick.listen(QHostAddress::AnyIPv4, port + 1);
        QObject::connect(&main, &QTcpServer::newConnection, &main, [this] {
            // The server object owns the socket it hands out, so nothing here deletes it. A second
            // connection would replace the pointer.
            mainPeer = main.nextPendingConnection();
            // TCP may split or join what the window wrote, so the pieces are added up and the
            // tests compare the whole buffer.
            QObject::connect(mainPeer, &QTcpSocket::readyRead, mainPeer,
                             [this] { mainBytes += mainPeer->readAll(); });
        });
        QObject::connect(&nick, &QTcpServer::newConnection, &nick, [this] {
            nickPeer = nick.nextPendingConnection();
            // Time is counted from the moment this side takes the connection, not from the click
            // that started it.
            nickOpened.start();
            QObject::connect(nickPeer, &QTcpSocket::readyRead, nickPeer, [this] {
                // An empty buffer marks the first piece, so this check has to come before the
                // append; later pieces leave the measured delay as it is.
                if (nickBytes.isEmpty())
                    nickDelayMs = nickOpened.elapsed();
                nickBytes += nickPeer->readAll();
            });
        });
    }
    // Sends the bytes exactly as given, with no line ending or length added. `mainPeer` is null
    // until the window has connected, so call this after joined() or another wait for the window's
    // bytes.
    void send(const QByteArray &bytes)
    {
        mainPeer->write(bytes);
        // Hands the data to the system now instead of at the next turn of the event loop.
        mainPeer->flush();
    }

    // Port of the chat connection, the one typed into the window; the nick channel is the next
    // number.
    quint16 port = 0;
    QTcpServer main;
    QTcpServer nick;
    // Null until the window connects; owned by `main`, as `nickPeer` is by `nick`.
    QTcpSocket *mainPeer = nullptr;
    QTcpSocket *nickPeer = nullptr;
    QByteArray mainBytes;
    QByteArray nickBytes;
    QElapsedTimer nickOpened;
    // Milliseconds from opening the nick channel to its first bytes; -1 while none have come.
    qint64 nickDelayMs = -1;
};

// Qt Test runs each private slot as a test of its own, and each builds its own windows, so state
// does not pass from one test to the next through a window. The tool host, the default locale and
// the system clipboard are what they share.
class ChatWindowTest : public QObject
{
    Q_OBJECT

private:
    // Finds a widget at any depth by type and object name, and gives null when either does not
    // match. The names are therefore part of what the tests rely on: renaming a widget in the
    // window means renaming it here.
    template <typename T> T *child(Tkorchat &window, const QString &name)
    {
        return window.findChild<T *>(name);
    }
    QString status(Tkorchat &w) { return child<QLabel>(w, "StatusBar1Panel0")->text(); }
    QString lag(Tkorchat &w) { return child<QLabel>(w, "StatusBar1Panel1")->text(); }
    // One entry per line of the log, so contains() and count() on the result match whole lines,
    // not parts of them. An empty log gives a list with one empty string, not an empty list.
    QStringList logLines(Tkorchat &w)
    {
        return child<QTextEdit>(w, "RichEdit2")->toPlainText().split('\n');
    }
    QStringList items(QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // The colour of the last log line that reads `text`.
    QColor colourOf(Tkorchat &w, const QString &text)
    {
        // Stays an invalid colour when no line matches, which equals none of the expected colours,
        // so a missing line fails the comparison too.
        QColor colour;
        for (QTextBlock b = child<QTextEdit>(w, "RichEdit2")->document()->begin(); b.isValid();
             b = b.next()) {
            // The loop goes on after a match, so the last one wins. Just the first fragment is
            // read: a line in several colours reports the one it begins with.
            if (b.text() == text)
                colour = b.begin().fragment().charFormat().foreground().color();
        }
        return colour;
    }
    // Puts the text in the box in one go and presses Return, which is what sends it. Setting the
    // text directly allows a line break inside a message, where a typed Return would already send.
    void type(Tkorchat &w, const QString &text)
    {
        auto *memo = child<QPlainTextEdit>(w, "Memo3");
        memo->setPlainText(text);
        QTest::keyClick(memo, Qt::Key_Return);
    }
    // Joins `host` from a fresh window with nick "luis"; waits until the nick arrived.
    std::unique_ptr<Tkorchat> joined(FakeHost &host, ScriptedPrompter &prompter)
    {
        auto w = std::make_unique<Tkorchat>(m_toolHost);
        w->show();
        child<QLineEdit>(*w, "nick")->setText("luis");
        child<QLineEdit>(*w, "puerto")->setText(QString::number(host.port));
        // The address is asked for during the click, so the answer has to be in the queue before
        // it.
        prompter.inputAnswers.enqueue(QString("127.0.0.1"));
        child<QPushButton>(*w, "Button1")->click();
        // The window waits about a second before it sends its nick, so 4 seconds leave ample room.
        // A timeout gives null instead of a failed QVERIFY, because that macro returns no value
        // and cannot be used here; callers check the pointer.
        if (!QTest::qWaitFor([&] { return host.nickBytes == "luis"; }, 4000))
            return nullptr;
        return w;
    }

    // Passed to each window and shared by all the tests, so what it records stays from one test to
    // the next.
    FakeToolHost m_toolHost;

private slots:
    // Runs once before the first test, so that the default locale does not depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // As a screen reader meets the window: labels read their text, the port box is described by
    // the caption beside it, and nothing inside the window says it is a window.
    void controlsReadAsTheyShow()
    {
        QAccessible::setActive(true); // interfaces are made as soon as controls are named
        Tkorchat w(m_toolHost);
        w.show();
        auto *port = child<QLineEdit>(w, "puerto");
        // accessibleName() returns just a name set on the widget itself, not one taken from its
        // label, so the buddy and the name are two separate checks.
        QCOMPARE(child<QLabel>(w, "Label2")->buddy(), port);
        QCOMPARE(port->accessibleName(), QString("Puerto"));
        const QStringList faults = ScreenReaderWalk::faults(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The switch belongs to the whole application, so it is turned back for the tests that
        // follow.
        QAccessible::setActive(false);
    }

    // What a screen reader says for the emoticons: what each shows, every one different.
    void emoticonsSayWhatTheyShow()
    {
        Tkorchat w(m_toolHost);
        // A set keeps equal texts once, so its size is the number of different descriptions.
        QSet<QString> heard;
        for (const QString name : {"IconList", "IconList2", "IconList3", "IconList4"}) {
            auto *strip = child<QListWidget>(w, name);
            for (int i = 0; i < strip->count(); ++i)
                heard.insert(strip->item(i)->data(Qt::AccessibleTextRole).toString());
        }
        // The strips hold 18 + 18 + 18 + 13 = 67 items, so 66 texts mean a single repetition. An
        // item without a description would add an empty text, which the last check on the set
        // rules out.
        QCOMPARE(heard.size(), 66); // picture 17 is offered twice, picture 35 nowhere
        QVERIFY(heard.contains("cara guiñando un ojo"));
        QVERIFY(!heard.contains(QString()));

        // A received one says what it is, not which panel shows it.
        FakeHost host;
        ScriptedPrompter prompter;
        auto joinedWindow = joined(host, prompter);
        QVERIFY(joinedWindow);
        // The command is followed by three digits for the picture and then the nick: here picture
        // 10 from "zoe".
        host.send("/motic010zoe");
        auto *picture = child<QLabel>(*joinedWindow, "Image1");
        QTRY_COMPARE(picture->accessibleName(), QString("cara guiñando un ojo"));
    }

    // Every box a person types into is reached with Tab, in the order the top bar reads.
    void topBarIsReachedWithTabInReadingOrder()
    {
        Tkorchat w(m_toolHost);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *bar = child<QFrame>(w, "Panel1");
        child<QPushButton>(w, "Button1")->setFocus();
        QList<QWidget *> reached{QApplication::focusWidget()};
        // The walk ends when the focus leaves the bar; the limit of 20 keeps it finite if Tab
        // should go round inside it.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || !bar->isAncestorOf(now))
                break;
            reached << now;
        }
        QVERIFY(reached.contains(child<QLineEdit>(w, "nick")));
        QVERIFY(reached.contains(child<QLineEdit>(w, "puerto")));
        // x() is relative to the parent, so comparing neighbours this way relies on the reached
        // widgets sharing the same parent.
        for (qsizetype i = 1; i < reached.size(); ++i)
            QVERIFY2(reached[i]->x() > reached[i - 1]->x(), qPrintable(reached[i]->objectName()));
    }

    // At the window's own size every picture of the four strips shows whole, idle and hosting.
    void stripsShowEveryPictureWhole()
    {
        ScriptedPrompter prompter;
        Tkorchat w(m_toolHost);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A QVERIFY2 that fails in here leaves the lambda, not the test, so the caller has to ask
        // currentTestFailed() before going on.
        const auto check = [&](const char *state) {
            // Lets pending layout work finish, since the geometry read below would otherwise be
            // the old one.
            QCoreApplication::processEvents();
            for (const QString name : {"IconList", "IconList2", "IconList3", "IconList4"}) {
                auto *strip = child<QListWidget>(w, name);
                // The strip's position is relative to its parent; it is translated to window
                // coordinates before it is compared with the window's rectangle.
                const QRect inWindow(strip->mapTo(&w, QPoint(0, 0)), strip->size());
                QVERIFY2(w.rect().contains(inWindow), qPrintable(name + " " + state));
                for (int i = 0; i < strip->count(); ++i) {
                    const QRect item = strip->visualItemRect(strip->item(i));
                    const QSize picture = strip->iconSize();
                    // The item's rectangle is in viewport coordinates, so lying inside the
                    // viewport means that it shows without scrolling. It must also be at least as
                    // large as the icon, or the picture would be cut.
                    QVERIFY2(item.width() >= picture.width() && item.height() >= picture.height() &&
                                 strip->viewport()->rect().contains(item),
                             qPrintable(QString("%1 item %2 %3: %4,%5 %6x%7 in %8x%9")
                                            .arg(name)
                                            .arg(i)
                                            .arg(state)
                                            .arg(item.x())
                                            .arg(item.y())
                                            .arg(item.width())
                                            .arg(item.height())
                                            .arg(strip->viewport()->width())
                                            .arg(strip->viewport()->height())));
                }
            }
        };
        check("idle");
        if (QTest::currentTestFailed())
            return;
        // Hosting brings up the `sala` frame, so the same measurements are repeated with that
        // frame taking its place in the window.
        child<QLineEdit>(w, "nick")->setText("ana");
        child<QLineEdit>(w, "puerto")->setText(QString::number(freePortPair()));
        child<QPushButton>(w, "Button2")->click();
        QVERIFY(child<QFrame>(w, "sala")->isVisible());
        check("hosting");
    }

    // While hosting, the window shows every address of this machine on the local network and the
    // port, large, with a button that copies them as the others' boxes take them.
    void hostShowsWhereTheOthersConnect()
    {
        ScriptedPrompter prompter;
        Tkorchat w(m_toolHost);
        w.show();
        auto *room = child<QFrame>(w, "sala");
        QVERIFY(room && !room->isVisible());
        child<QLineEdit>(w, "nick")->setText("ana");
        const quint16 port = freePortPair();
        child<QLineEdit>(w, "puerto")->setText(QString::number(port));
        child<QPushButton>(w, "Button2")->click();
        QVERIFY(room->isVisible());
        // The expected addresses are read from the machine at run time, as they differ from one to
        // another. The list may be empty, and then the loopback address is what the window is
        // expected to give.
        const QStringList lan = LocalAddress::lanAddresses(LocalAddress::upInterfaces());
        auto *shown = child<QLabel>(w, "salaip");
        for (const QString &address : lan)
            QVERIFY2(shown->text().contains(address), qPrintable(shown->text()));
        if (!lan.isEmpty())
            QVERIFY(!shown->text().contains("127.0.0.1"));
        QVERIFY(shown->text().endsWith(QString("puerto %1").arg(port)));
        QVERIFY(shown->font().pointSizeF() > w.font().pointSizeF());
        child<QPushButton>(w, "copiasala")->click();
        // Several addresses are joined with " o ": A and B give "IP: A o B" on the first line and
        // the port on the second.
        const QString ip = lan.isEmpty() ? QString("127.0.0.1") : lan.join(" o ");
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("IP: %1\nPuerto: %2").arg(ip).arg(port));
        child<QPushButton>(w, "Button3")->click();
        QVERIFY(!room->isVisible());
    }

    // Checks the window as it starts, before any click: texts, limits and pictures. It is not
    // shown, which matters for how the panels are tested at the end.
    void windowAndStrips()
    {
        Tkorchat w(m_toolHost);
        QCOMPARE(w.objectName(), QString("Tkorchat"));
        QCOMPARE(w.windowTitle(), QString("Parlix 1.3"));
        QVERIFY(w.isWindow());
        QCOMPARE(child<QLineEdit>(w, "nick")->text(), QString("tunick"));
        QCOMPARE(child<QLineEdit>(w, "nick")->maxLength(), 9);
        QCOMPARE(child<QLineEdit>(w, "puerto")->text(), QString("2002"));
        QCOMPARE(lag(w), QString("lag:?"));
        QVERIFY(child<QCheckBox>(w, "sonidos")->isChecked());
        const QList<int> counts = {18, 18, 18, 13};
        const QStringList names = {"IconList", "IconList2", "IconList3", "IconList4"};
        int pictures = 0;
        // Each strip has to have its exact count and each item a real icon; the icons add up to 18
        // + 18 + 18 + 13 = 67.
        for (int s = 0; s < 4; ++s) {
            auto *strip = child<QListWidget>(w, names[s]);
            QVERIFY(strip);
            QCOMPARE(strip->count(), counts[s]);
            for (int i = 0; i < strip->count(); ++i)
                pictures += strip->item(i)->icon().isNull() ? 0 : 1;
        }
        QCOMPARE(pictures, 67);
        // Children of a window that is not shown are all invisible, so isVisible() would prove
        // nothing. isHidden() tells that the panel itself was hidden.
        for (const QString name : {"emoticon", "emoticon2", "emoticon3", "emoticon4"})
            QVERIFY(child<QFrame>(w, name)->isHidden());
    }

    // A blank nick is as good as none: the host would be listed by its address and its lines
    // would read "<>: ".
    void forgottenNick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("nick");
        // "tunick" is what the box holds at the start, so leaving it there counts as not having
        // chosen a nick.
        QTest::newRow("create") << "Button2"
                                << "tunick";
        QTest::newRow("connect") << "Button1"
                                 << "tunick";
        QTest::newRow("create, empty") << "Button2"
                                       << "";
        QTest::newRow("connect, blank") << "Button1"
                                        << "   ";
    }
    // Runs once for each row above. The single message and the empty list of inputs show that the
    // window refuses before it asks for an address, and that no server starts.
    void forgottenNick()
    {
        QFETCH(QString, button);
        QFETCH(QString, nick);
        ScriptedPrompter prompter;
        Tkorchat w(m_toolHost);
        child<QLineEdit>(w, "nick")->setText(nick);
        child<QPushButton>(w, button)->click();
        QCOMPARE(prompter.messages, QStringList{"Has olvidado poner tu nick"});
        QVERIFY(prompter.inputs.isEmpty());
        QVERIFY(!w.server().isHosting());
    }

    void portNotANumber()
    {
        ScriptedPrompter prompter;
        Tkorchat w(m_toolHost);
        // A proper nick is set so that the port is the one thing wrong.
        child<QLineEdit>(w, "nick")->setText("ana");
        child<QLineEdit>(w, "puerto")->setText("dos mil");
        child<QPushButton>(w, "Button2")->click();
        // Comparing the whole list also proves that there is one message and no more; it quotes
        // the text as it was typed.
        QCOMPARE(prompter.messages,
                 QStringList{"Error:\r(ConvertError) 'dos mil' is not a valid integer value"});
        QVERIFY(!w.server().isHosting());
        QVERIFY(!w.client().isConnected());
    }

    // Follows one hosting session from start to end: opening, discovery, a participant joining and
    // talking, the echo of the host's own line, expulsion and closing. The steps build on each
    // other, so their order matters.
    void hostTalksWithAParticipant()
    {
        ScriptedPrompter prompter;
        Tkorchat w(m_toolHost);
        w.show();
        const quint16 port = freePortPair();
        child<QLineEdit>(w, "nick")->setText("ana");
        child<QLineEdit>(w, "puerto")->setText(QString::number(port));
        child<QPushButton>(w, "Button2")->click();
        QVERIFY(w.server().isHosting());
        QCOMPARE(status(w), QString("Servidor creado y aceptando conexiones entrantes..."));
        // The server accepts at once, but this line arrives later through the event loop, so it is
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(logLines(w).contains("Conexión realizada exitosamente."), 3000);
        QVERIFY(logLines(w).contains("Por favor, ESPERE ..."));
        // The separator is a line of 42 hyphens in the dark red of the window's own notices; lines
        // from others come in dark blue and one's own in black.
        QCOMPARE(colourOf(w, QString(42, '-')), QColor(128, 0, 0));
        QTRY_VERIFY(!child<QLineEdit>(w, "nick")->isEnabled()); // state timer
        QVERIFY(!child<QPushButton>(w, "Button2")->isEnabled());

        // While hosting, the discovery question on the connected listener port is answered.
        QUdpSocket asker;
        // The question goes out from the port the answer is expected on. The bind allows sharing,
        // so another socket on that port does not have to stop it.
        QVERIFY(asker.bind(QHostAddress::LocalHost, ChatDatagrams::connectedSenderPort,
                           QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        asker.writeDatagram("conchatkor", QHostAddress::LocalHost,
                            ChatDatagrams::connectedListenerPort);
        QTRY_VERIFY(asker.hasPendingDatagrams());
        QCOMPARE(asker.receiveDatagram().data(), QByteArray("chatkoron"));

        auto luis = std::make_unique<RawPeer>("127.0.0.2");
        QVERIFY(luis->join(port));
        // Gives the window's event loop time to take in the connection before the nick follows.
        QTest::qWait(100);
        luis->registerNick("luis");
        QTRY_COMPARE_WITH_TIMEOUT(items(child<QListWidget>(w, "conectaus")),
                                  (QStringList{"ana", "luis"}), 5000);

        // The tags have to appear as typed. If the log took the line as rich text, they would
        // vanish from its plain text and the match would fail.
        luis->say("hola <b>negrita</b>");
        QTRY_VERIFY(logLines(w).contains("<luis>: hola <b>negrita</b>"));
        QCOMPARE(colourOf(w, "<luis>: hola <b>negrita</b>"), QColor(0, 0, 128));

        type(w, "buenas");
        QCOMPARE(lag(w), QString("lag:0"));
        QTRY_COMPARE(luis->mainBytes.endsWith("<ana>: buenas"), true);
        // Longer than one second, so a counter still running would have reached "lag:1".
        QTest::qWait(1300); // the echo stopped the counter
        QCOMPARE(lag(w), QString("lag:0"));
        // The server sends the line back to its author too; one occurrence means that the echo was
        // not added to the window's own copy.
        QCOMPARE(logLines(w).count("<ana>: buenas"), 1);
        QCOMPARE(colourOf(w, "<ana>: buenas"), QColor(Qt::black));
        QVERIFY(child<QPlainTextEdit>(w, "Memo3")->toPlainText().isEmpty());

        // Expel through the list's menu: click the name, then "Expulsar".
        auto *list = child<QListWidget>(w, "conectaus");
        // Row 1 is "luis", since row 0 is the host itself. The menu action works on the selected
        // name, so the click has to come first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        // The question is asked while the action is triggered, so the answer must be waiting.
        prompter.yesNoAnswers.enqueue(true);
        w.findChild<QAction *>("Expulsar")->trigger();
        QCOMPARE(prompter.questions.value(0),
                 QString("¿Seguro que quieres expulsar del chat a \"luis\"?"));
        QTRY_VERIFY(luis->closed(luis->main));
        // The notice has to reach the participant before the connection is cut, and be the last
        // thing it receives.
        QVERIFY(luis->mainBytes.endsWith("El Moderador del chat te ha EXPULSADO"));
        QCOMPARE(prompter.messages.value(0), QString("Expulsión efectuada"));

        child<QPushButton>(w, "Button3")->click();
        QVERIFY(!w.server().isHosting());
        QTRY_VERIFY(prompter.messages.contains("Cortadas todas las conexiones"));
        QTRY_COMPARE(status(w), QString("Desconectado"));
        QTRY_COMPARE(lag(w), QString("lag:?"));
        QTRY_VERIFY(child<QLineEdit>(w, "nick")->isEnabled());
    }

    // Two real windows in one process talk to each other and share one prompter. Hosting asks for
    // no address, so the recorded inputs all come from the guest, while messages come from both.
    void guestWindowJoinsHostWindow()
    {
        ScriptedPrompter prompter;
        Tkorchat host(m_toolHost);
        host.show();
        const quint16 port = freePortPair();
        child<QLineEdit>(host, "nick")->setText("ana");
        child<QLineEdit>(host, "puerto")->setText(QString::number(port));
        child<QPushButton>(host, "Button2")->click();
        QTRY_VERIFY_WITH_TIMEOUT(logLines(host).contains("Conexión realizada exitosamente."), 3000);
        QVERIFY(child<QCheckBox>(host, "historial")->isChecked());
        type(host, "antes de ti");
        QTest::qWait(200); // two lines typed at once would travel as one
        type(host, "y esto");
        QTRY_COMPARE(logLines(host).count("<ana>: y esto"), 1);

        Tkorchat guest(m_toolHost);
        guest.show();
        child<QLineEdit>(guest, "nick")->setText("luis");
        child<QLineEdit>(guest, "puerto")->setText(QString::number(port));
        prompter.inputAnswers.enqueue(QString("localhost"));
        child<QPushButton>(guest, "Button1")->click();
        QCOMPARE(prompter.inputs.value(0).caption, QString("Conectarse al ordenador: "));
        QCOMPARE(prompter.inputs.value(0).prompt, QString("La IP del servidor:"));
        QCOMPARE(prompter.inputs.value(0).initial, QString());
        QTRY_VERIFY_WITH_TIMEOUT(logLines(guest).contains("Conexión realizada exitosamente."),
                                 3000);
        QTRY_VERIFY(status(guest).startsWith("Conectado al servidor: "));
        QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(guest, "conectaus")->count(), 2, 5000);
        // What was said before the guest came, each line on its own.
        const QStringList shown = logLines(guest);
        const qsizetype earlier = shown.indexOf("Lo último que se dijo antes de que llegaras:");
        QVERIFY2(earlier >= 0, qPrintable(shown.join('|')));
        // The two entries after the heading are the earlier lines, in the order they were said:
        // with the heading at index 5, entries 6 and 7.
        QCOMPARE(shown.mid(earlier + 1, 2), (QStringList{"<ana>: antes de ti", "<ana>: y esto"}));
        child<QCheckBox>(host, "historial")->setChecked(false);
        QVERIFY(!host.server().historyEnabled());

        type(guest, "hola");
        QTRY_VERIFY(logLines(host).contains("<luis>: hola"));

        // Host stops: the guest loses its connection.
        child<QPushButton>(host, "Button3")->click();
        QTRY_COMPARE(status(guest), QString("Desconectado"));
        QVERIFY(!guest.client().isConnected());
        QCOMPARE(child<QListWidget>(guest, "conectaus")->count(), 0);
        // One message from each window: the host that stopped and the guest that was cut off.
        QTRY_COMPARE(prompter.messages.count("Cortadas todas las conexiones"), 2);

        // The dialog remembers the last host.
        prompter.inputAnswers.enqueue(std::nullopt);
        QTRY_VERIFY(child<QPushButton>(guest, "Button1")->isEnabled());
        child<QPushButton>(guest, "Button1")->click();
        QCOMPARE(prompter.inputs.value(1).initial, QString("localhost"));
    }

    void joiningSendsTheNickAfterOneSecond()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        auto w = joined(host, prompter);
        QVERIFY(w);
        // The 50 ms below one second allow for timer slack and for the connection being noticed
        // here a little after the window's own timer began.
        QVERIFY2(host.nickDelayMs >= 950, qPrintable(QString::number(host.nickDelayMs)));
        QVERIFY(logLines(*w).contains("Preparando conexión, por favor, ESPERE ..."));
        QVERIFY(logLines(*w).contains("Estabilizando chat..."));
        QVERIFY(host.mainBytes.isEmpty()); // nothing else travels

        // The list of participants travels on the nick channel, each name ended by CR LF.
        host.nickPeer->write("ana\r\nluis\r\n");
        QTest::qWait(500);
        QCOMPARE(child<QListWidget>(*w, "conectaus")->count(), 0); // shown a second later
        QTRY_COMPARE(items(child<QListWidget>(*w, "conectaus")), (QStringList{"ana", "luis"}));
    }

    // The nick that counts is the one in the box when it is sent, not the one at the click: "luis"
    // is replaced by "eva" during the pause, and "eva" is what arrives.
    void nickIsTakenFromTheBoxWhenItGoesOut()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        Tkorchat w(m_toolHost);
        w.show();
        child<QLineEdit>(w, "nick")->setText("luis");
        child<QLineEdit>(w, "puerto")->setText(QString::number(host.port));
        prompter.inputAnswers.enqueue(QString("127.0.0.1"));
        child<QPushButton>(w, "Button1")->click();
        child<QLineEdit>(w, "nick")->setText("eva"); // still editable while connecting
        QTRY_COMPARE_WITH_TIMEOUT(host.nickBytes, QByteArray("eva"), 4000);

        type(w, "hola");
        QTRY_COMPARE(host.mainBytes, QByteArray("hola"));
        host.send("<eva>: hola");
        // A repeated line would need time to show up, so the count is taken after a wait and not
        // at once.
        QTest::qWait(300);
        QCOMPARE(logLines(w).count("<eva>: hola"), 1); // the echo is recognised, not shown again
    }

    void enterInAnEmptyBoxSendsNothing()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        auto w = joined(host, prompter);
        QVERIFY(w);
        const QStringList before = logLines(*w);
        auto *memo = child<QPlainTextEdit>(*w, "Memo3");
        QTest::keyClick(memo, Qt::Key_Return);
        // The keypad's Enter is a different key from Return. With Shift it must not leave an empty
        // line in the box either.
        QTest::keyClick(memo, Qt::Key_Enter, Qt::ShiftModifier);
        QTest::qWait(200);
        QVERIFY(memo->toPlainText().isEmpty());
        QVERIFY(host.mainBytes.isEmpty());
        QCOMPARE(logLines(*w), before);
        QVERIFY(prompter.messages.isEmpty());
        // The counter starts with a sent line, so the question mark shows that nothing was taken
        // as sent.
        QCOMPARE(lag(*w), QString("lag:?"));
    }

    void lagCountsUntilTheEcho()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        auto w = joined(host, prompter);
        QVERIFY(w);
        type(*w, "uno\ndos");
        QCOMPARE(lag(*w), QString("lag:0"));
        // A line break in the box goes out as CR LF, so "uno\ndos" becomes "uno\r\ndos".
        QTRY_COMPARE(host.mainBytes, QByteArray("uno\r\ndos"));
        // The counter goes up by one each second, 0, 1, 2, until the echo stops it.
        QTRY_COMPARE_WITH_TIMEOUT(lag(*w), QString("lag:2"), 3000);
        // The echo is the nick in angle brackets plus the whole text, line break included. It
        // stops the count at 2, and the wait that follows is longer than another second.
        host.send("<luis>: uno\r\ndos");
        QTest::qWait(1300);
        QCOMPARE(lag(*w), QString("lag:2"));
        QCOMPARE(logLines(*w).count("<luis>: uno"), 1); // only the own copy, not the echo
    }

    // The wire is Windows-1252: what it cannot carry leaves as "?", and the log shows the line
    // as it left; the first time, a status line says why.
    void lostCharactersShowAsSent()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        auto w = joined(host, prompter);
        QVERIFY(w);
        const QString notice = "Los caracteres que el chat no puede enviar han salido como \"?\".";
        type(*w, QString("hola ") + QChar(0x674E) + " €");
        // The Chinese character has no place in Windows-1252 and becomes "?", while the euro sign
        // does have one, byte 0x80, and survives.
        QTRY_COMPARE(host.mainBytes, QByteArray("hola ? \x80"));
        QVERIFY(logLines(*w).contains(QString("<luis>: hola ? €")));
        QCOMPARE(logLines(*w).count(notice), 1);
        type(*w, QString(QChar(0x263A)));
        // The buffer still holds the first message, so the second adds its single "?" to the end.
        QTRY_COMPARE(host.mainBytes, QByteArray("hola ? \x80?"));
        QVERIFY(logLines(*w).contains(QString("<luis>: ?")));
        QCOMPARE(logLines(*w).count(notice), 1);
        type(*w, "sin problema");
        QCOMPARE(logLines(*w).count(notice), 1);
    }

    void longMessageFromTheHostIsShownWhole()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        auto w = joined(host, prompter);
        QVERIFY(w);
        // Far more than one read is likely to deliver, so the window has to put the message
        // together from pieces.
        const int size = 150000;
        host.send("<eva>: " + QByteArray(size, 'w'));
        const auto shown = [&] {
            // Counts the letter over the whole log, which works because neither the nick nor the
            // window's own Spanish notices contain a "w".
            return child<QTextEdit>(*w, "RichEdit2")->toPlainText().count(QLatin1Char('w'));
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), qsizetype(size), 5000);
    }

    void sendingWhileNotConnected()
    {
        ScriptedPrompter prompter;
        Tkorchat w(m_toolHost);
        type(w, "hola");
        // The row is already current when it is clicked, so the click itself has to trigger the
        // sending, not a change of row.
        child<QListWidget>(w, "IconList")->setCurrentRow(0);
        auto *strip = child<QListWidget>(w, "IconList");
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {},
                          strip->visualItemRect(strip->item(0)).center());
        QCOMPARE(prompter.messages,
                 (QStringList{"No estas conectado a ningun servidor, no puedes enviar texto",
                              "No estas conectado a ningun servidor, no puedes enviar comandos "
                              "ni texto"}));
        // Refused text stays in the box, so it is not lost and can be sent once connected.
        QCOMPARE(child<QPlainTextEdit>(w, "Memo3")->toPlainText(), QString("hola"));
    }

    void emoticonStripsSendAndPause()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        auto w = joined(host, prompter);
        QVERIFY(w);
        auto *second = child<QListWidget>(*w, "IconList2");
        QTest::mouseClick(second->viewport(), Qt::LeftButton, {},
                          second->visualItemRect(second->item(0)).center());
        // The first strip has 18 items, so this one would be number 18 by running position counted
        // from 0, yet it sends 017: the number is not simply the position across the strips.
        QTRY_COMPARE(host.mainBytes, QByteArray("/motic017"));
        // One emoticon disables all four strips, not just the one clicked, and they come back
        // after a pause.
        for (const QString name : {"IconList", "IconList2", "IconList3", "IconList4"})
            QVERIFY(!child<QListWidget>(*w, name)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(child<QListWidget>(*w, "IconList4")->isEnabled(), 3500);
        auto *fourth = child<QListWidget>(*w, "IconList4");
        // The buffer adds up everything received, so it is emptied before the next comparison.
        host.mainBytes.clear();
        QTest::mouseClick(fourth->viewport(), Qt::LeftButton, {},
                          fourth->visualItemRect(fourth->item(12)).center());
        // Item 12 is the last of the 13 in this strip and sends 066, the highest number offered.
        QTRY_COMPARE(host.mainBytes, QByteArray("/motic066"));
    }

    // Each received emoticon takes the next panel, and the fifth goes back to the first. Sending
    // and checking alternate, so that each message is handled before the next one leaves and the
    // panels fill in order.
    void fourPanelsThenTheFirstIsReused()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        auto w = joined(host, prompter);
        QVERIFY(w);
        const QStringList panels = {"emoticon", "emoticon2", "emoticon3", "emoticon4"};
        const QStringList labels = {"emotext", "emotext2", "emotext3", "emotext4"};
        const QList<int> lefts = {4, 122, 238, 355};
        const int memoTop = child<QPlainTextEdit>(*w, "Memo3")->y();
        QElapsedTimer firstShown;
        for (int p = 0; p < 4; ++p) {
            // The number is padded to three digits: for p = 0 this sends "/motic001eva0", and the
            // first panel then reads "eva0".
            host.send(
                QStringLiteral("/motic%1eva%2").arg(p + 1, 3, 10, QChar('0')).arg(p).toLatin1());
            if (p == 0)
                firstShown.start();
            QTRY_VERIFY(child<QFrame>(*w, panels[p])->isVisible());
            // Panels sit side by side at fixed left edges, 100 pixels above the text box, so their
            // height in the window follows that box.
            QCOMPARE(child<QFrame>(*w, panels[p])->geometry(),
                     QRect(lefts[p], memoTop - 100, 115, 45));
            QCOMPARE(child<QLabel>(*w, labels[p])->text(), QString("eva%1\nDice: ").arg(p));
            QVERIFY(!child<QLabel>(*w, QString("Image%1").arg(p + 1))->pixmap().isNull());
        }
        host.send("/motic010zoe");
        QTRY_COMPARE(child<QLabel>(*w, "emotext")->text(), QString("zoe\nDice: "));
        // The other three panels must keep their own nicks when the first is reused.
        for (int p = 1; p < 4; ++p)
            QCOMPARE(child<QLabel>(*w, labels[p])->text(), QString("eva%1\nDice: ").arg(p));
        // The reused panel keeps the first schedule.
        QTRY_VERIFY_WITH_TIMEOUT(child<QFrame>(*w, "emoticon")->isHidden(), 3500);
        // Measured from the first message, not from "zoe", which came later: the second use must
        // not put off the hiding.
        QVERIFY2(firstShown.elapsed() < 3400, qPrintable(QString::number(firstShown.elapsed())));

        // A number that names no picture shows nothing.
        QTRY_VERIFY_WITH_TIMEOUT(child<QFrame>(*w, "emoticon4")->isHidden(), 3500);
        host.send("/motic099eva");
        QTest::qWait(200);
        for (const QString &name : panels)
            QVERIFY(child<QFrame>(*w, name)->isHidden());
    }

    void lostConnectionIsReported()
    {
        ScriptedPrompter prompter;
        FakeHost host;
        auto w = joined(host, prompter);
        QVERIFY(w);
        host.send("El Moderador del chat te ha EXPULSADO");
        QTRY_VERIFY(logLines(*w).contains("El Moderador del chat te ha EXPULSADO"));
        host.mainPeer->disconnectFromHost();
        // The whole list is compared, so the loss is reported once, even though two connections
        // end.
        QTRY_COMPARE(prompter.messages, QStringList{"Cortadas todas las conexiones"});
        QCOMPARE(status(*w), QString("Desconectado"));
        // The host closed the chat connection alone; the nick channel goes down because the window
        // closes it from its side.
        QTRY_COMPARE(host.nickPeer->state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(lag(*w), QString("lag:?"));
    }

    void failedConnectionIsReported()
    {
        ScriptedPrompter prompter;
        Tkorchat w(m_toolHost);
        child<QLineEdit>(w, "nick")->setText("luis");
        // Nothing listens on the free port, so the attempt is refused quickly.
        child<QLineEdit>(w, "puerto")->setText(QString::number(freePortPair()));
        prompter.inputAnswers.enqueue(QString("127.0.0.1"));
        child<QPushButton>(w, "Button1")->click();
        QTRY_COMPARE(prompter.messages, QStringList{"Fallo en la conexión"});
        QVERIFY(logLines(w).contains("FALLO en la conexión"));
        QCOMPARE(status(w), QString("Desconectado"));
    }

    void logMenuAndHelpAndIp()
    {
        ScriptedPrompter prompter;
        Tkorchat w(m_toolHost);
        auto *log = child<QTextEdit>(w, "RichEdit2");
        log->setPlainText("uno dos");
        QTextCursor cursor = log->textCursor();
        // In "uno dos" the second word takes positions 4 to 7, so these two calls select "dos" and
        // nothing else.
        cursor.setPosition(4);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        log->setTextCursor(cursor);
        w.findChild<QAction *>("Copiar")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("dos"));
        w.findChild<QAction *>("Limpiar")->trigger();
        QVERIFY(log->toPlainText().isEmpty());

        child<QToolButton>(w, "SpeedButton2")->click();
        // value() gives an empty string when the list is too short, so missing help shows as a
        // failed comparison and not as a crash.
        QCOMPARE(m_toolHost.help.value(1), QString("   || Parlix ||"));
        for (const QString section : {"Instrucciones", "Notas sobre el que crea el servidor",
                                      "Preguntas frecuentes", "Disfruta del programa!"})
            QVERIFY2(m_toolHost.help.contains(section), qPrintable(section));

        child<QToolButton>(w, "SpeedButton1")->click();
        QTRY_COMPARE(prompter.messages.size(), 1); // the name is resolved in the background
        // The address is not known beforehand, so it is read from the clipboard and the message is
        // checked against it. Both have to carry the same one.
        const QString address = QApplication::clipboard()->text();
        QCOMPARE(prompter.messages.value(0),
                 "Tu IP es: \"" + address + "\",y ha sido copiada al portapapeles");
        // Where the machine has an address the others can use, that is the one given.
        if (!LocalAddress::lanAddresses(LocalAddress::upInterfaces()).isEmpty())
            QVERIFY2(!LocalAddress::isLoopback(address), qPrintable(address));
    }
};

// Creates the QApplication that the widgets need and runs the slots in order. The class with
// Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included after it.
QTEST_MAIN(ChatWindowTest)
#include "tst_chatwindow.moc"
