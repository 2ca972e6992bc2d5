/*
 * Hands messages to KorError and keeps a refusal's reason beside the reply.
 */
#include "mail/MailError.h"

MailError::MailError(const QString &message) : KorError(QStringLiteral("MailError"), message)
{}

MailRefused::MailRefused(QString reason, const QString &reply)
    : MailError(reply), m_reason(std::move(reason))
{}
