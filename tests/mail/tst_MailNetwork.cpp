#include "FakeToolHost.h"
#include "mail/ReceivedMessage.h"
#include "mail/Tleemsg.h"
#include "mail/Tpostil.h"
#include "MailServers.h"
#include "ScriptedPrompter.h"

#include <QAction>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A message of exactly `size` bytes as POP3 counts them (CRLF lines).
QByteArray messageOfSize(int size, const QByteArray &subject)
{
    QByteArray text = "From: Remitente <r@x.es>\r\nSubject: " + subject +
                      "\r\nDate: Tue, 05 Mar 2024 10:20:30 +0000\r\n\r\n";
    while (text.size() + 40 <= size)
        text += QByteArray(38, 'x') + "\r\n";
    text += QByteArray(size - text.size() - 2, 'y') + "\r\n";
    return text;
}

struct Window
{
    Window() : window(host, viewer, nullptr, std::nullopt, SecretStore(keys.filePath("key")))
    {
        QObject::connect(&window, &Tpostil::statusShown,
                         [this](const QString &text) { statuses << text; });
    }
    template <typename T = QLineEdit> T *get(const char *name) const
    {
        T *control = window.findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    void set(const char *name, const QString &text) const { get(name)->setText(text); }
    void press(const char *name) const { get<QPushButton>(name)->click(); }
    QString log() const { return get<QPlainTextEdit>("statusbar")->toPlainText(); }
    QTreeWidget *rows() const { return get<QTreeWidget>("cabeceras"); }

    void smtp(int port, const QString &user, const QString &pass) const
    {
        set("LabeledEdit2", QStringLiteral("127.0.0.1"));
        set("LabeledEdit6", QString::number(port));
        set("LabeledEdit3", user);
        set("FlatEdit1", pass);
        set("LabeledEdit5", QStringLiteral("José Prueba"));
        set("remite", QStringLiteral("jose@prueba.local"));
    }
    void pop(int port, const QString &user) const
    {
        set("servidor", QStringLiteral("127.0.0.1"));
        set("puerto", QString::number(port));
        set("UserID", user);
        set("password", servers.password());
    }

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
    return QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

// The message whose subject is `subject` in an SMTP server's store, with its envelope.
QPair<ReceivedMessage, QJsonObject> received(const QString &folder, const QString &subject)
{
    for (const QString &name : storedMessages(folder)) {
        QFile file(folder + QLatin1Char('/') + name);
        file.open(QIODevice::ReadOnly);
        ReceivedMessage message = ReceivedMessage::parse(file.readAll());
        if (message.subject() != subject)
            continue;
        QFile envelope(folder + QLatin1Char('/') + name.chopped(4) + QStringLiteral(".json"));
        envelope.open(QIODevice::ReadOnly);
        return {message, QJsonDocument::fromJson(envelope.readAll()).object()};
    }
    return {};
}

} // namespace

class TestMailNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        QVERIFY2(MailServers().port("smtp_plain") > 0, "servers.ini of the mail_servers fixture");
    }
    void init() { qunsetenv("SSL_CERT_FILE"); }

    void sendWithLoginToEveryRecipient()
    {
        Window w;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Acción.bin"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QByteArray content(300000, '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i % 251);
        out.write(content);
        out.close();
        w.prompter.fileAnswers.enqueue(file);
        w.press("SpeedButton4");
        QCOMPARE(w.get<QTreeWidget>("lvFiles")->topLevelItem(0)->text(0),
                 QStringLiteral("Acción.bin"));

        w.smtp(w.servers.port("smtp_plain"), QStringLiteral("prueba"), w.servers.password());
        w.set("LabeledEdit7", QStringLiteral("Ana <ana@x.es>; b@y.es"));
        w.set("cc", QStringLiteral("c@z.es"));
        w.set("bcc", QStringLiteral("oculto@z.es"));
        const QString subject = QStringLiteral("Envío con login ") + QUuid::createUuid().toString();
        w.set("LabeledEdit1", subject);
        w.get<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("Hola\n.punto\nadiós"));
        w.press("SpeedButton1");

        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("Message Enviado.")});
        const auto [message, envelope] = received(w.servers.value("smtp_plain_store"), subject);
        QCOMPARE(envelope.value("user").toString(), QStringLiteral("prueba"));
        QCOMPARE(envelope.value("to").toVariant().toStringList(),
                 QStringList({"ana@x.es", "b@y.es", "c@z.es", "oculto@z.es"}));
        QCOMPARE(message.from(), QStringLiteral("José Prueba <jose@prueba.local>"));
        QCOMPARE(message.parts().size(), 2);
        QVERIFY(message.parts()[0].text.contains(QStringLiteral(".punto")));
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
        QVERIFY(
            log.contains(QRegularExpression(QStringLiteral("Trabajando\\.\\.\\. // \\d+bytes"))));
        QVERIFY(log.contains(QRegularExpression(QStringLiteral("Enviados \\d+bytes"))));
        QVERIFY(
            w.get<QPlainTextEdit>("memo2")->toPlainText().contains(QStringLiteral("Conectado.")));

        w.get<QTreeWidget>("lvFiles")->setCurrentItem(nullptr);
        w.press("SpeedButton5"); // nothing selected: nothing removed
        QCOMPARE(w.get<QTreeWidget>("lvFiles")->topLevelItemCount(), 1);
        w.get<QTreeWidget>("lvFiles")->setCurrentItem(
            w.get<QTreeWidget>("lvFiles")->topLevelItem(0));
        w.press("SpeedButton5");
        QCOMPARE(w.get<QTreeWidget>("lvFiles")->topLevelItemCount(), 0);
    }

    void wrongPasswordAfterConnecting()
    {
        Window w;
        w.smtp(w.servers.port("smtp_plain"), QStringLiteral("prueba"), QStringLiteral("mala"));
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages.size(), 2);
        QCOMPARE(w.prompter.messages[0], QStringLiteral("Message Enviado."));
        QVERIFY2(w.prompter.messages[1].startsWith(QStringLiteral("Error:")) &&
                     w.prompter.messages[1].contains(QStringLiteral("535")),
                 qPrintable(w.prompter.messages[1]));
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
        QVERIFY(envelope.value("user").isNull());
    }

    void failuresBeforeConnecting_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("error");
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
        w.set("LabeledEdit6", port);
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages.size(), 1); // no "Message Enviado."
        QVERIFY2(w.prompter.messages[0].contains(error), qPrintable(w.prompter.messages[0]));
    }

    void startTlsOffersLoginOnlyAfterwards()
    {
        qputenv("SSL_CERT_FILE", w_cert().toLocal8Bit());
        Window w;
        w.smtp(w.servers.port("smtp_tls"), QStringLiteral("prueba"), w.servers.password());
        w.get<QComboBox>("FlatComboBox1")->setCurrentText(QStringLiteral("Simple login"));
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        const QString subject = QStringLiteral("TLS ") + QUuid::createUuid().toString();
        w.set("LabeledEdit1", subject);
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("Message Enviado.")});
        QCOMPARE(
            received(w.servers.value("smtp_tls_store"), subject).second.value("user").toString(),
            QStringLiteral("prueba"));
    }

    void untrustedCertificateSendsNothing()
    {
        Window w;
        const int before = storedMessages(w.servers.value("smtp_tls_store")).size();
        w.smtp(w.servers.port("smtp_tls"), QStringLiteral("prueba"), w.servers.password());
        w.set("LabeledEdit7", QStringLiteral("a@x.es"));
        w.press("SpeedButton1");
        QCOMPARE(w.prompter.messages.size(), 1);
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
        big.write(QByteArray(30 << 20, 'z'));
        big.close();
        w.prompter.fileAnswers.enqueue(big.fileName());
        w.press("SpeedButton4");
        bool pressedTwice = false;
        QObject::connect(w.get<QPlainTextEdit>("statusbar"), &QPlainTextEdit::textChanged, [&] {
            if (!pressedTwice && w.log().contains(QStringLiteral("Enviados"))) {
                pressedTwice = true;
                w.press("SpeedButton1"); // ignored while the first one runs
                w.press("SpeedButton2");
            }
        });
        w.press("SpeedButton1");
        QVERIFY(pressedTwice);
        QCOMPARE(w.prompter.messages.size(), 2);
        QCOMPARE(w.prompter.messages[0], QStringLiteral("Message Enviado."));
        QVERIFY2(w.prompter.messages[1].contains(QStringLiteral("interrumpida")),
                 qPrintable(w.prompter.messages[1]));
    }

    void mailboxSizes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QString>("kb");
        QTest::newRow("1023 bytes") << "prueba2" << QList<int>{1023} << "0 kb";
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
        w.servers.fill(user, messages);
        w.pop(w.servers.port("pop3_plain"), user);
        w.press("b1");
        QCOMPARE(w.get<QLabel>("label3")->text(), QString::number(sizes.size()));
        QCOMPARE(w.get<QLabel>("Label9")->text(), kb);
        QCOMPARE(w.statuses.first(), QStringLiteral("Conectando...."));
        QCOMPARE(w.statuses.last(), QStringLiteral("Conectado..."));
        w.press("b3");
        QCOMPARE(w.rows()->topLevelItemCount(), sizes.size());
        QCOMPARE(w.rows()->topLevelItem(0)->text(0), QStringLiteral("Remitente <r@x.es>"));
        QCOMPARE(w.rows()->topLevelItem(0)->text(1), QStringLiteral("Mensaje 1"));
        QCOMPARE(w.rows()->topLevelItem(0)->text(2), QStringLiteral("05/03/2024"));
        QCOMPARE(w.rows()->topLevelItem(0)->text(3), QString::number(sizes[0]));
        // Each header's own texts: its number first, then the bytes of its reply.
        const int last =
            int(w.statuses.indexOf(QStringLiteral("Mensaje %1 de %1").arg(sizes.size())));
        QVERIFY(last > 0);
        QVERIFY(w.statuses.at(last + 1).endsWith(QLatin1String(" bytes transferidos")));
        QVERIFY(!w.statuses.at(last - 1).startsWith(QLatin1String("Mensaje ")));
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
        const int none = w.statuses.indexOf(QStringLiteral("No hay mensajes en el servidor"));
        QVERIFY(none > 0);
        QCOMPARE(w.statuses.last(), QStringLiteral("Conectado..."));
        w.prompter.yesNoAnswers.enqueue(true);
        w.press("b6");
        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("No hay mensajes a borrar")});
        w.press("b2");
        QVERIFY(w.statuses.contains(QStringLiteral("Desconectado del servidor")));
        QTRY_COMPARE_WITH_TIMEOUT(w.get<QLabel>("label3")->text(), QStringLiteral("?"), 1500);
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
        w.get<QAction>("Borrarmensajeseleccionado1")->trigger();
        QVERIFY(w.rows()->topLevelItem(1)->font(0).strikeOut());
        w.press("b2");
        QCOMPARE(w.servers.stored(user), 4);

        // Marks committed by "Borrar todos los mensajes SELECCIONADOS".
        w.press("b1");
        w.press("b3");
        w.rows()->topLevelItem(0)->setSelected(true);
        w.rows()->topLevelItem(2)->setSelected(true);
        w.get<QAction>("Borrarmensajeseleccionado1")->trigger();
        w.prompter.yesNoAnswers.enqueue(false);
        w.press("b7");
        QCOMPARE(w.prompter.messages, QStringList{QStringLiteral("Operación abortada")});
        w.prompter.yesNoAnswers.enqueue(true);
        w.press("b7");
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("2"));
        QCOMPARE(w.rows()->topLevelItemCount(), 2);
        QCOMPARE(w.rows()->topLevelItem(0)->text(1), QStringLiteral("Mensaje 2"));
        QCOMPARE(w.rows()->topLevelItem(1)->text(1), QStringLiteral("Mensaje 4"));
        QVERIFY(w.statuses.contains(
            QStringLiteral("Mensajes seleccionados borrados, reconectando...")));

        w.prompter.yesNoAnswers.enqueue(true);
        w.press("b6");
        QVERIFY(w.statuses.contains(QStringLiteral("TODOS los mensajes , reconectando...")));
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("0"));
        w.press("b2");
        QCOMPARE(w.servers.stored(user), 0);
    }

    void openMessageThroughStls()
    {
        qputenv("SSL_CERT_FILE", w_cert().toLocal8Bit());
        Window w;
        const QString user = QStringLiteral("prueba6");
        w.servers.fill(user,
                       {"From: a@x.es\r\nSubject: Abierto\r\nOrganization: Org\r\n\r\nCuerpo\r\n"});
        w.pop(w.servers.port("pop3_tls"), user);
        w.press("b1");
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("1"));
        w.press("b3");
        w.rows()->setCurrentItem(w.rows()->topLevelItem(0));
        emit w.rows()->itemDoubleClicked(w.rows()->topLevelItem(0), 0);
        QVERIFY(w.viewer.isVisible());
        QCOMPARE(w.viewer.findChild<QLabel *>("Subject")->text(), QStringLiteral("Abierto"));
        QCOMPARE(w.viewer.findChild<QLabel *>("Organization")->text(), QStringLiteral("Org"));
        QVERIFY(w.viewer.findChild<QPlainTextEdit *>("Memo1")->toPlainText().contains("Cuerpo"));
        QVERIFY(w.statuses.contains(QStringLiteral("Decodificando adjuntos (1)")));
        QCOMPARE(w.statuses.last(), QString());
        w.viewer.close();
        w.press("b2");
    }

    void untrustedPop3Server()
    {
        Window w;
        w.pop(w.servers.port("pop3_tls"), QStringLiteral("prueba6"));
        w.press("b1");
        QCOMPARE(w.prompter.messages.size(), 1);
        QVERIFY(
            w.prompter.messages[0].contains(QStringLiteral("certificado del servidor 127.0.0.1")));
        QCOMPARE(w.get<QLabel>("label3")->text(), QStringLiteral("?"));
    }

private:
    static QString w_cert() { return MailServers().value("cert"); }
};

QTEST_MAIN(TestMailNetwork)
#include "tst_MailNetwork.moc"
