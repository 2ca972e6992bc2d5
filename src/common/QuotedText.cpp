#include "common/QuotedText.h"

namespace QuotedText {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

QString excerpt(const QString &text)
{
    constexpr qsizetype longest = 40;
    QString shown = text.left(longest);
    // A surrogate pair cut in half would be a broken character.
    if (shown.size() == longest && shown.back().isHighSurrogate())
        shown.chop(1);
    for (QChar &c : shown) {
        if (isControl(c))
            c = QLatin1Char('?');
    }
    return shown;
}

} // namespace QuotedText
