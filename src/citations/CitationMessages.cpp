#include "citations/CitationMessages.h"

namespace CitationMessages {

QString countCaption()
{
    return countCaptionAfterCapture() + QLatin1Char(' ');
}

QString countCaptionAfterCapture()
{
    return QStringLiteral("Parentesis con citas bíblicas eliminadas:");
}

QString tooLarge()
{
    return QStringLiteral("texto a procesar demasiado grande");
}

} // namespace CitationMessages
