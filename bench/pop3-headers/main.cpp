// Lists the headers of many messages from a private Dovecot through the mail window, against
// Python's poplib and a raw pipelined client doing STAT + LIST + TOP in the same run.
#include "FakeToolHost.h"
#include "mail/Tleemsg.h"
#include "mail/Tpostil.h"
#include "MailServers.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray message(int number)
{
    QByteArray text = "Return-Path: <remitente@ejemplo.es>\r\n"
                      "Received: from mx.ejemplo.es (mx.ejemplo.es [192.0.2.1]) by pop.local\r\n"
                      "\twith ESMTPS id 4Tq; Tue, 05 Mar 2024 10:20:30 +0100\r\n"
                      "From: =?utf-8?q?Jos=C3=A9_P=C3=A9rez?= <jose@ejemplo.es>\r\n"
                      "To: Ana <ana@ejemplo.es>\r\n"
                      "Subject: Mensaje " +
                      QByteArray::number(number) +
                      "\r\n"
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

double reference(const QString &mode, int port, const QString &password, int count)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KVX_REFERENCE_SCRIPT), mode, QString::number(port),
                  QStringLiteral("prueba1"), password, QString::number(count)});
    python.waitForFinished(600000);
    if (python.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(mode),
                     python.readAllStandardError().constData());
        std::exit(1);
    }
    return python.readAllStandardOutput().trimmed().toDouble();
}

struct Listing
{
    double seconds = 0;
    qint64 worstStallMs = 0;
};

Listing listThroughWindow(int port, const QString &password, int count)
{
    FakeToolHost host;
    ScriptedPrompter prompter;
    Tleemsg viewer;
    Tpostil window(host, viewer, nullptr, std::nullopt);
    window.findChild<QLineEdit *>("servidor")->setText(QStringLiteral("127.0.0.1"));
    window.findChild<QLineEdit *>("puerto")->setText(QString::number(port));
    window.findChild<QLineEdit *>("UserID")->setText(QStringLiteral("prueba1"));
    window.findChild<QLineEdit *>("password")->setText(password);
    window.findChild<QPushButton *>("b1")->click();

    // A 1 ms timer: the longest gap between its ticks is the longest the event loop stalled.
    QElapsedTimer sinceTick;
    qint64 worst = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { worst = std::max(worst, sinceTick.restart()); });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    probe.start(1);
    window.findChild<QPushButton *>("b3")->click();
    const double seconds = clock.nsecsElapsed() / 1e9;
    worst = std::max(worst, sinceTick.elapsed());
    probe.stop();

    auto *rows = window.findChild<QTreeWidget *>("cabeceras");
    if (!prompter.messages.isEmpty() || rows->topLevelItemCount() != count ||
        rows->topLevelItem(count - 1)->text(1) != QStringLiteral("Mensaje %1").arg(count) ||
        rows->topLevelItem(0)->text(0) != QStringLiteral("José Pérez <jose@ejemplo.es>")) {
        std::fprintf(stderr, "wrong listing: %d rows %s\n", rows->topLevelItemCount(),
                     qPrintable(prompter.messages.join(QLatin1Char('|'))));
        std::exit(1);
    }
    window.findChild<QPushButton *>("b2")->click();
    return {seconds, worst};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int count = quick ? 50 : 2000;
    const int rounds = quick ? 1 : 5;

    OwnMailServers own(QStringLiteral(KVX_MAIL_SERVERS_SCRIPT));
    if (!own.started) {
        std::fprintf(stderr, "the mail servers did not start\n");
        return 1;
    }
    const MailServers servers(own.ini());
    QList<QByteArray> messages;
    for (int n = 1; n <= count; ++n)
        messages << message(n);
    servers.fill(QStringLiteral("prueba1"), messages);
    const int port = servers.port("pop3_plain");
    const QString password = servers.password();

    std::vector<double> ours, poplib, floor;
    qint64 worstStall = 0;
    for (int round = 0; round < rounds; ++round) {
        const Listing listing = listThroughWindow(port, password, count);
        ours.push_back(listing.seconds);
        worstStall = std::max(worstStall, listing.worstStallMs);
        poplib.push_back(reference(QStringLiteral("poplib"), port, password, count));
        floor.push_back(reference(QStringLiteral("pipelined"), port, password, count));
    }
    if (quick) {
        std::printf("pop3-headers --quick: %d headers listed and checked\n", count);
        return 0;
    }
    const double o = median(ours), p = median(poplib), f = median(floor);
    std::printf("pop3-headers: %d messages, median of %d rounds\n", count, rounds);
    std::printf("  window (LIST + pipelined TOP + rows): %.3f s\n", o);
    std::printf("  python poplib (STAT + LIST + TOP):    %.3f s\n", p);
    std::printf("  raw pipelined floor:                  %.3f s\n", f);
    std::printf("  speed-up over poplib: %.2fx (goal >= 2)\n", p / o);
    std::printf("  ratio to the floor:   %.2fx (goal <= 1.5)\n", o / f);
    std::printf("  longest event-loop stall: %lld ms (goal <= 50)\n",
                static_cast<long long>(worstStall));
    return 0;
}
