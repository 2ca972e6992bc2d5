/*
 * Turns a grid of two-digit emoticon codes into text a given messenger accepts. The order of use
 * is lines(), which writes each row in the target's notation, then messages(), which joins those
 * lines or cuts them between rows when the target's limit is exceeded. The notation comes from
 * symbol(), whose two tables run parallel to the one behind EmoticonTable::shortcut(), so an index
 * must mean the same picture in all three. Sizes are measured with length() throughout, so that
 * cutting and the count shown to the user agree.
 */
#include "msnart/ArtTargets.h"

#include "msnart/EmoticonTable.h"

#include <array>

namespace ArtTargets {

namespace {

// In the order of the emoticon table; what each picture shows (EmoticonTable::shows).
const std::array<const char *, EmoticonTable::count> emoji = {
    "👍", "👎",      "🍺", "🍸",    "👧", "👦", "🦇",   "🫂", "🫂",    "🙂", "😀",
    "😮", "😛",      "😉", "🙁", "😕", "😞", "😢",      "😳",    "😎",       "😠",    "😇",
    "😈", "❤️", "💔", "💋",    "🎁", "🌹", "🥀",   "📷",    "🎞️", "📞",    "🐱",
    "🐶", "☕",      "💡", "🌙",    "⭐", "🎵", "✉️", "🎂",    "🕒",       "👫"};

// Names both Slack and Discord know.
const std::array<const char *, EmoticonTable::count> shortcodes = {"thumbsup",
                                                                   "thumbsdown",
                                                                   "beer",
                                                                   "cocktail",
                                                                   "girl",
                                                                   "boy",
                                                                   "bat",
                                                                   "people_hugging",
                                                                   "people_hugging",
                                                                   "slightly_smiling_face",
                                                                   "grinning",
                                                                   "open_mouth",
                                                                   "stuck_out_tongue",
                                                                   "wink",
                                                                   "slightly_frowning_face",
                                                                   "confused",
                                                                   "disappointed",
                                                                   "cry",
                                                                   "flushed",
                                                                   "sunglasses",
                                                                   "angry",
                                                                   "innocent",
                                                                   "smiling_imp",
                                                                   "heart",
                                                                   "broken_heart",
                                                                   "kiss",
                                                                   "gift",
                                                                   "rose",
                                                                   "wilted_flower",
                                                                   "camera",
                                                                   "film_frames",
                                                                   "telephone_receiver",
                                                                   "cat",
                                                                   "dog",
                                                                   "coffee",
                                                                   "bulb",
                                                                   "crescent_moon",
                                                                   "star",
                                                                   "musical_note",
                                                                   "envelope",
                                                                   "birthday",
                                                                   "clock3",
                                                                   "couple"};

// The line feed belongs to the prefix, so its length covers everything put before the rows:
// "(2/2)" and the feed take 6 characters, "(10/10)" and the feed 8.
QString numbered(int number, int count)
{
    return QStringLiteral("(%1/%2)\n").arg(number).arg(count);
}

// Packs the lines into messages of at most `room` characters each; empty when one is longer.
std::vector<QStringList> pack(const QStringList &lines, int room)
{
    // Fills greedily and keeps the row order. With room 21 and three lines of 10, the second
    // brings the message to 10 + 1 + 10 = 21 and stays, while the third would make 32 and opens a
    // new message.
    std::vector<QStringList> packed;
    int used = 0;
    for (const QString &line : lines) {
        const int size = length(line);
        if (size > room)
            return {};
        // A line after another costs its line feed too.
        if (packed.empty() || used + 1 + size > room) {
            // The first line of a message has no line feed before it, so the tally restarts at its
            // bare size.
            packed.push_back({line});
            used = size;
        } else {
            packed.back() << line;
            used += 1 + size;
        }
    }
    return packed;
}

} // namespace

// The position in this list is the target's identity: the window fills its selector in this order
// and passes the chosen index on, and index 0 is treated as the classic messenger. Append new
// targets at the end or adjust those uses. The list is built on the first call and lives until the
// program ends, so references into it stay valid.
const std::vector<Target> &all()
{
    // The longest text each app takes in one message, as far as it is known; a longer mosaic is
    // split at row boundaries.
    static const std::vector<Target> targets = {
        {QStringLiteral("Messenger (códigos)"), QStringLiteral("Messenger"), Writing::Shortcuts, 0},
        {QStringLiteral("WhatsApp (emoji)"), QStringLiteral("WhatsApp"), Writing::Emoji, 65536},
        {QStringLiteral("Telegram (emoji)"), QStringLiteral("Telegram"), Writing::Emoji, 4096},
        {QStringLiteral("Slack (:códigos:)"), QStringLiteral("Slack"), Writing::Shortcodes, 40000},
        {QStringLiteral("Discord (:códigos:)"), QStringLiteral("Discord"), Writing::Shortcodes,
         2000},
    };
    return targets;
}

// The index must be 0 to 42; at() throws std::out_of_range for anything else. Index 2 gives the
// beer emoji, ":beer:" or "(B)", depending on the writing.
QString symbol(int index, Writing writing)
{
    switch (writing) {
    case Writing::Emoji:
        return QString::fromUtf8(emoji.at(index));
    case Writing::Shortcodes:
        return QLatin1Char(':') + QLatin1String(shortcodes.at(index)) + QLatin1Char(':');
    // Leaves the switch for the return below it, which also gives the function a value on every
    // path.
    case Writing::Shortcuts:
        break;
    }
    return EmoticonTable::shortcut(index);
}

// QString stores characters beyond U+FFFF as two surrogates, so size() would count the thumbs-up
// emoji as 2; here it counts 1. A low surrogate is skipped only right after a high one, and an
// unpaired surrogate still counts.
int length(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

QStringList lines(const QStringList &grid, Writing writing)
{
    // Reads each row two characters at a time: for Discord "000204" becomes
    // ":thumbsup::beer::girl:". A pair that is no valid code adds nothing to the line, and an odd
    // last character is ignored.
    QStringList result;
    for (const QString &row : grid) {
        QString line;
        for (int c = 0; c < row.size() / 2; ++c) {
            if (const auto emoticon = EmoticonTable::indexOfCode(QStringView(row).mid(c * 2, 2)))
                line += symbol(*emoticon, writing);
        }
        // The test is on the row, not on the line: a row with pairs but no valid code still gives
        // an empty line, which keeps the rows below it at their height.
        if (row.size() >= 2)
            result << line;
    }
    return result;
}

// With limit 20 and four lines of 6, the whole is 24 + 3 = 27 characters, so it is cut. The prefix
// leaves room for 14, two lines take 13, and the result is two messages of 19. An empty list of
// lines ends in the first return as one empty message, so pack() gets at least one line.
QStringList messages(const QStringList &lines, int limit)
{
    const QString whole = lines.join(QLatin1Char('\n'));
    if (limit <= 0 || length(whole) <= limit)
        return {whole};
    // The number in front takes room of its own, and its width depends on how many there are.
    for (int count = 2;;) {
        // Reserves the widest prefix for the assumed count. A room made zero or negative by a tiny
        // limit makes pack() give up, and the result is empty.
        const std::vector<QStringList> packed = pack(lines, limit - length(numbered(count, count)));
        if (packed.empty())
            return {};
        // Fewer messages than assumed are fine too, as their prefix is no wider than the reserved
        // one; the real number is what gets written.
        if (int(packed.size()) <= count) {
            QStringList result;
            for (std::size_t i = 0; i < packed.size(); ++i)
                result << numbered(int(i) + 1, int(packed.size())) +
                              packed[i].join(QLatin1Char('\n'));
            return result;
        }
        // Each retry assumes a larger count, and pack() makes at most one message per line, so the
        // loop ends.
        count = int(packed.size());
    }
}

} // namespace ArtTargets
