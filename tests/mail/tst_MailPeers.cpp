#include "mail/MailError.h"
#include "mail/Pop3Client.h"
#include "mail/SmtpClient.h"
#include "MailServers.h"
#include "ScriptedPeer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

namespace {

using Replies = QMap<QByteArray, QByteArray>;

// A POP3 server that answers each command by its verb, from `replies` or plainly.
ScriptedPeer::Script pop3(const QByteArray &greeting, Replies replies)
{
    // value() falls back to the default only when the test gave no reply for the verb, so a test's
    // own entry survives. The defaults agree with each other: one message of 100 bytes in both
    // STAT and LIST.
    replies.insert("CAPA", replies.value("CAPA", "-ERR no\r\n"));
    replies.insert("STAT", replies.value("STAT", "+OK 1 100\r\n"));
    replies.insert("LIST", replies.value("LIST", "+OK\r\n1 100\r\n.\r\n"));
    // Captures by value, since the script runs after this function has returned and its parameters
    // are gone.
    return [=](ScriptedPeer::Connection &c) {
        c.send(greeting);
        // An empty line ends the script, as QUIT does below.
        for (QByteArray line = c.line(); !line.isEmpty(); line = c.line()) {
            const QByteArray verb = line.split(' ').first().toUpper();
            // Verbs without an entry, such as USER and PASS, get a bare +OK, so a login succeeds
            // unless a test says otherwise. RETR would get it too, without a body or closing dot,
            // so a test that retrieves must supply its own reply.
            c.send(replies.value(verb, "+OK\r\n"));
            if (verb == "QUIT")
                return;
        }
    };
}

// The same for SMTP, up to the greeting's end: no test here goes further.
ScriptedPeer::Script smtp(const QByteArray &greeting, const Replies &replies)
{
    return [=](ScriptedPeer::Connection &c) {
        c.send(greeting);
        for (QByteArray line = c.line(); !line.isEmpty(); line = c.line()) {
            const QByteArray verb = line.split(' ').first().toUpper();
            // EHLO also falls back to this one-line reply, which offers no extensions.
            c.send(replies.value(verb, "250 ok\r\n"));
            if (verb == "QUIT")
                return;
        }
    };
}

// Consent callback for setClearTextConsent: agrees whatever the arguments, so that a login without
// TLS can go ahead.
bool yes(const QString &, quint16)
{
    return true;
}

// What `call` threw, or "<sin error>".
template <typename Call> QString failureOf(Call call)
{
    // Only KorError is turned into text; any other exception leaves this function. Returning a
    // string keeps the checks outside the lambda, where a failing QVERIFY returns from the test
    // itself and not just from the lambda.
    try {
        call();
    } catch (const KorError &error) {
        return error.message();
    }
    return QStringLiteral("<sin error>");
}

// Repeats `line` as given, so callers include the CRLF: lines("X-CAPA\r\n", 100000) gives 800000
// bytes.
QByteArray lines(const QByteArray &line, int count)
{
    QByteArray text;
    text.reserve(line.size() * count);
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

} // namespace

// Qt Test runs each private slot as a test, once for every row that the slot of the same name
// ending in _data adds. Each row builds its own server and client, so rows share no state.
class TestMailPeers : public QObject
{
    Q_OBJECT

private slots:
    // Bytes after the yes to STLS / STARTTLS and before the handshake would be read as if they
    // came over TLS.
    void startTlsReplyInjection_data()
    {
        QTest::addColumn<bool>("pop");
        QTest::newRow("POP3 STLS") << true;
        QTest::newRow("SMTP STARTTLS") << false;
    }
    void startTlsReplyInjection()
    {
        QFETCH(bool, pop);
        // Each table first advertises the upgrade, then answers it with extra lines in the same
        // send, so they arrive in clear text right behind the yes. In the SMTP replies "250-"
        // announces a further line and "250 " marks the last.
        ScriptedPeer peer(
            pop ? pop3("+OK hola\r\n",
                       {{"CAPA", "+OK\r\nSTLS\r\nUSER\r\n.\r\n"},
                        {"STLS", "+OK empieza\r\n+OK encrypted=1\r\n+OK 666 0\r\n"}})
                : smtp("220 hola\r\n",
                       {{"EHLO", "250-peer\r\n250 STARTTLS\r\n"},
                        {"STARTTLS", "220 empieza\r\n250-peer\r\n250 AUTH PLAIN\r\n"}}));
        const QString failure = failureOf([&] {
            if (pop) {
                Pop3Client client;
                client.setClearTextConsent(yes);
                client.connectToServer({QStringLiteral("127.0.0.1"), peer.port(), "u", "p"});
            } else {
                SmtpClient client;
                client.setClearTextConsent(yes);
                client.connectToServer({QStringLiteral("127.0.0.1"), peer.port(), "u", "p"});
            }
        });
        QVERIFY2(failure.contains(QStringLiteral("datos sin cifrar justo antes del cifrado")),
                 qPrintable(failure));
        // The error alone is not enough: the peer's record must also show that no login command
        // was sent after the injected lines.
        QVERIFY(!peer.receivedStartingWith("USER"));
        QVERIFY(!peer.receivedStartingWith("AUTH"));
    }

    // A LIST number beyond STAT's count once made the client size a table by it.
    void listNumbersOutsideTheCount_data()
    {
        // STAT keeps its default of one message, so 1 is the only number in range. Every row
        // expects the same error, including the one with a valid number and a negative size.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("2^31 - 1") << QByteArray("2147483647 5");
        QTest::newRow("beyond the count") << QByteArray("2 5");
        QTest::newRow("zero") << QByteArray("0 5");
        QTest::newRow("not a number") << QByteArray("uno 5");
        QTest::newRow("negative size") << QByteArray("1 -5");
    }
    void listNumbersOutsideTheCount()
    {
        QFETCH(QByteArray, line);
        ScriptedPeer peer(pop3("+OK\r\n", {{"LIST", "+OK\r\n" + line + "\r\n.\r\n"}}));
        Pop3Client client;
        client.setClearTextConsent(yes);
        client.connectToServer({QStringLiteral("127.0.0.1"), peer.port(), "u", "p"});
        // Establishes the count that the LIST numbers are judged against, and that the error text
        // below quotes.
        QCOMPARE(client.stat().count, 1);
        const QString failure = failureOf([&] { client.list(); });
        QVERIFY2(failure.contains(QStringLiteral("fuera de los 1 mensajes")), qPrintable(failure));
        // A bad listing also costs the connection, so the client can't go on with a session it has
        // misread.
        QVERIFY(!client.isConnected());
    }

    // Each reply is bounded: a line, a CAPA list, a message by what LIST announced, a whole
    // SMTP reply.
    void unboundedReplies_data()
    {
        QTest::addColumn<bool>("pop");
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<Replies>("replies");
        QTest::addColumn<QString>("error");
        // 1048576 bytes with no line end, far beyond the 8192 allowed for one line.
        const QByteArray endless(1 << 20, 'x');
        QTest::newRow("endless greeting line")
            << true << QByteArray("+OK " + endless) << Replies{} << "línea de más de 8192 bytes";
        QTest::newRow("endless CAPA") << true << QByteArray("+OK\r\n")
                                      << Replies{{"CAPA", "+OK\r\n" + lines("X-CAPA\r\n", 100000)}}
                                      << "más de lo anunciado (65536 bytes)";
        // LIST keeps its default of 100 bytes while the body is 20000 lines of 80, or 1600000
        // bytes, without a closing dot.
        QTest::newRow("message beyond its LIST size")
            << true << QByteArray("+OK\r\n")
            << Replies{{"RETR", "+OK\r\n" + lines(QByteArray(78, 'r') + "\r\n", 20000)}}
            << "más de lo anunciado";
        // Each line has the hyphen that promises another, so the reply never reaches a last line.
        QTest::newRow("endless SMTP reply") << false << QByteArray("220 hola\r\n")
                                            << Replies{{"EHLO", lines("250-peer\r\n", 100000)}}
                                            << "respuesta de más de 65536 bytes";
    }
    void unboundedReplies()
    {
        QFETCH(bool, pop);
        QFETCH(QByteArray, greeting);
        // The alias is needed here: the comma between QMap's two template arguments would split
        // the macro's argument list.
        QFETCH(Replies, replies);
        QFETCH(QString, error);
        ScriptedPeer peer(pop ? pop3(greeting, replies) : smtp(greeting, replies));
        const QString failure = failureOf([&] {
            if (pop) {
                Pop3Client client;
                client.setClearTextConsent(yes);
                client.connectToServer({QStringLiteral("127.0.0.1"), peer.port(), "u", "p"});
                // Only the RETR row gets this far; the other POP3 rows fail while connecting.
                // list() has to come before retrieve(), as it supplies the announced size.
                client.stat();
                client.list();
                client.retrieve(1);
            } else {
                SmtpClient client;
                client.connectToServer({QStringLiteral("127.0.0.1"), peer.port(), "u", "p"});
            }
        });
        QVERIFY2(failure.contains(error), qPrintable(failure));
    }

    // The reply time-out is for silence: a long download that keeps moving completes.
    void silenceEndsAWaitNotItsLength_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("completes");
        QTest::newRow("steady for three time-outs") << 100 << true;
        QTest::newRow("silent longer than the time-out") << 1500 << false;
    }
    void silenceEndsAWaitNotItsLength()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, completes);
        // With the 1000 ms time-out set below, 30 gaps of 100 ms last about 3 seconds in total,
        // though no single gap comes near the limit. In the failing row the first gap of 1500 ms
        // is already too long.
        const int chunks = completes ? 30 : 2;
        ScriptedPeer peer([&](ScriptedPeer::Connection &c) {
            c.send("+OK\r\n");
            for (QByteArray line = c.line(); !line.isEmpty(); line = c.line()) {
                if (line.startsWith("LIST")) {
                    // Announces more than the 30000 bytes sent at most, so the size limit can't be
                    // what ends the download.
                    c.send("+OK\r\n1 100000\r\n.\r\n");
                } else if (line.startsWith("RETR")) {
                    c.send("+OK\r\n");
                    for (int i = 0; i < chunks; ++i) {
                        c.pause(gapMs);
                        // Ten lines of 98 characters plus CRLF make exactly 1000 bytes per chunk.
                        c.send(lines(QByteArray(98, 'z') + "\r\n", 10));
                    }
                    c.send(".\r\n");
                } else {
                    // Answers STAT, and serves as a plain +OK for the login commands too.
                    c.send(line.startsWith("CAPA") ? "-ERR\r\n" : "+OK 1 100000\r\n");
                }
            }
        });
        Pop3Client client;
        client.setClearTextConsent(yes);
        client.setReplyTimeout(1000);
        client.connectToServer({QStringLiteral("127.0.0.1"), peer.port(), "u", "p"});
        client.stat();
        client.list();
        QByteArray message;
        const QString failure = failureOf([&] { message = client.retrieve(1); });
        if (completes) {
            QCOMPARE(failure, QStringLiteral("<sin error>"));
            // 30 chunks give 30000 bytes: the line ends count, the closing dot line doesn't.
            QCOMPARE(message.size(), chunks * 1000);
        } else {
            QVERIFY2(failure.contains(QStringLiteral("no ha respondido")), qPrintable(failure));
        }
    }

    // A port that speaks TLS from the first byte is named as such, soon, instead of a minute's
    // wait; a plain server that greets late is still served.
    void serverThatSpeaksTlsFirst_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("pop");
        QTest::newRow("TLS handshake, POP3") << "tls" << true;
        QTest::newRow("TLS handshake, SMTP") << "tls" << false;
        QTest::newRow("a TLS record first") << "record" << true;
        QTest::newRow("a late plain greeting") << "late" << true;
    }
    void serverThatSpeaksTlsFirst()
    {
        QFETCH(QString, server);
        QFETCH(bool, pop);
        QProcess tls;
        quint16 port = 0;
        // Declared outside the branch so that the peer is still alive when the client connects.
        std::unique_ptr<ScriptedPeer> peer;
        if (server == QLatin1String("tls")) {
            const MailServers servers;
            const QString cert = servers.value("cert");
            QVERIFY2(!cert.isEmpty(), "servers.ini of the mail_servers fixture");
            // With -c, Python's sys.argv[1] is the certificate and sys.argv[2] the key, which is
            // expected beside it as key.pem.
            tls.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"), QString::fromUtf8(TlsFirstServer), cert,
                       QFileInfo(cert).dir().filePath(QStringLiteral("key.pem"))});
            // The script prints its port only after listen(), so once there is output a client can
            // connect.
            QVERIFY(tls.waitForReadyRead(10000));
            port = quint16(tls.readLine().trimmed().toUInt());
        } else {
            peer = std::make_unique<ScriptedPeer>([server](ScriptedPeer::Connection &c) {
                if (server == QLatin1String("record")) {
                    // The length is explicit because the data holds zero bytes; without it
                    // QByteArray would stop at the first one and keep 3 of the 7.
                    c.send(QByteArray("\x16\x03\x03\x00\x02\x02\x00", 7));
                } else {
                    // One second past the client's limit for a silent greeting, so this row passes
                    // only if reaching that limit doesn't end the connection by itself.
                    c.pause(MailSocket::GreetingSilenceMs + 1000);
                    c.send("+OK tarde\r\n");
                    c.expect("CAPA");
                    c.send("-ERR\r\n");
                    c.expect("USER");
                    c.send("+OK\r\n");
                    c.expect("PASS");
                    c.send("+OK\r\n");
                }
                c.untilClosed();
            });
            port = peer->port();
        }
        // Started after the server is up, so Python's start-up time doesn't count towards the
        // limit below.
        QElapsedTimer waited;
        waited.start();
        const QString failure = failureOf([&] {
            if (pop) {
                Pop3Client client;
                client.setClearTextConsent(yes);
                client.connectToServer({QStringLiteral("127.0.0.1"), port, "u", "p"});
            } else {
                SmtpClient client;
                client.connectToServer({QStringLiteral("127.0.0.1"), port, "u", "p"});
            }
        });
        if (server == QLatin1String("late")) {
            QCOMPARE(failure, QStringLiteral("<sin error>"));
        } else {
            QVERIFY2(failure.contains(
                         QStringLiteral("usa TLS desde el primer byte en el puerto %1").arg(port)),
                     qPrintable(failure));
            QVERIFY(waited.elapsed() < 15000);
        }
        // Does nothing in the rows that never started the process. Waiting afterwards keeps
        // QProcess from being destroyed while its child still runs.
        tls.kill();
        tls.waitForFinished();
    }

private:
    // Accepts TLS connections on a port of its own (printed first) with the fixture's
    // certificate, and greets over TLS as a TLS-only mail port does.
    static constexpr const char *TlsFirstServer = R"(
import socket, ssl, sys, threading
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(listener.getsockname()[1], flush=True)
def serve(connection):
    try:
        with context.wrap_socket(connection, server_side=True) as tls:
            tls.sendall(b"+OK hola\r\n")
            tls.recv(100)
    except (OSError, ssl.SSLError):
        pass
while True:
    threading.Thread(target=serve, args=(listener.accept()[0],), daemon=True).start()
)";
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMailPeers)
#include "tst_MailPeers.moc"
