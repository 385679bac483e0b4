#include "core/prefs/defaults.h"
#include "core/prefs/prefs.h"
#include "core/prefs/settings.h"
#include "core/report/pagelines.h"
#include "core/report/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

TEST(Palette, ColoursAsHashTexts)
{
    EXPECT_EQ(Palette::Hash(0x00CC00).View(), "#00CC00");
    EXPECT_EQ(Palette::Hash(0xABCDEF).View(), "#ABCDEF");
    EXPECT_EQ(Palette::Hash(0x000000).View(), "#000000");
    EXPECT_EQ(Palette::Name(Palette::Missing), QStringLiteral("#CC0000"));
}

// The page's cells are fixed text put together from the palette.
TEST(Palette, PageCellsAreFixedText)
{
    EXPECT_EQ(PageLines::EmptyCell, "<td style='background: #CC0000;' width='60' align='center'>&nbsp;</td>");
    EXPECT_EQ(PageLines::CountCellStart,
        "<td style='background: #00CC00; color: #000000;' width='60' align='center'><a href='#");
}

// The normal palette is the page's, as the grids and pictures had it; the
// colour-blind one changes the three colours that tell the state and keeps
// the greys.
TEST(Palette, NormalIsThePagesColoursAndColourBlindChangesOnlyTheStates)
{
    const Palette::Colours& normal = Palette::Of(Palette::Choice::Normal);
    EXPECT_EQ(normal.found, 0x00CC00u);
    EXPECT_EQ(normal.missing, 0xCC0000u);
    EXPECT_EQ(normal.needed, 0xFFB000u);
    EXPECT_EQ(normal.blank, 0xF4F4F4u);
    EXPECT_EQ(normal.absent, 0xC8C8C8u);
    EXPECT_EQ(normal.absentInPicture, 0xDDDDDDu);

    const Palette::Colours& colourBlind = Palette::Of(Palette::Choice::ColourBlind);
    for (const Palette::Rgb normalColour : { normal.found, normal.missing, normal.needed, normal.missingHatch }) {
        for (const Palette::Rgb other :
            { colourBlind.found, colourBlind.missing, colourBlind.needed, colourBlind.missingHatch })
            EXPECT_NE(normalColour, other);
    }
    EXPECT_EQ(colourBlind.blank, normal.blank);
    EXPECT_EQ(colourBlind.absent, normal.absent);
    EXPECT_EQ(colourBlind.absentInPicture, normal.absentInPicture);
}

// The choice the preference file holds; a file of before, without the key,
// keeps the normal colours.
TEST(Palette, ChoiceFromThePreferences)
{
    const struct {
        const char* stored; // nullptr: no such key
        Palette::Choice choice;
    } cases[] = {
        { nullptr, Palette::Choice::Normal },
        { "NO", Palette::Choice::Normal },
        { "YES", Palette::Choice::ColourBlind },
        { "", Palette::Choice::Normal },
    };
    for (const auto& c : cases) {
        Settings_Reset();
        Section_Init();
        if (c.stored)
            Settings_Set_String(0, QString::fromLatin1(PrefKey::ColorBlindPalette), QString::fromLatin1(c.stored));
        EXPECT_EQ(Palette::FromPreferences(), c.choice) << (c.stored ? c.stored : "(none)");
    }
    Prefs::Set(Prefs::ColorBlindPalette, true);
    EXPECT_EQ(Palette::FromPreferences(), Palette::Choice::ColourBlind);
    Settings_Reset();
}

// ---- How the colours look to other eyes ------------------------------------------------

using Lab = std::array<double, 3>;

double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linear RGB as an eye without one kind of cone sees it (Machado, Oliveira
// and Fernandes 2009, full severity); identity for normal vision.
using Vision = std::array<double, 9>;
constexpr Vision Normal { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
constexpr Vision Deuteranopia {
    0.367322,
    0.860646,
    -0.227968,
    0.280085,
    0.672501,
    0.047413,
    -0.011820,
    0.042940,
    0.968881,
};
constexpr Vision Protanopia {
    0.152286,
    1.052583,
    -0.204868,
    0.114503,
    0.786281,
    0.099216,
    -0.003882,
    -0.048116,
    1.051998,
};
// No colour at all: a grey print.
constexpr Vision Grey { 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722 };

// CIE L*a*b* of `colour` as `vision` sees it.
Lab Seen(Palette::Rgb colour, const Vision& vision)
{
    const double in[3]
        = { Linear(int(colour >> 16) & 0xFF), Linear(int(colour >> 8) & 0xFF), Linear(int(colour) & 0xFF) };
    double rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(vision[3 * i] * in[0] + vision[3 * i + 1] * in[1] + vision[3 * i + 2] * in[2], 0.0, 1.0);
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return { 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)) };
}

// CIE76 colour difference: about 2.3 is just noticeable, above 30 two
// colours are plainly different ones.
double Difference(Palette::Rgb a, Palette::Rgb b, const Vision& vision)
{
    const Lab p = Seen(a, vision);
    const Lab q = Seen(b, vision);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// The smallest difference among found, needed and missing.
double Closest(const Palette::Colours& colours, const Vision& vision)
{
    return std::min({ Difference(colours.found, colours.needed, vision),
        Difference(colours.found, colours.missing, vision), Difference(colours.needed, colours.missing, vision) });
}

// WCAG contrast ratio of two colours.
double Contrast(Palette::Rgb a, Palette::Rgb b)
{
    const auto luminance = [](Palette::Rgb c) {
        return 0.2126 * Linear(int(c >> 16) & 0xFF) + 0.7152 * Linear(int(c >> 8) & 0xFF)
            + 0.0722 * Linear(int(c) & 0xFF);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Palette, ColourBlindStatesStayApartWithoutRedOrGreenCones)
{
    const struct {
        const char* name;
        const Vision& vision;
    } eyes[] = { { "normal vision", Normal }, { "deuteranopia", Deuteranopia }, { "protanopia", Protanopia } };
    const Palette::Colours& colourBlind = Palette::Of(Palette::Choice::ColourBlind);
    for (const auto& eye : eyes)
        EXPECT_GT(Closest(colourBlind, eye.vision), 30) << eye.name;
    // The measure tells: green, amber and red run together for these eyes.
    EXPECT_LT(Closest(Palette::Of(Palette::Choice::Normal), Deuteranopia), 30);
    EXPECT_LT(Closest(Palette::Of(Palette::Choice::Normal), Protanopia), 30);
}

// What colour leaves unsaid the marks say: a hatch that shows on its red in a
// grey print, a dot that shows on amber or yellow, counts that read on every
// cell that has one.
TEST(Palette, MarksAndCountsShowInAGreyPrint)
{
    for (const Palette::Choice choice : { Palette::Choice::Normal, Palette::Choice::ColourBlind }) {
        const Palette::Colours& c = Palette::Of(choice);
        const int name = int(choice);
        EXPECT_GT(std::abs(Seen(c.missingHatch, Grey)[0] - Seen(c.missing, Grey)[0]), 15) << name;
        EXPECT_GT(Contrast(c.neededMark, c.needed), 7) << name;
        for (const Palette::Rgb fill : { c.found, c.needed })
            EXPECT_GT(Contrast(0x000000, fill), 4.5) << name;
    }
}

} // namespace
