/*
 * Turns cuts into the Spanish text the user reads: the one-line summary, the CSV export and the
 * list of clock changes. They share length and step, so a change of wording there shows in all
 * three. Nothing is kept between calls.
 */
#include "shutdownlog/CutReport.h"

#include "common/LocaleText.h"

namespace CutReport {

namespace {
const QString Jumped = QStringLiteral("el reloj cambió entre el corte y el arranque");

QByteArray csvTime(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}
} // namespace

// Leftover seconds are dropped: 7530 s is 125 whole minutes, so "2 h 05 min". A negative value
// would put minus signs in the text, which is why step negates a backward one first.
QString length(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    return QStringLiteral("%1 h %2 min")
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString step(qint64 seconds)
{
    return seconds > 0 ? QStringLiteral("el reloj se adelantó %1").arg(length(seconds))
                       : QStringLiteral("el reloj se atrasó %1").arg(length(-seconds));
}

QString summary(const std::optional<ShutdownCut> &cut)
{
    if (!cut)
        return QStringLiteral("Todavía no hay cortes en el historial");
    const QString moment =
        QStringLiteral("Último corte: %1 del %2, ")
            .arg(LocaleText::longTime(cut->cut.time()), LocaleText::shortDate(cut->cut.date()));
    return moment + lasted(*cut);
}

QString lasted(const ShutdownCut &cut)
{
    if (cut.clockJumped)
        return Jumped;
    const QString text = QStringLiteral("duró ") + length(cut.seconds());
    return cut.clockStep == 0 ? text : text + QStringLiteral(" (%1)").arg(step(cut.clockStep));
}

QByteArray csv(const QList<ShutdownCut> &cuts)
{
    QByteArray out = "corte,arranque,duración\r\n";
    for (const ShutdownCut &cut : cuts) {
        QString duration = cut.clockJumped ? Jumped : length(cut.seconds());
        if (!cut.clockJumped && cut.clockStep != 0)
            duration += QStringLiteral(" (%1)").arg(step(cut.clockStep));
        // Fields are not quoted, so the texts that make up the duration must stay free of commas
        // and line breaks.
        out += csvTime(cut.cut) + ',' + csvTime(cut.boot) + ',' + duration.toUtf8() + "\r\n";
    }
    return out;
}

QStringList clockJumps(const QList<ShutdownCut> &cuts)
{
    QStringList jumps;
    for (const ShutdownCut &cut : cuts) {
        QStringList what;
        // Here the boot reads earlier than the cut: cut at 10:30 and boot at 10:00 give 1800 s, "0
        // h 30 min". The time the machine was off is unknown and comes on top, hence "al menos".
        if (cut.clockJumped)
            what << QStringLiteral("el reloj se atrasó al menos %1")
                        .arg(length(cut.boot.secsTo(cut.cut)));
        if (cut.clockStep != 0)
            what << step(cut.clockStep);
        if (!what.isEmpty())
            jumps << QStringLiteral("Arranque del %1 a las %2: %3")
                         .arg(LocaleText::shortDate(cut.boot.date()),
                              LocaleText::longTime(cut.boot.time()),
                              what.join(QStringLiteral("; ")));
    }
    return jumps;
}

} // namespace CutReport
