/*
 * Keeps a password from lock until a matching unlock, counting the wrong entries between. An empty
 * password means unprotected throughout.
 */
#include "shell/PasswordLock.h"

#include "common/Prompter.h"

void PasswordLock::lock(bool protect, Prompter &prompter)
{
    if (!protect) {
        m_password.clear();
        return;
    }
    m_password = prompter
                     .input(QStringLiteral("Escribe una contraseña"),
                            QStringLiteral("Contraseña (atención, diferencia mayúsculas y "
                                           "minúsculas): "),
                            QString(), true)
                     .value_or(QString());
    m_failedAttempts = 0;
}

bool PasswordLock::unlock(Prompter &prompter)
{
    // Without a password there is no prompt and no report.
    if (m_password.isEmpty())
        return true;
    const QString entry = prompter
                              .input(QStringLiteral("Programa protegido con contraseña"),
                                     QStringLiteral("Escriba la contraseña: "), QString(), true)
                              .value_or(QString());
    // A cancelled prompt counts as an empty entry, which cannot match because the password is not
    // empty here.
    if (entry != m_password) {
        ++m_failedAttempts;
        return false;
    }
    // Reported before the reset; two wrong entries and then the right one show 2.
    prompter.message(QStringLiteral("Ha habido %1 intentos de acceso con contraseña incorrecta")
                         .arg(m_failedAttempts));
    m_failedAttempts = 0;
    m_password.clear();
    return true;
}
