#pragma once

#include <array>

// The four emoticon strips: which pictures each shows, top to bottom. Picture 17 ends the first
// strip and starts the second; picture 35 is in none.
namespace EmoticonStrips {
struct Strip
{
    int first; // picture number of item 0, also the number item 0 sends
    int count;
};
inline constexpr std::array<Strip, 4> strips = {{{0, 18}, {17, 18}, {36, 18}, {54, 13}}};
} // namespace EmoticonStrips
