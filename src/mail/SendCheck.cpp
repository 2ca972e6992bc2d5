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

namespace {

// Lower case without accents, so "ADJUNTÉ", "adjunte" and "Adjunté" read alike.
QString plainLetters(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c.toLower();
    }
    return plain;
}

} // namespace

bool mentionsAttachment(const QString &subject, const QString &body)
{
    // Every word of the families adjunt- and anex- (not "anexión", a territory's), and a file
    // sent or passed on in words: "te envío el archivo", "os paso los documentos".
    static const QRegularExpression mention(
        QStringLiteral("\\badjunt\\w*|\\banex(?!ion)\\w*|"
                       "\\b(?:envio|enviamos|mando|mandamos|paso|pasamos|remito|remitimos)"
                       "\\s+(?:el|la|los|las|un|una|unos|unas)\\s+"
                       "(?:archivo|fichero|documento|foto|fotografia|imagen|imagenes|pdf)s?\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    return mention.match(plainLetters(subject)).hasMatch() ||
           mention.match(plainLetters(body)).hasMatch();
}

} // namespace SendCheck
