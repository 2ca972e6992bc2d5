#pragma once

#include "common/KorError.h"

// A mail server refused a command, broke the connection, could not be reached or could not be
// trusted; the message is the server's own reply where there is one.
class MailError : public KorError
{
public:
    explicit MailError(const QString &message);
};

// The user ended the wait ("STOP!", "Desconectar") or chose not to go on: nothing to report as
// an error.
class MailInterrupted : public MailError
{
public:
    using MailError::MailError;
};

// The server refused one step of a send: `reason` says which in the user's words, the message
// is the server's reply.
class MailRefused : public MailError
{
public:
    MailRefused(QString reason, const QString &reply);
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};
