/*
 * Builds conversion errors with Spanish messages; the factories only return them, so throwing is
 * left to the caller.
 */
#include "converter/ConversionError.h"

ConversionError::ConversionError(const QString &message)
    : KorError(QStringLiteral("ConversionError"), message)
{}

ConversionError ConversionError::zeroFactor(const QString &typeName)
{
    return ConversionError(QStringLiteral("%1 tiene un factor de 0").arg(typeName));
}

ConversionError ConversionError::incompatible(const QString &from, const QString &to)
{
    // One arg call fills both places, so a "%2" inside `from` stays as written.
    return ConversionError(
        QStringLiteral("Tipos Incompatibles de conversion [%1, %2]").arg(from, to));
}
