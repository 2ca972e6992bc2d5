/*
 * Collects facts about the computer and lays them out as plain text. gather() does the reading and
 * fills a Facts value; text() works from that value alone, so a report can be produced from any
 * facts given to it. A fact that cannot be read does not stop the report: it stays empty and is
 * written as "desconocido", or gets a line of its own in the case of the network, while a missing
 * last cut leaves its line out.
 */
#include "system/SupportReport.h"

#include "system/RunningTime.h"

#include <QFile>
#include <QHash>
#include <QSysInfo>

#include <sys/utsname.h>

namespace {

// Upper bound on what distribution() reads from a file; lines beyond it are ignored.
constexpr qint64 maxOsReleaseBytes = 64 * 1024;

// A value as the os-release format writes it: optionally quoted, with shell-style escapes.
QString unquoted(QString value)
{
    value = value.trimmed();
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
        // As in a shell, backslashes are escapes between double quotes only; single-quoted text is
        // kept as it stands.
        const bool escapes = value.front() == QLatin1Char('"');
        value = value.mid(1, value.size() - 2);
        if (escapes) {
            QString plain;
            for (qsizetype i = 0; i < value.size(); ++i) {
                // The backslash is skipped and the character after it taken literally, so a\"b
                // becomes a"b. A backslash at the very end has nothing to escape and is kept.
                if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
                    ++i;
                plain += value[i];
            }
            value = plain;
        }
    }
    return value;
}

QString kernel()
{
    utsname name{};
    if (::uname(&name) != 0)
        return {};
    // The four values go in with one arg() call, so a percent sign inside one of them is not taken
    // for a placeholder.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromLocal8Bit(name.sysname), QString::fromLocal8Bit(name.release),
             QString::fromLocal8Bit(name.version), QString::fromLocal8Bit(name.machine));
}

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("desconocido") : text;
}

QString cutText(const ShutdownCut &cut)
{
    const QString when =
        cut.cut.toLocalTime().toString(QStringLiteral("HH:mm:ss 'del' dd/MM/yyyy"));
    // With the clock changed in between, the difference of the two times says nothing about the
    // length, so only the moment is given.
    if (cut.clockJumped)
        return when + QStringLiteral(" (el reloj se cambió: no se sabe cuánto duró)");
    // Whole minutes, seconds dropped: 7530 seconds are 125 minutes, shown as "2 h 05 min" thanks
    // to the zero padding.
    const qint64 minutes = cut.seconds() / 60;
    return when + QStringLiteral(", duró %1 h %2 min")
                      .arg(minutes / 60)
                      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace SupportReport {

Facts gather()
{
    Facts facts;
    facts.uptimeSeconds = RunningTime::uptimeSeconds();
    facts.hostName = QSysInfo::machineHostName();
    facts.interfaces = LocalAddress::upInterfaces();
    facts.distribution = distribution(QStringLiteral("/etc/os-release"));
    // The second path is tried when the first file is missing and also when it yields no name.
    if (facts.distribution.isEmpty())
        facts.distribution = distribution(QStringLiteral("/usr/lib/os-release"));
    facts.kernel = kernel();
    facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.lastCut = ShutdownHistory::lastCut();
    return facts;
}

QString distribution(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> values;
    for (const QByteArray &line : file.read(maxOsReleaseBytes).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Skips comments, lines with no equals sign (-1) and lines with nothing before it (0).
        if (line.startsWith('#') || equals <= 0)
            continue;
        // Only the first equals sign separates, so a value may contain more of them. A repeated
        // key keeps its last value.
        values.insert(QString::fromUtf8(line.left(equals)).trimmed(),
                      unquoted(QString::fromUtf8(line.mid(equals + 1))));
    }
    const QString pretty = values.value(QStringLiteral("PRETTY_NAME"));
    if (!pretty.isEmpty())
        return pretty;
    // Trimming removes the joining space when either part is missing, and leaves an empty result
    // when both are.
    return (values.value(QStringLiteral("NAME")) + QLatin1Char(' ') +
            values.value(QStringLiteral("VERSION")))
        .trimmed();
}

QString text(const Facts &facts)
{
    QStringList lines{QStringLiteral("Informe de KorSystem")};
    lines << QStringLiteral("Tiempo encendido: ") +
                 (facts.uptimeSeconds ? RunningTime::text(*facts.uptimeSeconds).trimmed()
                                      : QStringLiteral("desconocido"));
    lines << QStringLiteral("Nombre del equipo: ") + orUnknown(facts.hostName);
    lines << QStringLiteral("Direcciones:");
    for (const LocalAddress::Interface &interface : facts.interfaces) {
        // IPv4 addresses come first; an interface with neither kind is still listed, marked as
        // having no address.
        const QStringList addresses = interface.ipv4 + interface.ipv6;
        lines << QStringLiteral("  %1: %2")
                     .arg(interface.name, addresses.isEmpty()
                                              ? QStringLiteral("sin dirección")
                                              : addresses.join(QStringLiteral(", ")));
    }
    if (facts.interfaces.isEmpty())
        lines << QStringLiteral("  ninguna interfaz de red activa");
    lines << QStringLiteral("Distribución: ") + orUnknown(facts.distribution);
    lines << QStringLiteral("Núcleo: ") + orUnknown(facts.kernel);
    lines << QStringLiteral("Sesión de escritorio: ") + orUnknown(facts.sessionType);
    if (facts.lastCut)
        lines << QStringLiteral("Último corte: ") + cutText(*facts.lastCut);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace SupportReport
