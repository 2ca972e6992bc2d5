/*
 * Asks the desktop to let the user pick a colour and turns the answer into an opaque QRgb. pick()
 * blocks in PortalRequest::call() until there is an answer or the limit passes, and sets a session
 * notice when it returns without a colour.
 */
#include "platform/portal/PortalColourPicker.h"

#include "platform/portal/PortalRequest.h"

#include <QDBusArgument>

#include <cmath>

std::optional<QRgb> PortalColourPicker::pick()
{
    const PortalRequest::Answer answer =
        PortalRequest::call(m_bus, QStringLiteral("org.freedesktop.portal.Screenshot"),
                            QStringLiteral("PickColor"), {QString()}, {}, m_limit);
    if (answer.outcome == PortalRequest::Answer::Outcome::Refused) {
        setSessionNotice(QStringLiteral("Se ha cancelado la elección del color en el escritorio."));
        return std::nullopt;
    }
    // (ddd): red, green and blue from 0 to 1.
    const QVariant colour = answer.results.value(QStringLiteral("color"));
    // -1 lies outside the valid range, so a failed call, a missing colour or another signature is
    // caught by the same check below as a bad channel.
    double channels[3] = {-1, -1, -1};
    if (answer.outcome == PortalRequest::Answer::Outcome::Granted &&
        colour.canConvert<QDBusArgument>()) {
        const QDBusArgument rgb = colour.value<QDBusArgument>();
        if (rgb.currentSignature() == QLatin1String("(ddd)")) {
            rgb.beginStructure();
            rgb >> channels[0] >> channels[1] >> channels[2];
            rgb.endStructure();
        }
    }
    // Rounds to the nearest step: 0.5 * 255 is 127.5 and gives 128, where a plain cast would give
    // 127.
    const auto byte = [](double channel) { return int(std::lround(channel * 255)); };
    for (double channel : channels) {
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(channel >= 0 && channel <= 1)) {
            setSessionNotice(
                QStringLiteral("El portal de capturas del escritorio no ha dado el color (%1).")
                    .arg(answer.error.isEmpty() ? QStringLiteral("respuesta sin color")
                                                : answer.error));
            return std::nullopt;
        }
    }
    setSessionNotice({});
    return qRgb(byte(channels[0]), byte(channels[1]), byte(channels[2]));
}
