/*
 * Tests the settings store and its preference file through the Settings_ functions: reading a file
 * at program start, getting and setting typed values, and exporting the store back to disk. The
 * SettingsTest fixture gives each test its own temporary folder and file path. Its helpers follow
 * the program's order of calls: Settings_Reset, then Section_Init for the defaults, then
 * Settings_SetFile, and only then Settings_File_Import, whose shown messages are captured as
 * texts. Exports are compared byte for byte against the signature head plus the 19 default
 * entries, which pins down key order, escaping and trimming. Refused or unreadable files leave the
 * defaults in place, and later exports leave such files untouched.
 */
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>

using TestSupport::MessageCapture;
using TestSupport::ReadAll;
using TestSupport::WriteAll;

namespace {

// The exact texts the import shows; every refusal case compares the captured message list against
// one of these, so any change in wording fails them all.
const QString InvalidPrefText = QStringLiteral("Error 01: Preference file exists but is not valid");
const QString StreamFailedText = QStringLiteral("Error 02: Can't open preference file (stream failed)");

// Signature line and section header, which the export writes ahead of every entry.
const QByteArray Head = "Version: Lorvanik01\n[PREFERENCES]\n";

// The 19 default entries as the export writes them, in their order.
const QByteArray DefaultEntries = "Language: English\n"
                                  "Align: center\n"
                                  "GPXAutoImport: NO\n"
                                  "ColorBackground: e0ffe0\n"
                                  "ColorTitle: 606090\n"
                                  "ColorEntry: d0d0e0\n"
                                  "ColorText: 000000\n"
                                  "UpdateCheck: NO\n"
                                  "InitialDirGPX: \n"
                                  "InitialFileGPX: \n"
                                  "InitialDirHTML: \n"
                                  "UpdateLastCheck: 2000-01-01\n"
                                  "UpdateInterval: Weekly\n"
                                  "ProxyEnabled: NO\n"
                                  "ProxyURL: 127.0.0.1\n"
                                  "ProxyPort: 8080\n"
                                  "ProxyAuthentification: NO\n"
                                  "ProxyUsername: \n"
                                  "ProxyPassword: \n";

// The default entries with some of their lines replaced.
QByteArray DefaultsWith(const QList<QPair<QByteArray, QByteArray>>& replacements)
{
    // Starts from the defaults in export order, so a replaced line keeps its place among the 19.
    QByteArray entries = DefaultEntries;
    for (const auto& [from, to] : replacements) {
        // A pattern that matches nothing fails here, naming the pattern, instead of leaving a
        // default in place and surfacing later as a confusing byte mismatch.
        EXPECT_TRUE(entries.contains(from)) << from.constData();
        entries.replace(from, to);
    }
    return entries;
}

// Returns the permission bits of the path, including the setuid, setgid and sticky bits, through
// POSIX stat, or -1 when stat fails; tests use it to check the 0600 mode after an export.
int FileMode(const QString& path)
{
    struct stat info;
    // QFile::encodeName turns the path into the file system's local 8-bit encoding that stat
    // expects.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// An ASSERT inside a void helper returns from this helper only; the failure is still recorded, but
// the calling test goes on.
void SetMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// PrefKey constants are plain C strings; each byte is read as Latin-1 to make the QString that the
// Settings_ calls take.
QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

// Every test gets a fresh temporary folder and a file path inside it, so a file written by one
// test never reaches another.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable folder no path can be formed, so SetUp stops here.
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Lorvanik.pref"));
        // The store holds the defaults and knows its file, but nothing has been read yet; tests
        // that need file contents call Load or Restart.
        Start();
    }

    // The store is global, so it is cleared after each test; otherwise its values would leak into
    // the next test, including tests outside this fixture.
    void TearDown() override { Settings_Reset(); }

    // Program start without reading: defaults, then the file of this test.
    void Start()
    {
        // Section_Init is called on a cleared store, since the defaults step starts from an empty
        // store.
        Settings_Reset();
        Section_Init();
        Settings_SetFile(path_);
    }

    // Program start reading the file; returns the texts shown meanwhile.
    QStringList Restart()
    {
        Start();
        // The capture lives only across the import, so only texts shown while reading the file are
        // returned.
        MessageCapture capture;
        Settings_File_Import();
        return capture.texts;
    }

    QStringList Load(const QByteArray& bytes)
    {
        // Writing replaces whatever an earlier loop case left at the path.
        WriteAll(path_, bytes);
        return Restart();
    }

    QByteArray Exported()
    {
        // A failed export is recorded as a failure, but the current file bytes are still returned
        // for comparison.
        EXPECT_TRUE(Settings_File_Export());
        return ReadAll(path_);
    }

    QTemporaryDir dir_;
    QString path_;
};

TEST_F(SettingsTest, MissingFileKeepsDefaultsAndExportWritesEveryKey)
{
    // A missing file is no error: nothing is shown, the OK flag is set, and the import creates no
    // file.
    EXPECT_TRUE(Restart().isEmpty());
    EXPECT_TRUE(Settings_Flag_OK());
    EXPECT_FALSE(QFileInfo::exists(path_));

    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Align)), QStringLiteral("center"));
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::UpdateInterval)), QStringLiteral("Weekly"));
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::ProxyPassword)), QString());
    EXPECT_FALSE(Settings_Get_Boolean(0, Key(PrefKey::UpdateCheck)));
    EXPECT_EQ(Settings_Get_Integer(0, Key(PrefKey::ProxyPort)), 8080);

    // With nothing read, the export writes the head and the 19 defaults in table order, readable
    // by the owner only.
    EXPECT_EQ(Exported(), Head + DefaultEntries);
    EXPECT_EQ(FileMode(path_), 0600);
}

TEST_F(SettingsTest, RefusedFileIsReportedAndNeverOverwritten)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // The two 24-byte cases fall one byte short of the 25-byte shortest accepted file, so they are
    // refused even though they hold a signature; the other cases show that the signature must
    // stand first, with no blank before or after it, and must name this exact version.
    const Case cases[] = {
        { "empty file", "", InvalidPrefText },
        { "24 bytes", "Version: Lorvanik01\n[PRE", InvalidPrefText },
        { "24 bytes with an entry", "Version: Lorvanik01\nA: b", InvalidPrefText },
        { "other version", QByteArray(Head).replace("01", "02") + "Language: German\n", InvalidPrefText },
        { "blank after signature", "Version: Lorvanik01 \n[PREFERENCES]\nLanguage: German\n", InvalidPrefText },
        { "blank before signature", " Version: Lorvanik01\n[PREFERENCES]\nLanguage: German\n", InvalidPrefText },
        { "no signature", "[PREFERENCES]\nLanguage: German\nAlign: left\n", InvalidPrefText },
        { "signature without version", "Version:\n[PREFERENCES]\nLanguage: German\n", InvalidPrefText },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own bytes and restarts, so the flag and store reflect that case
        // only.
        const QStringList shown = Load(c.bytes);
        EXPECT_EQ(shown, QStringList { c.message });
        EXPECT_FALSE(Settings_Flag_OK());
        EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)), QStringLiteral("English"));

        // Changing a value first shows that the export leaves a refused file untouched even when
        // there is something new to write, while still reporting success.
        Settings_Set_String(0, Key(PrefKey::Language), QStringLiteral("French"));
        EXPECT_TRUE(Settings_File_Export());
        EXPECT_EQ(ReadAll(path_), c.bytes);
    }
}

TEST_F(SettingsTest, ShortestAcceptedFileIsRead)
{
    const QByteArray bytes = "Version: Lorvanik01\nA: b\n";
    // Pins the size to sit exactly at the boundary of the 24-byte refusals; no section header is
    // needed.
    ASSERT_EQ(bytes.size(), 25);
    EXPECT_TRUE(Load(bytes).isEmpty());
    EXPECT_TRUE(Settings_Flag_OK());
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("A")), QStringLiteral("b"));
}

TEST_F(SettingsTest, SignatureIgnoresLetterCase)
{
    // Both the signature and the section header match in any letter case.
    EXPECT_TRUE(Load("VERSION: LORVANIK01\n[preferences]\nAlign: left\n").isEmpty());
    EXPECT_TRUE(Settings_Flag_OK());
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Align)), QStringLiteral("left"));
}

TEST_F(SettingsTest, EntryLinesSplitAtFirstSeparator)
{
    struct Case {
        QByteArray line;
        QString key;
        QString value;
    };
    // The cases show that lines split at the first ": ", values lose ASCII blanks and tabs at both
    // ends, the escapes for ": ", LF and CR are decoded, and keys are kept exactly as written,
    // including a leading blank.
    const Case cases[] = {
        { "ProxyURL: a: b", QStringLiteral("ProxyURL"), QStringLiteral("a: b") },
        { "ProxyURL: : b", QStringLiteral("ProxyURL"), QStringLiteral(": b") },
        { "Align:    left   ", QStringLiteral("Align"), QStringLiteral("left") },
        { "Align: \t left\t ", QStringLiteral("Align"), QStringLiteral("left") },
        { "ProxyURL: ", QStringLiteral("ProxyURL"), QString() },
        { "X: a$$:_$$b", QStringLiteral("X"), QStringLiteral("a: b") },
        { "X: abc$$10$$", QStringLiteral("X"), QStringLiteral("abc") },
        { "X: a$$13$$$$10$$b", QStringLiteral("X"), QStringLiteral("a\r\nb") },
        { " Language: German", QStringLiteral(" Language"), QStringLiteral("German") },
        { "X:  Gr\xc3\xbc\xc3\x9f"
          "e \xe5\xaf\x86 ",
            QStringLiteral("X"), QString::fromUtf8("Grüße 密") },
        // Only ASCII blanks are trimmed.
        { "X: a\xc2\xa0", QStringLiteral("X"), QString::fromUtf8("a\u00a0") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.constData());
        EXPECT_TRUE(Load(Head + c.line + '\n').isEmpty());
        EXPECT_EQ(Settings_Get_String(0, c.key), c.value);
        // " Language" with a leading blank is a key of its own, so the real Language must keep its
        // default.
        if (c.key != Key(PrefKey::Language)) {
            EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)), QStringLiteral("English"));
        }
    }
}

TEST_F(SettingsTest, LineWithoutSeparatorIsKeyWithEmptyValue)
{
    // "Key:Value" has no ": ", so the whole line becomes the key with an empty value, appended
    // after the defaults.
    EXPECT_TRUE(Load(Head + "Key:Value\n").isEmpty());
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("Key")), QString());
    const QByteArray expected = Head + DefaultEntries + "Key:Value: \n";
    EXPECT_EQ(Exported(), expected);

    // Written back with the separator, the entry reads the same again.
    EXPECT_TRUE(Restart().isEmpty());
    EXPECT_EQ(Exported(), expected);
}

TEST_F(SettingsTest, SectionHeadersAreOptionalAndSkippedAnywhere)
{
    // Lines in square brackets are skipped wherever they stand, including "[]" and "[OTHER]";
    // "[not a header" has no closing bracket, so it becomes an entry with an empty value. A file
    // with only the signature and no section header is still accepted.
    EXPECT_TRUE(Load("Version: Lorvanik01\n"
                     "Align: left\n"
                     "[OTHER]\n"
                     "ColorText: 123456\n"
                     "[]\n"
                     "ProxyURL: proxy\n"
                     "[not a header\n")
                    .isEmpty());
    EXPECT_EQ(Exported(),
        Head
            + DefaultsWith({ { "Align: center", "Align: left" }, { "ColorText: 000000", "ColorText: 123456" },
                { "ProxyURL: 127.0.0.1", "ProxyURL: proxy" } })
            + "[not a header: \n");
}

TEST_F(SettingsTest, LineBreaksOfEveryKindEndLines)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // CR LF counts as one break, not two; otherwise an entry with an empty key would appear, as in
    // the blank-line test below.
    const Case cases[] = {
        { "LF", "Version: Lorvanik01\n[PREFERENCES]\nAlign: left\nProxyURL: proxy\n" },
        { "CR", "Version: Lorvanik01\r[PREFERENCES]\rAlign: left\rProxyURL: proxy\r" },
        { "CR LF", "Version: Lorvanik01\r\n[PREFERENCES]\r\nAlign: left\r\nProxyURL: proxy\r\n" },
        { "mixed", "Version: Lorvanik01\r\n[PREFERENCES]\rAlign: left\nProxyURL: proxy\r\n" },
        { "no final break", "Version: Lorvanik01\n[PREFERENCES]\nAlign: left\nProxyURL: proxy" },
    };
    const QByteArray expected
        = Head + DefaultsWith({ { "Align: center", "Align: left" }, { "ProxyURL: 127.0.0.1", "ProxyURL: proxy" } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Load(c.bytes).isEmpty());
        EXPECT_TRUE(Settings_Flag_OK());
        EXPECT_EQ(Exported(), expected);
    }
}

TEST_F(SettingsTest, BlankLineInsideIsEntryWithEmptyKey)
{
    // The empty line between entries becomes an entry with an empty key, which the export writes
    // as ": " after the defaults.
    EXPECT_TRUE(Load(Head + "Align: left\n\nProxyURL: proxy\n").isEmpty());
    EXPECT_EQ(Exported(),
        Head + DefaultsWith({ { "Align: center", "Align: left" }, { "ProxyURL: 127.0.0.1", "ProxyURL: proxy" } })
            + ": \n");
}

TEST_F(SettingsTest, DuplicateKeyTakesLastValueAndKeepsItsPlace)
{
    // The last value wins, but the key stays where it first appeared: Align keeps its place among
    // the defaults, and X follows them holding 2.
    EXPECT_TRUE(Load(Head + "Align: left\nX: 1\nAlign: right\nX: 2\n").isEmpty());
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Align)), QStringLiteral("right"));
    EXPECT_EQ(Exported(), Head + DefaultsWith({ { "Align: center", "Align: right" } }) + "X: 2\n");
}

TEST_F(SettingsTest, UnknownKeysSurviveLoadAndSave)
{
    // Unknown keys follow the defaults in the order they were read; "Colour: x: y" keeps "x: y" as
    // its value because only the first separator splits.
    EXPECT_TRUE(Load(Head + "Zebra: stripes\nLanguage: German\nColour: x: y\nProxyPort: 3128\n").isEmpty());
    const QByteArray expected = Head
        + DefaultsWith({ { "Language: English", "Language: German" }, { "ProxyPort: 8080", "ProxyPort: 3128" } })
        + "Zebra: stripes\nColour: x: y\n";
    EXPECT_EQ(Exported(), expected);

    // A second read and export gives identical bytes, so unknown keys are kept across repeated
    // saves.
    EXPECT_TRUE(Restart().isEmpty());
    EXPECT_EQ(Exported(), expected);
}

TEST_F(SettingsTest, SetStringStoresEscapedTrimmedForm)
{
    struct Case {
        QString value;
        QByteArray stored;
        QString readBack;
    };
    // Line breaks become escapes before trimming, so "\nline\n" keeps them in the store, while
    // reading it back drops them at the edges and gives "line". A value that already holds an
    // escape form is stored behind a "$$*$$" mark with each "$" written as "$$36$$"; "$HOME/gpx"
    // holds no escape form and is stored as typed.
    const Case cases[] = {
        { QStringLiteral("a\r\nb"), "a$$13$$$$10$$b", QStringLiteral("a\r\nb") },
        { QStringLiteral("a\n\rb"), "a$$10$$$$13$$b", QStringLiteral("a\n\rb") },
        { QStringLiteral("  left \t"), "left", QStringLiteral("left") },
        // Line breaks are escaped before trimming, so they stay in the store.
        { QStringLiteral("\nline\n"), "$$10$$line$$10$$", QStringLiteral("line") },
        { QStringLiteral("a: b"), "a: b", QStringLiteral("a: b") },
        // A value that holds an escape itself has its every "$" escaped.
        { QStringLiteral("x$$:_$$y"), "$$*$$x$$36$$$$36$$:_$$36$$$$36$$y", QStringLiteral("x$$:_$$y") },
        { QStringLiteral("abc$$10$$"), "$$*$$abc$$36$$$$36$$10$$36$$$$36$$", QStringLiteral("abc$$10$$") },
        { QStringLiteral("a\n13\nb"), "$$*$$a$$10$$13$$10$$b", QStringLiteral("a\n13\nb") },
        { QStringLiteral("$HOME/gpx"), "$HOME/gpx", QStringLiteral("$HOME/gpx") },
        { QString::fromUtf8("\u00a0ü\u00a0"), "\xc2\xa0\xc3\xbc\xc2\xa0", QString::fromUtf8("\u00a0ü\u00a0") },
        { QString(), "", QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // No file exists at this point, so the store starts from the defaults alone.
        EXPECT_TRUE(Restart().isEmpty());
        Settings_Set_String(0, QStringLiteral("X"), c.value);
        EXPECT_EQ(Settings_Get_String(0, QStringLiteral("X")), c.readBack);
        EXPECT_EQ(Exported(), Head + DefaultEntries + "X: " + c.stored + '\n');

        // Reading the exported file gives back the same value, not only the in-memory store.
        EXPECT_TRUE(Restart().isEmpty());
        EXPECT_EQ(Settings_Get_String(0, QStringLiteral("X")), c.readBack);
        // Removing the file keeps the next case from reading this case's X.
        QFile::remove(path_);
    }
}

TEST_F(SettingsTest, EveryValueReadsBackAsTyped)
{
    // Each value looks like an escape, or would form one next to an escaped line break once
    // written.
    const QString values[] = {
        QStringLiteral("bob$$10$$x"),
        QStringLiteral("$$13$$"),
        QStringLiteral("$$10$$"),
        QStringLiteral("$$:_$$"),
        QStringLiteral("$$36$$"),
        QStringLiteral("$$*$$"),
        QStringLiteral("$$*$$a$$10$$"),
        QStringLiteral("a$$36$$$$10$$b"),
        QStringLiteral("$$13$$\n$$10$$"),
        QStringLiteral("$"),
        QStringLiteral("$$"),
        QStringLiteral("$$$"),
        QStringLiteral("$\rx"),
        QStringLiteral("x\r$"),
        QStringLiteral("$10$"),
        // The escapes of the line breaks and the text between them would
        // make "$$13$$" when written plainly.
        QStringLiteral("a\n13$\rb"),
        QStringLiteral("$$1\n0$$"),
        QStringLiteral("x: y$$:_$$z"),
        QStringLiteral("pass$$word: $$10$$\r\n$$13$$"),
        QString::fromUtf8("\u5bc6$$10$$\u00fc$"),
        QStringLiteral("100$ and 36$$"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_TRUE(Restart().isEmpty());
        Settings_Set_String(0, QStringLiteral("X"), value);
        EXPECT_EQ(Settings_Get_String(0, QStringLiteral("X")), value);
        const QByteArray file = Exported();
        // One line per entry: the value spans no line.
        EXPECT_EQ(file.count('\n'), Head.count('\n') + DefaultEntries.count('\n') + 1);
        EXPECT_FALSE(file.contains('\r'));

        EXPECT_TRUE(Restart().isEmpty());
        EXPECT_EQ(Settings_Get_String(0, QStringLiteral("X")), value);
        // Read and written again, the file stays the same.
        EXPECT_EQ(Exported(), file);
        QFile::remove(path_);
    }
}

TEST_F(SettingsTest, ValuesMadeOfEscapePiecesReadBackAsTyped)
{
    // Texts of up to 8 of these pieces, picked in a fixed pseudo-random order.
    const QString pieces[] = { QStringLiteral("$"), QStringLiteral("$$"), QStringLiteral("1"), QStringLiteral("3"),
        QStringLiteral("0"), QStringLiteral("36"), QStringLiteral(":_"), QStringLiteral(": "), QStringLiteral("*"),
        QStringLiteral("\r"), QStringLiteral("\n") };
    // A fixed seed makes the 20000 values the same on every run, so a failure can be reproduced.
    quint32 state = 12345;
    for (int i = 0; i < 20000; ++i) {
        QString value = QStringLiteral("<");
        // The usual linear congruential step; unsigned 32-bit overflow wraps, which gives the
        // modulo 2^32.
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of this generator repeat quickly; the count
        // runs from 0 to 8.
        const int count = int(state >> 16) % 9;
        for (int j = 0; j < count; ++j) {
            state = state * 1103515245u + 12345u;
            value += pieces[(state >> 16) % std::size(pieces)];
        }
        // The angle brackets keep the value's edges non-blank, so trimming on read cannot drop
        // "\r", "\n" or ": " pieces at its ends.
        value += u'>';
        Settings_Set_String(0, QStringLiteral("X"), value);
        // ASSERT stops at the first value that fails instead of reporting thousands of failures.
        ASSERT_EQ(Settings_Get_String(0, QStringLiteral("X")), value);
    }
}

TEST_F(SettingsTest, LinesOfEarlierFilesReadAsBefore)
{
    struct Case {
        QByteArray value;
        QString readBack;
    };
    // Without a "$$*$$" mark only the CR, LF and separator escapes are decoded, in that order;
    // "$$36$$" and "$$*$$" inside a value stay literal. For "$$10$$13$$x" the CR pass finds
    // "$$13$$" first and gives "$$10\rx", after which no LF escape is left.
    const Case cases[] = {
        { "a$$10$$b", QStringLiteral("a\nb") },
        { "a$$13$$$$10$$b", QStringLiteral("a\r\nb") },
        { "a$$:_$$b", QStringLiteral("a: b") },
        // CR first, then LF, then the separator, as always.
        { "$$10$$13$$x", QStringLiteral("$$10\rx") },
        { "$$$10$$$", QStringLiteral("$\n$") },
        { "$$1$$10$$0$$", QStringLiteral("$$1\n0$$") },
        { "$$:_$$10$$x", QStringLiteral("$$:_\nx") },
        { "50$ or $$", QStringLiteral("50$ or $$") },
        { "$$", QStringLiteral("$$") },
        { "$$3$$6$$", QStringLiteral("$$3$$6$$") },
        { "a$$36$$b", QStringLiteral("a$$36$$b") },
        { "a$$*$$b", QStringLiteral("a$$*$$b") },
        { "C:\\$$gpx", QStringLiteral("C:\\$$gpx") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.constData());
        const QByteArray bytes = Head + "X: " + c.value + '\n';
        EXPECT_TRUE(Load(bytes).isEmpty());
        EXPECT_EQ(Settings_Get_String(0, QStringLiteral("X")), c.readBack);
        // Written back unchanged.
        EXPECT_EQ(Exported(), Head + DefaultEntries + "X: " + c.value + '\n');
    }
}

TEST_F(SettingsTest, FileOverOneMebibyteIsRefusedUnread)
{
    // 1 MiB is 1048576 bytes; files up to this size are read, larger ones are refused.
    constexpr qint64 Limit = qint64(1) << 20;
    // A valid file padded with entries of an unknown key to the given size.
    const auto padded = [](qint64 size) {
        QByteArray bytes = Head + "Language: German\n";
        // Each filler line is 100 bytes: 9 for "Padding: ", 90 letters and the break.
        const QByteArray filler = "Padding: " + QByteArray(90, 'x') + '\n';
        while (bytes.size() + filler.size() <= size)
            bytes += filler;
        // A final line of 'y' letters brings the file to the exact size; it is read as a key with
        // an empty value.
        bytes += QByteArray(size - bytes.size() - 1, 'y') + '\n';
        return bytes;
    };
    struct Case {
        const char* name;
        qint64 size;
        bool accepted;
    };
    const Case cases[] = {
        { "1 MiB", Limit, true },
        { "1 MiB and one byte", Limit + 1, false },
        { "2 MiB", 2 * Limit, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = padded(c.size);
        ASSERT_EQ(bytes.size(), c.size);
        const QStringList shown = Load(bytes);
        // Exactly 1 MiB is accepted; one more byte is refused with the invalid-file text, and the
        // defaults stay.
        EXPECT_EQ(Settings_Flag_OK(), c.accepted);
        EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)),
            c.accepted ? QStringLiteral("German") : QStringLiteral("English"));
        if (c.accepted) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        EXPECT_EQ(shown, QStringList { InvalidPrefText });
        // As with other refused files, the export leaves the oversized file as it was.
        EXPECT_TRUE(Settings_File_Export());
        EXPECT_EQ(ReadAll(path_), bytes);
    }
}

TEST_F(SettingsTest, HugeSparseFileIsRefusedUnread)
{
    WriteAll(path_, Head + "Language: German\n");
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Resizing makes a sparse 4 GiB file without writing its bytes; file systems that cannot
        // hold one skip the test.
        if (!file.resize(qint64(4) << 30))
            GTEST_SKIP() << "no file of 4 GiB here: " << file.errorString().toStdString();
    }
    // The file is refused with the invalid-file text, the defaults stay, and the import leaves the
    // file's size unchanged.
    EXPECT_EQ(Restart(), QStringList { InvalidPrefText });
    EXPECT_FALSE(Settings_Flag_OK());
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)), QStringLiteral("English"));
    EXPECT_EQ(QFileInfo(path_).size(), qint64(4) << 30);
}

TEST_F(SettingsTest, BooleanReadsYesAndOneOnly)
{
    struct Case {
        const char* stored;
        bool expected;
    };
    // Only "YES" in any letter case, or exactly "1", reads as true; anything else, including
    // "true" and "01", reads as false.
    const Case cases[] = {
        { "YES", true },
        { "yes", true },
        { "Yes", true },
        { "1", true },
        { "NO", false },
        { "no", false },
        { "true", false },
        { "", false },
        { "0", false },
        { "2", false },
        { "01", false },
        { "YES!", false },
        { "YESS", false },
        { "1.0", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings_Set_String(0, QStringLiteral("Flag"), QString::fromLatin1(c.stored));
        EXPECT_EQ(Settings_Get_Boolean(0, QStringLiteral("Flag")), c.expected);
    }
    // A missing key reads as false.
    EXPECT_FALSE(Settings_Get_Boolean(0, QStringLiteral("Missing")));

    // Setting a flag stores the words "YES" and "NO", which is what the file holds.
    Settings_Set_Boolean(0, QStringLiteral("Flag"), true);
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("Flag")), QStringLiteral("YES"));
    Settings_Set_Boolean(0, QStringLiteral("Flag"), false);
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("Flag")), QStringLiteral("NO"));
}

TEST_F(SettingsTest, IntegerReadsNumberAtStartClampedTo32Bits)
{
    constexpr qint32 highest = std::numeric_limits<qint32>::max();
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    struct Case {
        const char* stored;
        qint32 expected;
    };
    // Reading takes an optional sign and the leading digits, stops at the first other character
    // and clamps to 32 bits: "3.9" gives 3, "abc80" gives 0, and "2147483648" gives the highest
    // value.
    const Case cases[] = {
        { "8080", 8080 },
        { "", 0 },
        { "80abc", 80 },
        { "abc80", 0 },
        { "-5", -5 },
        { "+7", 7 },
        { "3.9", 3 },
        { "-3.9", -3 },
        { "0.5", 0 },
        { "2147483647", highest },
        { "2147483648", highest },
        { "99999999999999999999", highest },
        { "-2147483648", lowest },
        { "-2147483649", lowest },
        { "-99999999999", lowest },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings_Set_String(0, QStringLiteral("Port"), QString::fromLatin1(c.stored));
        EXPECT_EQ(Settings_Get_Integer(0, QStringLiteral("Port")), c.expected);
    }
    EXPECT_EQ(Settings_Get_Integer(0, QStringLiteral("Missing")), 0);
}

TEST_F(SettingsTest, KeysMatchExactlyAndKeepTheirPlace)
{
    EXPECT_TRUE(Restart().isEmpty());
    // Keys match exactly: "language" and "Language " become new keys, appended after the defaults
    // in the order set, while Language is replaced in place.
    Settings_Set_String(0, Key(PrefKey::Language), QStringLiteral("German"));
    Settings_Set_String(0, QStringLiteral("language"), QStringLiteral("Dutch"));
    Settings_Set_String(0, QStringLiteral("Language "), QStringLiteral("Czech"));
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)), QStringLiteral("German"));
    EXPECT_EQ(Exported(),
        Head + DefaultsWith({ { "Language: English", "Language: German" } }) + "language: Dutch\nLanguage : Czech\n");
}

TEST(SettingsFileLine, TagAndValueSplitAtFirstSeparator)
{
    struct Case {
        const char* line;
        const char* tag;
        const char* value;
    };
    // Splitting happens at the first ": " and nothing is trimmed here, so "a:  b " gives " b ";
    // the trimming seen on load happens elsewhere. Without ": " the whole line is the tag.
    const Case cases[] = {
        { "a: b", "a", "b" },
        { "a: b: c", "a", "b: c" },
        { "a:b", "a:b", "" },
        { ": b", "", "b" },
        { "a: ", "a", "" },
        { "", "", "" },
        { "a :b", "a :b", "" },
        { "a:  b ", "a", " b " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(Settings_File_Get_Tag(line), QString::fromLatin1(c.tag));
        EXPECT_EQ(Settings_File_Get_Value(line), QString::fromLatin1(c.value));
    }
}

TEST(SettingsStore, WorksBeforeDefaultsAndAfterReset)
{
    // Before any defaults the store answers with empty text, false and 0, the OK flag is unset and
    // no file is known.
    Settings_Reset();
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)), QString());
    EXPECT_FALSE(Settings_Get_Boolean(0, Key(PrefKey::UpdateCheck)));
    EXPECT_EQ(Settings_Get_Integer(0, Key(PrefKey::ProxyPort)), 0);
    EXPECT_FALSE(Settings_Flag_OK());
    EXPECT_TRUE(Settings_File().isEmpty());

    Settings_Set_String(0, QStringLiteral("A"), QStringLiteral("b"));
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("A")), QStringLiteral("b"));

    // The defaults step starts from an empty store.
    Section_Init();
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("A")), QString());
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)), QStringLiteral("English"));
    Settings_Reset();
}

// Only section 0 holds values.
TEST(SettingsStore, OtherSectionsReachNoStore)
{
    Settings_Reset();
    Section_Init();
#if defined(QT_NO_DEBUG) && !defined(QT_FORCE_ASSERTS)
    // With asserts off, sets to other sections are dropped and gets from them return empty text,
    // false or 0, while section 0 keeps its defaults.
    Settings_Set_String(1, Key(PrefKey::Language), QStringLiteral("German"));
    Settings_Set_Boolean(7, Key(PrefKey::UpdateCheck), true);
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)), QStringLiteral("English"));
    EXPECT_FALSE(Settings_Get_Boolean(0, Key(PrefKey::UpdateCheck)));
    EXPECT_EQ(Settings_Get_String(1, Key(PrefKey::Language)), QString());
    EXPECT_FALSE(Settings_Get_Boolean(255, QStringLiteral("YesKey")));
    EXPECT_EQ(Settings_Get_Integer(1, Key(PrefKey::ProxyPort)), 0);
#else
    // With asserts active, a get on another section aborts with a message naming section 0;
    // EXPECT_DEATH runs it in a child process.
    EXPECT_DEATH(Settings_Get_String(1, Key(PrefKey::Language)), "section 0");
#endif
    Settings_Reset();
}

TEST_F(SettingsTest, UnsetFileIsNeitherReadNorWritten)
{
    // With an empty path the import shows nothing and leaves the OK flag unset; the export reports
    // success but creates nothing in the folder.
    Settings_SetFile(QString());
    MessageCapture capture;
    Settings_File_Import();
    EXPECT_TRUE(capture.texts.isEmpty());
    EXPECT_FALSE(Settings_Flag_OK());
    EXPECT_TRUE(Settings_File_Export());
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(SettingsTest, FileThatCannotBeOpenedIsReported)
{
    const QByteArray bytes = Head + "Language: German\n";
    WriteAll(path_, bytes);
    // Mode 0 denies reading to ordinary users.
    SetMode(path_, 0);
    {
        QFile probe(path_);
        // Some users, such as root, can still open the file; the test is skipped for them, and the
        // mode is restored so the folder can be removed.
        if (probe.open(QIODevice::ReadOnly)) {
            SetMode(path_, 0600);
            GTEST_SKIP() << "permissions do not stop this user from reading";
        }
    }
    // An unreadable file gives the stream-failed text, not the invalid-file one, and the defaults
    // stay.
    EXPECT_EQ(Restart(), QStringList { StreamFailedText });
    EXPECT_FALSE(Settings_Flag_OK());
    EXPECT_EQ(Settings_Get_String(0, Key(PrefKey::Language)), QStringLiteral("English"));
    // The export reports success but leaves the file as it was; the mode is restored before
    // reading it back.
    EXPECT_TRUE(Settings_File_Export());
    SetMode(path_, 0600);
    EXPECT_EQ(ReadAll(path_), bytes);
}

TEST_F(SettingsTest, FolderInPlaceOfFileIsReported)
{
    // A folder at the file's path fails to open like an unreadable file, and the export leaves the
    // folder in place.
    ASSERT_TRUE(QDir().mkpath(path_));
    EXPECT_EQ(Restart(), QStringList { StreamFailedText });
    EXPECT_FALSE(Settings_Flag_OK());
    EXPECT_TRUE(Settings_File_Export());
    EXPECT_TRUE(QFileInfo(path_).isDir());
}

TEST_F(SettingsTest, ExportReplacesFileWithOwnerOnlyAccess)
{
    EXPECT_TRUE(Load(Head + "Language: German\n").isEmpty());
    // A wider mode set beforehand shows that the export replaces the file with one readable by the
    // owner only.
    SetMode(path_, 0644);
    Settings_Set_String(0, Key(PrefKey::ProxyPassword), QStringLiteral("scrambled"));
    EXPECT_EQ(Exported(),
        Head
            + DefaultsWith({ { "Language: English", "Language: German" },
                { "ProxyPassword: \n", "ProxyPassword: scrambled\n" } }));
    EXPECT_EQ(FileMode(path_), 0600);
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Lorvanik.pref") });
}

TEST_F(SettingsTest, ExportBelowRegularFileFails)
{
    const QString plain = dir_.filePath(QStringLiteral("plain"));
    WriteAll(plain, "not a folder\n");
    // The parent of the path is a regular file, so the file cannot exist; the import treats it as
    // missing and sets the OK flag.
    path_ = plain + QStringLiteral("/Lorvanik.pref");
    EXPECT_TRUE(Restart().isEmpty());
    ASSERT_TRUE(Settings_Flag_OK());
    // The export cannot create the file below a regular file, reports failure, and leaves that
    // file untouched.
    EXPECT_FALSE(Settings_File_Export());
    EXPECT_EQ(ReadAll(plain), QByteArray("not a folder\n"));
}

TEST_F(SettingsTest, ExportMakesTheConfigurationFolderOfAFreshAccount)
{
    // None of the folders on this path exist yet; the export creates them and writes the defaults.
    path_ = dir_.filePath(QStringLiteral("fresh/.config/Lorvanik.pref"));
    EXPECT_TRUE(Restart().isEmpty());
    ASSERT_TRUE(Settings_Flag_OK());
    EXPECT_EQ(Exported(), Head + DefaultEntries);
}

TEST_F(SettingsTest, ExportIntoReadOnlyFolderFailsAndKeepsFile)
{
    const QString folder = dir_.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    path_ = folder + QStringLiteral("/Lorvanik.pref");
    const QByteArray bytes = Head + "Language: German\n";
    EXPECT_TRUE(Load(bytes).isEmpty());
    ASSERT_TRUE(Settings_Flag_OK());

    // Mode 0555 denies writing in the folder to ordinary users; the probe skips the test for users
    // who can write anyway.
    SetMode(folder, 0555);
    {
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            SetMode(folder, 0755);
            GTEST_SKIP() << "permissions do not stop this user from writing";
        }
    }
    // A changed value means a successful write would produce different bytes.
    Settings_Set_String(0, Key(PrefKey::Language), QStringLiteral("French"));
    EXPECT_FALSE(Settings_File_Export());
    // The mode is restored before reading back, and so that the temporary folder can be removed.
    SetMode(folder, 0755);
    EXPECT_EQ(ReadAll(path_), bytes);
}

TEST(SettingsTexts, ErrorTextsInEnglish)
{
    EXPECT_EQ(ErrorInvalidPref(), InvalidPrefText);
    EXPECT_EQ(ErrorStreamFailed(), StreamFailedText);
}

TEST(SettingsPath, DefaultFileIsNamedLorvanikPref)
{
    // The default path may be empty where the system names no configuration folder.
    const QString path = Settings_DefaultFilePath();
    if (path.isEmpty())
        GTEST_SKIP() << "no configuration folder here";
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Lorvanik.pref"));
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
}

} // namespace
