#pragma once

#include <QByteArray>

// SMTP DATA transparency: a line that starts with "." gets another one, and the end of the
// message is CRLF "." CRLF. Works on chunks cut anywhere.
class DotStuffing
{
public:
    QByteArray apply(const QByteArray &chunk);
    /// The end-of-data marker, preceded by CRLF when the text did not end with one.
    QByteArray finish() const;

private:
    bool m_lineStart = true;
};
