/*
 * Tests the password scrambling used for stored preferences. SimpleCrypt turns clear text into a
 * scrambled form and a scrambled form back, deciding the direction from the input itself.
 * ScramblePassword and UnscramblePassword wrap it for the settings store. The tests check the
 * scrambled shape, round trips, fixed outputs that existing files depend on, and a full write and
 * read through a preference file. DataCharacters parses the classic form's layout on its own
 * terms, so a shape test does not just echo the code under test.
 */
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/prefs/simplecrypt.h"
#include "support/testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using Tools::SimpleCrypt;

namespace {

// Marker code points of the classic scrambled form, as DataCharacters reads it. None of them can
// be a data character, because every data character is checked to be at least 48.
constexpr uint Lead = 0x01;
constexpr uint Wrap = 0x02;
constexpr uint Odd = 0x03;

// Data characters of a scrambled text, after checking its shape: the lead,
// then per clear character an optional wrap marker, an optional odd marker
// and one data character.
QList<uint> DataCharacters(const QString& scrambled, bool* wellFormed)
{
    // Counts in UCS-4, so a character outside the BMP, such as an emoji, is one entry and not a
    // surrogate pair.
    const QList<uint> codes = scrambled.toUcs4();
    QList<uint> data;
    *wellFormed = !codes.isEmpty() && codes.front() == Lead;
    // sawWrap and sawOdd record which markers came since the last data character; a data character
    // clears both.
    bool sawWrap = false;
    bool sawOdd = false;
    for (qsizetype i = 1; i < codes.size(); ++i) {
        const uint c = codes[i];
        if (c == Wrap) {
            // A second wrap, or a wrap after an odd marker, breaks the order, while an odd marker
            // after a wrap is allowed. So lead, wrap, odd, data is well formed, and lead, odd,
            // wrap, data is not.
            if (sawWrap || sawOdd)
                *wellFormed = false;
            sawWrap = true;
        } else if (c == Odd) {
            if (sawOdd)
                *wellFormed = false;
            sawOdd = true;
        } else {
            data.append(c);
            sawWrap = false;
            sawOdd = false;
        }
    }
    // A marker with no data character after it leaves the last clear character unfinished.
    if (sawWrap || sawOdd)
        *wellFormed = false;
    return data;
}

// Builds 62 printable characters with a blank last. Because 37 and 94 share no factor, i from 0 to
// 60 gives 61 distinct codes in 33..126 (i=0 gives 33, i=1 gives 70), so none of them is a blank.
QString Printable62()
{
    QString text;
    for (int i = 0; text.size() < 61; ++i)
        text.append(QChar(33 + (i * 37) % 94));
    // A blank in the last position is the lowest code the scheme must still carry.
    text.append(QLatin1Char(' '));
    return text;
}

struct Password {
    const char* name;
    QString clear;
};

// Covers short and long ASCII, 62-character runs at both ends of the printable range, 78 digits,
// and non-ASCII text including characters above the BMP.
std::vector<Password> Passwords()
{
    return {
        { "plain", QStringLiteral("secret") },
        { "single", QStringLiteral("A") },
        { "with blanks", QStringLiteral(" pass word ") },
        { "printable 62", Printable62() },
        { "blanks 62", QString(62, QLatin1Char(' ')) },
        { "tildes 62", QString(62, QLatin1Char('~')) },
        { "digits 78", QString(78, QLatin1Char('0')) },
        { "umlauts", QString::fromUtf8("Grüße äöü ÄÖÜ ß") },
        { "CJK", QString::fromUtf8("密码安全") },
        { "emoji", QString::fromUtf8("🔑pass😀🎉") },
        { "mixed", QString::fromUtf8("Pässwörd 密码 🔑!") },
    };
}

class SimpleCryptTest : public ::testing::Test {
protected:
    // Resets, then runs Section_Init, so each test starts from default sections. TearDown resets
    // again so the proxy password written here does not reach later tests.
    void SetUp() override
    {
        Settings_Reset();
        Section_Init();
    }
    void TearDown() override { Settings_Reset(); }
};

TEST_F(SimpleCryptTest, ScrambledPasswordsHaveTheirShapeAndComeBack)
{
    for (const Password& p : Passwords()) {
        SCOPED_TRACE(p.name);
        const QString scrambled = SimpleCrypt(p.clear);
        // n counts code points, the same unit that the length bounds and DataCharacters use.
        const qsizetype n = p.clear.toUcs4().size();
        const qsizetype length = scrambled.toUcs4().size();
        // After the one lead, each clear character costs one data character plus at most two
        // markers. For "A" that gives between 2 and 4 code points.
        EXPECT_GE(length, n + 1);
        EXPECT_LE(length, 3 * n + 1);

        bool wellFormed = false;
        const QList<uint> data = DataCharacters(scrambled, &wellFormed);
        EXPECT_TRUE(wellFormed);
        EXPECT_EQ(data.size(), n);
        // The upper bound of 126 is checked only for ASCII passwords; data characters of wider
        // characters may lie above it.
        bool ascii = true;
        for (const QChar c : p.clear)
            ascii = ascii && c.unicode() < 0x80;
        for (const uint c : data) {
            // Every data character is even and at least 48, which keeps it apart from the markers.
            EXPECT_EQ(c % 2, 0u) << c;
            EXPECT_GE(c, 48u);
            if (ascii) {
                EXPECT_LE(c, 126u);
            }
        }

        // Passing the scrambled text in again yields the clear text.
        EXPECT_EQ(SimpleCrypt(scrambled), p.clear);

        // The settings store must keep the control-character markers unchanged on the way through.
        Settings_Set_String(0, QLatin1String(PrefKey::ProxyPassword), scrambled);
        EXPECT_EQ(Settings_Get_String(0, QLatin1String(PrefKey::ProxyPassword)), scrambled);
    }
}

TEST_F(SimpleCryptTest, KnownScrambledForms)
{
    // Passwords already stored in preference files must keep reading back.
    struct Case {
        QString clear;
        QString scrambled;
    };
    // Exact outputs in both directions. Any change to the character mapping or to the marker rules
    // would turn these stored forms into different passwords.
    const Case cases[] = {
        { QStringLiteral("A"), QStringLiteral("\x01@") },
        { QStringLiteral("~"), QStringLiteral("\x01\x03~") },
        { QStringLiteral("a b"), QStringLiteral("\x01`\x02l\x03`") },
        { QStringLiteral("0"), QStringLiteral("\x01\x02\x03~") },
        { QStringLiteral("00"), QStringLiteral("\x01\x02\x03~\x02|") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clear.toStdString());
        EXPECT_EQ(SimpleCrypt(c.clear), c.scrambled);
        EXPECT_EQ(SimpleCrypt(c.scrambled), c.clear);
    }
}

TEST_F(SimpleCryptTest, EveryPrintableCharacterUpToPosition62)
{
    // 62 lengths times 95 printable codes gives 5,890 texts. Only the last position varies, so
    // every position up to 62 is tried with every printable code. ASSERT stops at the first
    // failure instead of reporting thousands.
    for (int length = 1; length <= 62; ++length) {
        for (char16_t code = 32; code <= 126; ++code) {
            QString clear(length - 1, QLatin1Char('x'));
            clear.append(QChar(code));
            const QString scrambled = SimpleCrypt(clear);
            // The last code point of a well-formed classic text is the data character of the last
            // clear character.
            const uint last = scrambled.toUcs4().back();
            ASSERT_TRUE(last >= 48 && last <= 126 && last % 2 == 0) << length << " " << int(code);
            ASSERT_EQ(SimpleCrypt(scrambled), clear) << length << " " << int(code);
        }
    }
}

TEST_F(SimpleCryptTest, EmptyAndLeadOnly)
{
    // An empty text and a lone lead both give an empty result; the lone lead reads as a scrambled
    // text holding no characters.
    EXPECT_EQ(SimpleCrypt(QString()), QString());
    EXPECT_EQ(SimpleCrypt(QStringLiteral("\x01")), QString());
}

TEST_F(SimpleCryptTest, PasswordsOutsideTheClassicRangeTakeTheWideForm)
{
    // The classic form cannot carry a blank from position 64 on, nor letters
    // far out (the classic form carries a blank up to position 63); these
    // passwords must still come back exactly.
    const struct {
        const char* name;
        QString clear;
    } cases[] = {
        { "blank at 64", QString(63, QLatin1Char('x')) + QLatin1Char(' ') },
        { "blanks 100", QString(100, QLatin1Char(' ')) },
        { "letters 200", QString(200, QLatin1Char('a')) },
        { "long mixed", QString::fromUtf8("Pässwörd 密码 🔑 ").repeated(40) },
        { "control characters", QString(70, QLatin1Char('y')) + QStringLiteral("\t\x01\x04\r\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString scrambled = Tools::ScramblePassword(c.clear);
        ASSERT_FALSE(scrambled.isEmpty());
        EXPECT_TRUE(Tools::IsScrambled(scrambled));
        EXPECT_EQ(scrambled.front(), QChar(u'\x04'));
        // A run of eight "a" in the output would mean the 200-letter password had been copied as
        // it stands.
        EXPECT_FALSE(scrambled.contains(QStringLiteral("a").repeated(8))); // not in clear
        EXPECT_EQ(SimpleCrypt(scrambled), c.clear);
        EXPECT_EQ(Tools::UnscramblePassword(scrambled), c.clear);
        // SimpleCrypt on the clear text picks the wide form by itself, so both entry points give
        // the same result.
        EXPECT_EQ(SimpleCrypt(c.clear), scrambled);
    }
    // Passwords the classic form carries keep it, so stored files read as before.
    EXPECT_EQ(Tools::ScramblePassword(QStringLiteral("A")), QStringLiteral("\x01@"));
}

TEST_F(SimpleCryptTest, PasswordsThatLookScrambledStillComeBack)
{
    // The shut-down scrambles whatever the field holds, even a text that
    // starts with a marker; a value typed into the file by hand is clear.
    for (const QString& clear : { QStringLiteral("\x01@"), QStringLiteral("\x04abc"), QStringLiteral("\x01") }) {
        // SimpleCrypt maps a lone lead to an empty text, yet this pair returns it unchanged. So
        // ScramblePassword and UnscramblePassword must not read such a clear text as already
        // scrambled.
        const QString stored = Tools::ScramblePassword(clear);
        EXPECT_EQ(Tools::UnscramblePassword(stored), clear);
    }
    // A text with no leading marker comes back unchanged, and an empty text stays empty.
    EXPECT_EQ(Tools::UnscramblePassword(QStringLiteral("typed by hand")), QStringLiteral("typed by hand"));
    EXPECT_EQ(Tools::UnscramblePassword(QString()), QString());
}

TEST_F(SimpleCryptTest, PasswordSurvivesPreferenceFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Lorvanik.pref"));
    const QString key = QLatin1String(PrefKey::ProxyPassword);
    // The first password fits the classic form. The second needs the wide form because of blanks
    // past position 63 and the tab. lead is the first code point expected in the file.
    const struct {
        QString clear;
        uint lead;
    } cases[] = {
        { QString::fromUtf8(" Pässwörd 密码 🔑 "), Lead },
        { QString(64, QLatin1Char(' ')) + QString::fromUtf8("Pässwörd 🔑 \t"), 0x04 },
    };
    for (const auto& c : cases) {
        // Each half starts from reset settings, so the second import sees only what the export
        // wrote.
        Settings_Reset();
        Section_Init();
        Settings_SetFile(path);
        // In the first round the file does not exist yet; the import must still leave the flag OK.
        Settings_File_Import();
        ASSERT_TRUE(Settings_Flag_OK());
        Settings_Set_String(0, key, Tools::ScramblePassword(c.clear));
        ASSERT_TRUE(Settings_File_Export());

        Settings_Reset();
        Section_Init();
        Settings_SetFile(path);
        // The capture collects any message during the import. None is expected, so the stored
        // value must load without complaint.
        TestSupport::MessageCapture capture;
        Settings_File_Import();
        EXPECT_TRUE(capture.texts.isEmpty());
        const QString stored = Settings_Get_String(0, key);
        // The lead shows which form went through the file.
        EXPECT_EQ(stored.toUcs4().front(), c.lead);
        EXPECT_EQ(Tools::UnscramblePassword(stored), c.clear);
    }
}

} // namespace
