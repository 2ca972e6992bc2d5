/*
 * Builds the error classes, each fixing its class name and message wording and passing both to the
 * KorError constructor. The conversion errors quote the offending text through
 * QuotedText::excerpt.
 */
#include "common/KorError.h"

#include "common/QuotedText.h"

// The text for what() is built from the members, since the parameters have already been moved
// from; this relies on m_what being declared last. Keeping the UTF-8 bytes in the object keeps the
// pointer from what() valid for as long as the error lives unchanged.
KorError::KorError(QString className, QString message)
    : m_className(std::move(className)), m_message(std::move(message)),
      m_what(QStringLiteral("(%1) %2").arg(m_className, m_message).toUtf8())
{}

ConvertError::ConvertError(const QString &message)
    : KorError(QStringLiteral("ConvertError"), message)
{}

ConvertError ConvertError::notInteger(const QString &text)
{
    return ConvertError(
        QStringLiteral("'%1' is not a valid integer value").arg(QuotedText::excerpt(text)));
}

ConvertError ConvertError::notFloat(const QString &text)
{
    return ConvertError(
        QStringLiteral("'%1' is not a valid floating point value").arg(QuotedText::excerpt(text)));
}

ConvertError ConvertError::notDate(const QString &text)
{
    return ConvertError(QStringLiteral("'%1' is not a valid date").arg(QuotedText::excerpt(text)));
}

ListError::ListError(qint64 index)
    : KorError(QStringLiteral("ListError"),
               QStringLiteral("List index out of bounds (%1)").arg(index))
{}

InOutError::InOutError(int code) : InOutError(QStringLiteral("I/O error %1").arg(code))
{}

InOutError::InOutError(const QString &message) : KorError(QStringLiteral("InOutError"), message)
{}

InOutError InOutError::fileNotFound()
{
    return InOutError(QStringLiteral("File not found"));
}

IniError::IniError(const QString &path)
    : KorError(QStringLiteral("IniError"), QStringLiteral("Unable to write to %1").arg(path))
{}
