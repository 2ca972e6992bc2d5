#pragma once

#include "common/KorError.h"

// A mail server refused a command, broke the connection, could not be reached or could not be
// trusted; the message is the server's own reply where there is one.
class MailError : public KorError
{
public:
    explicit MailError(const QString &message);
};
