/*
 * Turns a stored window sample into text with one "caption: value" line per field. It adds the
 * owning process, found through the probe and /proc, and the pixel's colour in HTML, RGB and HSV
 * form; what cannot be found out is written as unknown.
 */
#include "windows/WindowReport.h"

#include "platform/WindowProbe.h"
#include "windows/WindowSample.h"

#include <QColor>
#include <QFile>

#include <cmath>

namespace {

const QString unknown = QStringLiteral("desconocido");

// Titles and command lines come from other programs; a line break in one (a control
// character or a Unicode line or paragraph separator) must not start another field.
QString oneLine(QString text)
{
    for (QChar &character : text) {
        const QChar::Category category = character.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            character = QLatin1Char(' ');
    }
    return text;
}

// Scales 0..255 to 0..100 with rounding: 128 gives 50.2 and so 50.
int percent(int channel)
{
    return int(std::lround(channel * 100.0 / 255.0));
}

} // namespace

// Reads up to one byte more than `limit`, which is how a longer command line is told from one that
// fits exactly.
QString WindowReport::commandLine(qint64 pid, qsizetype limit)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (pid <= 0 || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray bytes;
    // Files under /proc do not announce their size, so reading goes on until nothing more comes.
    while (bytes.size() <= limit) {
        const QByteArray more = file.read(limit + 1 - bytes.size());
        if (more.isEmpty())
            break;
        bytes += more;
    }
    const bool cut = bytes.size() > limit;
    bytes.truncate(limit);
    // Arguments end with a zero byte; the last one is dropped so that it does not become a
    // trailing space.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    bytes.replace('\0', ' ');
    QString text = oneLine(QString::fromLocal8Bit(bytes));
    if (cut)
        text += QChar(0x2026);
    return text;
}

QString WindowReport::text(const WindowSample &sample, const WindowProbe &probe)
{
    // The client window is preferred for the process lookup; the window under the cursor serves
    // when there is none.
    const WindowId owner = sample.client ? sample.client : sample.window;
    const std::optional<qint64> pid = owner ? probe.processId(owner) : std::nullopt;
    const QString command = pid ? commandLine(*pid) : QString();

    QString html = unknown, rgb = unknown, hsv = unknown;
    if (sample.pixel) {
        const QColor colour(*sample.pixel);
        html = colour.name().toUpper();
        rgb = QStringLiteral("rgb(%1, %2, %3)")
                  .arg(colour.red())
                  .arg(colour.green())
                  .arg(colour.blue());
        int hue = 0, saturation = 0, value = 0;
        colour.getHsv(&hue, &saturation, &value);
        // getHsv() gives hue -1 for greys, written as 0: (128, 128, 128) becomes hsv(0, 0%, 50%).
        hsv = QStringLiteral("hsv(%1, %2%, %3%)")
                  .arg(std::max(hue, 0)) // greys have no hue
                  .arg(percent(saturation))
                  .arg(percent(value));
    }

    // The list fixes the order of the lines. Title and class name pass through oneLine() here; the
    // command line already did in commandLine().
    const QList<std::pair<const char *, QString>> fields{
        {"Handle", sample.handle},
        {"Titulo", oneLine(sample.title)},
        {"Classname", oneLine(sample.className)},
        {"PID", pid ? QString::number(*pid) : unknown},
        {"Programa", command.isEmpty() ? unknown : command},
        {"X pantalla", sample.screenX},
        {"Y pantalla", sample.screenY},
        {"X programa", sample.windowX},
        {"Y programa", sample.windowY},
        {"Ancho", sample.width},
        {"Alto", sample.height},
        {"Color", sample.colour},
        {"Color HTML", html},
        {"Color RGB", rgb},
        {"Color HSV", hsv},
    };
    QString report;
    for (const auto &[caption, value] : fields)
        report += QLatin1String(caption) + QLatin1String(": ") + value + QLatin1Char('\n');
    return report;
}
