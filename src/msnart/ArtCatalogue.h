#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The pictures and banners the composer can build, each a grid of colour slots.
enum class ArtKind { Picture, Banner };

inline constexpr int slotCount = 4;

// A shown slot selector: the caption above it and the emoticon it starts with.
struct SlotSetup
{
    QString caption;
    int emoticon;
};

// One per slot selector; nullopt hides the selector and its caption and keeps its selection.
using SlotSetups = std::array<std::optional<SlotSetup>, slotCount>;

struct ArtEntry
{
    QString name;
    ArtKind kind;
    // Every cell a two-letter token of slotToken(); rows of one entry equally long.
    QStringList rows;
    SlotSetups setups;
};

class ArtCatalogue
{
public:
    explicit ArtCatalogue(std::vector<ArtEntry> entries);

    /// The seven pictures and fourteen banners the window offers.
    static const ArtCatalogue &standard();

    /// The token that stands for slot `slot` (0 to 3) in a row: "ab", "cd", "ef", "gh".
    /// No token ends with the letter another begins with, so tokens only match at cell bounds.
    static QString slotToken(int slot);
    /// Token rows from rows of slot digits "1" to "4".
    static QStringList tokenRows(const QStringList &digitRows);

    /// The names of one kind in the order the selectors list them.
    QStringList names(ArtKind kind) const;
    /// The entry called `name`; nullptr when there is none.
    const ArtEntry *find(const QString &name) const;

private:
    std::vector<ArtEntry> m_entries;
};
