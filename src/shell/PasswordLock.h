#pragma once

#include <QString>

class Prompter;

// The optional password that guards the hidden launcher, and the count of failed entries.
// Held in memory only.
class PasswordLock
{
public:
    /// Minimise: with `protect`, asks for the new password (an empty or cancelled entry leaves
    /// the launcher unprotected) and resets the counter; without it, drops the password.
    void lock(bool protect, Prompter &prompter);
    /// Tray click: true when the launcher may show again. A wrong or cancelled entry only counts;
    /// the right one reports the count, then resets counter and password.
    bool unlock(Prompter &prompter);

    bool isProtected() const { return !m_password.isEmpty(); }
    int failedAttempts() const { return m_failedAttempts; }

private:
    QString m_password;
    int m_failedAttempts = 0;
};
