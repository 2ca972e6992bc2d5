/*
 * Checks an address field and looks for talk of attachments before sending. The address check goes
 * from blank text to the first unusable entry to a field without addresses, and returns the first
 * problem as a sentence for the user.
 */
#include "mail/SendCheck.h"

#include "mail/MailAddress.h"

#include <QRegularExpression>

namespace SendCheck {

QString addressProblem(const QString &caption, const QString &text, bool required)
{
    if (text.trimmed().isEmpty())
        return required
                   ? QStringLiteral("«%1» está vacío: escribe al menos una dirección.").arg(caption)
                   : QString();
    const QString unusable = AddressList::firstUnusable(text);
    // Null, not empty, means that no entry was unusable.
    if (!unusable.isNull())
        return QStringLiteral("«%1» contiene «%2», que no es una dirección de e-mail.")
            .arg(caption, unusable);
    if (required && AddressList::parse(text).isEmpty())
        return QStringLiteral("«%1» no contiene ninguna dirección.").arg(caption);
    return QString();
}

bool mentionsAttachment(const QString &subject, const QString &body)
{
    // Written with or without the accent, in any case.
    static const QRegularExpression mention(
        QStringLiteral("\\badjunt[oa]s?\\b|\\bte env[ií]o el archivo\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Whole words only: "adjuntos" counts, "adjuntar" does not.
    return mention.match(subject).hasMatch() || mention.match(body).hasMatch();
}

} // namespace SendCheck
