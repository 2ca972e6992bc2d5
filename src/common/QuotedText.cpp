#include "common/QuotedText.h"

namespace QuotedText {

QString excerpt(const QString &text)
{
    constexpr qsizetype longest = 40;
    QString shown = text.left(longest);
    // A surrogate pair cut in half would be a broken character.
    if (shown.size() == longest && shown.back().isHighSurrogate())
        shown.chop(1);
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return shown;
}

} // namespace QuotedText
