/*
 * Turns cuts into Spanish text for the window and for export. Both forms share length() and the
 * wording for a changed clock, which replaces the duration because the two times can't then be
 * subtracted meaningfully.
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

QString length(qint64 seconds)
{
    // Leftover seconds are dropped: 7530 gives 125 minutes, shown as "2 h 05 min".
    const qint64 minutes = seconds / 60;
    return QStringLiteral("%1 h %2 min")
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString summary(const std::optional<ShutdownCut> &cut)
{
    if (!cut)
        return QStringLiteral("Todavía no hay cortes en el historial");
    const QString moment =
        QStringLiteral("Último corte: %1 del %2, ")
            .arg(LocaleText::longTime(cut->cut.time()), LocaleText::shortDate(cut->cut.date()));
    if (cut->clockJumped)
        return moment + Jumped;
    return moment + QStringLiteral("duró ") + length(cut->seconds());
}

QByteArray csv(const QList<ShutdownCut> &cuts)
{
    QByteArray out = "corte,arranque,duración\r\n";
    for (const ShutdownCut &cut : cuts) {
        // No field contains a comma, quote or line break, so none is quoted; a new wording for
        // Jumped must keep to that.
        out += csvTime(cut.cut) + ',' + csvTime(cut.boot) + ',' +
               (cut.clockJumped ? Jumped : length(cut.seconds())).toUtf8() + "\r\n";
    }
    return out;
}

} // namespace CutReport
