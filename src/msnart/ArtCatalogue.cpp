/*
 * Holds the drawings as grids of slots rather than of fixed emoticons, so one drawing can be
 * coloured in many ways. The built-in table is written with one digit per cell, which is turned
 * into two-letter tokens when an entry is built. Callers list the names of one kind, look an entry
 * up by name, and get its token rows together with the caption and starting emoticon of each slot.
 * The composer later swaps the tokens for emoticon codes of the same width.
 */
#include "msnart/ArtCatalogue.h"

#include <algorithm>
#include <utility>

namespace {

// Describes a visible slot selector. `emoticon` is an index into the emoticon table and is not
// range-checked here.
std::optional<SlotSetup> shown(const char16_t *caption, int emoticon)
{
    return SlotSetup{QString::fromUtf16(caption), emoticon};
}

// Marks a slot the entry does not use. Its digit should not appear in the rows, since choosing the
// entry leaves that slot's emoticon at whatever was selected before.
constexpr std::nullopt_t hidden = std::nullopt;

// Converts the digit rows while building the entry, so a wrong digit throws as soon as the
// catalogue is built and not when the drawing is first chosen.
ArtEntry entry(const char16_t *name, ArtKind kind, SlotSetups setups, const QStringList &digitRows)
{
    return {QString::fromUtf16(name), kind, ArtCatalogue::tokenRows(digitRows), std::move(setups)};
}

// The order here is the order in which names() lists the entries, and names have to be unique
// because find() stops at the first match. In "?" the row "31122113" starts with frame slot 3,
// then two cells of background slot 1, then two of sign slot 2. Slots may share a caption, as the
// two "Fondo" slots of "Beso" do with emoticons 36 and 38.
std::vector<ArtEntry> standardEntries()
{
    // Every banner starts with these unless it brings its own.
    const SlotSetups bannerSlots = {{shown(u"Fondo", 4), shown(u"Letras", 29), hidden, hidden}};
    // Each digit is the slot of one cell; rows top to bottom.
    return {
        entry(u"!!!", ArtKind::Picture,
              {{shown(u"Signo", 20), shown(u"Espacio", 35), shown(u"Marco", 15), hidden}},
              {"333333333333", "321121121123", "321121121123", "321121121123", "321121121123",
               "321121121123", "321121121123", "321121121123", "321121121123", "322222222223",
               "321121121123", "321121121123", "333333333333"}),
        entry(u"?", ArtKind::Picture,
              {{shown(u"Fondo", 3), shown(u"Signo", 10), shown(u"Marco", 41), shown(u"Punto", 9)}},
              {"33333333", "31122113", "31211213", "32111123", "32111123", "32111213", "31122113",
               "31121113", "31121113", "31121113", "31111113", "31141113", "33333333"}),
        entry(u"Rosa", ArtKind::Picture,
              {{shown(u"Flor", 23), shown(u"Hojas", 4), shown(u"Tallo", 42), shown(u"Fondo", 3)}},
              {"414141414", "414141414", "411111114", "441111144", "444111444", "444414444",
               "224434422", "422434224", "422232224", "442434244", "444434444", "444434444",
               "444434444"}),
        entry(u"Corazón", ArtKind::Picture,
              {{shown(u"Corazón", 23), shown(u"Fondo", 27), hidden, hidden}},
              {"22222222222", "22112221122", "21111211112", "21111111112", "22111111122",
               "22211111222", "22221112222", "22222122222", "22222222222"}),
        entry(u"Cara", ArtKind::Picture,
              {{shown(u"Fondo", 5), shown(u"Piel", 11), shown(u"Rasgos", 23), hidden}},
              {"1111111111111111111", "1122222222222222211", "1123333322233333211",
               "1123232322232323211", "1223333322233333221", "1222222223222222221",
               "1222222233322222221", "1222332222222233221", "1122232222222322211",
               "1122223333333222211", "1122222222222222211", "1111111111111111111"}),
        entry(u"Luna", ArtKind::Picture,
              {{shown(u"Fondo", 37), shown(u"Luna", 36), hidden, hidden}},
              {"1111112221111", "1111222111111", "1112221111111", "1122211111111", "1122211111111",
               "1122211111111", "1112221111211", "1111222222111", "1111112221111"}),
        entry(u"Beso", ArtKind::Picture,
              {{shown(u"Fondo", 36), shown(u"Labios", 25), shown(u"Fondo", 38), hidden}},
              {"111111111111", "111121121111", "111222222111", "122222222221", "222233332222",
               "112222222211", "111222222111", "111112211111", "111111111111"}),
        entry(u"HI", ArtKind::Banner, bannerSlots,
              {"111111111111111", "121112111222221", "121112111112111", "122222111112111",
               "121112111112111", "121112111222221", "111111111111111"}),
        entry(u"HOLA", ArtKind::Banner, bannerSlots,
              {"111111111111111111", "112121222121112221", "112121212121112121",
               "112221212121112221", "112121212121112121", "112121222122212121",
               "111111111111111111"}),
        entry(u"BYE", ArtKind::Banner, bannerSlots,
              {"222112111212222", "211212111212111", "211212111212111", "222111222112221",
               "211211121112111", "211211121112111", "222111121112222"}),
        entry(u"OK", ArtKind::Banner, bannerSlots,
              {"111111111111", "122221121121", "121121121211", "121121122111", "121121122111",
               "121121121211", "122221121121", "111111111111"}),
        entry(u"NO", ArtKind::Banner, bannerSlots,
              {"11111111111111", "12111211222221", "12211211211121", "12121211211121",
               "12112211211121", "12111211211121", "12111211222221", "11111111111111"}),
        entry(u"TU", ArtKind::Banner, bannerSlots,
              {"1111111111111", "1222221211121", "1112111211121", "1112111211121", "1112111211121",
               "1112111222221", "1111111111111"}),
        entry(u"GOL!", ArtKind::Banner, bannerSlots,
              {"111111111111111111", "122221222212111121", "121111211212111121",
               "121221211212111121", "121121211212111111", "122221222212222121",
               "111111111111111111"}),
        entry(u"Love", ArtKind::Banner,
              SlotSetups{{shown(u"Fondo", 36), shown(u"Letras", 23), hidden, hidden}},
              {"111111111111111111111", "121112222121111212221", "121112112112112112111",
               "121112112112112112211", "121112112111221112111", "122212222111221112221",
               "111111111111111111111"}),
        entry(u"I Love YOU", ArtKind::Banner,
              SlotSetups{{shown(u"Superior", 4), shown(u"Texto", 23), shown(u"Fondo", 37),
                          shown(u"Corazón", 23)}},
              {"1111111111111111", "3222334343323323", "3323344444323323", "3323344444323323",
               "3323334443323323", "3222333433332233", "1111111111111111"}),
        entry(u"FUCK YOU", ArtKind::Banner,
              SlotSetups{{shown(u"Fondo", 20), shown(u"Letras", 12), hidden, hidden}},
              {"1222221211211222212112111121121121", "1211111211212111112121111121121121",
               "1222111211212111112211111121121121", "1211111211212111112121111121121111",
               "1211111222211222212112111122221121"}),
        entry(u"BOO!", ArtKind::Banner, bannerSlots,
              {"12221112221112221121", "12112121112121112121", "12112121112121112121",
               "12221121112121112121", "12112121112121112121", "12112121112121112111",
               "12221112221112221121"}),
        entry(u"HEY", ArtKind::Banner, bannerSlots,
              {"121112112222211211121", "121112112111111121211", "122222112222111112111",
               "121112112111111121111", "121112112222211211111"}),
        entry(u"HEHEH", ArtKind::Banner, bannerSlots,
              {"21121222121121222121121222", "21121211121121211121121211",
               "22221222122221222122221222", "21121211121121211121121211",
               "21121222121121222121121222"}),
        entry(u"I Love YOU2", ArtKind::Banner,
              SlotSetups{{shown(u"Texto", 25), shown(u"Fondo", 28), shown(u"Corazón", 23), hidden}},
              {"111233222332212221", "212333323333212221", "212333333333212221",
               "212233333332212221", "212223333322212221", "212222333222212221",
               "111222232222221112"}),
    };
}

} // namespace

// Takes the list over without copying it when the caller moves it in. No method changes it
// afterwards, so pointers returned by find() hold as long as the catalogue does.
ArtCatalogue::ArtCatalogue(std::vector<ArtEntry> entries) : m_entries(std::move(entries))
{}

const ArtCatalogue &ArtCatalogue::standard()
{
    // Built on the first call and kept until the program ends, so references to it can be stored.
    // C++ runs this initialisation once even if several threads arrive together.
    static const ArtCatalogue catalogue(standardEntries());
    return catalogue;
}

// Tokens are letters while emoticon codes are digits, so a code already put into a row cannot be
// mistaken for the token of a later slot. Both are two characters wide, which keeps every cell at
// the same position after the swap.
QString ArtCatalogue::slotToken(int slot)
{
    static const std::array<QString, slotCount> tokens = {
        QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef"), QStringLiteral("gh")};
    // at() throws std::out_of_range for a slot outside 0 to 3; a negative number turns into a huge
    // index and throws as well.
    return tokens.at(slot);
}

// Works cell by cell: "121" becomes "abcdab". An empty row gives an empty row, and the number of
// rows is kept.
QStringList ArtCatalogue::tokenRows(const QStringList &digitRows)
{
    QStringList rows;
    rows.reserve(digitRows.size());
    for (const QString &digits : digitRows) {
        QString row;
        // Two letters per cell.
        row.reserve(digits.size() * 2);
        // Digits count from 1 and slots from 0, so "1" gives slot 0. A "0" gives -1 and a
        // character that is no digit gives -2, and both make slotToken() throw.
        for (const QChar digit : digits)
            row += slotToken(digit.digitValue() - 1);
        rows.append(row);
    }
    return rows;
}

// Keeps catalogue order and gives an empty list when no entry has that kind.
QStringList ArtCatalogue::names(ArtKind kind) const
{
    QStringList result;
    for (const ArtEntry &candidate : m_entries) {
        if (candidate.kind == kind)
            result.append(candidate.name);
    }
    return result;
}

// Compares the whole name with regard to case, so "I Love YOU" and "I Love YOU2" are told apart
// and "hola" does not find "HOLA".
const ArtEntry *ArtCatalogue::find(const QString &name) const
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [&](const ArtEntry &candidate) { return candidate.name == name; });
    // The pointer leads into m_entries and is not owned by the caller.
    return found == m_entries.end() ? nullptr : &*found;
}
