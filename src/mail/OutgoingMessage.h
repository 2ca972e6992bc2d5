#pragma once

#include "mail/MailAddress.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The message the sending page fills and sends; its attachments are the MIME parts after the
// text, each a file on disk read only while the message is written out.
struct OutgoingMessage
{
    struct Attachment
    {
        QString path;
        QString fileName;
        QString contentType;
    };

    QString body;
    MailAddress sender;
    QVector<MailAddress> to;
    QVector<MailAddress> cc;
    QVector<MailAddress> bcc;
    QString subject;
    QVector<Attachment> parts;

    /// Adds `path` as a file attachment with the content type its name and content suggest.
    void addFile(const QString &path);
    /// Every envelope recipient: To, then CC, then BCC.
    QStringList recipients() const;
};

namespace MessageComposer {
/// Writes `message` as RFC 5322 text with CRLF line ends into the file `path`: a text/plain
/// UTF-8 body, RFC 2047 headers, no Bcc header, attachments as base64 parts whose names are
/// RFC 2231 parameters. Throws InOutError when an attachment cannot be read or the file written.
void write(const OutgoingMessage &message, const QString &path);
/// write() on a worker thread while the calling thread's event loop runs, so a window stays
/// responsive while a large attachment is encoded; rethrows what write() threw.
void writeResponsively(OutgoingMessage message, const QString &path);
} // namespace MessageComposer
