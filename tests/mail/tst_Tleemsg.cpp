/*
 * Checks the mail viewer from the outside: raw message text is parsed, shown and saved, and the
 * tests read the outcome from named widgets, from recorded dialogs and from files on disk. A
 * fixture points TMPDIR at a folder of its own before it builds the viewer, then resets the viewer
 * and fills headers and parts from one shared message. Dialogs take their answers from a queue, so
 * an answer has to be enqueued before the action that asks for it. The folder remembered between
 * dialogs outlives a single viewer.
 */
#include "common/FileChoice.h"
#include "FakeToolHost.h"
#include "mail/ReceivedMessage.h"
#include "mail/Tleemsg.h"
#include "mail/Tpostil.h"
#include "mail/Uudecode.h"
#include "ScriptedPrompter.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <unistd.h>

namespace {

// Two text alternatives come first, then four attachments holding "primero", "segundo", "hostil"
// and, without base64, "punto". The first two names differ only in case, the third climbs two
// folders and the fourth is just "..". The save tests count on this order and these names.
const QByteArray Alternative =
    "From: \"Ana Gómez\" <ana@x.es>\r\n"
    "To: a@b.es, Luis <luis@c.es>\r\n"
    "Cc: copia@d.es\r\n"
    "Subject: =?utf-8?q?Informe_anual?=\r\n"
    "Date: Tue, 05 Mar 2024 10:20:30 +0100\r\n"
    "Importance: low\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"MIX\"\r\n"
    "\r\n"
    "--MIX\r\n"
    "Content-Type: multipart/alternative; boundary=\"ALT\"\r\n"
    "\r\n"
    "--ALT\r\n"
    "Content-Type: text/plain; charset=iso-8859-1\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "Texto plano con acento: =E1\r\n"
    "--ALT\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "\r\n"
    "<html><body><b>Negrita</b><img src=\"http://127.0.0.1:9/x.png\"></body></html>\r\n"
    "--ALT--\r\n"
    "--MIX\r\n"
    "Content-Type: text/plain; name=\"Datos.txt\"\r\n"
    "Content-Disposition: attachment; filename=\"Datos.txt\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "cHJpbWVybw==\r\n"
    "--MIX\r\n"
    "Content-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"DATOS.TXT\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "c2VndW5kbw==\r\n"
    "--MIX\r\n"
    "Content-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"../../fuera.txt\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "aG9zdGls\r\n"
    "--MIX\r\n"
    "Content-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"..\"\r\n"
    "\r\n"
    "punto\r\n"
    "--MIX--\r\n";

// "<missing>" stands for a file that cannot be opened, so a comparison can tell it from an empty
// file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Also keeps the name each save dialog proposed.
struct RecordingPrompter : ScriptedPrompter
{
    // Records before asking the base class, so a dialog that is then cancelled counts too.
    QString saveFileName(const QString &caption, const QString &proposed,
                         const QString &filter) override
    {
        proposals << QFileInfo(proposed).fileName();
        starts << QFileInfo(proposed).path();
        return ScriptedPrompter::saveFileName(caption, proposed, filter);
    }
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        starts << folder;
        return ScriptedPrompter::openFileName(caption, folder, filter);
    }
    QString folderName(const QString &caption, const QString &folder) override
    {
        starts << folder;
        return ScriptedPrompter::folderName(caption, folder);
    }
    QStringList proposals; // the names save dialogs proposed
    QStringList starts;    // the folder every dialog started in
};

// Names go between the quotes as raw bytes, so they must hold no quote or line break; UTF-8 and
// overlong names pass through unchanged. Contents travel as one base64 line: "uno" becomes "dW5v".
QByteArray withAttachments(const QList<QPair<QByteArray, QByteArray>> &files)
{
    QByteArray raw = "Subject: adjuntos\r\nMIME-Version: 1.0\r\n"
                     "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n";
    for (const auto &[name, content] : files)
        raw += "--B\r\nContent-Type: application/octet-stream\r\n"
               "Content-Disposition: attachment; filename=\"" +
               name + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + content.toBase64() +
               "\r\n";
    return raw + "--B--\r\n";
}

struct Viewer
{
    // The old TMPDIR is read and temp is created before the body runs, so temp itself still lands
    // in the real temporary folder. Only then is TMPDIR changed, ahead of the viewer that is to
    // use it.
    Viewer() : previousTemp(qgetenv("TMPDIR"))
    {
        if (!temp.isValid())
            qFatal("no temporary folder");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        viewer = std::make_unique<Tleemsg>();
    }
    // The next viewer's temporary folder is made in the real one, not in this removed one.
    ~Viewer()
    {
        // The viewer goes while its folder still exists; temp is removed afterwards, with the
        // other members.
        viewer.reset();
        // Null means TMPDIR was not set at all; writing it back would leave an empty variable
        // behind.
        if (previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
    }
    // Resets before filling, so a second message on the same viewer starts from blank fields. The
    // message is kept here too, which lets a test inspect its parts afterwards.
    void open(const QByteArray &raw)
    {
        message = std::make_shared<ReceivedMessage>(ReceivedMessage::parse(raw));
        viewer->reset();
        viewer->fillHeaders(message);
        viewer->fillParts(message);
    }
    // findChild() gives null for an unknown name and the result is used at once, so these helpers
    // need the exact object name.
    QString label(const char *name) const { return viewer->findChild<QLabel *>(name)->text(); }
    QTreeWidget *parts() const { return viewer->findChild<QTreeWidget *>("lvMessageParts"); }
    void trigger(const char *action) const { viewer->findChild<QAction *>(action)->trigger(); }

    QByteArray previousTemp;
    QTemporaryDir temp;
    RecordingPrompter prompter;
    std::unique_ptr<Tleemsg> viewer;
    std::shared_ptr<ReceivedMessage> message;
};

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase() before the
// tests. A test that needs a viewer builds its own, so messages and files do not carry over.
class TestTleemsg : public QObject
{
    Q_OBJECT

private slots:
    // The date check formats its expected text with the default locale, so the locale has to be
    // set before the first viewer is filled.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void resetAndFill()
    {
        Viewer v;
        v.viewer->reset();
        QCOMPARE(v.label("From"), QStringLiteral("<<Indeterminado>>"));
        QCOMPARE(v.label("Priority"), QStringLiteral("<<Indeterminado>>"));
        v.open(Alternative);
        QCOMPARE(v.label("From"), QStringLiteral("Ana Gómez <ana@x.es>"));
        QCOMPARE(v.label("Recipients"), QStringLiteral("a@b.es, Luis <luis@c.es>"));
        QCOMPARE(v.label("Cc"), QStringLiteral("copia@d.es"));
        QCOMPARE(v.label("Subject"), QStringLiteral("Informe anual"));
        // "Importance: low" is shown as priority 5.
        QCOMPARE(v.label("Priority"), QStringLiteral("5"));
        // 10:20:30 at +0100 is 09:20:30 UTC. Converting to local time afterwards keeps the check
        // valid in whatever zone the test runs.
        const QDateTime date(QDate(2024, 3, 5), QTime(9, 20, 30), Qt::UTC);
        QCOMPARE(v.label("Date"),
                 QLocale().toString(date.toLocalTime(), QStringLiteral("dd MMM yyyy HH:mm:ss")));
        // The last text part wins: the HTML source.
        const QString text = v.viewer->findChild<QPlainTextEdit *>("Memo1")->toPlainText();
        QVERIFY(text.contains(QStringLiteral("<b>Negrita</b>")));
        // Only the four attachments get rows, in message order; the two text alternatives get
        // none.
        QCOMPARE(v.parts()->topLevelItemCount(), 4);
        QCOMPARE(v.parts()->topLevelItem(1)->text(0), QStringLiteral("DATOS.TXT"));

        // One second after the last change the page shows the rendered text from kortemp.html,
        // written in the user's own temporary folder.
        auto *page = v.viewer->findChild<QTextBrowser *>("WebBrowser1");
        // The refresh is delayed, so the check keeps the event loop running until the text appears
        // or 3 seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT(page->toPlainText().contains(QStringLiteral("Negrita")), 3000);
        QVERIFY(!page->toPlainText().contains(QStringLiteral("<b>")));
        const QString own = v.temp.filePath(QStringLiteral("korvanix-%1").arg(::getuid()));
        QCOMPARE(contents(own + QStringLiteral("/kortemp.html")), text.toUtf8());
        QCOMPARE(QFileInfo(own).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        // A message without MIME headers on the same viewer: the four earlier rows must be gone.
        v.open("Subject: Segundo\r\n\r\nSolo cuerpo\r\n");
        QCOMPARE(v.label("Subject"), QStringLiteral("Segundo"));
        QCOMPARE(v.parts()->topLevelItemCount(), 0);
        QVERIFY(
            v.viewer->findChild<QPlainTextEdit *>("Memo1")->toPlainText().contains("Solo cuerpo"));
    }

    // Names that differ only in case: the second row saves the first attachment.
    void saveSelectedMatchesWithoutCase()
    {
        Viewer v;
        v.open(Alternative);
        QTemporaryDir out;
        // Row 1 is DATOS.TXT, whose own part holds "segundo"; the search by name stops at
        // Datos.txt, so "primero" is what gets written.
        v.parts()->topLevelItem(1)->setSelected(true);
        v.prompter.fileAnswers.enqueue(out.filePath(QStringLiteral("elegido.txt")));
        v.trigger("Guardarmensajeseleccionado1");
        QCOMPARE(contents(out.filePath(QStringLiteral("elegido.txt"))), QByteArray("primero"));
        QCOMPARE(v.prompter.messages, QStringList{QStringLiteral("Proceso terminado")});
    }

    // The viewer's save dialogs and Postil's "+" start in the folder the last dialog used (the
    // home folder before any), the attachment's name proposed there.
    void dialogsStartInTheLastFolder()
    {
        {
            // Deleted when this block ends, so the remembered path no longer exists and the first
            // dialog has to fall back to the home folder.
            QTemporaryDir gone;
            FileChoice::remember(gone.path());
        }
        Viewer v;
        v.open(Alternative);
        QTemporaryDir first;
        QTemporaryDir second;
        v.parts()->topLevelItem(0)->setSelected(true);
        v.prompter.fileAnswers.enqueue(first.filePath(QStringLiteral("elegido.txt")));
        v.trigger("Guardarmensajeseleccionado1");
        // An empty answer is a cancelled dialog. It must leave the remembered folder alone, so the
        // next dialog still starts in first.
        v.prompter.fileAnswers.enqueue(QString());
        v.trigger("Guardarmensajeseleccionado1");
        v.prompter.fileAnswers.enqueue(second.path());
        v.trigger("GuardarTODOSlosmensajes1");
        FakeToolHost host;
        Tpostil postil(host, *v.viewer, nullptr, std::nullopt);
        v.prompter.fileAnswers.enqueue(QString());
        postil.findChild<QPushButton *>(QStringLiteral("SpeedButton4"))->click();
        QCOMPARE(v.prompter.starts,
                 QStringList({QDir::homePath(), first.path(), first.path(), second.path()}));
        // Four dialogs but two names: only save dialogs propose one.
        QCOMPARE(v.prompter.proposals, QStringList({"Datos.txt", "Datos.txt"}));
    }

    void saveAllStaysInTheFolder()
    {
        Viewer v;
        v.open(Alternative);
        QTemporaryDir root;
        // Two levels deep, so "../../fuera.txt" taken literally would land in root, where the last
        // checks would see it.
        const QString folder = root.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(folder));
        v.prompter.fileAnswers.enqueue(QString()); // cancelled: nothing saved
        v.trigger("GuardarTODOSlosmensajes1");
        QVERIFY(v.prompter.messages.isEmpty());
        v.prompter.fileAnswers.enqueue(folder);
        v.trigger("GuardarTODOSlosmensajes1");
        QCOMPARE(v.prompter.messages, QStringList{QStringLiteral("Proceso terminado")});
        QStringList saved = QDir(folder).entryList(QDir::Files);
        saved.sort();
        // Only the last piece of "../../fuera.txt" is kept, and "..", which leaves no usable name,
        // becomes adjunto4 after its place in the list. The two spellings of "datos" need a file
        // system that tells case apart.
        QCOMPARE(saved, QStringList({"DATOS.TXT", "Datos.txt", "adjunto4", "fuera.txt"}));
        QCOMPARE(contents(folder + QStringLiteral("/fuera.txt")), QByteArray("hostil"));
        QCOMPARE(contents(folder + QStringLiteral("/adjunto4")).trimmed(), QByteArray("punto"));
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(root.filePath(QStringLiteral("a"))).entryList(QDir::Files), QStringList());
    }

    // Within one save, two attachments of one name both stay; what the folder held is replaced.
    // Names longer than the file system takes are shortened, keeping the extension.
    void saveAllNames()
    {
        const QByteArray stem(300, 'n');
        // A name may take 255 bytes; ".pdf" uses 4 of them, which leaves 251 letters of the 300.
        const QString shortStem = QString(255 - 4, QLatin1Char('n'));
        Viewer v;
        v.open(
            withAttachments({{"dup.txt", "uno"},
                             {"a/dup.txt", "dos"},
                             {stem + ".pdf", "largo1"},
                             {stem + "x.pdf", "largo2"},
                             {QByteArray(130, 'a') + "\xc3\xb1" + QByteArray(130, 'b'), "utf"}}));
        QTemporaryDir folder;
        // dup.txt matches an attachment and is overwritten, not numbered around; otro.txt matches
        // none and must survive.
        for (const char *old : {"dup.txt", "otro.txt"}) {
            QFile file(folder.filePath(QLatin1String(old)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("antiguo");
        }
        v.prompter.fileAnswers.enqueue(folder.path());
        v.trigger("GuardarTODOSlosmensajes1");
        QCOMPARE(v.prompter.messages, QStringList{QStringLiteral("Proceso terminado")});
        QCOMPARE(contents(folder.filePath(QStringLiteral("dup.txt"))), QByteArray("uno"));
        QCOMPARE(contents(folder.filePath(QStringLiteral("dup (2).txt"))), QByteArray("dos"));
        QCOMPARE(contents(folder.filePath(QStringLiteral("otro.txt"))), QByteArray("antiguo"));
        QCOMPARE(contents(folder.filePath(shortStem + QStringLiteral(".pdf"))),
                 QByteArray("largo1"));
        // Both long names shorten to the same one, so the second needs a number, and " (2).pdf"
        // takes 8 bytes: 247 letters remain.
        const QString second = QString(255 - 8, QLatin1Char('n')) + QStringLiteral(" (2).pdf");
        QCOMPARE(contents(folder.filePath(second)), QByteArray("largo2"));
        // Cut between characters, never inside one.
        const QString utf = QString(130, QLatin1Char('a')) + QStringLiteral("ñ") +
                            QString(255 - 132, QLatin1Char('b'));
        // The limit counts bytes: 130 for the a's, 2 for the ñ and 123 for the b's make 255, in
        // 254 characters.
        QCOMPARE(contents(folder.filePath(utf)), QByteArray("utf"));
        // Five attachments plus otro.txt.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 6);

        // Saving one of them proposes the shortened name.
        v.parts()->clearSelection();
        v.parts()->topLevelItem(2)->setSelected(true);
        v.trigger("Guardarmensajeseleccionado1");
        QCOMPARE(v.prompter.proposals, QStringList{shortStem + QStringLiteral(".pdf")});
    }

    // 100,000 tiny uuencoded files open at once, every row sharing one picture.
    void manyUuencodedAttachments()
    {
        QByteArray raw = "Subject: muchos\r\n\r\n";
        // "#" announces 3 bytes; "8", "6", ")" and "C" less 32 give 24, 22, 9 and 35, whose 24
        // bits spell "abc". The backquote is a line of length zero, which ends the data.
        for (int i = 0; i < 100000; ++i)
            raw += "begin 644 f" + QByteArray::number(i) + ".txt\r\n#86)C\r\n`\r\nend\r\n";
        Viewer v;
        v.open(raw);
        QCOMPARE(v.parts()->topLevelItemCount(), 100000);
        QCOMPARE(v.parts()->topLevelItem(99999)->text(0), QStringLiteral("f99999.txt"));
        // The list of parts is longer than the list of rows, so index 100000 is valid although the
        // last row is 99999.
        QCOMPARE(v.message->parts().at(100000).data, QByteArray("abc"));
        // Equal cache keys mean the icons share one image instead of holding copies.
        QCOMPARE(v.parts()->topLevelItem(99999)->icon(0).cacheKey(),
                 v.parts()->topLevelItem(0)->icon(0).cacheKey());
    }

    // Every "begin" without an "end" once made the scan read the rest of the text again.
    // Many "begin" lines without an "end": each is left in the text, once.
    void strayBeginsStayInTheText()
    {
        QString text = QStringLiteral("begin 644 primero.txt\n#86)C\nend\n");
        for (int i = 0; i < 40000; ++i)
            text += QStringLiteral("begin 644 suelto%1.txt\n").arg(i);
        // extract() edits the text it is given: a complete file is cut out and returned, and an
        // unfinished one stays where it was.
        const QVector<Uudecode::File> files = Uudecode::extract(text);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].name, QStringLiteral("primero.txt"));
        QVERIFY(text.startsWith(QStringLiteral("begin 644 suelto0.txt\n")));
        QVERIFY(text.endsWith(QStringLiteral("begin 644 suelto39999.txt\n")));
    }

    void escapeClosesTheViewer()
    {
        Viewer v;
        // showModal() returns while the viewer is still open, so the key can be sent from here.
        v.viewer->showModal();
        QVERIFY(v.viewer->isVisible());
        QTest::keyClick(v.viewer.get(), Qt::Key_Escape);
        QVERIFY(!v.viewer->isVisible());
    }
};

QTEST_MAIN(TestTleemsg)
#include "tst_Tleemsg.moc"
