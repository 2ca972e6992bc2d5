/*
 * Checks the mail code without a mail server or a window: dot stuffing, address lists, composing
 * and parsing messages, the header summary, stored secrets, mail settings, the attachment reminder
 * and attachment names. Where possible one class is checked against another: a composed file goes
 * back through the parser, and the summary is compared with the full parse of the same header.
 * Tests that need files or keys make their own temporary directory, so no test depends on what
 * another left behind and a single one can be run alone.
 */
#include "common/IniFile.h"
#include "common/KorError.h"
#include "mail/AttachmentFile.h"
#include "mail/DotStuffing.h"
#include "mail/HeaderSummary.h"
#include "mail/MailAddress.h"
#include "mail/MailSettings.h"
#include "mail/OutgoingMessage.h"
#include "mail/ReceivedMessage.h"
#include "mail/SecretStore.h"
#include "mail/SendCheck.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Qt Test runs the private slots. One whose name ends in _data is no test itself: it fills the
// table for its namesake, which then runs once per row and takes its values with QFETCH. A failed
// QCOMPARE or QVERIFY returns from the slot at once, so later lines may rely on the earlier
// checks.
class TestMailMessage : public QObject
{
    Q_OBJECT

private slots:
    void dotStuffing_data()
    {
        // `chunks` are the pieces handed to apply() one after another, `wire` is everything that
        // must come out, including what finish() adds. Names and types must match the QFETCH
        // lines; a mismatch shows only at run time.
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("plain") << QList<QByteArray>{"hola\r\n"} << QByteArray("hola\r\n.\r\n");
        // A dot that opens a line is doubled whatever follows it, so two dots become three. The
        // receiver takes one away again.
        QTest::newRow("leading dot")
            << QList<QByteArray>{".a\r\n..b\r\n"} << QByteArray("..a\r\n...b\r\n.\r\n");
        // The line end is cut between its CR and LF, and the last dot opens a line whose start was
        // seen in an earlier chunk. Only state kept between calls to apply() gives the right
        // result: ".y" becomes "..y", and the lone "." becomes ".." before finish() closes its
        // line.
        QTest::newRow("dot after a cut")
            << QList<QByteArray>{"x\r\n", ".y\r", "\n."} << QByteArray("x\r\n..y\r\n..\r\n.\r\n");
        // The closing dot must stand on a line of its own, so finish() first supplies the missing
        // CRLF.
        QTest::newRow("no final line end")
            << QList<QByteArray>{"fin"} << QByteArray("fin\r\n.\r\n");
        QTest::newRow("dot inside a line")
            << QList<QByteArray>{"a.b\r\n"} << QByteArray("a.b\r\n.\r\n");
    }
    void dotStuffing()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QByteArray, wire);
        DotStuffing stuffing;
        QByteArray out;
        for (const QByteArray &chunk : chunks)
            out += stuffing.apply(chunk);
        // finish() comes once, after the last chunk, because what it adds depends on whether the
        // data ended with a line end.
        QCOMPARE(out + stuffing.finish(), wire);
    }

    void addressList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("commas") << "a@x.es, b@y.es" << QStringList{"a@x.es", "b@y.es"}
                                << QStringList{"", ""};
        // The comma inside the quotes belongs to the name and must not split the entry, while
        // semicolons separate as commas do, with or without a space after them.
        QTest::newRow("semicolons and names")
            << "Ana Pérez <ana@x.es>; \"Gómez, Luis\" <luis@y.es>;c@z.es"
            << QStringList{"ana@x.es", "luis@y.es", "c@z.es"}
            << QStringList{"Ana Pérez", "Gómez, Luis", ""};
        // Separators with only blanks between them give no entries at all, not empty ones.
        QTest::newRow("empty entries") << " , ;" << QStringList{} << QStringList{};
    }
    void addressList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, names);
        const QVector<MailAddress> parsed = AddressList::parse(text);
        // Comparing the sizes first keeps the loop below inside the bounds of the expected lists.
        QCOMPARE(parsed.size(), addresses.size());
        for (int i = 0; i < parsed.size(); ++i) {
            QCOMPARE(parsed[i].address, addresses[i]);
            QCOMPARE(parsed[i].name, names[i]);
        }
    }

    // What we write is what a mail reader (and our own viewer) reads back.
    void composeAndReadBack()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("canción de años.bin"));
        QByteArray content;
        // 7 and 256 have no common factor, so the first 256 steps already produce every byte
        // value, NUL, CR, LF and the dot among them. A transfer encoding that harms any byte shows
        // up in the comparison at the end.
        for (int i = 0; i < 5000; ++i)
            content.append(char(i * 7));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        // Closing flushes the content to disk before addFile() and the composer look at the file.
        out.close();

        OutgoingMessage message;
        // The body has accents, a line that begins with a dot and no final line end, and all three
        // must survive the round trip.
        message.body = QStringLiteral("Hola, qué tal\n.una línea con punto\nfin");
        message.sender = {QStringLiteral("José Pérez"), QStringLiteral("jose@ejemplo.es")};
        message.to = AddressList::parse(QStringLiteral("Ana <ana@x.es>, b@y.es"));
        message.cc = AddressList::parse(QStringLiteral("c@z.es"));
        message.bcc = AddressList::parse(QStringLiteral("oculto@z.es"));
        message.subject = QStringLiteral("Año nuevo €");
        message.addFile(file);
        // The envelope order is To, CC, BCC, with bare addresses. The BCC address has to be here,
        // since it must not appear in the written message.
        QCOMPARE(message.recipients(),
                 QStringList({"ana@x.es", "b@y.es", "c@z.es", "oculto@z.es"}));

        const QString path = dir.filePath(QStringLiteral("out.eml"));
        MessageComposer::write(message, path);
        QFile composed(path);
        QVERIFY(composed.open(QIODevice::ReadOnly));
        const QByteArray raw = composed.readAll();
        QVERIFY(!raw.contains("oculto"));
        QVERIFY(!raw.toLower().contains("\nbcc:"));
        QVERIFY(raw.contains("filename*="));         // RFC 2231 keeps the accents
        QVERIFY(raw.toLower().contains("=?utf-8?")); // RFC 2047 subject and name
        // Equal counts mean that each LF is preceded by a CR, so no bare LF got in.
        QCOMPARE(raw.count('\n'), raw.count("\r\n"));
        // Splitting at LF leaves the CR on each line, so 999 here is the 998 characters that the
        // mail standard allows plus that CR.
        for (const QByteArray &line : raw.split('\n'))
            QVERIFY2(line.size() <= 999, line.constData());

        const ReceivedMessage back = ReceivedMessage::parse(raw);
        QCOMPARE(back.subject(), message.subject);
        QCOMPARE(back.from(), QStringLiteral("José Pérez <jose@ejemplo.es>"));
        QCOMPARE(back.recipients(), QStringList({"Ana <ana@x.es>", "b@y.es"}));
        QCOMPARE(back.cc(), QStringList({"c@z.es"}));
        QCOMPARE(back.parts().size(), 2);
        // The body was set with bare LF, so CRLF is reduced to LF before comparing. The copy is
        // needed because replace() changes the string it is called on.
        QCOMPARE(QString(back.parts()[0].text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                 message.body);
        QCOMPARE(back.parts()[1].fileName, QStringLiteral("canción de años.bin"));
        QCOMPARE(back.parts()[1].data, content);
        QVERIFY(back.date().isValid());
    }

    void missingAttachment()
    {
        OutgoingMessage message;
        // The error must come from addFile() itself, when the user picks the file, and not later
        // while the message is being written.
        QVERIFY_THROWS_EXCEPTION(InOutError, message.addFile(QStringLiteral("/no/existe")));
    }

    void receivedFields()
    {
        // There are no MIME headers, so the attachment has to be found in the text as a uuencoded
        // block. In "#86)C" the "#" gives the length, 35 - 32 = 3 bytes; the other four characters
        // give 24, 22, 9 and 35, whose 24 bits are 0x61 0x62 0x63, "abc".
        const QByteArray raw = "From: =?iso-8859-1?q?Mar=EDa?= <maria@x.es>\r\n"
                               "To: a@b.es\r\n"
                               "Subject: =?utf-8?b?w7FhbmR1?=\r\n"
                               "Date: Tue, 05 Mar 2024 10:20:30 +0000\r\n"
                               "X-Priority: 1 (Highest)\r\n"
                               "Disposition-Notification-To: Yo <yo@x.es>\r\n"
                               "Organization: Korvanix S.L.\r\n"
                               "\r\n"
                               "Texto sin partes MIME\r\n"
                               "begin 644 viejo.txt\r\n"
                               "#86)C\r\n"
                               "`\r\n"
                               "end\r\n";
        const ReceivedMessage message = ReceivedMessage::parse(raw);
        QCOMPARE(message.from(), QStringLiteral("María <maria@x.es>"));
        QCOMPARE(message.subject(), QStringLiteral("ñandu"));
        // Both sides are compared in UTC, so the time zone of the machine has no influence.
        QCOMPARE(message.date().toUTC(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
        QCOMPARE(message.priority(), 1);
        QCOMPARE(message.receiptTo(), QStringLiteral("Yo <yo@x.es>"));
        QCOMPARE(message.organization(), QStringLiteral("Korvanix S.L."));
        QCOMPARE(message.parts().size(), 2);
        QVERIFY(message.parts()[0].text.contains(QStringLiteral("Texto sin partes MIME")));
        // The uuencoded block must leave the text once it has become a part, or the reader would
        // see it twice.
        QVERIFY(!message.parts()[0].text.contains(QStringLiteral("begin 644")));
        QCOMPARE(message.parts()[1].fileName, QStringLiteral("viejo.txt"));
        QCOMPARE(message.parts()[1].data, QByteArray("abc"));
        // A message without X-Priority counts as 3, while "1 (Highest)" above is read by its
        // leading number.
        QCOMPARE(ReceivedMessage::parse("Subject: x\r\n\r\n").priority(), 3);
    }

    // The header list reads only three fields, and must read them as the viewer does.
    void headerSummaryAgreesWithWholeMessage_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("encoded words") << QByteArray(
            "From: =?iso-8859-1?q?Mar=EDa?= <maria@x.es>\r\nSubject: =?utf-8?b?w7FhbmR1?=\r\n"
            "Date: Tue, 05 Mar 2024 10:20:30 +0100\r\n\r\n");
        // Covers field names in other cases, values continued on a line that starts with a tab or
        // a blank, raw UTF-8 beside an encoded word, and a date without weekday or seconds.
        QTest::newRow("folded, lower-case names") << QByteArray(
            "subject: una l\xc3\xadnea\r\n\tplegada =?utf-8?q?y_codificada?=\r\n"
            "FROM: \"Apellido, Nombre\"\r\n <n@x.es>\r\ndate: 5 Mar 2024 10:20 -0500\r\n\r\n");
        // The literal is split after \xf1 because the "a" that follows is a hex digit and would be
        // taken into the escape. The row also has no Date field.
        QTest::newRow("8-bit Latin-1 and several senders")
            << QByteArray("From: a@x.es, Jos\xe9 <b@x.es>\r\nSubject: Ma\xf1"
                          "ana\r\n\r\n");
        QTest::newRow("fields repeated")
            << QByteArray("Subject: uno\r\nFrom: a@x.es\r\nSubject: dos\r\nFrom: b@x.es\r\n"
                          "Date: Tue, 05 Mar 2024 10:20:30 +0000\r\n"
                          "Date: Wed, 06 Mar 2024 10:20:30 +0000\r\n\r\n");
        // Neither a longer name such as "X-From", nor a continuation line that looks like a field,
        // nor a line of the body after the blank line may be taken for the real field.
        QTest::newRow("look-alike names and a body")
            << QByteArray("X-From: no@x.es\r\nSubjects: no\r\nReceived: by x\r\n"
                          "\tSubject: tampoco\r\n\r\nSubject: cuerpo\r\n");
        QTest::newRow("unreadable date, empty fields")
            << QByteArray("From:\r\nSubject:\r\nDate: ayer\r\n\r\n");
        QTest::newRow("nothing") << QByteArray();
    }

    void headerSummaryAgreesWithWholeMessage()
    {
        QFETCH(QByteArray, header);
        // Only agreement between the two parsers is checked here, also for repeated, empty or
        // unreadable fields; receivedFields() checks actual values.
        const HeaderSummary summary = HeaderSummary::parse(header);
        const ReceivedMessage whole = ReceivedMessage::parse(header);
        QCOMPARE(summary.from, whole.from());
        QCOMPARE(summary.subject, whole.subject());
        QCOMPARE(summary.date, whole.date());
    }

    void secrets()
    {
        QTemporaryDir dir;
        // The directory korvanix does not exist yet, so the first protect() has to create it along
        // with the key file.
        const SecretStore store(dir.filePath(QStringLiteral("korvanix/key")));
        const QString stored = store.protect(QStringLiteral("contraseña"));
        QVERIFY(stored.startsWith(QStringLiteral("kvx1:")));
        QVERIFY(!stored.contains(QStringLiteral("contrase")));
        QVERIFY(store.protect(QStringLiteral("contraseña")) != stored); // a fresh nonce each time
        QCOMPARE(store.reveal(stored), std::optional<QString>(QStringLiteral("contraseña")));
        // A value without the "kvx1:" prefix is taken as an old plain password and returned as it
        // is, so existing settings go on working.
        QCOMPARE(store.reveal(QStringLiteral("viejaenclaro")),
                 std::optional<QString>(QStringLiteral("viejaenclaro")));
        QCOMPARE(store.protect(QString()), QString());
        // The word struct is needed because the function stat() has the same name and would hide
        // the type.
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(dir.filePath(QStringLiteral("korvanix/key"))).constData(),
                        &info),
                 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        QCOMPARE(info.st_mode & 0777, 0600u);
        QCOMPARE(info.st_size, 32);

        const SecretStore other(dir.filePath(QStringLiteral("otra/key")));
        // First there is no key at all, and after the protect() below there is a different one.
        // Both cases must give nullopt and not a garbled password.
        QCOMPARE(other.reveal(stored), std::nullopt);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("otra/key")))); // reading makes no key
        other.protect(QStringLiteral("x"));
        QCOMPARE(other.reveal(stored), std::nullopt);
    }

    void settingsKeepPredefinedAccountOut()
    {
        QTemporaryDir dir;
        const SecretStore store(dir.filePath(QStringLiteral("key")));
        IniFile ini(dir.filePath(QStringLiteral("korvanix.kvo")));
        // These stand for an account the user had set up before, with its password still in plain
        // text.
        ini.writeString(QStringLiteral("Postil_smtp"), QStringLiteral("host"),
                        QStringLiteral("mio.es"));
        ini.writeString(QStringLiteral("Postil_smtp"), QStringLiteral("passw"),
                        QStringLiteral("plana"));
        MailSettings::Smtp smtp{QStringLiteral("predef.es"),
                                QStringLiteral("predef"),
                                QStringLiteral("25"),
                                QStringLiteral("predefpass"),
                                true,
                                QStringLiteral("Yo"),
                                QStringLiteral("yo@x.es")};
        MailSettings::write(ini, store, smtp, false,
                            {QStringLiteral("pop.es"), QStringLiteral("110"), QStringLiteral("u"),
                             QStringLiteral("clave")});
        // With a predefined account in use, neither its host nor its password may replace the
        // user's own values in the file.
        QCOMPARE(ini.readString(QStringLiteral("Postil_smtp"), QStringLiteral("host")),
                 QStringLiteral("mio.es"));
        QCOMPARE(ini.readString(QStringLiteral("Postil_smtp"), QStringLiteral("passw")),
                 QStringLiteral("plana"));
        QVERIFY(ini.readString(QStringLiteral("Postil_pop3"), QStringLiteral("pass"))
                    .startsWith(QStringLiteral("kvx1:")));
        const MailSettings::Stored back = MailSettings::read(ini, store);
        QVERIFY(back.smtp.predefined);
        QCOMPARE(back.pop3.password, QStringLiteral("clave"));
        // The sender is the user's own and is stored even though the rest of the predefined
        // account is not.
        QCOMPARE(back.smtp.sender, QStringLiteral("yo@x.es"));
        QVERIFY(back.unreadable.isEmpty());

        smtp.predefined = false;
        // The same values are now written as the user's own account, so they do replace the old
        // ones, and the password is stored protected.
        MailSettings::write(ini, store, smtp, true, back.pop3);
        const MailSettings::Stored custom = MailSettings::read(ini, store);
        QCOMPARE(custom.smtp.password,
                 QStringLiteral("predefpass")); // the plain old value was replaced
        QVERIFY(ini.readString(QStringLiteral("Postil_smtp"), QStringLiteral("passw"))
                    .startsWith(QStringLiteral("kvx1:")));
    }

    // The words people use for an attachment, and words that only look like them.
    void mentionsAttachment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mentions");
        // The text serves as row name and as data, so a failure report shows the sentence itself.
        // It is decoded as UTF-8 because of the accents.
        const auto row = [](const char *text, bool mentions) {
            QTest::newRow(text) << QString::fromUtf8(text) << mentions;
        };
        row("Le adjuntamos la factura", true);
        row("archivo adjuntado", true);
        row("Os remito anexo el contrato", true);
        row("La lista va adjunta.", true);
        row("ADJUNTÉ EL INFORME", true);
        row("adjunte el informe", true);
        row("Anexos: dos planos", true);
        // From here to the last true row a verb of sending and a word for a file occur together.
        // The rows "paso a paso" and "el archivo está en el servidor" show that either one alone
        // is not enough.
        row("te paso el documento", true);
        row("Te envio los ficheros", true);
        row("Os mandamos unas fotografías", true);
        row("¿Te envío el archivo?\nSaludos", true);
        row("sinadjunto", false);
        row("readjuntar", false);
        row("la anexión del territorio", false);
        row("paso a paso, sin prisa", false);
        row("el archivo está en el servidor", false);
        row("", false);
    }
    void mentionsAttachment()
    {
        QFETCH(QString, text);
        QFETCH(bool, mentions);
        QCOMPARE(SendCheck::mentionsAttachment(text, QString()), mentions);
        // The second call moves the text to the other argument, beside a harmless "Hola", since a
        // mention in either place must count.
        QCOMPARE(SendCheck::mentionsAttachment(QStringLiteral("Hola"), text), mentions);
    }

    void safeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "informe.pdf"
                               << "informe.pdf";
        // Only the part after the last slash or backslash may remain, so a name taken from a
        // message can't lead out of the chosen directory.
        QTest::newRow("unix path") << "../../etc/passwd"
                                   << "passwd";
        QTest::newRow("windows path") << "C:\\Windows\\win.ini"
                                      << "win.ini";
        // When nothing usable is left, as with "..", an empty name or a path that ends in a slash,
        // the fallback passed as second argument is used.
        QTest::newRow("dot dot") << ".."
                                 << "adjunto";
        QTest::newRow("trailing slash") << "carpeta/"
                                        << "adjunto";
        QTest::newRow("empty") << ""
                               << "adjunto";
        QTest::newRow("control characters") << "a\nb\x01.txt"
                                            << "ab.txt";
    }
    void safeName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(AttachmentFile::safeName(name, QStringLiteral("adjunto")), safe);
    }
};

// No widgets are used, so a QCoreApplication is enough and the tests run without a display. The
// .moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestMailMessage)
#include "tst_MailMessage.moc"
