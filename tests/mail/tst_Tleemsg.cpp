#include "mail/ReceivedMessage.h"
#include "mail/Tleemsg.h"
#include "ScriptedPrompter.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <unistd.h>

namespace {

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

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Viewer
{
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
        viewer.reset();
        if (previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
    }
    void open(const QByteArray &raw)
    {
        message = std::make_shared<ReceivedMessage>(ReceivedMessage::parse(raw));
        viewer->reset();
        viewer->fillHeaders(message);
        viewer->fillParts(message);
    }
    QString label(const char *name) const { return viewer->findChild<QLabel *>(name)->text(); }
    QTreeWidget *parts() const { return viewer->findChild<QTreeWidget *>("lvMessageParts"); }
    void trigger(const char *action) const { viewer->findChild<QAction *>(action)->trigger(); }

    QByteArray previousTemp;
    QTemporaryDir temp;
    ScriptedPrompter prompter;
    std::unique_ptr<Tleemsg> viewer;
    std::shared_ptr<ReceivedMessage> message;
};

} // namespace

class TestTleemsg : public QObject
{
    Q_OBJECT

private slots:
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
        QCOMPARE(v.label("Priority"), QStringLiteral("5"));
        const QDateTime date(QDate(2024, 3, 5), QTime(9, 20, 30), Qt::UTC);
        QCOMPARE(v.label("Date"),
                 QLocale().toString(date.toLocalTime(), QStringLiteral("dd MMM yyyy HH:mm:ss")));
        // The last text part wins: the HTML source.
        const QString text = v.viewer->findChild<QPlainTextEdit *>("Memo1")->toPlainText();
        QVERIFY(text.contains(QStringLiteral("<b>Negrita</b>")));
        QCOMPARE(v.parts()->topLevelItemCount(), 4);
        QCOMPARE(v.parts()->topLevelItem(1)->text(0), QStringLiteral("DATOS.TXT"));

        // One second after the last change the page shows the rendered text from kortemp.html,
        // written in the user's own temporary folder.
        auto *page = v.viewer->findChild<QTextBrowser *>("WebBrowser1");
        QTRY_VERIFY_WITH_TIMEOUT(page->toPlainText().contains(QStringLiteral("Negrita")), 3000);
        QVERIFY(!page->toPlainText().contains(QStringLiteral("<b>")));
        const QString own = v.temp.filePath(QStringLiteral("korvanix-%1").arg(::getuid()));
        QCOMPARE(contents(own + QStringLiteral("/kortemp.html")), text.toUtf8());
        QCOMPARE(QFileInfo(own).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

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
        v.parts()->topLevelItem(1)->setSelected(true);
        v.prompter.fileAnswers.enqueue(out.filePath(QStringLiteral("elegido.txt")));
        v.trigger("Guardarmensajeseleccionado1");
        QCOMPARE(contents(out.filePath(QStringLiteral("elegido.txt"))), QByteArray("primero"));
        QCOMPARE(v.prompter.messages, QStringList{QStringLiteral("Proceso terminado")});
    }

    void saveAllStaysInTheFolder()
    {
        Viewer v;
        v.open(Alternative);
        QTemporaryDir root;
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
        QCOMPARE(saved, QStringList({"DATOS.TXT", "Datos.txt", "adjunto4", "fuera.txt"}));
        QCOMPARE(contents(folder + QStringLiteral("/fuera.txt")), QByteArray("hostil"));
        QCOMPARE(contents(folder + QStringLiteral("/adjunto4")).trimmed(), QByteArray("punto"));
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(root.filePath(QStringLiteral("a"))).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestTleemsg)
#include "tst_Tleemsg.moc"
