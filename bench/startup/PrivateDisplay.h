#pragma once

#include <QProcess>
#include <QString>

// An Xvfb server of the bench's own, without a window manager and with a black root (-br), on
// the first free display number, which the server reports itself (-displayfd). Stopped by its
// PID when the object goes.
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    /// ":N", or empty when the server could not start; error() then says why.
    QString name() const { return m_name; }
    QString error() const { return m_error; }

private:
    QProcess m_server;
    QString m_name;
    QString m_error;
};
