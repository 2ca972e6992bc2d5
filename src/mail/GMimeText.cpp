#include "mail/GMimeText.h"

#include <QTimeZone>

namespace GMimeText {

QString take(char *text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

QStringList addresses(InternetAddressList *list)
{
    QStringList texts;
    if (!list)
        return texts;
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i)
        texts << take(
            internet_address_to_string(internet_address_list_get_address(list, i), nullptr, FALSE));
    return texts;
}

QDateTime dateTime(GDateTime *date)
{
    if (!date)
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(
        g_date_time_to_unix(date),
        QTimeZone(int(g_date_time_get_utc_offset(date) / G_USEC_PER_SEC)));
}

} // namespace GMimeText
