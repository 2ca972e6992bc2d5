/*
 * Turns a captured number into the key presses that type it again in blocks of three, by way of a
 * spaceless text and a grouped one.
 */
#include "clicker/PhoneRewrite.h"

namespace PhoneRewrite {

QString withoutSpaces(const QString &captured)
{
    QString compact = captured;
    compact.remove(QLatin1Char(' '));
    return compact;
}

QString regrouped(const QString &compact)
{
    // mid() past the end gives an empty text, so short input needs no check; characters after the
    // ninth are dropped: "1234567890" becomes "123 456 789".
    return compact.mid(0, 3) + QLatin1Char(' ') + compact.mid(3, 3) + QLatin1Char(' ') +
           compact.mid(6, 3);
}

QList<InputAction> keystrokes(const QString &regrouped)
{
    constexpr int pauseMilliseconds = 100;
    QList<InputAction> actions;
    for (QChar character : regrouped) {
        const char16_t code = character.unicode();
        if (code == u' ' || (code >= u'0' && code <= u'z'))
            actions << InputAction::keyTap(code);
        actions << InputAction::pause(pauseMilliseconds);
    }
    return actions;
}

} // namespace PhoneRewrite
