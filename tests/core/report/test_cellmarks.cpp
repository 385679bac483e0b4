#include "core/report/cellmarks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct HatchCase {
    const char* name;
    QRectF cell;
};

void PrintTo(const HatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class Hatch : public ::testing::TestWithParam<HatchCase> { };

// The lines rise to the right one step apart, stay one pixel inside the
// cell, and lie on the picture's one pattern, so that the hatch runs on from
// cell to cell across the gaps.
TEST_P(Hatch, RisingLinesOneStepApartInsideTheCellOnOnePattern)
{
    const QRectF cell = GetParam().cell;
    const QRectF inside = cell.adjusted(1, 1, -1, -1);
    const QList<QLineF> lines = CellMarks::Hatch(cell);
    ASSERT_FALSE(lines.isEmpty());
    double previous = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QLineF& line = lines[i];
        for (const QPointF& end : { line.p1(), line.p2() }) {
            EXPECT_GE(end.x(), inside.left() - 1e-9) << i;
            EXPECT_LE(end.x(), inside.right() + 1e-9) << i;
            EXPECT_GE(end.y(), inside.top() - 1e-9) << i;
            EXPECT_LE(end.y(), inside.bottom() + 1e-9) << i;
        }
        EXPECT_GT(line.dx(), 0) << i;
        EXPECT_DOUBLE_EQ(line.dy(), -line.dx()) << i;
        EXPECT_GE(line.length(), 1) << i;
        const double sum = line.x1() + line.y1();
        EXPECT_NEAR(sum / CellMarks::HatchStep, std::round(sum / CellMarks::HatchStep), 1e-9) << i;
        if (i > 0) {
            EXPECT_DOUBLE_EQ(sum - previous, CellMarks::HatchStep) << i;
        }
        previous = sum;
    }
    // From corner to corner: no stripe of the cell is left without a line.
    EXPECT_LE(lines.first().x1() + lines.first().y1() - (inside.left() + inside.top()), CellMarks::HatchStep);
    EXPECT_LE(inside.right() + inside.bottom() - previous, CellMarks::HatchStep);
}

INSTANTIATE_TEST_SUITE_P(Cells, Hatch,
    ::testing::Values(HatchCase { "grid_picture", QRectF(78, 74, 46, 30) },
        HatchCase { "calendar_picture", QRectF(44 + 5 * 28, 58 + 3 * 24, 26, 22) },
        HatchCase { "window_narrow", QRectF(59, 117, 19, 22) },
        HatchCase { "window_odd_place", QRectF(103.5, 7.25, 40, 22) }),
    [](const ::testing::TestParamInfo<HatchCase>& param) { return std::string(param.param.name); });

TEST(CellMarks, NoHatchInACellTooSmallForOne)
{
    EXPECT_TRUE(CellMarks::Hatch(QRectF(10, 10, 2, 2)).isEmpty());
    EXPECT_TRUE(CellMarks::Hatch(QRectF(10, 10, 0, 30)).isEmpty());
}

// The dot sits in the upper right corner, inside the cell and clear of a
// count drawn in the cell's middle half.
TEST(CellMarks, NeededDotSitsInTheCornerClearOfTheCount)
{
    for (const QRectF& cell : { QRectF(52, 130, 46, 30), QRectF(0, 0, 40, 22), QRectF(300, 20, 80, 60) }) {
        const CellMarks::Dot dot = CellMarks::NeededDot(cell);
        const QRectF box(dot.centre - QPointF(dot.radius, dot.radius), QSizeF(2 * dot.radius, 2 * dot.radius));
        EXPECT_GE(dot.radius, 2);
        EXPECT_TRUE(cell.adjusted(1, 1, -1, -1).contains(box)) << cell.x();
        EXPECT_GT(box.left(), cell.center().x() + cell.width() / 4) << cell.x();
        EXPECT_LT(box.bottom(), cell.center().y()) << cell.x();
    }
}

} // namespace
