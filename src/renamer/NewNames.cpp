/*
 * Computes new names as plain string work, without looking at the disk or at the names of other
 * files, so two results may be equal and the caller has to deal with clashes.
 */
#include "renamer/NewNames.h"

namespace NewNames {

namespace {

qsizetype extensionStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For a name without a dot this is its size, so left() keeps it whole and mid() gives an empty
    // extension.
    return dot < 0 ? name.size() : dot;
}

} // namespace

QString withExtension(const QString &name, const QString &extension)
{
    return name.left(extensionStart(name)) + extension;
}

QString seriesNumber(qsizetype n)
{
    const QString digits = QString::number(n);
    if (n < 10)
        return QStringLiteral("00") + digits;
    if (n < 100)
        return QStringLiteral("0") + digits;
    return digits;
}

QString inSeries(const QString &common, qsizetype n, const QString &name)
{
    return common + seriesNumber(n) + name.mid(extensionStart(name)).left(4);
}

QString cleaned(const QString &name)
{
    static const QString refused = QStringLiteral("\\:*?\"<>|");
    QString kept;
    // Only the accents of Latin letters go: other scripts' marks are parts of their words.
    bool afterLatin = false;
    // Form D splits ñ into n and a mark, which is dropped because the last non-mark was Latin:
    // "Año 1.txt" gives "Ano_1.txt".
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        const bool mark = c.category() == QChar::Mark_NonSpacing;
        if (c.isSpace())
            kept += QLatin1Char('_');
        else if ((!mark || !afterLatin) && c.category() != QChar::Other_Control &&
                 !refused.contains(c))
            kept += c;
        if (!mark)
            afterLatin = c.script() == QChar::Script_Latin;
    }
    kept = kept.normalized(QString::NormalizationForm_C);
    if (kept.isEmpty())
        return name;
    // "?.txt" loses its "?" and would end as ".txt", so it becomes "_.txt".
    if (kept.startsWith(QLatin1Char('.')) && !name.startsWith(QLatin1Char('.')))
        kept.prepend(QLatin1Char('_'));
    return kept;
}

} // namespace NewNames
