/*
 * Links each emoticon's number to its two-digit code, its typed shortcut and its picture. The
 * number is the index in the shortcut table and also forms the picture's file name, so the order
 * has to match the image files.
 */
#include "msnart/EmoticonTable.h"

#include <array>

// The pictures live in this static library; its initialiser is kept by calling it.
static void initMsnartResources()
{
    // Has to be called from outside any namespace, because the macro declares a global function.
    Q_INIT_RESOURCE(msnart);
}

namespace EmoticonTable {

namespace {

const std::array<const char *, count> shortcuts = {
    "(Y)", "(N)", "(B)", "(D)", "(X)", "(Z)", ":[",  "(})", "({)", ":)",  ":d",
    ":o",  ":p",  ";)",  ":(",  ":s",  ":|",  ":'(", ":$",  "(H)", ":@",  "(A)",
    "(6)", "(L)", "(U)", "(K)", "(G)", "(F)", "(W)", "(P)", "(~)", "(T)", "(@)",
    "(&)", "(C)", "(I)", "(S)", "(*)", "(8)", "(E)", "(^)", "(O)", "(M)"};

std::array<QImage, count> loadPictures()
{
    initMsnartResources();
    std::array<QImage, count> pictures;
    // A picture that fails to load stays a null QImage and raises no error.
    for (int index = 0; index < count; ++index)
        pictures[index] = QImage(QStringLiteral(":/msnart/emoticons/%1.png").arg(code(index)));
    return pictures;
}

} // namespace

QString code(int index)
{
    // Pads to two digits: 7 gives "07".
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

QString shortcut(int index)
{
    return QString::fromLatin1(shortcuts.at(index));
}

std::optional<int> indexOfCode(QStringView code)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (code.size() != 2 || !digit(code[0]) || !digit(code[1]))
        return std::nullopt;
    // "42" gives 42, the last emoticon; "43" is refused, as are unreplaced slot tokens such as
    // "ab".
    const int index = (code[0].unicode() - u'0') * 10 + (code[1].unicode() - u'0');
    if (index >= count)
        return std::nullopt;
    return index;
}

const QImage &picture(int index)
{
    // Loaded on first use, then shared by all callers.
    static const std::array<QImage, count> pictures = loadPictures();
    return pictures.at(index);
}

} // namespace EmoticonTable
