/*
 * Holds the fixed table of emoticons and converts between an index, its two-digit code, its
 * shortcut, its description and its picture. The index ties everything together: it selects the
 * entry in each array and, written as a code, names the picture file. Pictures are loaded together
 * on the first request and kept from then on.
 */
#include "msnart/EmoticonTable.h"

#include <array>

// The pictures live in this static library; its initialiser is kept by calling it.
static void initMsnartResources()
{
    // The macro declares a function of its own and must be used outside any namespace, hence this
    // wrapper at global scope.
    Q_INIT_RESOURCE(msnart);
}

namespace EmoticonTable {

namespace {

// The order is fixed by the two-digit codes and by the parallel tables: moving an entry changes
// what existing grids show. Too few initialisers would still compile and leave null pointers at
// the end.
const std::array<const char *, count> shortcuts = {
    "(Y)", "(N)", "(B)", "(D)", "(X)", "(Z)", ":[",  "(})", "({)", ":)",  ":d",
    ":o",  ":p",  ";)",  ":(",  ":s",  ":|",  ":'(", ":$",  "(H)", ":@",  "(A)",
    "(6)", "(L)", "(U)", "(K)", "(G)", "(F)", "(W)", "(P)", "(~)", "(T)", "(@)",
    "(&)", "(C)", "(I)", "(S)", "(*)", "(8)", "(E)", "(^)", "(O)", "(M)"};

const std::array<const char *, count> descriptions = {
    "pulgar hacia arriba",
    "pulgar hacia abajo",
    "jarra de cerveza",
    "copa de cóctel",
    "figura azul",
    "figura verde",
    "murciélago",
    "figura con los brazos hacia la derecha",
    "figura con los brazos hacia la izquierda",
    "cara sonriente",
    "cara riendo",
    "cara de sorpresa",
    "cara sacando la lengua",
    "cara guiñando un ojo",
    "cara triste",
    "cara confundida",
    "cara decepcionada",
    "cara llorando",
    "cara sonrojada",
    "cara con gafas de sol",
    "cara roja de enfado",
    "cara de ángel",
    "cara de diablo",
    "corazón rojo",
    "corazón roto",
    "labios rojos",
    "caja de regalo",
    "rosa roja",
    "rosa marchita",
    "cámara de fotos",
    "rollo de película",
    "auricular de teléfono",
    "cara de gato",
    "cara de perro",
    "taza de café",
    "bombilla",
    "luna creciente",
    "estrella",
    "nota musical",
    "sobre",
    "tarta de cumpleaños",
    "reloj",
    "dos figuras, verde y azul",
};

std::array<QImage, count> loadPictures()
{
    // Has to run before the first QImage, or the ":/msnart" paths may not resolve. Index 7 loads
    // "07.png".
    initMsnartResources();
    std::array<QImage, count> pictures;
    for (int index = 0; index < count; ++index)
        pictures[index] = QImage(QStringLiteral(":/msnart/emoticons/%1.png").arg(code(index)));
    return pictures;
}

} // namespace

QString code(int index)
{
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

QString shortcut(int index)
{
    return QString::fromLatin1(shortcuts.at(index));
}

std::optional<int> indexOfCode(QStringView code)
{
    // Compares with ASCII digits, since QChar::isDigit() would also accept digits of other scripts
    // and break the arithmetic below.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (code.size() != 2 || !digit(code[0]) || !digit(code[1]))
        return std::nullopt;
    // "42" gives 4 * 10 + 2 = 42, the last entry; "43" to "99" parse but are refused by the range
    // test.
    const int index = (code[0].unicode() - u'0') * 10 + (code[1].unicode() - u'0');
    if (index >= count)
        return std::nullopt;
    return index;
}

QString shows(int index)
{
    return QString::fromUtf8(descriptions.at(index));
}

const QImage &picture(int index)
{
    // Loaded once on first use; the returned reference stays valid until the program ends.
    static const std::array<QImage, count> pictures = loadPictures();
    return pictures.at(index);
}

} // namespace EmoticonTable
