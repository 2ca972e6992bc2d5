#pragma once

#include "common/KorError.h"

// A refused registration or conversion in the unit registry.
class ConversionError : public KorError
{
public:
    /// "%s tiene un factor de 0"
    static ConversionError zeroFactor(const QString &typeName);
    /// "Tipos Incompatibles de conversion [%s, %s]"
    static ConversionError incompatible(const QString &from, const QString &to);

private:
    explicit ConversionError(const QString &message);
};
