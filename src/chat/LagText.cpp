/*
 * Advances a counter whose only state is the label text itself.
 */
#include "chat/LagText.h"

#include <climits>

namespace LagText {

QString idle()
{
    return QStringLiteral("lag:?");
}

QString started()
{
    return QStringLiteral("lag:0");
}

QString next(const QString &text)
{
    const QString head = text.left(4);
    const QString count = text.mid(4);
    if (count == QLatin1String("?"))
        return text;
    bool ok = false;
    const int seconds = count.toInt(&ok);
    // "lag:7" becomes "lag:8". Text that is not a number, or INT_MAX, gives "?", so the addition
    // cannot overflow.
    return head + (ok && seconds < INT_MAX ? QString::number(seconds + 1) : QStringLiteral("?"));
}

} // namespace LagText
