#include "mail/SendReport.h"

#include "mail/MailError.h"

namespace {

// One sentence inside another: its first letter in lower case, no full stop.
QString within(const QString &text)
{
    QString sentence = text.trimmed();
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toLower();
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    return sentence;
}

} // namespace

namespace SendReport {

QString notSent(const QString &why)
{
    return QStringLiteral("El mensaje no se ha enviado: ") + why;
}

QString reason(const KorError &error)
{
    if (const auto *refused = dynamic_cast<const MailRefused *>(&error))
        return refused->reason() + QStringLiteral(".\r\n\r\nRespuesta del servidor: ") +
               refused->message();
    return within(error.message()) + QLatin1Char('.');
}

} // namespace SendReport
