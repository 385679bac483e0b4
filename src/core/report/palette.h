#pragma once

#include "core/base/fixedtext.h"

#include <QString>

// The colours of the grids, each written once for the statistics page, the
// SVG pictures and the window, as 0xRRGGBB.
namespace Palette {

using Rgb = quint32;

// A combination, month or day with caches: green.
inline constexpr Rgb Found = 0x00CC00;
// One with none: red. The window also writes what is wrong with a home in it.
inline constexpr Rgb Missing = 0xCC0000;
// The window: one with caches that the next round still needs.
inline constexpr Rgb Needed = 0xFFB000;
// The window: nothing to tell (no found dates at all).
inline constexpr Rgb Blank = 0xF4F4F4;
// No such cell (a day February does not have): in the window, and lighter on
// the white of the pictures.
inline constexpr Rgb Absent = 0xC8C8C8;
inline constexpr Rgb AbsentInPicture = 0xDDDDDD;
// The pictures' background.
inline constexpr Rgb Background = 0xFFFFFF;
// The window's bars of caches per type.
inline constexpr Rgb TypeBar = 0x00A000;

// "#RRGGBB" with capital hex digits, as the page and the pictures write it.
constexpr FixedText<7> Hash(Rgb colour)
{
    constexpr char digits[] = "0123456789ABCDEF";
    FixedText<7> text;
    text.chars[0] = '#';
    for (std::size_t i = 0; i < 6; ++i)
        text.chars[6 - i] = digits[(colour >> (4 * i)) & 0xF];
    return text;
}

inline QString Name(Rgb colour)
{
    return QString::fromLatin1(Hash(colour).View());
}

} // namespace Palette
