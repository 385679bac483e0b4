#pragma once

#include <QColor>

#include <array>

// The colours of the map, as 0xRRGGBB.
namespace MapPalette {

using Rgb = quint32;

// Land without tiles, and the lines and labels of the graticule on it.
inline constexpr Rgb Background = 0xF2EFE9;
inline constexpr Rgb Graticule = 0xCBC5BA;
inline constexpr Rgb GraticuleLabel = 0x8C867A;
// Beyond the top and bottom of the world (latitudes past +-85.05).
inline constexpr Rgb Void = 0xDCD8D0;

// Your finds: small and muted, so that the gap fillers stand out.
inline constexpr Rgb Find = 0x7F7F7F;
inline constexpr int FindAlpha = 150;
// The home and the outlines of the markers.
inline constexpr Rgb Home = 0xB01C2E;
inline constexpr Rgb MarkerOutline = 0xFFFFFF;
inline constexpr Rgb Selection = 0x1A1A1A;

// The boxes of the scale bar and the attribution, and their ink.
inline constexpr Rgb Label = 0xFFFFFF;
inline constexpr int LabelAlpha = 200;
inline constexpr Rgb LabelText = 0x333333;

// The gap fillers' groups, in turn (Okabe and Ito's colours, told apart with
// the common colour vision deficiencies too).
inline constexpr std::array<Rgb, 7> Groups = {
    0xE69F00, // orange
    0x0072B2, // blue
    0x009E73, // bluish green
    0xD55E00, // vermilion
    0x56B4E9, // sky blue
    0xCC79A7, // reddish purple
    0xF0E442, // yellow
};

inline constexpr Rgb Group(int group)
{
    const int count = int(Groups.size());
    return Groups[size_t(((group % count) + count) % count)];
}

inline QColor Colour(Rgb rgb, int alpha = 255)
{
    QColor colour = QColor::fromRgb(QRgb(rgb));
    colour.setAlpha(alpha);
    return colour;
}

} // namespace MapPalette
