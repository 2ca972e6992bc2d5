#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a header row shows of a message: its sender, subject and date, read from the header
// block alone. The same values as ReceivedMessage gives, without building the whole message,
// which costs most of the time when thousands of headers are listed.
struct HeaderSummary
{
    /// The sender as the header gives it: display name and address.
    QString from;
    QString subject;
    /// Invalid when the header has no readable date.
    QDateTime date;

    static HeaderSummary parse(const QByteArray &header);
};
