#include "core/report/pagelines.h"
#include "core/report/palette.h"

#include <gtest/gtest.h>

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
