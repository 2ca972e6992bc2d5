/*
 * Builds one list row's texts from a message header, keeping the last day and its formatted text
 * between calls.
 */
#include "mail/HeaderRows.h"

#include "common/LocaleText.h"
#include "mail/HeaderSummary.h"

HeaderRows::HeaderRows(QHash<int, qint64> sizes)
    : m_sizes(std::move(sizes)), m_dateFormat(LocaleText::shortDateFormat()),
      m_local(QTimeZone::systemTimeZone())
{}

QStringList HeaderRows::texts(int number, const QByteArray &header)
{
    const HeaderSummary message = HeaderSummary::parse(header);
    const QDate date =
        (m_local.isValid() ? message.date.toTimeZone(m_local) : message.date.toLocalTime()).date();
    if (date != m_lastDate) {
        m_lastDate = date;
        m_lastDateText = date.isValid() ? date.toString(m_dateFormat) : QString();
    }
    // A number absent from the sizes shows as 0.
    return {message.from, message.subject, m_lastDateText, QString::number(m_sizes.value(number))};
}
