/*
 * Tests the update checker's helpers: reading the descriptor text the server returns, deciding
 * whether its build serial is new, and the texts, sizes, percentages, addresses and file-name
 * checks used around a download. ReadDescriptor is driven by a table of cases run as a
 * parameterized suite, and the other helpers by plain expectations. ReadDescriptor can also take
 * an earlier descriptor and keeps its values for keys the new text lacks.
 */
#include "core/base/appinfo.h"
#include "core/update/bwupdate.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// One descriptor text and what reading it must give: whether the section was seen, the serial, and
// whether that serial counts as new.
struct DescriptorCase {
    const char* name;
    const char* text;
    bool seen;
    qint64 serial;
    bool isNew;
};

// From these cases: the header and keys match in any case, and lines are trimmed. Only keys
// between that header and the next one count. Spaces around the equals sign hide the key, and a
// second equals sign ends the value. Leading digits are read and the rest dropped; negatives and
// non-numbers give 0, overflow gives the largest qint64, and the last occurrence wins. Serials
// above 49264 are new; 49264 is not.
const DescriptorCase DescriptorCases[] = {
    { "Newer", "[MAC]\nBuildSerial=49265\n", true, 49265, true },
    { "Equal", "[MAC]\nBuildSerial=49264\n", true, 49264, false },
    { "Older", "[MAC]\nBuildSerial=100\n", true, 100, false },
    { "LowerCaseHeader", "[mac]\nbuildserial=49265\n", true, 49265, true },
    { "CrLfLinesAndBlanks", "  [MAC]  \r\n\tBuildSerial=49300 \r\n", true, 49300, true },
    { "OtherSectionAfter", "[MAC]\n[WIN]\nBuildSerial=49265\n", true, 0, false },
    { "OtherSectionBefore", "[WIN]\nBuildSerial=49265\n[MAC]\n", true, 0, false },
    { "SpacesAroundEquals", "[MAC]\nBuildSerial = 49265\n", true, 0, false },
    { "SecondEqualsCutsValue", "[MAC]\nBuildSerial=49270=1\n", true, 49270, true },
    { "TextAfterNumber", "[MAC]\nBuildSerial=49266 (beta)\n", true, 49266, true },
    { "FractionDropped", "[MAC]\nBuildSerial=49264.9\n", true, 49264, false },
    { "NoNumber", "[MAC]\nBuildSerial=soon\n", true, 0, false },
    { "Negative", "[MAC]\nBuildSerial=-5\n", true, 0, false },
    { "Huge", "[MAC]\nBuildSerial=99999999999999999999999\n", true, std::numeric_limits<qint64>::max(), true },
    { "LastOccurrenceWins", "[MAC]\nBuildSerial=49265\nBuildSerial=2\n", true, 2, false },
    { "NoHeader", "BuildSerial=49265\n", false, 0, false },
    { "Empty", "", false, 0, false },
    { "HtmlPage", "<html><body>Not here</body></html>", false, 0, false },
};

// Named in test lists by its case name, not by its bytes.
void PrintTo(const DescriptorCase& c, std::ostream* os)
{
    *os << c.name;
}

// Only carries the case; TestWithParam needs a class to name.
class DescriptorTable : public ::testing::TestWithParam<DescriptorCase> { };

TEST_P(DescriptorTable, ReadsOnlyTheMacSection)
{
    const DescriptorCase& c = GetParam();
    const bwUpdate::Descriptor read = bwUpdate::ReadDescriptor(c.text);
    EXPECT_EQ(read.Seen, c.seen);
    EXPECT_EQ(read.BuildSerial, c.serial);
    EXPECT_EQ(bwUpdate::VersionIsNew(read), c.isNew);
}

// The lambda names each test after its case, so case names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DescriptorTable, ::testing::ValuesIn(DescriptorCases),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Descriptor, KnownKeysAreStoredAndOthersSkipped)
{
    // Lines before the first section, such as the comment, are skipped; downloadurl shows keys
    // match in any case; Colour is unknown and ignored; the second section's VersionHuman does not
    // replace the first's.
    const bwUpdate::Descriptor read = bwUpdate::ReadDescriptor("; comment before any section\n"
                                                               "[MAC]\n"
                                                               "VersionHuman=1.1 (Autumn)\n"
                                                               "ReleaseNotes=http://example.org/notes.php\n"
                                                               "downloadurl=http://example.org/get/Lorvanik.zip\n"
                                                               "DownloadName=Lorvanik 1.1.zip\n"
                                                               "Colour=blue\n"
                                                               "[WIN]\n"
                                                               "VersionHuman=9.9\n");
    EXPECT_TRUE(read.Seen);
    // The whole text after the equals sign is kept, spaces and parentheses included.
    EXPECT_EQ(read.VersionHuman, QStringLiteral("1.1 (Autumn)"));
    EXPECT_EQ(read.ReleaseNotesURL, QStringLiteral("http://example.org/notes.php"));
    EXPECT_EQ(read.DownloadURL, QStringLiteral("http://example.org/get/Lorvanik.zip"));
    EXPECT_EQ(read.DownloadName, QStringLiteral("Lorvanik 1.1.zip"));
    // Without a BuildSerial key the serial stays 0.
    EXPECT_EQ(read.BuildSerial, 0);
}

TEST(Descriptor, MissingKeysKeepTheValuesOfAnEarlierDescriptor)
{
    const bwUpdate::Descriptor first
        = bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.1\nBuildSerial=49265\nDownloadURL=http://a/first.zip\n");
    // The second argument is the starting point: keys present replace its values, keys absent keep
    // them.
    const bwUpdate::Descriptor second = bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.2\nBuildSerial=49266\n", first);
    EXPECT_EQ(second.VersionHuman, QStringLiteral("1.2"));
    EXPECT_EQ(second.BuildSerial, 49266);
    EXPECT_EQ(second.DownloadURL, QStringLiteral("http://a/first.zip"));
    // Read on its own, the second has no download.
    EXPECT_EQ(bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.2\nBuildSerial=49266\n").DownloadURL, QString());
    // An answer without the section changes nothing and announces nothing.
    const bwUpdate::Descriptor none = bwUpdate::ReadDescriptor("<html>not here</html>", second);
    // Seen turns false while the carried-over values stay.
    EXPECT_FALSE(none.Seen);
    EXPECT_EQ(none.VersionHuman, QStringLiteral("1.2"));
}

TEST(UpdateTexts, UserAgentErrorTextsAndFailureLine)
{
    EXPECT_EQ(bwUpdate::UserAgent(),
        QStringLiteral("bwUpdate/1.3 (Lorvanik ") + QLatin1String(AppInfo::ShortVersion) + QStringLiteral(")"));
    struct Code {
        qint32 code;
        const char* text;
    };
    // A code without a text, known or not, gives an empty string, as 104, 200, 418 and -1 show.
    const Code codes[] = { { 102, "Connection Lost" }, { 103, "Unresolved Host" }, { 104, "" },
        { 108, "Out Of Memory" }, { 110, "Not an http or https address" }, { 200, "" }, { 302, "Moved Temporarily" },
        { 404, "Not Found" }, { 407, "Proxy Authentication Required" }, { 418, "" }, { 503, "Out of Resources" },
        { 505, "HTTP Version not supported" }, { -1, "" } };
    for (const Code& c : codes)
        EXPECT_EQ(bwUpdate::GetErrorText(c.code), QString::fromLatin1(c.text)) << c.code;
    // FailureText adds the code and its text in parentheses; for a code without a text that part
    // is left empty.
    EXPECT_EQ(bwUpdate::FailureText(QStringLiteral("Connection failed"), 404),
        QStringLiteral("Connection failed (404: Not Found)"));
    EXPECT_EQ(
        bwUpdate::FailureText(QStringLiteral("Connection failed"), 418), QStringLiteral("Connection failed (418: )"));
    // A text of its own in place of the code's.
    EXPECT_EQ(bwUpdate::FailureText(QStringLiteral("Connection failed"), 109, QStringLiteral("Disk full")),
        QStringLiteral("Connection failed (109: Disk full)"));
    // A given text replaces even a known code's text.
    EXPECT_EQ(bwUpdate::FailureText(QStringLiteral("Connection failed"), 404, QStringLiteral("Gone away")),
        QStringLiteral("Connection failed (404: Gone away)"));
}

TEST(UpdateTexts, BytesAndPercent)
{
    // Sets the default locale so the decimals below use a point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Bytes {
        qint64 n;
        const char* text;
    };
    // Below 1024 the count is shown whole, negatives included; from 1024 it is divided and shown
    // with two decimals. 1048575 still reads as 1024.00 KB because the unit changes only at
    // 1048576.
    const Bytes bytes[] = { { 0, "0 Bytes" }, { 1023, "1023 Bytes" }, { -5, "-5 Bytes" }, { 1024, "1.00 KB" },
        { 1536, "1.50 KB" }, { 1048575, "1024.00 KB" }, { 1048576, "1.00 MB" }, { 1572864, "1.50 MB" },
        { 1073741824, "1.00 GB" }, { 5368709120, "5.00 GB" } };
    for (const Bytes& b : bytes)
        EXPECT_EQ(bwUpdate::ShowBytes(b.n), QString::fromLatin1(b.text)) << b.n;

    EXPECT_EQ(bwUpdate::GetPercent(512, 1024), 50);
    // Large totals give the right share: 300000000 of 400000000 is 75.
    EXPECT_EQ(bwUpdate::GetPercent(300000000, 400000000), 75);
    // The result is truncated, so 999 of 1000 is 99, not 100.
    EXPECT_EQ(bwUpdate::GetPercent(999, 1000), 99);
    EXPECT_EQ(bwUpdate::GetPercent(1000, 1000), 100);
    // Capped at 100 when more arrives than was announced.
    EXPECT_EQ(bwUpdate::GetPercent(5000, 1000), 100);
    EXPECT_EQ(bwUpdate::GetPercent(10, 0), 0); // no announced length
    // A total of zero or below gives 0.
    EXPECT_EQ(bwUpdate::GetPercent(10, -1), 0);
}

TEST(Descriptor, AddressesOfTheServer)
{
    EXPECT_EQ(bwUpdate::DescriptorURL().toString(),
        QStringLiteral("http://") + QLatin1String(AppInfo::UpdateHost) + QStringLiteral("/autoupdate/Lorvanik.upd"));
    // The default server gives the same address as the call without one.
    EXPECT_EQ(bwUpdate::DescriptorURL(bwUpdate::DefaultServer()), bwUpdate::DescriptorURL());
    // A server with a port keeps it, and the fixed path is appended.
    EXPECT_EQ(bwUpdate::DescriptorURL(QUrl(QStringLiteral("http://127.0.0.1:8123"))).toString(),
        QStringLiteral("http://127.0.0.1:8123/autoupdate/Lorvanik.upd"));

    bwUpdate::Descriptor descriptor;
    descriptor.ReleaseNotesURL = QStringLiteral("http://example.org/notes.php");
    // The notes address gets the four version parts as query parameters.
    EXPECT_EQ(bwUpdate::ReleaseNotesAddress(descriptor),
        QStringLiteral("http://example.org/notes.php?major=%1&minor=%2&stage=%3&bugfx=%4")
            .arg(AppInfo::MajorVersion)
            .arg(AppInfo::MinorVersion)
            .arg(AppInfo::StageCode)
            .arg(AppInfo::BugVersion));
}

TEST(UpdateTexts, OnlyPlainFileNamesAreAccepted)
{
    // Spaces, inner double dots and non-ASCII letters are allowed.
    for (const char* good : { "Lorvanik.zip", "Lorvanik 1.1.zip", "a..b", "Lörvanik-1.1.tar.gz" })
        EXPECT_TRUE(bwUpdate::IsPlainFileName(QString::fromUtf8(good))) << good;
    // Refused: empty names, names starting with a dot, either slash, control characters, the line
    // separator and the right-to-left override.
    for (const char* bad :
        { "", ".", "..", "..zip", ".hidden", ".bashrc", "../evil.zip", "/etc/passwd", "sub/file.zip", "dir/",
            "a\\b.zip", "..\\evil.zip", "a\tb", "line\nbreak", "bell\a", "del\x7f", "a\u2028b", "evil\u202Epiz.exe" })
        EXPECT_FALSE(bwUpdate::IsPlainFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(bwUpdate::IsPlainFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    // 255 characters is the longest name accepted; 256 is refused.
    EXPECT_TRUE(bwUpdate::IsPlainFileName(QString(255, u'x')));
    EXPECT_FALSE(bwUpdate::IsPlainFileName(QString(256, u'x')));
}

} // namespace
