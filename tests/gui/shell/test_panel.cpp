/*
 * Drives the proxy port field in the main window with simulated key presses and checks its text
 * and its stored setting. SetUp starts the shell, checks the proxy box, activates the window and
 * focuses and empties the field, so each test begins typing into an empty, focused port field.
 */
#include "support/shellfixture.h"

#include "core/prefs/settings.h"
#include "gui/shell/wndmatrix.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace ShellTest;

namespace {

class Panel : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Main() is used right after this, so the window must exist before any of its widgets are
        // touched.
        Start();
        Main()->Chk_00_ProxyEnabled->setChecked(true);
        // Qt gives keyboard focus only within the active window, so activating it here lets the
        // following setFocus take effect and the key clicks reach the field.
        QApplication::setActiveWindow(Main());
        port = Main()->Edf_00_ProxyPort;
        port->setFocus();
        port->clear();
    }
    QLineEdit* port = nullptr;
};

TEST_F(Panel, PortFieldTakesDigitsOnly)
{
    QTest::keyClicks(port, QStringLiteral("8a0"));
    EXPECT_EQ(port->text(), QStringLiteral("80"));
    // Every character but the two digits is dropped, so "80" is appended to "80", giving "8080".
    QTest::keyClicks(port, QStringLiteral(" -+.,x80"));
    EXPECT_EQ(port->text(), QStringLiteral("8080"));
    QTest::keyClicks(port, QStringLiteral("12"));
    EXPECT_EQ(port->text(), QStringLiteral("80801")); // five at most
    // The stored setting follows the typed text with no extra step, so the field writes through to
    // settings as it changes.
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("ProxyPort")), QStringLiteral("80801"));
}

TEST_F(Panel, PortFieldLetsEditingAndMovingKeysThrough)
{
    // Trace: "8080", Backspace gives "808", Home then Delete gives "08" with the cursor at 0,
    // Right then "3" gives "038", two Lefts put the cursor at 0 and "1" gives "1038", End then "9"
    // gives "10389".
    QTest::keyClicks(port, QStringLiteral("8080"));
    QTest::keyClick(port, Qt::Key_Backspace);
    EXPECT_EQ(port->text(), QStringLiteral("808"));
    QTest::keyClick(port, Qt::Key_Home);
    QTest::keyClick(port, Qt::Key_Delete);
    EXPECT_EQ(port->text(), QStringLiteral("08"));
    QTest::keyClick(port, Qt::Key_Right);
    QTest::keyClicks(port, QStringLiteral("3"));
    EXPECT_EQ(port->text(), QStringLiteral("038"));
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
    EXPECT_EQ(QApplication::focusWidget(), Main()->Chk_00_ProxyAuthentification);
}

TEST_F(Panel, PastedTextIsNotFiltered)
{
    // insert() places the text without key events, so the test expects a filter working on keys to
    // let the letter through.
    port->insert(QStringLiteral("8x"));
    EXPECT_EQ(port->text(), QStringLiteral("8x"));
}

} // namespace
