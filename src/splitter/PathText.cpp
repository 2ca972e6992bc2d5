/*
 * Replaces control characters one for one in a copy, so the length stays equal.
 */
#include "splitter/PathText.h"

namespace PathText {

QString printable(const QString &path)
{
    QString shown = path;
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return shown;
}

} // namespace PathText
