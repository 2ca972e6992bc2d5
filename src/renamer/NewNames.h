#pragma once

#include <QString>

// The names the renamer gives; the extension is everything from the last dot of a name on.
namespace NewNames {
/// `name` with its extension replaced by `extension` as typed (appended to a name without a
/// dot): "c.tar.gz" with ".kvo" gives "c.tar.kvo".
QString withExtension(const QString &name, const QString &extension);
/// 000 … 009, 010 … 099, 100 … 999, 1000 …
QString seriesNumber(qsizetype n);
/// `common` + the number + the old extension cut to its first four characters (dot included):
/// "x.jpeg" as number 0 of "foto" gives "foto000.jpe".
QString inSeries(const QString &common, qsizetype n, const QString &name);
/// A name every system takes: accents dropped (á→a, ü→u, ñ→n), blanks as "_", the characters
/// \ : * ? " < > | and control characters left out. A name that would become hidden keeps a
/// leading "_"; one with nothing left keeps its own.
QString cleaned(const QString &name);
} // namespace NewNames
