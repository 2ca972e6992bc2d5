#pragma once

#include "citations/BookList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <type_traits>

// The removal done literally, one search from the start of the text per removal; what the
// scan must equal. An unclosed occurrence ends its entry.
namespace ReferenceScan {

template <typename Text>
qsizetype removeCitations(Text &text, const QStringList &entries = BookList::entries())
{
    qsizetype removed = 0;
    for (const QString &entry : entries) {
        Text pattern;
        if constexpr (std::is_same_v<Text, QByteArray>)
            pattern = "(" + entry.toUtf8();
        else
            pattern = QLatin1Char('(') + entry;
        for (;;) {
            const qsizetype open = text.indexOf(pattern);
            if (open < 0)
                break;
            const qsizetype close = text.indexOf(')', open);
            if (close < 0)
                break;
            text.remove(open, close - open + 1);
            ++removed;
        }
    }
    return removed;
}

} // namespace ReferenceScan
