#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTimeZone>

// The texts of the mailbox list's rows: sender, subject, the message's local day in the short
// date format and its size as LIST gave it, from the header alone.
class HeaderRows
{
public:
    explicit HeaderRows(QHash<int, qint64> sizes);

    QStringList texts(int number, const QByteArray &header);

private:
    QHash<int, qint64> m_sizes;
    QString m_dateFormat;
    // Asking the C library for local time reads the zone file again for every date.
    QTimeZone m_local;
    // Mail comes in runs of one day: each day is written once.
    QDate m_lastDate;
    QString m_lastDateText;
};
