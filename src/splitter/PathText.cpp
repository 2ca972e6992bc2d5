/*
 * Replaces unsuitable characters in a path one for one, so its length is kept.
 */
#include "splitter/PathText.h"

namespace PathText {

bool turnsText(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E ||
           u == 0x200F || u == 0x061C;
}

QString printable(const QString &path)
{
    QString shown = path;
    for (QChar &c : shown) {
        // For example, a tab and U+202E each become one question mark.
        if (c.category() == QChar::Other_Control || PathText::turnsText(c))
            c = QLatin1Char('?');
    }
    return shown;
}

} // namespace PathText
