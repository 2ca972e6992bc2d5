// Lists the headers of many messages from a private Dovecot through the shown mail window,
// against Python's poplib and a raw pipelined client doing STAT + LIST + TOP in the same run.
#include "common/IniFile.h"
#include "FakeToolHost.h"
#include "mail/MailSettings.h"
#include "mail/Tleemsg.h"
#include "mail/Tpostil.h"
#include "MailServers.h"
#include "Median.h"
#include "RunInfo.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>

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

// The middle dot and the ñ are not ASCII, so a listing must decode the header to match: number 7
// has to come back as "Mensaje 7 · ñandú".
QString subjectOf(int number)
{
    return QStringLiteral("Mensaje %1 · ñandú").arg(number);
}

// The number goes into the subject and the Message-ID and nowhere else, so the subject is what
// tells a missing or misplaced row apart. Lines end in CRLF, and the empty line closes the
// headers. The sender is the same in all messages and is encoded too, which list() relies on when
// it checks the first row.
QByteArray message(int number)
{
    QByteArray text = "Return-Path: <remitente@ejemplo.es>\r\n"
                      "Received: from mx.ejemplo.es (mx.ejemplo.es [192.0.2.1]) by pop.local\r\n"
                      "\twith ESMTPS id 4Tq; Tue, 05 Mar 2024 10:20:30 +0100\r\n"
                      "From: =?utf-8?q?Jos=C3=A9_P=C3=A9rez?= <jose@ejemplo.es>\r\n"
                      "To: Ana <ana@ejemplo.es>\r\n"
                      "Subject: =?utf-8?b?" +
                      subjectOf(number).toUtf8().toBase64() +
                      "?=\r\n"
                      "Date: Tue, 05 Mar 2024 10:20:30 +0100\r\n"
                      "Message-ID: <" +
                      QByteArray::number(number) +
                      "@ejemplo.es>\r\n"
                      "MIME-Version: 1.0\r\n"
                      "Content-Type: text/plain; charset=utf-8\r\n"
                      "\r\n";
    for (int i = 0; i < 30; ++i)
        text += "Una linea de texto del cuerpo del mensaje, para que tenga un tamano normal.\r\n";
    return text;
}

// The result of one listing, by the window or by a reference client, with the subjects in the
// order they were listed.
struct Run
{
    double seconds = 0;
    QStringList subjects;
};

// What either side needs to log in, apart from the user name, which is fixed. The count is the
// number of messages stored, which the script receives as its last argument.
struct Account
{
    int port = 0;
    QString password;
    int count = 0;
};

// Runs the script in its own process. Its output is the seconds on the first line, then one
// subject per line. The time is the script's own figure, so starting Python is not added to it
// here.
Run reference(const QString &mode, const Account &account)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KVX_REFERENCE_SCRIPT), mode, QString::number(account.port),
                  QStringLiteral("prueba1"), account.password, QString::number(account.count)});
    python.waitForFinished(600000);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        fail(mode + QStringLiteral(" failed: ") + QString::fromUtf8(python.readAllStandardError()));
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Output that ends in a newline splits into one empty string too many: "0.5\nA\nB\n" gives
    // four parts. Left in, it would count as a subject and make check() fail.
    if (lines.last().isEmpty())
        lines.removeLast();
    Run run;
    // Taking the time out of the list leaves just the subjects for the next line.
    run.seconds = lines.takeFirst().toDouble();
    run.subjects = lines;
    return run;
}

// The mail window, shown as the user sees it, reused for every round as the program does.
class ShownWindow
{
public:
    explicit ShownWindow(const Account &account) : m_window(m_host, m_viewer, nullptr, std::nullopt)
    {
        // The private server has no TLS: the password may go out in the clear, as once agreed.
        IniFile settings(m_host.path);
        // The permission is stored for this host and port, so both must be the ones typed into the
        // fields below.
        MailSettings::allowClearText(settings, QStringLiteral("127.0.0.1"), quint16(account.port));
        m_window.findChild<QLineEdit *>("servidor")->setText(QStringLiteral("127.0.0.1"));
        m_window.findChild<QLineEdit *>("puerto")->setText(QString::number(account.port));
        m_window.findChild<QLineEdit *>("UserID")->setText(QStringLiteral("prueba1"));
        m_window.findChild<QLineEdit *>("password")->setText(account.password);
        m_window.show();
        m_window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        QElapsedTimer waited;
        waited.start();
        // Qt paints a window once it is exposed, so a listing timed earlier would leave out the
        // cost of drawing. Events are processed while waiting because the exposure itself arrives
        // as one.
        while (!m_window.windowHandle()->isExposed() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!m_window.windowHandle()->isExposed())
            fail(QStringLiteral("the window was never shown"));
        // Handles what is still queued after the exposure, so that it does not fall into the first
        // timing.
        QCoreApplication::processEvents();
    }

    /// Connects, lists the headers (timed, with the longest event-loop stall), disconnects.
    Run list(qint64 &worstStallMs)
    {
        // Each call starts disconnected and ends disconnected, so that calls can follow one
        // another on the same window.
        press("b1");
        // The window's timer enables the mailbox buttons within a second, as the user sees.
        waitUntilEnabled("b3");
        // A 1 ms timer: the longest gap between its ticks is the longest the event loop stalled.
        QElapsedTimer sinceTick;
        qint64 worst = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        // restart() returns the time since the last tick and begins the next gap at once. Ticks at
        // 1, 2 and 40 ms give a worst gap of 38.
        QObject::connect(&probe, &QTimer::timeout,
                         [&] { worst = std::max(worst, sinceTick.restart()); });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        probe.start(1);
        // The clock is read as soon as click() returns, so the listing has to be complete by then.
        // The probe can tick during it when the click's handler lets the event loop run.
        press("b3");
        Run run;
        run.seconds = clock.nsecsElapsed() / 1e9;
        // Counts the gap still open after the last tick. If the probe never ticked, this makes the
        // whole listing one stall.
        worst = std::max(worst, sinceTick.elapsed());
        probe.stop();
        // The caller's value is raised and never lowered here, so it gathers the worst of several
        // calls until the caller resets it.
        worstStallMs = std::max(worstStallMs, worst);

        // Reading the rows back comes after the clock has stopped. Column 0 holds the sender and
        // column 1 the subject.
        auto *rows = m_window.findChild<QTreeWidget *>("cabeceras");
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            run.subjects << rows->topLevelItem(i)->text(1);
        if (!m_prompter.messages.isEmpty())
            fail(QStringLiteral("the window said: ") + m_prompter.messages.join(QLatin1Char('|')));
        // An empty list passes this test; check() catches it by comparing the subjects.
        if (rows->topLevelItemCount() > 0 &&
            rows->topLevelItem(0)->text(0) != QStringLiteral("José Pérez <jose@ejemplo.es>"))
            fail(QStringLiteral("wrong sender: ") + rows->topLevelItem(0)->text(0));
        press("b2");
        // click() does nothing on a disabled button, so the next call could not connect if this
        // one returned too early.
        waitUntilEnabled("b1");
        return run;
    }

private:
    // Looks the button up by its Qt object name. The result is used without a null test, so the
    // name must belong to a button of the window.
    QPushButton *button(const char *name) { return m_window.findChild<QPushButton *>(name); }
    void press(const char *name) { button(name)->click(); }
    // Keeps the event loop running while it waits, because the window's own timer is what enables
    // the buttons.
    void waitUntilEnabled(const char *name)
    {
        QPushButton *waitedFor = button(name);
        QElapsedTimer waited;
        waited.start();
        while (!waitedFor->isEnabled() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!waitedFor->isEnabled())
            fail(QStringLiteral("%1 stayed disabled").arg(QLatin1String(name)));
    }

    // The order of these members matters: the host's path comes from the temporary folder, and the
    // window is built on the host and the viewer. Each is constructed before its users and
    // destroyed after them.
    QTemporaryDir m_settings;
    FakeToolHost m_host{m_settings.filePath(QStringLiteral("korvanix.kvo"))};
    ScriptedPrompter m_prompter;
    Tleemsg m_viewer;
    Tpostil m_window;
};

// Compares whole lists, so a missing, extra, altered or misplaced subject fails. value(0) gives an
// empty string when nothing was listed.
void check(const QString &who, const Run &run, const QStringList &expected)
{
    if (run.subjects == expected)
        return;
    fail(QStringLiteral("%1 got %2 subjects, not the %3 stored (first: %4)")
             .arg(who)
             .arg(run.subjects.size())
             .arg(expected.size())
             .arg(run.subjects.value(0)));
}

int run(const QApplication &app)
{
    // --rounds N: fewer rounds, for a profiler.
    const QStringList arguments = app.arguments();
    const bool quick = arguments.contains(QStringLiteral("--quick"));
    const int count = quick ? 50 : 2000;
    const qsizetype roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
    // --quick overrides --rounds. A missing or non-numeric value after --rounds becomes 0, which
    // the next test rejects; without the option there are 7 rounds.
    const int rounds = quick ? 1 : roundsAt > 0 ? arguments.value(roundsAt + 1).toInt() : 7;
    if (rounds < 1)
        fail(QStringLiteral("--rounds needs a positive number"));

    if (!quick)
        RunInfo::printStart("pop3-headers", QStringLiteral(KVX_SOURCE_DIR));
    OwnMailServers own(QStringLiteral(KVX_MAIL_SERVERS_SCRIPT));
    if (!own.started)
        fail(QStringLiteral("the mail servers did not start"));
    const MailServers servers(own.ini());
    QList<QByteArray> messages;
    QStringList expected;
    // Both lists are filled in the same order, since check() also compares positions.
    for (int n = 1; n <= count; ++n) {
        messages << message(n);
        expected << subjectOf(n);
    }
    servers.fill(QStringLiteral("prueba1"), messages);
    const Account account{servers.port("pop3_plain"), servers.password(), count};

    ShownWindow window(account);
    const QString poplib = QStringLiteral("poplib");
    const QString pipelined = QStringLiteral("pipelined");
    // Dovecot builds its index on the first listing: one untimed pass of each side first.
    qint64 worstStall = 0;
    check(QStringLiteral("the window"), window.list(worstStall), expected);
    check(poplib, reference(poplib, account), expected);
    // Forgets the stall of the untimed pass, so that it does not enter the reported figure.
    worstStall = 0;

    // Each round adds one entry to each list, so equal indexes mean the same round; the worst
    // ratio below depends on that.
    std::vector<double> ours, byPoplib, floor;
    for (int round = 0; round < rounds; ++round) {
        // Alternating order, so neither side always runs first or right after the other.
        const auto measureOurs = [&] {
            const Run run = window.list(worstStall);
            check(QStringLiteral("the window"), run, expected);
            ours.push_back(run.seconds);
        };
        const auto measureReferences = [&] {
            for (const QString &mode : {poplib, pipelined}) {
                const Run run = reference(mode, account);
                check(mode, run, expected);
                (mode == poplib ? byPoplib : floor).push_back(run.seconds);
            }
        };
        // With 7 rounds the window goes first in rounds 0, 2, 4 and 6, and the references in the
        // other three.
        if (round % 2 == 0) {
            measureOurs();
            measureReferences();
        } else {
            measureReferences();
            measureOurs();
        }
    }
    // A wrong listing would have thrown, so reaching this point means that all the checks passed.
    if (quick) {
        std::printf("pop3-headers --quick: %d headers listed by the window, poplib and the "
                    "pipelined client, all with the stored subjects\n",
                    count);
        return 0;
    }
    const double o = median(ours), p = median(byPoplib), f = median(floor);
    std::printf("pop3-headers: %d messages, shown window on %s, median of %d rounds\n", count,
                qPrintable(QGuiApplication::platformName()), rounds);
    std::printf("  window (LIST + pipelined TOP + rows): %.3f s\n", o);
    std::printf("  python poplib (STAT + LIST + TOP):    %.3f s\n", p);
    std::printf("  raw pipelined floor:                  %.3f s\n", f);
    // Above 1 the window is faster: 3.0 s for poplib against 1.5 s gives 2.00x.
    std::printf("  speed-up over poplib: %.2fx (goal >= 2)\n", p / o);
    // Each round's pair ran back to back, under the same load.
    double worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, ours[i] / floor[i]);
    std::printf("  ratio to the floor:   %.2fx (goal <= 1.3), worst round %.2fx\n", o / f, worst);
    std::printf("  longest event-loop stall: %lld ms (goal <= 50)\n",
                static_cast<long long>(worstStall));
    RunInfo::printEnd();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Widgets need the application object, so it is created before run() builds the window and
    // outlives it.
    QApplication app(argc, argv);
    try {
        return run(app);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "pop3-headers: %s\n", qPrintable(failure.why));
        return 1;
    }
}
