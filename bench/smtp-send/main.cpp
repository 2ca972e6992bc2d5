// Sends a message with a large attachment through the shown mail window, against Python's
// smtplib composing and sending the same message, both to one private aiosmtpd in the same
// run; checks that each message arrived intact, and measures the window's peak memory and its
// longest event-loop stall during the send.
#include "common/IniFile.h"
#include "FakeToolHost.h"
#include "mail/MailSettings.h"
#include "mail/ReceivedMessage.h"
#include "mail/Tleemsg.h"
#include "mail/Tpostil.h"
#include "MailServers.h"
#include "Median.h"
#include "RunInfo.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Thrown on a wrong result; main reports it after the servers were stopped.
struct Failure
{
    QString why;
};

[[noreturn]] void fail(const QString &why)
{
    throw Failure{why};
}

// The login name that the window and the Python script share.
const QString User = QStringLiteral("prueba");

// Incompressible content, the same in every run.
QByteArray attachmentContent(qint64 size)
{
    std::mt19937_64 random(20240305);
    // The memory is left unset because the two loops below write each byte of it.
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i + 8 <= size; i += 8) {
        const quint64 value = random();
        std::memcpy(data.data() + i, &value, 8);
    }
    // Fills what is left after the last whole word of 8 bytes. A size of 20 takes words at 0 and
    // 8, then single bytes from 16 to 19.
    for (qint64 i = size - size % 8; i < size; ++i)
        data[i] = char(random());
    return data;
}

// The kernel's count of this process's resident memory: "VmRSS" now or "VmHWM", the peak
// since the last reset.
qint64 residentKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read /proc/self/status"));
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The callers pass the name with its colon, and the extra 1 skips the tab after it.
        // "VmHWM:\t  204800 kB" is cut to "204800 kB", whose first word gives 204800.
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong();
    }
    // fail() never returns, so the function needs no return value here.
    fail(QStringLiteral("no %1 in /proc/self/status").arg(QLatin1String(field)));
}

// Writing 5 to this file makes the kernel bring VmHWM down to the present resident size. Without
// it the peak would still include earlier moments, such as a previous round.
void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        fail(QStringLiteral("cannot reset the peak memory count"));
}

// The figures of one send. run() also uses one of these to hold the highest memory and stall
// values over all rounds.
struct Send
{
    double seconds = 0;
    qint64 peakKb = 0;   // the window's process, during the send
    qint64 growthKb = 0; // that peak over the memory before the send
    qint64 worstStallMs = 0;
};

// The mail window, shown as the user sees it, with the attachment added through "+".
class ShownWindow
{
public:
    // Fills in everything but the subject and adds the attachment once. send() changes the subject
    // alone, so the rest must stay in the window from one send to the next.
    ShownWindow(int port, const QString &password, const QString &attachment)
        : m_window(m_host, m_viewer, nullptr, std::nullopt)
    {
        // The private server has no TLS: the password may go out in the clear, as once agreed.
        IniFile settings(m_host.path);
        MailSettings::allowClearText(settings, QStringLiteral("127.0.0.1"), quint16(port));
        set("LabeledEdit2", QStringLiteral("127.0.0.1"));
        set("LabeledEdit6", QString::number(port));
        set("LabeledEdit3", User);
        set("FlatEdit1", password);
        set("LabeledEdit5", QStringLiteral("José Prueba"));
        set("remite", QStringLiteral("jose@prueba.local"));
        set("LabeledEdit7", QStringLiteral("ana@prueba.local"));
        m_window.findChild<QPlainTextEdit *>("Memo1")->setPlainText(
            QStringLiteral("Va el fichero adjunto."));
        // The path has to be queued before the click, which is what asks for the file.
        m_prompter.fileAnswers.enqueue(attachment);
        press("SpeedButton4");
        m_window.show();
        QElapsedTimer waited;
        waited.start();
        // Events must be processed for the window to become exposed; the loop gives up after five
        // seconds, and the test below tells the two endings apart.
        while (!m_window.windowHandle()->isExposed() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!m_window.windowHandle()->isExposed())
            fail(QStringLiteral("the window was never shown"));
        QCoreApplication::processEvents();
    }

    Send send(const QString &subject)
    {
        set("LabeledEdit1", subject);
        // Drops the messages of earlier sends, because the check at the end expects exactly one.
        m_prompter.messages.clear();
        // A 1 ms timer: the longest gap between its ticks is the longest the event loop stalled.
        QElapsedTimer sinceTick;
        qint64 worst = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout,
                         [&] { worst = std::max(worst, sinceTick.restart()); });
        Send send;
        // Read before the reset, so that growthKb compares the peak of this send with the memory
        // in use just before it.
        const qint64 before = residentKb("VmRSS:");
        resetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        probe.start(1);
        // Nothing waits after the click: the time, the memory and the window's message are all
        // read straight away, so the send has to be complete when click() returns.
        press("SpeedButton1");
        send.seconds = clock.nsecsElapsed() / 1e9;
        // Includes the gap since the last tick, which would otherwise be missed if the event loop
        // was held up until the end.
        send.worstStallMs = std::max(worst, sinceTick.elapsed());
        probe.stop();
        send.peakKb = residentKb("VmHWM:");
        send.growthKb = send.peakKb - before;
        // The list must hold this one text and nothing else, so silence, an error or a second
        // message is a failure. The text must match the window's wording letter by letter.
        if (m_prompter.messages != QStringList{QStringLiteral("Message Enviado.")})
            fail(QStringLiteral("the window said: ") + m_prompter.messages.join(QLatin1Char('|')));
        return send;
    }

private:
    void set(const char *name, const QString &text)
    {
        // The name is the Qt object name of a line edit in the window; the result is used without
        // a null test, so it must exist.
        m_window.findChild<QLineEdit *>(QLatin1String(name))->setText(text);
    }
    void press(const char *name)
    {
        m_window.findChild<QPushButton *>(QLatin1String(name))->click();
    }

    // Construction follows this order: the folder gives the host its path, and the window takes
    // the host and the viewer. Moving the window up would build it on members that do not exist
    // yet.
    QTemporaryDir m_settings;
    FakeToolHost m_host{m_settings.filePath(QStringLiteral("korvanix.kvo"))};
    ScriptedPrompter m_prompter;
    Tleemsg m_viewer;
    Tpostil m_window;
};

// Has the script send the same file under the same subject, and returns the seconds it prints. Its
// standard output must be that number alone, as the whole of it is converted.
double smtplib(int port, const QString &password, const QString &attachment, const QString &subject)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KVX_REFERENCE_SCRIPT), QString::number(port), User, password,
                  attachment, subject});
    python.waitForFinished(600000);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        fail(QStringLiteral("smtplib failed: ") + QString::fromUtf8(python.readAllStandardError()));
    return python.readAllStandardOutput().trimmed().toDouble();
}

// The one message the server stored since the last check: it must carry `subject` and the
// attachment byte for byte. It is removed afterwards, so the next check sees only its own.
void checkArrived(const QString &store, const QString &who, const QString &subject,
                  const QString &fileName, const QByteArray &content)
{
    QDir folder(store);
    const QStringList stored = folder.entryList({QStringLiteral("*.eml")}, QDir::Files);
    // None means the message was lost; more than one means it was sent twice or that an earlier
    // one was left behind.
    if (stored.size() != 1)
        fail(QStringLiteral("%1: %2 messages stored, not 1").arg(who).arg(stored.size()));
    QFile file(folder.filePath(stored.first()));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: the stored message cannot be read").arg(who));
    const ReceivedMessage message = ReceivedMessage::parse(file.readAll());
    file.close();
    if (message.subject() != subject)
        fail(QStringLiteral("%1: subject \"%2\" arrived").arg(who, message.subject()));
    const int index = message.findAttachment(fileName);
    // The index is tested first, so a missing attachment never reaches parts() with a negative
    // position.
    if (index < 0 || message.parts()[index].data != content)
        fail(QStringLiteral("%1: the attachment did not arrive intact").arg(who));
    // Removes all the files in the folder, not just the .eml ones. A failed check throws before
    // this and leaves them in place.
    for (const QString &name : folder.entryList(QDir::Files))
        folder.remove(name);
}

int run(const QApplication &app)
{
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const qint64 size = quick ? 300 * 1024 : 20 * 1024 * 1024;
    const int rounds = quick ? 1 : 5;

    if (!quick)
        RunInfo::printStart("smtp-send", QStringLiteral(KVX_SOURCE_DIR));
    OwnMailServers own(QStringLiteral(KVX_MAIL_SERVERS_SCRIPT));
    if (!own.started)
        fail(QStringLiteral("the mail servers did not start"));
    const MailServers servers(own.ini());
    const int port = servers.port("smtp_plain");
    const QString store = servers.value("smtp_plain_store");

    // Both sides receive the attachment as a path in this folder, which is deleted with the
    // object, so it has to live until the last round.
    QTemporaryDir files;
    const QString fileName = QStringLiteral("adjunto.bin");
    const QString attachment = files.filePath(fileName);
    const QByteArray content = attachmentContent(size);
    {
        // The inner block closes the file, and so writes out what is buffered, before the window
        // or Python opens it.
        QFile file(attachment);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != size)
            fail(QStringLiteral("cannot write the attachment"));
    }

    ShownWindow window(port, servers.password(), attachment);
    std::vector<double> ours, reference;
    // Each field keeps its own maximum, so the peak, the growth and the stall may come from
    // different rounds.
    Send worst;
    for (int round = 0; round < rounds; ++round) {
        // Both sides send the same subject within a round; checkArrived() empties the store
        // between them, so they cannot be confused. The í makes each side encode the header.
        const QString subject = QStringLiteral("Envío %1 con adjunto").arg(round + 1);
        // Alternating order, so neither side always runs first.
        const auto measureOurs = [&] {
            const Send send = window.send(subject);
            // The check comes after send() has returned, so parsing the stored message adds
            // nothing to the time or the memory measured.
            checkArrived(store, QStringLiteral("the window"), subject, fileName, content);
            ours.push_back(send.seconds);
            worst.peakKb = std::max(worst.peakKb, send.peakKb);
            worst.growthKb = std::max(worst.growthKb, send.growthKb);
            worst.worstStallMs = std::max(worst.worstStallMs, send.worstStallMs);
        };
        const auto measureReference = [&] {
            reference.push_back(smtplib(port, servers.password(), attachment, subject));
            checkArrived(store, QStringLiteral("smtplib"), subject, fileName, content);
        };
        // With 5 rounds the window goes first in three and smtplib in two.
        if (round % 2 == 0) {
            measureOurs();
            measureReference();
        } else {
            measureReference();
            measureOurs();
        }
    }
    if (quick) {
        std::printf("smtp-send --quick: a %lld KB attachment sent by the window and by smtplib, "
                    "both arrived intact\n",
                    static_cast<long long>(size / 1024));
        return 0;
    }
    const double o = median(ours), r = median(reference);
    const double attachmentMb = size / 1048576.0;
    std::printf("smtp-send: %.0f MB attachment, shown window on %s, median of %d rounds\n",
                attachmentMb, qPrintable(QGuiApplication::platformName()), rounds);
    std::printf("  window (compose + send):  %.3f s\n", o);
    std::printf("  python smtplib (same):    %.3f s\n", r);
    // Above 1 the window is faster: 1.2 s for smtplib against 0.8 s gives 1.50x.
    std::printf("  speed-up over smtplib: %.2fx\n", r / o);
    // The last figure divides the growth by the size of the attachment: 51200 KB is 50 MB, which
    // for 20 MB attached prints 2.50x.
    std::printf("  window's peak memory during the send: %.1f MB, %.1f MB over before "
                "(%.2fx the attachment; goal < 3)\n",
                worst.peakKb / 1024.0, worst.growthKb / 1024.0,
                worst.growthKb / 1024.0 / attachmentMb);
    std::printf("  longest event-loop stall: %lld ms (goal <= 50)\n",
                static_cast<long long>(worst.worstStallMs));
    RunInfo::printEnd();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        // The value run() returns becomes the exit status, 0 when all went well; a Failure ends in
        // 1 with its reason on the error output.
        return run(app);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "smtp-send: %s\n", qPrintable(failure.why));
        return 1;
    }
}
