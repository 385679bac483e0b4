/*
 * Checks the text helpers against fixed tables: reading a number at the start of a text, in byte
 * and UTF-16 form alike; the half-star labels and tenths; clamping doubled ratings to the grid's
 * range; cuts of UTF-8 counted in characters; and case folding and trimming limited to ASCII. The
 * locale test changes process-wide state (LOCPATH, LC_NUMERIC, the QLocale default) and sets each
 * one back at its end, so later tests see the usual settings.
 */
#include "core/base/textutil.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

TEST(Text, NumberAtStart)
{
    // Each row is read twice, as bytes and as a QString, and both must give the value. Reading
    // stops at the first character that cannot go on: "1e" keeps 1, "1,5" gives 1 and "0x10" stops
    // after the 0. Leading spaces are skipped, and no number or an overflowing exponent such as
    // "1e999" gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        { "8080", 8080 },
        { "1.5", 1.5 },
        { "-33.8688", -33.8688 },
        { "+2", 2 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "80abc", 80 },
        { "3 stars", 3 },
        { "  7", 7 },
        { "abc", 0 },
        { "", 0 },
        { "-", 0 },
        { ".", 0 },
        { "1e3", 1000 },
        { "1e", 1 },
        { "2.5e-1x", 0.25 },
        { "1,5", 1 },
        { "0x10", 0 },
        { "1e999", 0 },
        { "\xC3\xA9"
          "1",
            0 },
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Text::NumberAtStart(QByteArrayView(c.text)), c.value) << c.text;
        EXPECT_DOUBLE_EQ(Text::NumberAtStart(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// Makes the German locale (decimal comma) in `dir` from the system's locale
// sources, so the test does not depend on which locales the machine has made.
bool MakeCommaLocale(const QString& dir)
{
    QProcess localedef;
    // The compiled locale is written to dir/de_DE.UTF-8, where setlocale finds it once LOCPATH
    // points at dir; a missing tool, a nonzero exit or more than 60 seconds makes this return
    // false.
    localedef.start(QStringLiteral("localedef"),
        { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
            dir + QStringLiteral("/de_DE.UTF-8") });
    return localedef.waitForFinished(60000) && localedef.exitStatus() == QProcess::NormalExit
        && localedef.exitCode() == 0;
}

TEST(Text, NumberAtStartIgnoresTheLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(MakeCommaLocale(dir.path())) << "localedef from the locales package is needed";
    // Both values are process-wide, so they are saved before the change and given back at the end.
    const QByteArray previousPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // The C library itself now reads "1.5" as 1.
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_DOUBLE_EQ(std::strtod("1.5", nullptr), 1.0);
    QLocale::setDefault(QLocale(QLocale::German));

    // Under the comma locale the helper still takes a dot as the decimal mark and stops at a
    // comma, as in the C locale.
    EXPECT_DOUBLE_EQ(Text::NumberAtStart(QByteArrayView("1.5")), 1.5);
    EXPECT_DOUBLE_EQ(Text::NumberAtStart(QStringView(u"2.5 Sterne")), 2.5);
    EXPECT_DOUBLE_EQ(Text::NumberAtStart(QByteArrayView("1,5")), 1.0);

    // The Qt default is set to US English rather than saved, and LOCPATH is removed again when it
    // was unset before.
    std::setlocale(LC_NUMERIC, previous.c_str());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (previousPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", previousPath);
}

TEST(Text, Labels)
{
    // Doubled ratings 2 to 10 become labels 1 to 5 in half steps, so d=3 gives "1.5"; Tenths shows
    // a decimal only when needed: 125 gives "12.5" and 20 gives "2".
    const char* labels[] = { "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5" };
    for (int d = 2; d <= 10; ++d)
        EXPECT_EQ(Text::RatingLabel(d), QByteArray(labels[d - 2]));
    EXPECT_EQ(Text::Tenths(0), "0");
    EXPECT_EQ(Text::Tenths(4), "0.4");
    EXPECT_EQ(Text::Tenths(125), "12.5");
    EXPECT_EQ(Text::Tenths(20), "2");
}

TEST(Text, DoubledRatingKeepsOnlyTheGridsRange)
{
    // Doubling truncates toward zero: 4.75 gives 9.5, kept as 9, and -0.25 gives 0. Results above
    // 10 or below 0 give RatingOutOfRange, even when their low byte would land inside the grid,
    // while infinities and NaN give 0.
    constexpr int out = Text::RatingOutOfRange;
    static_assert(out > 10, "the grid counts doubled ratings up to 10");
    const struct {
        double rating;
        int doubled;
    } cases[] = {
        { 0, 0 },
        { 0.5, 1 },
        { 0.74, 1 },
        { 1, 2 },
        { 4.75, 9 },
        { 5, 10 },
        { 5.49, 10 },
        { 5.5, out },
        { -0.25, 0 }, // doubled -0.5 truncates to 0
        { -0.5, out },
        { -1, out },
        { 127.5, out }, // 255 would be the marker itself
        { 128, out }, // 256: low byte 0
        { 129, out }, // 258: low byte 2
        { 255.5, out },
        { 1e300, out },
        { 1.7e308, out }, // doubled overflows
        { -1e300, out },
        { std::numeric_limits<double>::infinity(), 0 },
        { -std::numeric_limits<double>::infinity(), 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::DoubledRating(c.rating), c.doubled) << c.rating;
}

TEST(Text, CutsCountCharactersNotBytes)
{
    // Each multi-byte sequence counts as one character, so cutting 3 from the front and 4 from the
    // end keeps the inner text whole. A text too short for the cut, or a negative count, gives an
    // empty view.
    const QByteArrayView name("<n>K\xC3\xB6ln \xE1\xBC\x92</n>");
    EXPECT_EQ(Text::CutChars(name, 3, 4), QByteArrayView("K\xC3\xB6ln \xE1\xBC\x92"));
    EXPECT_EQ(Text::CutChars("\xC3\xB6\xC3\xB6\xC3\xB6", 1, 1), QByteArrayView("\xC3\xB6"));
    EXPECT_EQ(Text::CutChars("<n>", 3, 4), QByteArrayView(""));
    EXPECT_EQ(Text::CutChars("<n>ab", 3, 4), QByteArrayView(""));
    EXPECT_EQ(Text::LeftChars("\xC3\xA4\xC3\xB6x", 2), QByteArrayView("\xC3\xA4\xC3\xB6"));
    EXPECT_EQ(Text::LeftChars("abc", -1), QByteArrayView(""));
    EXPECT_EQ(Text::DropChars("ab", 5), QByteArrayView(""));
}

TEST(Text, CaseAndTrimming)
{
    // Only ASCII letters are folded: two distinct non-ASCII byte pairs stay unequal and a trailing
    // space matters. TrimAscii strips spaces, tabs and line ends but keeps U+00A0.
    EXPECT_TRUE(Text::EqualsCI(QByteArrayView("<AUTHOR>"), QByteArrayView("<author>")));
    EXPECT_FALSE(Text::EqualsCI(QByteArrayView("<author> "), QByteArrayView("<author>")));
    EXPECT_FALSE(Text::EqualsCI(QByteArrayView("\xC3\x84"), QByteArrayView("\xC3\xA4")));
    EXPECT_TRUE(Text::EqualsCI(QStringView(u"Version: LORVANIK01"), QStringView(u"version: lorvanik01")));
    EXPECT_TRUE(Text::StartsWithCI("<WPT lat", "<wpt "));
    EXPECT_FALSE(Text::StartsWithCI("<wp", "<wpt "));
    EXPECT_EQ(Text::TrimAscii(QByteArrayView(" \t<a> \r\n")), QByteArrayView("<a>"));
    const QString nbsp(QChar(0xA0));
    EXPECT_EQ(Text::TrimAscii(QStringLiteral(" ") + nbsp + QStringLiteral("x\t")), nbsp + QStringLiteral("x"));
}
