#include "core/prefs/defaults.h"
#include "core/prefs/prefs.h"
#include "core/prefs/settings.h"
#include "support/testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Prefs_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings_Reset();
        Section_Init();
    }
    void TearDown() override { Settings_Reset(); }
};

// Each key reads back as its kind, from the defaults on.
TEST_F(Prefs_, EveryKeyReadsBackAsItsKind)
{
    EXPECT_EQ(Prefs::Get(Prefs::Align), QStringLiteral("center"));
    EXPECT_EQ(Prefs::Get(Prefs::UpdateLastCheck), QStringLiteral("2000-01-01"));
    EXPECT_FALSE(Prefs::Get(Prefs::UpdateCheck));
    EXPECT_EQ(Prefs::Get(Prefs::ProxyPort), 8080);
    EXPECT_EQ(Prefs::Typed(Prefs::ProxyPort), QStringLiteral("8080"));

    Prefs::Set(Prefs::UpdateCheck, true);
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateCheck")), QStringLiteral("YES"));
    EXPECT_TRUE(Prefs::Get(Prefs::UpdateCheck));
    Prefs::Set(Prefs::ProxyPort, QStringLiteral("80abc"));
    EXPECT_EQ(Prefs::Get(Prefs::ProxyPort), 80);
    EXPECT_EQ(Prefs::Typed(Prefs::ProxyPort), QStringLiteral("80abc"));
    Prefs::Set(Prefs::InitialDirGPX, QStringLiteral("  /home/walker/pq  "));
    EXPECT_EQ(Prefs::Get(Prefs::InitialDirGPX), QStringLiteral("/home/walker/pq"));
}

// The table holds every key once, with the kind and default its typed key gives.
TEST_F(Prefs_, TableIsTheTypedKeys)
{
    EXPECT_EQ(PreferenceDefaults.size(), 19u);
    for (size_t i = 0; i < PreferenceDefaults.size(); ++i) {
        for (size_t j = i + 1; j < PreferenceDefaults.size(); ++j)
            EXPECT_STRNE(PreferenceDefaults[i].key, PreferenceDefaults[j].key);
    }
    EXPECT_EQ(PreferenceDefaults[1].key, Prefs::Align.key);
    EXPECT_EQ(PreferenceDefaults[1].kind, PrefDefault::Kind::Text);
    EXPECT_EQ(PreferenceDefaults[7].kind, PrefDefault::Kind::Flag);
    EXPECT_EQ(PreferenceDefaults[15].key, Prefs::ProxyPort.key);
    EXPECT_EQ(PreferenceDefaults[15].kind, PrefDefault::Kind::Number);
    EXPECT_STREQ(PreferenceDefaults[15].text, "8080");
}

TEST_F(Prefs_, StoredProxyAndPageValues)
{
    EXPECT_EQ(Prefs::StoredProxy(), (ProxySettings { QStringLiteral("127.0.0.1"), 8080, false, false, {}, {} }));
    Prefs::Set(Prefs::ProxyURL, QStringLiteral("proxy.example.org"));
    Prefs::Set(Prefs::ProxyPort, QStringLiteral("3128"));
    Prefs::Set(Prefs::ProxyEnabled, true);
    Prefs::Set(Prefs::ProxyAuthentification, true);
    Prefs::Set(Prefs::ProxyUsername, QStringLiteral("walker"));
    // The user name is no part of it: the credentials travel apart.
    EXPECT_EQ(Prefs::StoredProxy(), (ProxySettings { QStringLiteral("proxy.example.org"), 3128, true, true, {}, {} }));

    Prefs::Set(Prefs::Align, QStringLiteral("left"));
    Prefs::Set(Prefs::ColorText, QStringLiteral("not a colour"));
    const Prefs::PageValues page = Prefs::StoredPageValues();
    EXPECT_EQ(page.Align, QStringLiteral("left"));
    EXPECT_EQ(page.ColorBackground, QStringLiteral("e0ffe0"));
    EXPECT_EQ(page.ColorText, QStringLiteral("not a colour")); // unchecked here
}

// The colour-blind palette is a key added later: a file of before reads as
// off and is written back as it was; once set, the key follows the 19.
TEST_F(Prefs_, ColourBlindPaletteFollowsTheNineteenAndAFileOfBeforeReadsOff)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Lorvanik.pref"));
    QByteArray before = "Version: Lorvanik01\n[PREFERENCES]\n";
    for (const PrefDefault& entry : PreferenceDefaults) {
        before += QByteArray(entry.key) + ": "
            + (entry.kind == PrefDefault::Kind::Flag ? QByteArray(entry.flag ? "YES" : "NO") : QByteArray(entry.text))
            + "\n";
    }
    TestSupport::WriteAll(path, before);
    Settings_SetFile(path);
    Settings_File_Import();
    EXPECT_FALSE(Prefs::Get(Prefs::ColorBlindPalette));
    ASSERT_TRUE(Settings_File_Export());
    EXPECT_EQ(TestSupport::ReadAll(path), before);

    Prefs::Set(Prefs::ColorBlindPalette, true);
    ASSERT_TRUE(Settings_File_Export());
    EXPECT_EQ(TestSupport::ReadAll(path), before + "ColorBlindPalette: YES\n");
    Settings_Reset();
    Section_Init();
    Settings_SetFile(path);
    Settings_File_Import();
    EXPECT_TRUE(Prefs::Get(Prefs::ColorBlindPalette));
}

// Windows that show what a preference governs follow it: every Set is told,
// with the key as the file names it.
TEST_F(Prefs_, EverySetIsToldWithItsKey)
{
    QStringList told;
    QObject receiver;
    QObject::connect(
        &Prefs::Changes(), &Prefs::Notifier::Changed, &receiver, [&told](const QString& key) { told << key; });
    Prefs::Set(Prefs::ColorBlindPalette, true);
    Prefs::Set(Prefs::Align, QStringLiteral("left"));
    Prefs::Set(Prefs::ProxyPort, QStringLiteral("3128"));
    EXPECT_EQ(told,
        (QStringList { QStringLiteral("ColorBlindPalette"), QStringLiteral("Align"), QStringLiteral("ProxyPort") }));
}

} // namespace
