/*
 * Keeps each text in a single function, so a wording is changed in one place.
 */
#include "citations/CitationMessages.h"

namespace CitationMessages {

QString countCaption()
{
    // Derived from the other caption, so the two can differ only in the final blank.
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

QString ctrlXTaken()
{
    return QStringLiteral("Hasta que se cierre Korvanix, Ctrl+X es de Depurex en todos los "
                          "programas: en ellos ya no corta.");
}

} // namespace CitationMessages
