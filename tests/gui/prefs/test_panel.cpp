/*
 * Tests PnlPreferences against the settings store, which is reset before and after each test. The
 * Panel fixture builds a new panel and calls OpenCredentials as the window does on opening, and
 * its helpers read and write raw strings in section 0 of the store. The tests cover key filtering
 * in the port field, each control showing its stored value, each edit reaching the store at once,
 * dependent controls following their check boxes, StoredProxy following the edits while the
 * credentials are only reported by signal, and where the groups sit in window coordinates.
 */
#include "support/shellfixture.h"

#include "core/prefs/defaults.h"
#include "core/prefs/prefs.h"
#include "core/prefs/settings.h"
#include "core/prefs/simplecrypt.h"
#include "gui/prefs/pnlpreferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The panel on its own, over a store with the defaults.
class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is reset, then Section_Init runs, so each test starts with the defaults.
        Settings_Reset();
        Section_Init();
    }
    void TearDown() override
    {
        // The panel is destroyed before the store is reset, so no panel outlives its test.
        panel.reset();
        Settings_Reset();
    }

    PnlPreferences& Open()
    {
        // Replaces any earlier panel, so a second Open gives a new panel that reads the store
        // again.
        panel = std::make_unique<PnlPreferences>();
        panel->OpenCredentials();
        return *panel;
    }

    static void Store(const char* key, const char* value)
    {
        // Writes the raw string, read as UTF-8, under the key in section 0, without going through
        // the panel.
        Settings_Set_String(0, QString::fromLatin1(key), QString::fromUtf8(value));
    }
    static QString Stored(const char* key) { return Settings_Get_String(0, QString::fromLatin1(key)); }

    std::unique_ptr<PnlPreferences> panel;
};

// ---- Port field -----------------------------------------------------------------

class PanelPort : public Panel {
protected:
    void SetUp() override
    {
        Panel::SetUp();
        // The port field is enabled only while the proxy is ticked; the panel is shown and active
        // so that key clicks reach the focused field, which starts empty.
        Open().Chk_00_ProxyEnabled->setChecked(true);
        panel->show();
        QApplication::setActiveWindow(panel.get());
        port = panel->Edf_00_ProxyPort;
        port->setFocus();
        port->clear();
    }
    QLineEdit* port = nullptr;
};

TEST_F(PanelPort, TakesDigitsOnly)
{
    // The letter is dropped: "8a0" becomes "80".
    QTest::keyClicks(port, QStringLiteral("8a0"));
    EXPECT_EQ(port->text(), QStringLiteral("80"));
    // Spaces, signs, punctuation and letters are dropped; only the trailing "80" goes in, giving
    // 8080.
    QTest::keyClicks(port, QStringLiteral(" -+.,x80"));
    EXPECT_EQ(port->text(), QStringLiteral("8080"));
    QTest::keyClicks(port, QStringLiteral("12"));
    // Five digits at most: only the "1" of "12" fits after "8080".
    EXPECT_EQ(port->text(), QStringLiteral("80801")); // five at most
    // Each keystroke reaches the store at once.
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("ProxyPort")), QStringLiteral("80801"));
}

TEST_F(PanelPort, LetsEditingAndMovingKeysThrough)
{
    QTest::keyClicks(port, QStringLiteral("8080"));
    QTest::keyClick(port, Qt::Key_Backspace);
    EXPECT_EQ(port->text(), QStringLiteral("808"));
    // Home then Delete removes the leading 8, so "808" becomes "08".
    QTest::keyClick(port, Qt::Key_Home);
    QTest::keyClick(port, Qt::Key_Delete);
    EXPECT_EQ(port->text(), QStringLiteral("08"));
    QTest::keyClick(port, Qt::Key_Right);
    QTest::keyClicks(port, QStringLiteral("3"));
    EXPECT_EQ(port->text(), QStringLiteral("038"));
    // The cursor sits after "03"; two steps left bring it to the start, so "1" is typed in front.
    QTest::keyClick(port, Qt::Key_Left);
    QTest::keyClick(port, Qt::Key_Left);
    QTest::keyClicks(port, QStringLiteral("1"));
    EXPECT_EQ(port->text(), QStringLiteral("1038"));
    QTest::keyClick(port, Qt::Key_End);
    QTest::keyClicks(port, QStringLiteral("9"));
    EXPECT_EQ(port->text(), QStringLiteral("10389"));
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("ProxyPort")), QStringLiteral("10389"));

    // Select all, and typing over it.
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(port, QStringLiteral("3128"));
    EXPECT_EQ(port->text(), QStringLiteral("3128"));

    // Tab moves on.
    QTest::keyClick(port, Qt::Key_Tab);
    // Tab goes on to the authentication check box, the next control in tab order.
    EXPECT_EQ(QApplication::focusWidget(), panel->Chk_00_ProxyAuthentification);
}

TEST_F(PanelPort, PastedTextIsNotFiltered)
{
    // insert() sets text without keystrokes, so the digit filter does not see it.
    port->insert(QStringLiteral("8x"));
    EXPECT_EQ(port->text(), QStringLiteral("8x"));
}

// ---- Each control and its preference --------------------------------------------

struct Shown {
    // One case: store `stored` under `key`, open the panel, and compare what `shown` reads from it
    // with `expected`.
    const char* name;
    const char* key;
    const char* stored;
    std::function<QString(PnlPreferences&)> shown;
    const char* expected;
};

// gtest prints a case by its name instead of dumping its bytes.
void PrintTo(const Shown& c, std::ostream* os)
{
    *os << c.name;
}

QString Ticked(QCheckBox* box)
{
    // Turns a check box's state into a word, so that check boxes and text fields can share the
    // string comparison.
    return box->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked");
}

class ControlShows : public Panel, public ::testing::WithParamInterface<Shown> { };

TEST_P(ControlShows, ItsStoredValue)
{
    const Shown& c = GetParam();
    Store(c.key, c.stored);
    EXPECT_EQ(c.shown(Open()), QString::fromUtf8(c.expected));
}

// The interval word matches in any letter case ("wEEKLY" shows Weekly), and an unknown or empty
// word shows Monthly. The palette case stores a different key, so its own key is absent and the
// box stays unticked. A password stored as plain text is shown as it is.
const Shown ShownCases[] = {
    { "UpdateCheckOn", "UpdateCheck", "YES", [](PnlPreferences& p) { return Ticked(p.Chk_00_UpdateCheck); }, "ticked" },
    { "UpdateCheckOff", "UpdateCheck", "NO", [](PnlPreferences& p) { return Ticked(p.Chk_00_UpdateCheck); },
        "unticked" },
    { "ColorBlindPaletteOn", "ColorBlindPalette", "YES",
        [](PnlPreferences& p) { return Ticked(p.Chk_00_ColorBlindPalette); }, "ticked" },
    // A file of before has no such key.
    { "ColorBlindPaletteNotStored", "UpdateCheck", "NO",
        [](PnlPreferences& p) { return Ticked(p.Chk_00_ColorBlindPalette); }, "unticked" },
    { "ProxyOn", "ProxyEnabled", "YES", [](PnlPreferences& p) { return Ticked(p.Chk_00_ProxyEnabled); }, "ticked" },
    { "AuthenticationOn", "ProxyAuthentification", "YES",
        [](PnlPreferences& p) { return Ticked(p.Chk_00_ProxyAuthentification); }, "ticked" },
    { "Host", "ProxyURL", "proxy.local", [](PnlPreferences& p) { return p.Edf_00_ProxyURL->text(); }, "proxy.local" },
    { "Port", "ProxyPort", "3128", [](PnlPreferences& p) { return p.Edf_00_ProxyPort->text(); }, "3128" },
    { "User", "ProxyUsername", "walker", [](PnlPreferences& p) { return p.EdfProxyUsername->text(); }, "walker" },
    { "PasswordTypedIntoTheFile", "ProxyPassword", "plain",
        [](PnlPreferences& p) { return p.EdfProxyPassword->text(); }, "plain" },
    { "Daily", "UpdateInterval", "Daily", [](PnlPreferences& p) { return p.Pum_00_UpdateInterval->currentText(); },
        "Daily" },
    { "WeeklyInOtherCase", "UpdateInterval", "wEEKLY",
        [](PnlPreferences& p) { return p.Pum_00_UpdateInterval->currentText(); }, "Weekly" },
    { "Monthly", "UpdateInterval", "Monthly", [](PnlPreferences& p) { return p.Pum_00_UpdateInterval->currentText(); },
        "Monthly" },
    { "UnknownWordIsMonthly", "UpdateInterval", "Fortnightly",
        [](PnlPreferences& p) { return p.Pum_00_UpdateInterval->currentText(); }, "Monthly" },
    { "NoWordIsMonthly", "UpdateInterval", "", [](PnlPreferences& p) { return p.Pum_00_UpdateInterval->currentText(); },
        "Monthly" },
};

// Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Panel, ControlShows, ::testing::ValuesIn(ShownCases), [](const auto& c) { return std::string(c.param.name); });

TEST_F(Panel, ScrambledPasswordIsShownInClear)
{
    // The password is stored scrambled by SimpleCrypt, yet the field shows it in clear behind
    // password echo.
    Settings_Set_String(0, QStringLiteral("ProxyPassword"), Tools::SimpleCrypt(QStringLiteral("s3cret pass")));
    EXPECT_EQ(Open().EdfProxyPassword->text(), QStringLiteral("s3cret pass"));
    EXPECT_EQ(panel->EdfProxyPassword->echoMode(), QLineEdit::Password);
}

struct Change {
    // One case: apply `change` to the opened panel, then expect the raw store string under `key`
    // to be `stored`.
    const char* name;
    std::function<void(PnlPreferences&)> change;
    const char* key;
    const char* stored;
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.name;
}

class ChangeIsStored : public Panel, public ::testing::WithParamInterface<Change> { };

TEST_P(ChangeIsStored, AtOnce)
{
    const Change& c = GetParam();
    // Weekly and an empty password are stored first, so the cases that store nothing can be seen
    // to leave these values alone.
    Store("UpdateInterval", "Weekly");
    Store("ProxyPassword", "");
    PnlPreferences& p = Open();
    // Ticked first, which stores YES and enables the dependent fields. The empty UpdateCheckOn
    // change relies on this, and each Off case is a real change from ticked.
    p.Chk_00_UpdateCheck->setChecked(true);
    p.Chk_00_ProxyEnabled->setChecked(true);
    p.Chk_00_ProxyAuthentification->setChecked(true);
    c.change(p);
    EXPECT_EQ(Stored(c.key), QString::fromUtf8(c.stored));
}

// The palette is ticked then unticked, so that NO comes from a change. Rows 0 and 2 are Daily and
// Monthly, and index -1 leaves Weekly stored.
const Change Changes[] = {
    { "UpdateCheckOff", [](PnlPreferences& p) { p.Chk_00_UpdateCheck->setChecked(false); }, "UpdateCheck", "NO" },
    { "UpdateCheckOn", [](PnlPreferences&) {}, "UpdateCheck", "YES" },
    { "ProxyOff", [](PnlPreferences& p) { p.Chk_00_ProxyEnabled->setChecked(false); }, "ProxyEnabled", "NO" },
    { "ColorBlindPaletteOn", [](PnlPreferences& p) { p.Chk_00_ColorBlindPalette->setChecked(true); },
        "ColorBlindPalette", "YES" },
    { "ColorBlindPaletteOff",
        [](PnlPreferences& p) {
            p.Chk_00_ColorBlindPalette->setChecked(true);
            p.Chk_00_ColorBlindPalette->setChecked(false);
        },
        "ColorBlindPalette", "NO" },
    { "AuthenticationOff", [](PnlPreferences& p) { p.Chk_00_ProxyAuthentification->setChecked(false); },
        "ProxyAuthentification", "NO" },
    { "Host", [](PnlPreferences& p) { p.Edf_00_ProxyURL->setText(QStringLiteral("10.0.0.1")); }, "ProxyURL",
        "10.0.0.1" },
    { "Port", [](PnlPreferences& p) { p.Edf_00_ProxyPort->setText(QStringLiteral("3128")); }, "ProxyPort", "3128" },
    { "User", [](PnlPreferences& p) { p.EdfProxyUsername->setText(QStringLiteral("ann")); }, "ProxyUsername", "ann" },
    // The password reaches the store only at shut-down, scrambled.
    { "PasswordNot", [](PnlPreferences& p) { p.EdfProxyPassword->setText(QStringLiteral("pw")); }, "ProxyPassword",
        "" },
    { "Daily", [](PnlPreferences& p) { p.Pum_00_UpdateInterval->setCurrentIndex(0); }, "UpdateInterval", "Daily" },
    { "Monthly", [](PnlPreferences& p) { p.Pum_00_UpdateInterval->setCurrentIndex(2); }, "UpdateInterval", "Monthly" },
    { "NoRowStoresNothing", [](PnlPreferences& p) { p.Pum_00_UpdateInterval->setCurrentIndex(-1); }, "UpdateInterval",
        "Weekly" },
};

INSTANTIATE_TEST_SUITE_P(
    Panel, ChangeIsStored, ::testing::ValuesIn(Changes), [](const auto& c) { return std::string(c.param.name); });

TEST_F(Panel, DependentControlsFollowTheirCheckBoxes)
{
    PnlPreferences& p = Open();
    struct Group {
        QCheckBox* box;
        QList<QWidget*> dependents;
    };
    const Group groups[] = {
        { p.Chk_00_UpdateCheck, { p.Pum_00_UpdateInterval } },
        { p.Chk_00_ProxyEnabled, { p.Edf_00_ProxyURL, p.Edf_00_ProxyPort, p.Chk_00_ProxyAuthentification } },
        { p.Chk_00_ProxyAuthentification, { p.EdfProxyUsername, p.EdfProxyPassword } },
    };
    for (const Group& g : groups) {
        // True, false, true checks both directions. The proxy group ends ticked, so the
        // authentication box is enabled when its own group is toggled next.
        for (bool on : { true, false, true }) {
            g.box->setChecked(on);
            for (QWidget* d : g.dependents)
                EXPECT_EQ(d->isEnabled(), on) << d->objectName().toStdString() << " " << on;
        }
    }
    // Everything else stays enabled.
    for (QWidget* w : { static_cast<QWidget*>(p.Chk_00_UpdateCheck), static_cast<QWidget*>(p.Chk_00_ProxyEnabled),
             static_cast<QWidget*>(p.BtnCheckUpdate) })
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(Panel, DependentControlsFollowTheStoredSwitchesFromTheStart)
{
    // Open is called once per value, so each panel reads the stored flags afresh and must set the
    // enabled states without any toggling.
    for (bool on : { false, true }) {
        const char* flag = on ? "YES" : "NO";
        Store("UpdateCheck", flag);
        Store("ProxyEnabled", flag);
        Store("ProxyAuthentification", flag);
        PnlPreferences& p = Open();
        for (QWidget* d : { static_cast<QWidget*>(p.Pum_00_UpdateInterval), static_cast<QWidget*>(p.Edf_00_ProxyURL),
                 static_cast<QWidget*>(p.Edf_00_ProxyPort), static_cast<QWidget*>(p.Chk_00_ProxyAuthentification),
                 static_cast<QWidget*>(p.EdfProxyUsername), static_cast<QWidget*>(p.EdfProxyPassword) })
            EXPECT_EQ(d->isEnabled(), on) << d->objectName().toStdString();
    }
}

// ---- What the panel gives and reports -------------------------------------------

// What the panel changes is the proxy the preferences hold at once; the
// credentials are reported, never taken from the store.
TEST_F(Panel, EditsAreTheStoredProxyAtOnce)
{
    Store("ProxyURL", "proxy.example.org");
    Store("ProxyPort", "3128");
    Store("ProxyEnabled", "YES");
    Store("ProxyAuthentification", "YES");
    Store("ProxyUsername", "walker");
    Settings_Set_String(0, QStringLiteral("ProxyPassword"), Tools::SimpleCrypt(QStringLiteral("pw")));
    PnlPreferences& p = Open();
    // A user and a scrambled password are stored, yet the two trailing members of the proxy stay
    // empty.
    EXPECT_EQ(Prefs::StoredProxy(), (ProxySettings { QStringLiteral("proxy.example.org"), 3128, true, true, {}, {} }));

    p.Edf_00_ProxyPort->setText(QStringLiteral("8888"));
    p.Chk_00_ProxyAuthentification->setChecked(false);
    p.EdfProxyPassword->setText(QStringLiteral("typed"));
    // The new port and the unticked authentication show at once; the typed password does not.
    EXPECT_EQ(Prefs::StoredProxy(), (ProxySettings { QStringLiteral("proxy.example.org"), 8888, true, false, {}, {} }));
}

TEST_F(Panel, CredentialsAreReportedAtOpeningAndOnEveryChange)
{
    // Built without Open, so the spy is attached before OpenCredentials emits.
    panel = std::make_unique<PnlPreferences>();
    QSignalSpy credentials(panel.get(), &PnlPreferences::ProxyCredentialsChanged);
    // Nothing before the window's opening; then once, even with nothing stored.
    EXPECT_TRUE(credentials.isEmpty());
    panel->OpenCredentials();
    ASSERT_EQ(credentials.size(), 1);
    EXPECT_EQ(credentials[0], (QVariantList { QString(), QString() }));
    panel->EdfProxyPassword->setText(QStringLiteral("pw"));
    panel->EdfProxyUsername->setText(QStringLiteral("ann"));
    // One signal per setText: password, then user. Each carries user then password.
    ASSERT_EQ(credentials.size(), 3);
    EXPECT_EQ(credentials[1], (QVariantList { QString(), QStringLiteral("pw") }));
    EXPECT_EQ(credentials[2], (QVariantList { QStringLiteral("ann"), QStringLiteral("pw") }));
}

TEST_F(Panel, ControlsSitAtTheirPlacesInTheGroups)
{
    PnlPreferences& p = Open();
    // The panel is exactly Place's size. inWindow adds Place's top-left to a widget's position
    // within the panel.
    EXPECT_EQ(p.size(), PnlPreferences::Place.size());
    // In the window's coordinates, once the panel sits at its place.
    const auto inWindow
        = [&p](const QWidget* w) { return QRect(w->mapTo(&p, QPoint()) + PnlPreferences::Place.topLeft(), w->size()); };
    EXPECT_EQ(inWindow(p.GroupBox7), QRect(18, 16, 300, 226));
    EXPECT_EQ(p.GroupBox7->title(), QStringLiteral("Preferences:"));
    EXPECT_EQ(inWindow(p.BtnCheckUpdate), QRect(207, 69, 101, 24));
    EXPECT_EQ(p.EdfProxyPassword->parentWidget(), p.GroupBox7);

    // The grids' group stands right of it, above the window's import group
    // (330, 132, 181 x 109), which the panel leaves to the window.
    EXPECT_EQ(inWindow(p.GroupBoxGrids), QRect(330, 16, 181, 109));
    EXPECT_EQ(p.GroupBoxGrids->title(), QStringLiteral("Grids and pictures:"));
    EXPECT_EQ(p.Chk_00_ColorBlindPalette->parentWidget(), p.GroupBoxGrids);
    EXPECT_EQ(p.Chk_00_ColorBlindPalette->text(), QStringLiteral("Colour-blind palette"));
    // The palette check box is wide enough for its text, and its label is tall enough for its
    // wrapped text.
    EXPECT_LE(p.Chk_00_ColorBlindPalette->sizeHint().width(), p.Chk_00_ColorBlindPalette->width());
    EXPECT_LE(
        p.SttColorBlindPalette->heightForWidth(p.SttColorBlindPalette->width()), p.SttColorBlindPalette->height());
    // The import group, moved into panel coordinates by subtracting Place's top-left. The mask
    // stays off it, so the window's own group shows through, while it covers both of the panel's
    // groups.
    const QRect importGroup = QRect(330, 132, 181, 109).translated(-PnlPreferences::Place.topLeft());
    EXPECT_FALSE(p.mask().intersects(importGroup));
    EXPECT_TRUE(p.mask().contains(p.GroupBox7->geometry()));
    EXPECT_TRUE(p.mask().contains(p.GroupBoxGrids->geometry()));
}

} // namespace
