/*
 * Turns a table with one line per book into a set of names, against which the citation scanner
 * checks each possible book, and into the length that limits how many letters it reads. Both are
 * computed on first use and then kept; the length is taken from the set, so a change to the table
 * reaches both. The scanner's key is an optional digit with one blank, then letters only, so a
 * name written in another form would not be found.
 */
#include "citations/SpanishBooks.h"

#include <algorithm>

namespace {

// One line a book: its full name, then the abbreviations in use in Spanish Bibles and texts.
// Two-letter abbreviations that are everyday words before a decimal number ("Si 3,5 millones",
// "Mi 2,5") are left out.
constexpr const char *table[] = {
    "Génesis Gén Gn Ge",
    "Éxodo Éx Ex",
    "Levítico Lev Lv",
    "Números Núm Nm Nu",
    "Deuteronomio Deut Dt",
    "Josué Jos",
    "Jueces Jue Jc",
    "Rut Rt",
    "1 Samuel|1 Sam|1 S|1 Sm",
    "2 Samuel|2 Sam|2 S|2 Sm",
    "1 Reyes|1 Re|1 Rey|1 R",
    "2 Reyes|2 Re|2 Rey|2 R",
    "1 Crónicas|1 Crón|1 Cro|1 Cr",
    "2 Crónicas|2 Crón|2 Cro|2 Cr",
    "Esdras Esd",
    "Nehemías Neh Ne",
    "Tobías Tob Tb",
    "Judit Jdt",
    "Ester Est",
    "1 Macabeos|1 Mac|1 M",
    "2 Macabeos|2 Mac|2 M",
    "Job Jb",
    "Salmos Salmo Sal Sl",
    "Proverbios Prov Pr",
    "Eclesiastés Ecl Qo",
    "Cantares Cant Ct",
    "Sabiduría Sab Sb",
    "Eclesiástico Eclo",
    "Isaías Is Isa",
    "Jeremías Jer Jr",
    "Lamentaciones Lam Lm",
    "Baruc Bar Ba",
    "Ezequiel Ez Eze",
    "Daniel Dan Dn",
    "Oseas Os",
    "Joel Jl",
    "Amós Am",
    "Abdías Abd",
    "Jonás Jon",
    "Miqueas Miq",
    "Nahúm Nah Na",
    "Habacuc Hab",
    "Sofonías Sof",
    "Ageo Ag",
    "Zacarías Zac Za",
    "Malaquías Mal Ml",
    "Mateo Mt",
    "Marcos Mc Mr",
    "Lucas Lc",
    "Juan Jn",
    "Hechos Hch",
    "Romanos Rom Rm Ro",
    "1 Corintios|1 Cor|1 Co",
    "2 Corintios|2 Cor|2 Co",
    "Gálatas Gál Gal Ga",
    "Efesios Ef",
    "Filipenses Flp Fil",
    "Colosenses Col",
    "1 Tesalonicenses|1 Tes|1 Ts",
    "2 Tesalonicenses|2 Tes|2 Ts",
    "1 Timoteo|1 Tim|1 Tm",
    "2 Timoteo|2 Tim|2 Tm",
    "Tito Tit Tt",
    "Filemón Flm",
    "Hebreos Heb Hb",
    "Santiago Sant Stg St",
    "1 Pedro|1 Pe|1 Pd",
    "2 Pedro|2 Pe|2 Pd",
    "1 Juan|1 Jn",
    "2 Juan|2 Jn",
    "3 Juan|3 Jn",
    "Judas Jds Jud",
    "Apocalipsis Apoc Ap",
};

// A line without "|" is split at blanks: "Salmos Salmo Sal Sl" gives four names, and "1 Reyes|1
// Re|1 Rey|1 R" also gives four, each with its number.
QSet<QString> build()
{
    QSet<QString> names;
    for (const char *line : table) {
        // The accented letters have to be decoded as UTF-8: "Génesis" is 8 bytes but 7 characters,
        // and read byte by byte it would never equal the word in a text.
        const QString text = QString::fromUtf8(line);
        // Numbered books keep their blank, so their names are split at "|".
        const QChar separator =
            text.contains(QLatin1Char('|')) ? QLatin1Char('|') : QLatin1Char(' ');
        for (const QString &name : text.split(separator, Qt::SkipEmptyParts))
            names.insert(name);
    }
    return names;
}

} // namespace

namespace SpanishBooks {

const QSet<QString> &names()
{
    // C++ initializes a local static once, even with several threads calling, and the returned
    // reference stays valid until the program ends.
    static const QSet<QString> all = build();
    return all;
}

qsizetype longest()
{
    // The result is 16, from "1 Tesalonicenses": 14 letters plus the digit and the blank. The
    // scanner compares it with the letters alone, so the limit is never too tight for a numbered
    // book.
    static const qsizetype length = [] {
        qsizetype most = 0;
        for (const QString &name : names())
            most = std::max(most, name.size());
        return most;
    }();
    return length;
}

} // namespace SpanishBooks
