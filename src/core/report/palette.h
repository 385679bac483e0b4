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
// The window: the frame of a grid's current cell while the grid has no focus.
inline constexpr Rgb CurrentCell = 0x303030;

// The grids of the window and the pictures tell a cell's state by its colour
// and by a mark (core/report/cellmarks.h), so that a grey print shows it too:
// the lines across a cell with none, lighter than its red, and the dot of a
// cell the next round still needs.
inline constexpr Rgb MissingHatch = 0xE36B6B;
inline constexpr Rgb NeededMark = 0x1A1A1A;

// The same for eyes that do not tell red from green, from Okabe and Ito's
// colours: sky blue, yellow and vermilion stay apart in each kind of
// red/green blindness, and in lightness too.
inline constexpr Rgb FoundForColourBlind = 0x56B4E9;
inline constexpr Rgb NeededForColourBlind = 0xF0E442;
inline constexpr Rgb MissingForColourBlind = 0xD55E00;
inline constexpr Rgb MissingHatchForColourBlind = 0xF0A366;

// Which colours the grids of the window and the SVG pictures are drawn in.
// The statistics page keeps the usual ones whatever the choice.
enum class Choice : quint8 {
    Normal,
    ColourBlind,
};

// The colours of a grid's cells under one choice.
struct Colours {
    Rgb found;
    Rgb needed;
    Rgb missing;
    Rgb missingHatch;
    Rgb neededMark;
    Rgb blank;
    Rgb absent;
    Rgb absentInPicture;
};

inline constexpr Colours NormalColours {
    Found,
    Needed,
    Missing,
    MissingHatch,
    NeededMark,
    Blank,
    Absent,
    AbsentInPicture,
};
inline constexpr Colours ColourBlindColours {
    FoundForColourBlind,
    NeededForColourBlind,
    MissingForColourBlind,
    MissingHatchForColourBlind,
    NeededMark,
    Blank,
    Absent,
    AbsentInPicture,
};

constexpr const Colours& Of(Choice choice)
{
    return choice == Choice::ColourBlind ? ColourBlindColours : NormalColours;
}

// The choice the preferences hold (ColorBlindPalette).
Choice FromPreferences();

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
