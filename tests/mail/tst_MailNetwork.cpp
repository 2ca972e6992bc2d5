/*
 * Drives the real mail window by its controls against local SMTP and POP3 servers and, where a
 * server has to stay silent or refuse, against a ScriptedPeer. A test builds a Window, fills in
 * the fields, queues the answers the user would give, and presses a button; the press returns when
 * the operation is over. Results are then read from three sides: the prompter's messages and
 * questions, the window's labels, lists and status texts, and what the server stored. The stores
 * outlive a single test, so messages are found by a unique subject.
 */
#include "common/IniFile.h"
#include "FakeToolHost.h"
#include "mail/MailSettings.h"
#include "mail/ReceivedMessage.h"
#include "mail/Tleemsg.h"
#include "mail/Tpostil.h"
#include "MailServers.h"
#include "ScriptedPeer.h"
#include "ScriptedPrompter.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <QWindow>

namespace {

// A message of exactly `size` bytes as POP3 counts them (CRLF lines).
QByteArray messageOfSize(int size, const QByteArray &subject)
{
    // The header is part of the size, because POP3 counts the whole message and not only its body.
    QByteArray text = "From: Remitente <r@x.es>\r\nSubject: " + subject +
                      "\r\nDate: Tue, 05 Mar 2024 10:20:30 +0000\r\n\r\n";
    // A filler line takes 40 bytes, 38 letters and CRLF, and is added only while a whole one fits.
    while (text.size() + 40 <= size)
        text += QByteArray(38, 'x') + "\r\n";
    // The last line takes up the rest. With size 600 and subject "Mensaje 1" the header is 87
    // bytes, twelve filler lines bring it to 567, and 31 letters plus CRLF make 600.
    text += QByteArray(size - text.size() - 2, 'y') + "\r\n";
    return text;
}

// One mail window with all it needs, fresh for each test: its own directory for settings and key,
// its own viewer and prompter. The helpers reach the controls by object name, as the tests have no
// other access to them.
struct Window
{
    // The plain test servers are trusted with the password unless `askForPlain`.
    explicit Window(bool askForPlain = false)
        : host(keys.filePath("korvanix.kvo")),
          window(host, viewer, nullptr, std::nullopt, SecretStore(keys.filePath("key")))
    {
        // The permission is kept in the settings file per host and port, so it is written for both
        // plain servers. Without it the window would ask before sending a password, and with no
        // answer queued that means No. A test with its own ScriptedPeer has to add that peer's
        // port itself.
        if (!askForPlain) {
            IniFile ini(host.path);
            for (const char *plain : {"smtp_plain", "pop3_plain"})
                MailSettings::allowClearText(ini, QStringLiteral("127.0.0.1"),
                                             quint16(servers.port(plain)));
        }
        // The whole history is kept, because many status texts are replaced by the next one before
        // a press returns.
        QObject::connect(&window, &Tpostil::statusShown,
                         [this](const QString &text) { statuses << text; });
    }
    // Finds a control by type and object name, with QLineEdit as the default type. A wrong name or
    // type ends the whole run with that name in the message, which is easier to trace than a null
    // pointer.
    template <typename T = QLineEdit> T *get(const char *name) const
    {
        T *control = window.findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    void set(const char *name, const QString &text) const { get(name)->setText(text); }
    // click() runs the handler before it returns, so the results can be checked on the next line.
    // On a disabled button it does nothing.
    void press(const char *name) const { get<QPushButton>(name)->click(); }
    // Despite its name, "statusbar" is a multi-line text that collects the log of a send; the
    // short status texts arrive in `statuses`.
    QString log() const { return get<QPlainTextEdit>("statusbar")->toPlainText(); }
    QTreeWidget *rows() const { return get<QTreeWidget>("cabeceras"); }

    // Fills in server, port, user, password, sender name and sender address, in that order. An
    // empty user means sending without a login.
    void smtp(int port, const QString &user, const QString &pass) const
    {
        set("LabeledEdit2", QStringLiteral("127.0.0.1"));
        set("LabeledEdit6", QString::number(port));
        set("LabeledEdit3", user);
        set("FlatEdit1", pass);
        set("LabeledEdit5", QStringLiteral("José Prueba"));
        set("remite", QStringLiteral("jose@prueba.local"));
    }
    // The password is always the right one for the test servers; a test that wants another
    // overwrites the field afterwards.
    void pop(int port, const QString &user) const
    {
        set("servidor", QStringLiteral("127.0.0.1"));
        set("puerto", QString::number(port));
        set("UserID", user);
        set("password", servers.password());
    }

    // The order of these members matters: they are built from top to bottom, and the constructor
    // uses `keys` for `host`, then `keys`, `host` and `viewer` for `window`. Moving `window` up
    // would hand it objects that don't exist yet.
    MailServers servers;
    QTemporaryDir keys;
    FakeToolHost host;
    ScriptedPrompter prompter;
    Tleemsg viewer;
    Tpostil window;
    QStringList statuses;
};

QStringList storedMessages(const QString &folder)
{
    // Sorted by name, and empty when the folder doesn't exist.
    return QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

// The message whose subject is `subject` in an SMTP server's store, with its envelope.
QPair<ReceivedMessage, QJsonObject> received(const QString &folder, const QString &subject)
{
    // The subject is compared after decoding, so accents in it do no harm. It has to be unique,
    // for which the callers add a UUID, since messages of earlier tests and runs may be in the
    // same folder.
    for (const QString &name : storedMessages(folder)) {
        QFile file(folder + QLatin1Char('/') + name);
        file.open(QIODevice::ReadOnly);
        ReceivedMessage message = ReceivedMessage::parse(file.readAll());
        if (message.subject() != subject)
            continue;
        // The envelope lies beside the message under the same base name: chopping the four
        // characters of ".eml" turns "7.eml" into "7.json".
        QFile envelope(folder + QLatin1Char('/') + name.chopped(4) + QStringLiteral(".json"));
        envelope.open(QIODevice::ReadOnly);
        return {message, QJsonDocument::fromJson(envelope.readAll()).object()};
    }
    // No match gives an empty message and an empty object, and the caller's comparisons then fail.
    return {};
}

} // namespace

// Qt Test calls initTestCase() once at the start and init() before each test, which includes each
// row of a table. Each test makes its own Window and leaves nothing in the process but the
// environment variable that init() clears.
class TestMailNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Pins the default locale, so that texts which depend on it don't change with the machine.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        // If the servers aren't there this fails first, and Qt Test then skips the tests instead
        // of letting each fail for a less clear reason.
        QVERIFY2(MailServers().port("smtp_plain") > 0, "servers.ini of the mail_servers fixture");
    }
    // The tests that need a trusted certificate set this variable for the whole process. Clearing
    // it before each test keeps untrustedCertificateSendsNothing() and untrustedPop3Server() from
    // inheriting that trust.
    void init() { qunsetenv("SSL_CERT_FILE"); }

    void sendWithLoginToEveryRecipient()
    {
        Window w;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Acción.bin"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A period of 251, a prime, doesn't line up with block sizes such as 4096, so a block that
        // is lost, doubled or swapped on the way changes the content.
        QByteArray content(300000, '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i % 251);
        out.write(content);
        out.close();
        // The answer has to be queued before the press, because the file dialogue is asked for
        // while click() is running.
        w.prompter.fileAnswers.enqueue(file);
        w.press("SpeedButton4");
        QCOMPARE(w.get<QTreeWidget>("lvFiles")->topLevelItem(0)->text(0),
                 QStringLiteral("Acción.bin"));

        w.smtp(w.servers.port("smtp_plain"), QStringLiteral("prueba"), w.servers.password());
        w.set("LabeledEdit7", QStringLiteral("Ana <ana@x.es>; b@y.es"));
        w.set("cc", QStringLiteral("c@z.es"));
        w.set("bcc", QStringLiteral("oculto@z.es"));
        // The UUID makes the subject unique in the server's store, where received() looks for it.
        const QString subject = QStringLiteral("Envío con login ") + QUuid::createUuid().toString();
        w.set("LabeledEdit1", subject);
        // The second line starts with a dot, so it has to be doubled on the wire and restored by
        // the server.
        w.get<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("Hola\n.punto\nadiós"));
        w.press("SpeedButton1");

        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("Message Enviado.")});
        const auto [message, envelope] = received(w.servers.value("smtp_plain_store"), subject);
        QCOMPARE(envelope.value("user").toString(), QStringLiteral("prueba"));
        // The envelope holds all four recipients, the BCC one included, as bare addresses without
        // the name "Ana".
        QCOMPARE(envelope.value("to").toVariant().toStringList(),
                 QStringList({"ana@x.es", "b@y.es", "c@z.es", "oculto@z.es"}));
        QCOMPARE(message.from(), QStringLiteral("José Prueba <jose@prueba.local>"));
        QCOMPARE(message.parts().size(), 2);
        QVERIFY(message.parts()[0].text.contains(QStringLiteral(".punto")));
        // The check above would also pass for "..punto", so this one is needed to show that the
        // extra dot is gone.
        QVERIFY(!message.parts()[0].text.contains(QStringLiteral("..punto")));
        QCOMPARE(message.parts()[1].fileName, QStringLiteral("Acción.bin"));
        QCOMPARE(message.parts()[1].data, content);
        const QString log = w.log();
        for (const QString &line :
             {QStringLiteral("ESPERE por favor!"),
              QStringLiteral("Resolviendo hostname 127.0.0.1."),
              QStringLiteral("Conectandose a 127.0.0.1."), QStringLiteral("Conectado."),
              QStringLiteral("Terminado el trabajo"), QStringLiteral("Desconectando."),
              QStringLiteral("Desconectado."), QStringLiteral("DESConectado del servidor")})
            QVERIFY2(log.contains(line), qPrintable(line));
        // The byte counts depend on how the data is cut while sending, so only the form of these
        // lines is checked.
        QVERIFY(
            log.contains(QRegularExpression(QStringLiteral("Trabajando\\.\\.\\. // \\d+bytes"))));
        QVERIFY(log.contains(QRegularExpression(QStringLiteral("Enviados \\d+bytes"))));
        QVERIFY(
            w.get<QPlainTextEdit>("memo2")->toPlainText().contains(QStringLiteral("Conectado.")));

        // Adding the file may have left it selected, so the selection is cleared to test the
        // removal button with nothing chosen.
        w.get<QTreeWidget>("lvFiles")->setCurrentItem(nullptr);
        w.press("SpeedButton5"); // nothing selected: nothing removed
        QCOMPARE(w.get<QTreeWidget>("lvFiles")->topLevelItemCount(), 1);
        w.get<QTreeWidget>("lvFiles")->setCurrentItem(
            w.get<QTreeWidget>("lvFiles")->topLevelItem(0));
        w.press("SpeedButton5");
        QCOMPARE(w.get<QTreeWidget>("lvFiles")->topLevelItemCount(), 0);
    }

    // A send the server refused says so, and why, instead of "Message Enviado.".
    void refusedSendIsNotReportedAsSent_data()
    {
        QTest::addColumn<QString>("password");
        // An empty value chooses the real server, which then refuses the password; otherwise a
        // ScriptedPeer gives this answer.
        QTest::addColumn<QByteArray>("refusal"); // what the scripted server answers RCPT b@y.es
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("reply");
        QTest::newRow("wrong password")
            << "mala" << QByteArray() << "el servidor no ha aceptado el usuario o la contraseña."
            << "535";
        QTest::newRow("one recipient refused")
            << QString() << QByteArray("550 5.1.1 <b@y.es>: recipient rejected")
            << "el servidor ha rechazado la dirección b@y.es."
            << "550 5.1.1 <b@y.es>";
        // The reply doesn't name an address, so the reason shown to the user has to come from the
        // RCPT that was being answered.
        QTest::newRow("recipients refused as a whole")
            << QString() << QByteArray("503 need RCPT") << "la dirección b@y.es."
            << "503";
    }
    void refusedSendIsNotReportedAsSent()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, refusal);
        QFETCH(QString, reason);
        QFETCH(QString, reply);
        Window w;
        std::unique_ptr<ScriptedPeer> peer;
        if (refusal.isEmpty()) {
            w.smtp(w.servers.port("smtp_plain"), QStringLiteral("prueba"), password);
        } else {
            // The script runs on the peer's own thread, so it takes its copy of `refusal` by
            // value.
            peer = std::make_unique<ScriptedPeer>([refusal](ScriptedPeer::Connection &c) {
                c.send("220 peer\r\n");
                // Each command gets one answer until line() returns empty, which means that the
                // client closed or fell silent. The greeting "250 ok" offers no extensions, so
                // neither encryption nor a login comes up.
                for (QByteArray line = c.line(); !line.isEmpty(); line = c.line()) {
                    if (line.startsWith("RCPT TO:<b@y.es>"))
                        c.send(refusal + "\r\n");
                    else
                        c.send(line.startsWith("DATA") ? "354 go\r\n" : "250 ok\r\n");
                }
            });
            w.smtp(peer->port(), QString(), QString());
        }
        w.set("LabeledEdit7", QStringLiteral("a@x.es, b@y.es"));
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages.size(), 1);
        const QString message = w.prompter.messages[0];
        // The message must have three things: the fixed beginning, a reason in plain words, and
        // the server's own reply for whoever has to look into it.
        QVERIFY2(message.startsWith(QStringLiteral("El mensaje no se ha enviado: ")) &&
                     message.contains(reason) &&
                     message.contains(QStringLiteral("Respuesta del servidor: ") + reply),
                 qPrintable(message));
        // `peer` is null in the row that uses the real server. For the others, no DATA among the
        // received lines proves that the content was never offered.
        if (peer)
            QVERIFY(!peer->receivedStartingWith("DATA")); // nobody got part of it
    }

    // Empty or unusable addresses are caught before connecting, naming the field.
    void unusableAddressesBeforeConnecting_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        // A single blank counts as empty, and the field is named by its label.
        QTest::newRow("no destination") << "LabeledEdit7"
                                        << " "
                                        << "«E-mail destino» está vacío";
        QTest::newRow("destination without a domain") << "LabeledEdit7"
                                                      << "ana"
                                                      << "«E-mail destino» contiene «ana»";
        // The first address is good, so the message has to quote only the broken entry, name
        // included, as the user typed it.
        QTest::newRow("second destination broken") << "LabeledEdit7"
                                                   << "a@x.es; Luis <luis@>"
                                                   << "«E-mail destino» contiene «Luis <luis@>»";
        QTest::newRow("CC") << "cc"
                            << "c@z.es, @z.es"
                            << "«CC» contiene «@z.es»";
        QTest::newRow("BCC") << "bcc"
                             << "oculto z.es"
                             << "«BCC» contiene «oculto z.es»";
    }
    void unusableAddressesBeforeConnecting()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        Window w;
        // The server is a working one, so a check that let the address through would show up as a
        // connection in the log.
        w.smtp(w.servers.port("smtp_plain"), QString(), QString());
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        // Replaces the good destination when the row is about that field. In the CC and BCC rows
        // the destination stays valid, so the complaint can only be about the copy.
        w.set(qPrintable(field), text);
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages.size(), 1);
        QVERIFY2(w.prompter.messages[0].startsWith(QStringLiteral("El mensaje no se ha enviado: ") +
                                                   problem),
                 qPrintable(w.prompter.messages[0]));
        // "Conectandose" is logged when a connection is begun, so its absence shows that the check
        // came first.
        QVERIFY(!w.log().contains(QStringLiteral("Conectandose")));
    }

    // A message that speaks of an attachment but carries none is sent only when the user says so.
    void forgottenAttachment_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("asked");
        // Each row gives subject, text, whether a file is attached and whether the question is
        // expected. The mention may be in either of the first two, and an attached file makes the
        // question needless.
        QTest::newRow("subject") << "Va el ADJUNTO"
                                 << "" << false << true;
        QTest::newRow("text, plural") << "Hola"
                                      << "las fotos adjuntas" << false << true;
        QTest::newRow("text, without the accent") << ""
                                                  << "te envio el archivo" << false << true;
        QTest::newRow("a file is attached") << "Adjunto"
                                            << "" << true << false;
        QTest::newRow("inside another word") << "Readjuntos"
                                             << "sinadjunto" << false << false;
    }
    void forgottenAttachment()
    {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(bool, withFile);
        QFETCH(bool, asked);
        const QString question =
            QStringLiteral("El mensaje menciona un adjunto, pero no hay ninguno. ¿Enviar de todas "
                           "formas?");
        Window w;
        QTemporaryDir dir;
        if (withFile) {
            QFile file(dir.filePath(QStringLiteral("f.txt")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.close();
            // The name goes into the queue first; the button then takes it as the user's choice.
            w.prompter.fileAnswers.enqueue(file.fileName());
            w.press("SpeedButton4");
        }
        w.smtp(w.servers.port("smtp_plain"), QString(), QString());
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        w.set("LabeledEdit1", subject);
        w.get<QPlainTextEdit>("Memo1")->setPlainText(body);
        w.press("SpeedButton1"); // No when asked: nothing goes out
        // A message that needs no question must go out without one, so both the questions and the
        // messages are compared as whole lists.
        QCOMPARE(w.prompter.questions, asked ? QStringList{question} : QStringList());
        QCOMPARE(w.prompter.messages,
                 asked ? QStringList() : QStringList{QStringLiteral("Message Enviado.")});
        if (!asked)
            return;
        // "ESPERE" belongs to the log of a send, so without it the declined send never began.
        QVERIFY(!w.log().contains(QStringLiteral("ESPERE")));
        // With Yes queued, the same press on the unchanged form now sends. The list had stayed
        // empty after the No, so it holds just this one message.
        w.prompter.yesNoAnswers.enqueue(true);
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("Message Enviado.")});
    }

    // Before a password goes out unencrypted the user is asked, once per server and port.
    void clearTextPasswordAskedOnce_data()
    {
        QTest::addColumn<bool>("pop");
        QTest::newRow("POP3") << true;
        QTest::newRow("SMTP") << false;
    }
    void clearTextPasswordAskedOnce()
    {
        QFETCH(bool, pop);
        // True means that no permission is written beforehand, so the window has to ask.
        Window w(true);
        const int port = w.servers.port(pop ? "pop3_plain" : "smtp_plain");
        const QString question = QStringLiteral("El servidor 127.0.0.1 (puerto %1) no ofrece "
                                                "cifrado: la contraseña viajaría sin cifrar. "
                                                "¿Continuar?")
                                     .arg(port);
        // One message in the mailbox makes success visible for POP3: label3 then shows "1".
        w.servers.fill(QStringLiteral("prueba7"), {messageOfSize(300, "Uno")});
        w.pop(port, QStringLiteral("prueba7"));
        w.smtp(port, QStringLiteral("prueba"), w.servers.password());
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        // One try by the protocol of the row, true when it succeeded: the message count for POP3,
        // the confirmation for SMTP. Clearing the messages first keeps an earlier try from being
        // mistaken for this one.
        const auto attempt = [&] {
            w.prompter.messages.clear();
            w.press(pop ? "b1" : "SpeedButton1");
            return pop ? w.get<QLabel>("label3")->text() == QStringLiteral("1")
                       : w.prompter.messages == QStringList{QStringLiteral("Message Enviado.")};
        };
        QVERIFY(!attempt()); // No
        QCOMPARE(w.prompter.questions, QStringList{question});
        // A declined mailbox connection is only noted in the status text, while a declined send
        // must be reported, or the user could believe the message had gone.
        if (pop) {
            QVERIFY(w.prompter.messages.isEmpty()); // declined, not failed
            QVERIFY(w.statuses.last().contains(QStringLiteral("no ofrece cifrado")));
        } else {
            QCOMPARE(w.prompter.messages.size(), 1);
            QVERIFY(w.prompter.messages[0].startsWith(QStringLiteral(
                "El mensaje no se ha enviado: el servidor 127.0.0.1 no ofrece cifrado")));
        }
        // A No isn't stored, so the next try asks again. The file is read afresh here, to see what
        // was really written and not what the window remembers.
        QVERIFY(!MailSettings::clearTextAllowed(IniFile(w.host.path), "127.0.0.1", quint16(port)));
        w.prompter.yesNoAnswers.enqueue(true);
        QVERIFY(attempt());
        // Two questions so far, one per try. The count must still be 2 after the third try, which
        // relies on the stored Yes.
        QCOMPARE(w.prompter.questions.size(), 2);
        QVERIFY(MailSettings::clearTextAllowed(IniFile(w.host.path), "127.0.0.1", quint16(port)));
        // The mailbox stays connected after a successful try and has to be disconnected before
        // "b1" can connect again.
        if (pop)
            w.press("b2");
        QVERIFY(attempt()); // remembered
        QCOMPARE(w.prompter.questions.size(), 2);
        if (pop)
            w.press("b2");
    }

    void emptyUserSendsWithoutLogin()
    {
        Window w;
        w.smtp(w.servers.port("smtp_plain"), QString(), QString());
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        const QString subject = QStringLiteral("Sin login ") + QUuid::createUuid().toString();
        w.set("LabeledEdit1", subject);
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("Message Enviado.")});
        const auto [message, envelope] = received(w.servers.value("smtp_plain_store"), subject);
        QCOMPARE(message.subject(), subject);
        // The server has to have written an explicit null. A missing key would give an undefined
        // value, for which isNull() is false, so an envelope that wasn't found can't pass here.
        QVERIFY(envelope.value("user").isNull());
    }

    void failuresBeforeConnecting_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("error");
        // The port is a text field, so something that isn't a number can reach the send and must
        // end in a message.
        QTest::newRow("not a number") << "2x5"
                                      << "'2x5' is not a valid integer value";
        QTest::newRow("nobody listens") << "1"
                                        << "No se puede conectar a 127.0.0.1";
    }
    void failuresBeforeConnecting()
    {
        QFETCH(QString, port);
        QFETCH(QString, error);
        Window w;
        w.smtp(0, QStringLiteral("prueba"), w.servers.password());
        // smtp() takes the port as a number and can't put "2x5" in the field, so the 0 it wrote is
        // replaced by the text of the row.
        w.set("LabeledEdit6", port);
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        w.press("SpeedButton1");
        // Exactly one message means that the error wasn't followed by the confirmation.
        QCOMPARE(w.prompter.messages.size(), 1); // no "Message Enviado."
        QVERIFY2(w.prompter.messages[0].contains(error), qPrintable(w.prompter.messages[0]));
    }

    void startTlsOffersLoginOnlyAfterwards()
    {
        // Makes the test servers' certificate trusted. It is set before the window exists, so it
        // holds for whatever the window opens.
        qputenv("SSL_CERT_FILE", w_cert().toLocal8Bit());
        Window w;
        // Window allowed clear text only for the two plain ports, not for this one. If encryption
        // didn't come about, the password would need a question, and the queue holds no Yes.
        w.smtp(w.servers.port("smtp_tls"), QStringLiteral("prueba"), w.servers.password());
        w.get<QComboBox>("FlatComboBox1")->setCurrentText(QStringLiteral("Simple login"));
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        const QString subject = QStringLiteral("TLS ") + QUuid::createUuid().toString();
        w.set("LabeledEdit1", subject);
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("Message Enviado.")});
        // The user in the envelope shows that the server really accepted a login and not merely
        // the message.
        QCOMPARE(
            received(w.servers.value("smtp_tls_store"), subject).second.value("user").toString(),
            QStringLiteral("prueba"));
    }

    void untrustedCertificateSendsNothing()
    {
        Window w;
        // Earlier tests may have left messages in this store, so the number before and after is
        // compared instead of expecting an empty folder.
        const int before = storedMessages(w.servers.value("smtp_tls_store")).size();
        w.smtp(w.servers.port("smtp_tls"), QStringLiteral("prueba"), w.servers.password());
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages.size(), 1);
        // init() has removed SSL_CERT_FILE, so the certificate is unknown here. The user must
        // learn that this is the cause, and nothing may be sent over the connection.
        QVERIFY2(w.prompter.messages[0].contains(QStringLiteral(
                     "No se puede confiar en el certificado del servidor 127.0.0.1")),
                 qPrintable(w.prompter.messages[0]));
        QCOMPARE(storedMessages(w.servers.value("smtp_tls_store")).size(), before);
    }

    void stopEndsASendAtOnce()
    {
        Window w;
        w.smtp(w.servers.port("smtp_plain"), QString(), QString());
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        QTemporaryDir dir;
        QFile big(dir.filePath(QStringLiteral("grande.bin")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 30 << 20 is 31,457,280 bytes, large enough for the send to be still running when its
        // first progress line appears.
        big.write(QByteArray(30 << 20, 'z'));
        big.close();
        w.prompter.fileAnswers.enqueue(big.fileName());
        w.press("SpeedButton4");
        bool pressedTwice = false;
        // This runs inside the press of "SpeedButton1" below, whenever the window writes to its
        // log. That is the only point where the test can act in the middle of a send.
        QObject::connect(w.get<QPlainTextEdit>("statusbar"), &QPlainTextEdit::textChanged, [&] {
            if (!pressedTwice && w.log().contains(QStringLiteral("Enviados"))) {
                // Set before the presses, because they may write to the log themselves and call
                // this lambda again.
                pressedTwice = true;
                w.press("SpeedButton1"); // ignored while the first one runs
                w.press("SpeedButton2");
            }
        });
        w.press("SpeedButton1");
        QVERIFY(pressedTwice);
        // One message in all: the second press started no send of its own, and the stopped send
        // reports the interruption and no success.
        QCOMPARE(w.prompter.messages,
                 QStringList{QStringLiteral(
                     "El mensaje no se ha enviado: conexión con 127.0.0.1 interrumpida.")});
    }

    // "Desconectar" while the mailbox waits ends the wait; that is no error.
    void disconnectDuringAWait()
    {
        Window w;
        // The peer takes the connection but never sends the greeting, so the client is left
        // waiting for its first line.
        ScriptedPeer silent([](ScriptedPeer::Connection &c) { c.untilClosed(); });
        w.pop(silent.port(), QStringLiteral("prueba1"));
        // The timer has to be set up first, as the press of "b1" returns only when the wait is
        // over. It fires from within that press, while the window waits.
        QTimer::singleShot(300, [&] { w.press("b2"); });
        w.press("b1");
        QVERIFY2(w.prompter.messages.isEmpty(), qPrintable(w.prompter.messages.join('|')));
        QVERIFY(w.statuses.contains(QStringLiteral("Desconectado del servidor")));
        // Checked on the client itself too, since a status text alone wouldn't show that the
        // connection is gone.
        QVERIFY(!w.window.findChild<Pop3Client *>("POP")->isConnected());
    }

    // Both columns of the attachment list are inside it: no content type behind a scroll bar.
    void attachmentColumnsFit()
    {
        Window w;
        // The window must be shown, or the list has no real width to compare the columns with.
        w.window.show();
        QTemporaryDir dir;
        for (const char *name : {"informe trimestral de ventas.pdf", "datos.csv"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Both files begin like a PDF, yet the second must be listed as text/csv: here the
            // file name decides the type, not the content.
            file.write("%PDF-1.4\n");
            file.close();
            w.prompter.fileAnswers.enqueue(file.fileName());
            w.press("SpeedButton4");
        }
        auto *list = w.get<QTreeWidget>("lvFiles");
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("text/csv"));
        // The header's length is the sum of the column widths. If it is larger than the visible
        // area, a horizontal scroll bar appears.
        QVERIFY2(list->header()->length() <= list->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(list->header()->length())
                                .arg(list->viewport()->width())));
        QVERIFY(list->columnWidth(1) > 0);
        // The name column must not be the narrower one, or the file names would be cut in favour
        // of the types.
        QVERIFY(list->columnWidth(0) >= list->columnWidth(1));
    }

    void mailboxSizes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QString>("kb");
        // The size is divided by 1024 and rounded down, so 1023 bytes are still "0 kb".
        QTest::newRow("1023 bytes") << "prueba2" << QList<int>{1023} << "0 kb";
        // The total has to be rounded, not each message: 1000 alone would give 0 and the second
        // message 1, together only 1 kb.
        QTest::newRow("2048 bytes") << "prueba3" << QList<int>{1000, 1048} << "2 kb";
    }
    void mailboxSizes()
    {
        QFETCH(QString, user);
        QFETCH(QList<int>, sizes);
        QFETCH(QString, kb);
        Window w;
        QList<QByteArray> messages;
        for (int size : sizes)
            messages << messageOfSize(size, "Mensaje " + QByteArray::number(messages.size() + 1));
        // Fills the mailbox before connecting, because a POP3 session works with the messages that
        // were there when it began.
        w.servers.fill(user, messages);
        w.pop(w.servers.port("pop3_plain"), user);
        w.press("b1");
        QCOMPARE(w.get<QLabel>("label3")->text(), QString::number(sizes.size()));
        QCOMPARE(w.get<QLabel>("Label9")->text(), kb);
        // The first and last status of the connection: it is announced before anything else
        // happens, and the final text stays until the next action.
        QCOMPARE(w.statuses.first(), QStringLiteral("Conectando...."));
        QCOMPARE(w.statuses.last(), QStringLiteral("Conectado..."));
        w.press("b3");
        // "b1" only connects and counts; the rows appear after "b3" has fetched the headers.
        QCOMPARE(w.rows()->topLevelItemCount(), sizes.size());
        QCOMPARE(w.rows()->topLevelItem(0)->text(0), QStringLiteral("Remitente <r@x.es>"));
        QCOMPARE(w.rows()->topLevelItem(0)->text(1), QStringLiteral("Mensaje 1"));
        QCOMPARE(w.rows()->topLevelItem(0)->text(2), QStringLiteral("05/03/2024"));
        // This column shows bytes as the server counts them, unlike the kilobytes in Label9.
        QCOMPARE(w.rows()->topLevelItem(0)->text(3), QString::number(sizes[0]));
        // Each header's own texts: its number first, then the bytes of its reply.
        const int last =
            int(w.statuses.indexOf(QStringLiteral("Mensaje %1 de %1").arg(sizes.size())));
        // indexOf() gives -1 when the text is missing, and the lines below read the entries before
        // and after it, so 0 won't do either.
        QVERIFY(last > 0);
        QVERIFY(w.statuses.at(last + 1).endsWith(QLatin1String(" bytes transferidos")));
        // Before the number of the last message there must be another text, such as the byte count
        // of the header before it. Two "Mensaje" texts in a row would mean that a count was
        // skipped.
        QVERIFY(!w.statuses.at(last - 1).startsWith(QLatin1String("Mensaje ")));
        w.press("b2");
    }

    // The sizes are asked once per listing: each LIST is a whole reply per message.
    // The suite ends, or the window goes, while a mailbox is still connected.
    void closingWhileConnected()
    {
        // The peer is declared outside the inner block, so it outlives the window and the
        // connection is still open when the window is destroyed. The script ends when the client
        // closes. "-ERR" to CAPA means no encryption on offer, and "+OK 0 0" also serves as the
        // STAT reply of an empty mailbox.
        ScriptedPeer peer([](ScriptedPeer::Connection &c) {
            c.send("+OK hola\r\n");
            for (QByteArray line = c.line(); !line.isEmpty(); line = c.line())
                c.send(line.startsWith("CAPA") ? "-ERR no\r\n" : "+OK 0 0\r\n");
        });
        {
            Window w;
            IniFile ini(w.host.path);
            // The peer's port is chosen by the system, so the permission for the plain servers
            // doesn't cover it. Without this line the window would ask, get No and never connect.
            MailSettings::allowClearText(ini, QStringLiteral("127.0.0.1"), peer.port());
            w.pop(peer.port(), QStringLiteral("prueba1"));
            w.press("b1");
            // There is no press of "b2" after this on purpose: the end of the block destroys the
            // window while it is connected, and that must neither crash nor hang.
            QVERIFY(w.statuses.join(QLatin1Char(' ')).contains(QStringLiteral("Conectado")));
        }
    }

    void headersAskTheSizesOnce()
    {
        Window w;
        ScriptedPeer peer([](ScriptedPeer::Connection &c) {
            c.send("+OK hola\r\n");
            for (QByteArray line = c.line(); !line.isEmpty(); line = c.line()) {
                // The peer plays a mailbox with one message of 100 bytes. LIST and TOP have
                // replies of several lines, closed by a line with a single dot; other commands,
                // such as the login, get a plain "+OK".
                if (line.startsWith("CAPA"))
                    c.send("-ERR no\r\n");
                else if (line.startsWith("STAT"))
                    c.send("+OK 1 100\r\n");
                else if (line.startsWith("LIST"))
                    c.send("+OK\r\n1 100\r\n.\r\n");
                else if (line.startsWith("TOP"))
                    c.send("+OK\r\nSubject: Uno\r\n\r\n.\r\n");
                else
                    c.send("+OK\r\n");
            }
        });
        IniFile ini(w.host.path);
        MailSettings::allowClearText(ini, QStringLiteral("127.0.0.1"), peer.port());
        w.pop(peer.port(), QStringLiteral("prueba1"));
        w.press("b1");
        w.press("b3");
        QCOMPARE(w.rows()->topLevelItemCount(), 1);
        QCOMPARE(w.rows()->topLevelItem(0)->text(1), QStringLiteral("Uno"));
        // received() returns a copy taken under the lock, so the two iterators below belong to the
        // same list. A line is recorded before the script answers it, so each command whose reply
        // the window has seen is in here.
        const QByteArrayList sent = peer.received();
        // Counts any line that begins with LIST, so asking the size of a single message would be
        // counted as well.
        QCOMPARE(std::count_if(sent.begin(), sent.end(),
                               [](const QByteArray &line) { return line.startsWith("LIST"); }),
                 1);
        w.press("b2");
    }

    void emptyMailbox()
    {
        Window w;
        w.window.show();
        w.window.activateWindow();
        w.servers.fill(QStringLiteral("prueba4"), {});
        w.pop(w.servers.port("pop3_plain"), QStringLiteral("prueba4"));
        w.press("b1");
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("0"));
        QCOMPARE(w.get<QLabel>("Label9")->text(), QStringLiteral("0 kb"));
        // Must come after the connection was announced, hence an index above 0, and is followed by
        // the usual "Conectado...".
        const int none = w.statuses.indexOf(QStringLiteral("No hay mensajes en el servidor"));
        QVERIFY(none > 0);
        QCOMPARE(w.statuses.last(), QStringLiteral("Conectado..."));
        // Even with a Yes at hand, "b6" must find nothing to delete and say so.
        w.prompter.yesNoAnswers.enqueue(true);
        w.press("b6");
        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("No hay mensajes a borrar")});
        w.press("b2");
        QVERIFY(w.statuses.contains(QStringLiteral("Desconectado del servidor")));
        // The count goes back to "?" with a delay after disconnecting, so it is polled for up to
        // 1.5 seconds instead of being read once.
        QTRY_COMPARE_WITH_TIMEOUT(w.get<QLabel>("label3")->text(), QStringLiteral("?"), 1500);
        // After disconnecting, only a new connection is on offer: the button that fetches headers
        // is disabled again.
        QVERIFY(w.get<QPushButton>("b1")->isEnabled());
        QVERIFY(!w.get<QPushButton>("b3")->isEnabled());
    }

    void deletionsAndReset()
    {
        Window w;
        const QString user = QStringLiteral("prueba5");
        QList<QByteArray> messages;
        for (int i = 1; i <= 4; ++i)
            messages << messageOfSize(600, "Mensaje " + QByteArray::number(i));
        w.servers.fill(user, messages);
        w.pop(w.servers.port("pop3_plain"), user);
        w.press("b1");
        w.press("b3");
        QCOMPARE(w.rows()->topLevelItemCount(), 4);

        // Marks undone by "Desconectar" (RSET).
        w.rows()->topLevelItem(1)->setSelected(true);
        // The action works on the selected rows. It only marks them, shown by the struck-out font;
        // the server removes messages when a session ends properly, so a mark can still be taken
        // back.
        w.get<QAction>("Borrarmensajeseleccionado1")->trigger();
        QVERIFY(w.rows()->topLevelItem(1)->font(0).strikeOut());
        w.press("b2");
        // Asked of the server and not of the window: all four messages must still be there.
        QCOMPARE(w.servers.stored(user), 4);

        // Marks committed by "Borrar todos los mensajes SELECCIONADOS".
        w.press("b1");
        w.press("b3");
        // Rows 0 and 2 are messages 1 and 3, so 2 and 4 have to remain. Two rows that aren't
        // neighbours would expose a deletion that goes wrong as the numbers shift.
        w.rows()->topLevelItem(0)->setSelected(true);
        w.rows()->topLevelItem(2)->setSelected(true);
        w.get<QAction>("Borrarmensajeseleccionado1")->trigger();
        // The answer No stops the deletion but keeps the marks, since the second press below works
        // without marking again.
        w.prompter.yesNoAnswers.enqueue(false);
        w.press("b7");
        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("Operación abortada")});
        w.prompter.yesNoAnswers.enqueue(true);
        w.press("b7");
        // The window has reconnected and listed the headers again without a press of "b1" or "b3",
        // so these are the server's own figures after the deletion.
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("2"));
        QCOMPARE(w.rows()->topLevelItemCount(), 2);
        QCOMPARE(w.rows()->topLevelItem(0)->text(1), QStringLiteral("Mensaje 2"));
        QCOMPARE(w.rows()->topLevelItem(1)->text(1), QStringLiteral("Mensaje 4"));
        QVERIFY(w.statuses.contains(
            QStringLiteral("Mensajes seleccionados borrados, reconectando...")));

        // "b6" deletes whatever is left, marked or not, and reconnects in the same way.
        w.prompter.yesNoAnswers.enqueue(true);
        w.press("b6");
        QVERIFY(w.statuses.contains(QStringLiteral("TODOS los mensajes , reconectando...")));
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("0"));
        w.press("b2");
        // The deletions were completed before the window reconnected, so disconnecting now can't
        // bring the messages back.
        QCOMPARE(w.servers.stored(user), 0);
    }

    void openMessageThroughStls()
    {
        // Without this the certificate would be refused, as untrustedPop3Server() shows for the
        // same port.
        qputenv("SSL_CERT_FILE", w_cert().toLocal8Bit());
        Window w;
        const QString user = QStringLiteral("prueba6");
        w.servers.fill(user,
                       {"From: a@x.es\r\nSubject: Abierto\r\nOrganization: Org\r\n\r\nCuerpo\r\n"});
        w.pop(w.servers.port("pop3_tls"), user);
        w.press("b1");
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("1"));
        w.press("b3");
        // Emitting the signal by hand doesn't move the current row as a real double click would,
        // so the row is made current first.
        w.rows()->setCurrentItem(w.rows()->topLevelItem(0));
        emit w.rows()->itemDoubleClicked(w.rows()->topLevelItem(0), 0);
        QVERIFY(w.viewer.isVisible());
        QCOMPARE(w.viewer.findChild<QLabel *>("Subject")->text(), QStringLiteral("Abierto"));
        QCOMPARE(w.viewer.findChild<QLabel *>("Organization")->text(), QStringLiteral("Org"));
        QVERIFY(w.viewer.findChild<QPlainTextEdit *>("Memo1")->toPlainText().contains("Cuerpo"));
        QVERIFY(w.statuses.contains(QStringLiteral("Decodificando adjuntos (1)")));
        // The last status is empty: the progress text about the attachments has been cleared once
        // the message is open.
        QCOMPARE(w.statuses.last(), QString());
        // The viewer belongs to the mail window, and Escape closes it.
        QCOMPARE(w.viewer.windowHandle()->transientParent(), w.window.windowHandle());
        QTest::keyClick(&w.viewer, Qt::Key_Escape);
        QVERIFY(!w.viewer.isVisible());
        w.press("b2");
    }

    void untrustedPop3Server()
    {
        Window w;
        // The same server and user as in openMessageThroughStls(), but init() has taken the
        // trusted certificate away.
        w.pop(w.servers.port("pop3_tls"), QStringLiteral("prueba6"));
        w.press("b1");
        QCOMPARE(w.prompter.messages.size(), 1);
        QVERIFY(
            w.prompter.messages[0].contains(QStringLiteral("certificado del servidor 127.0.0.1")));
        // "?" means that no count was ever received, so the session didn't get as far as the
        // mailbox.
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("?"));
    }

    // "Probar conexión" against both servers: the dialogue as it happened, no secret in it, and
    // the verdict.
    void connectionTest_data()
    {
        QTest::addColumn<QString>("smtp");
        QTest::addColumn<QString>("pop");
        // Empty means the right password of the test servers.
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("askForPlain");
        QTest::addColumn<QString>("verdict"); // both servers'
        QTest::newRow("TLS, right password") << "smtp_tls"
                                             << "pop3_tls" << QString() << false << "todo correcto";
        QTest::newRow("TLS, wrong password")
            << "smtp_tls"
            << "pop3_tls"
            << "malaclave" << false << "usuario o contraseña rechazados";
        // With no permission recorded, the test has to stop before the login and say that it kept
        // the password back.
        QTest::newRow("no TLS, password kept")
            << "smtp_plain"
            << "pop3_plain" << QString() << true
            << "el servidor no ofrece cifrado; la contraseña no se ha enviado";
        // This verdict is also the beginning of the one above. The test tells them apart because
        // it requires the report to end with it.
        QTest::newRow("no TLS, clear text allowed")
            << "smtp_plain"
            << "pop3_plain" << QString() << false << "el servidor no ofrece cifrado";
    }
    void connectionTest()
    {
        QFETCH(QString, smtp);
        QFETCH(QString, pop);
        QFETCH(QString, password);
        QFETCH(bool, askForPlain);
        QFETCH(QString, verdict);
        qputenv("SSL_CERT_FILE", w_cert().toLocal8Bit());
        Window w(askForPlain);
        const QString secret = password.isEmpty() ? w.servers.password() : password;
        w.smtp(w.servers.port(qPrintable(smtp)), QStringLiteral("prueba"), secret);
        w.pop(w.servers.port(qPrintable(pop)), QStringLiteral("prueba9"));
        // pop() has filled in the right password, which is replaced here so that both servers get
        // the one of the row.
        w.set("password", secret);
        // Both stores are counted together, so a message left in either by the connection test
        // would be noticed.
        const int stored = storedMessages(w.servers.value("smtp_tls_store")).size() +
                           storedMessages(w.servers.value("smtp_plain_store")).size();
        w.press("probarconexion");
        QCOMPARE(w.prompter.messages.size(), 1);
        const QString report = w.prompter.messages[0];
        // An empty line separates the SMTP report from the POP3 one, in that order; two parts also
        // mean that no empty line occurs inside a report.
        const QStringList parts = report.split(QStringLiteral("\n\n"));
        QCOMPARE(parts.size(), 2);
        QVERIFY2(parts[0].startsWith(QStringLiteral("Prueba de conexión SMTP con 127.0.0.1:")),
                 qPrintable(report));
        QVERIFY2(parts[1].startsWith(QStringLiteral("Prueba de conexión POP3 con 127.0.0.1:")),
                 qPrintable(report));
        for (const QString &part : parts) {
            QVERIFY2(part.endsWith(QStringLiteral("\nResultado: ") + verdict), qPrintable(part));
            QVERIFY2(part.contains(QStringLiteral("\n< ")), qPrintable(part)); // the greeting
            // In each row both servers either offer TLS or don't, so the name of the SMTP one is
            // enough to decide for both parts.
            QCOMPARE(part.contains(QStringLiteral("* Conexión cifrada con TLS")),
                     !smtp.endsWith(QStringLiteral("plain")));
        }
        QVERIFY(parts[0].contains(QStringLiteral("\n> EHLO ")));
        QVERIFY(parts[1].contains(QStringLiteral("\n> CAPA")));
        // Neither the password nor any encoding of it; the commands that carry it are masked.
        const QByteArray bytes = secret.toUtf8();
        // Base64 is no protection, so its forms count as the password too: the password alone, as
        // AUTH LOGIN sends it, and NUL, user, NUL, password, as AUTH PLAIN does. The length 8 is
        // given because the literal starts with a NUL: two NULs and the six letters of "prueba".
        for (const QString &hidden :
             {secret, QString::fromLatin1(bytes.toBase64()),
              QString::fromLatin1((QByteArray("\0prueba\0", 8) + bytes).toBase64())})
            QVERIFY2(!report.contains(hidden), qPrintable(report));
        // Only the verdict that says so means the password was held back. A rejected password has
        // been sent, so its masked commands must be in the report.
        const bool sentPassword = !verdict.contains(QStringLiteral("no se ha enviado"));
        QCOMPARE(report.contains(QStringLiteral("> PASS ********")), sentPassword);
        QCOMPARE(report.contains(QStringLiteral("> AUTH ")), sentPassword);
        // Nothing was sent.
        QCOMPARE(storedMessages(w.servers.value("smtp_tls_store")).size() +
                     storedMessages(w.servers.value("smtp_plain_store")).size(),
                 stored);
    }

    void connectionTestWithoutAServer()
    {
        Window w;
        // Listening without a port number gets a free one from the system. Once closed, that port
        // has nobody behind it, so connecting to it is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        w.smtp(port, QString(), QString());
        w.press("probarconexion");
        QCOMPARE(w.prompter.messages.size(), 1);
        QVERIFY2(w.prompter.messages[0].contains(
                     QStringLiteral("\nResultado: no se ha podido conectar: ")),
                 qPrintable(w.prompter.messages[0]));
        // The POP3 fields are not filled in by this test, and a server that isn't set up must get
        // no part in the report.
        QVERIFY(!w.prompter.messages[0].contains(QStringLiteral("POP3")));
    }

private:
    // Path of the certificate that the TLS tests put into SSL_CERT_FILE. It needs no Window,
    // because the variable is set before one is built.
    static QString w_cert() { return MailServers().value("cert"); }
};

// The tests use real widgets, so a full QApplication is needed here.
QTEST_MAIN(TestMailNetwork)
#include "tst_MailNetwork.moc"
