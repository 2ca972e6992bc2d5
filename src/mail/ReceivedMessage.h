#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// A message as the mailbox retrieved it (whole, or only its header), decoded for display:
// header fields, text parts and file attachments in part order (uuencoded files in old mail
// included).
class ReceivedMessage
{
public:
    struct Part
    {
        enum class Kind { Text, Attachment };
        Kind kind = Kind::Text;
        QString contentType;
        QString fileName; // attachments
        QString text;     // text parts, decoded from their charset
        QByteArray data;  // attachments, decoded from their transfer encoding
    };

    ReceivedMessage() = default;
    /// Parses RFC 5322 text; anything unreadable leaves the fields empty.
    static ReceivedMessage parse(const QByteArray &raw);

    /// The sender as the header gives it: display name and address.
    const QString &from() const { return m_from; }
    const QStringList &recipients() const { return m_to; }
    const QStringList &cc() const { return m_cc; }
    const QString &subject() const { return m_subject; }
    /// Invalid when the message has no readable date.
    const QDateTime &date() const { return m_date; }
    /// 1 (highest) .. 3 (normal) .. 5 (lowest).
    int priority() const { return m_priority; }
    const QString &receiptTo() const { return m_receiptTo; }
    const QString &organization() const { return m_organization; }
    const QVector<Part> &parts() const { return m_parts; }

    /// Index of the first attachment whose name equals `name` with ASCII letters compared in
    /// upper case; -1 when none does.
    int findAttachment(const QString &name) const;

private:
    QString m_from;
    QStringList m_to;
    QStringList m_cc;
    QString m_subject;
    QDateTime m_date;
    int m_priority = 3;
    QString m_receiptTo;
    QString m_organization;
    QVector<Part> m_parts;

    friend class ReceivedMessageParser;
};
