#include "mail/MailError.h"

MailError::MailError(const QString &message) : KorError(QStringLiteral("MailError"), message)
{}
