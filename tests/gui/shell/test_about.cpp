/*
 * Exercises the about window opened from the main menu and the link label it uses for its
 * addresses. The fixture's SetUp starts the application before each test. The first three tests
 * trigger About, then check the window's size, flags and four labels. They also check that closing
 * the window and flushing deferred deletes lets the next About build a new window over the same
 * backdrop pixmap. The last two drive a standalone bwURIText through enter, press and release
 * events and read the URLs a UrlCatcher collects.
 */
#include "support/shellfixture.h"

#include "gui/shell/bwuritext.h"
#include "gui/shell/bwwndabout.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/wndmatrix.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace ShellTest;

namespace {

class About : public ShellFixture {
protected:
    // The base SetUp runs before Start, so every test here begins with the application already
    // started and its main window available.
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }
};

TEST_F(About, MenuItemShowsOneWindowWithThePictureAndTexts)
{
    Main()->Menu->MnuAbout->trigger();
    bwWndAbout* about = bwWndAbout::Existing();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // A second trigger must bring back the same window, not open another. Existing() keeps
    // returning the same pointer, and the window appears once among the top-level widgets.
    Main()->Menu->MnuAbout->trigger();
    EXPECT_EQ(bwWndAbout::Existing(), about);
    EXPECT_EQ(QApplication::topLevelWidgets().count(about), 1);

    EXPECT_EQ(about->size(), QSize(512, 384));
    // Equal minimum and maximum sizes pin the window at 512x384, so it cannot be resized.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_TRUE(about->windowTitle().isEmpty());
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMaximizeButtonHint);
    ASSERT_NE(bwWndAbout::Backdrop(), nullptr);
    EXPECT_EQ(bwWndAbout::Backdrop()->size(), QSize(512, 384));

    struct Label {
        QLabel* label;
        QRect rect;
        QString text;
        QColor color;
    };
    // Each row pairs a label with its expected geometry, text and text colour. The two link labels
    // share the blue 0x30,0x90,0xFF; the plain ones are white.
    const Label labels[] = {
        { about->SttRegisteredTo, { 334, 68, 168, 20 }, QStringLiteral("-Donationware-"), Qt::white },
        { about->SttLinkMailSupport, { 334, 152, 168, 18 }, QStringLiteral("help@brellwick.com"),
            QColor(0x30, 0x90, 0xFF) },
        { about->SttThanksTo, { 334, 196, 168, 114 }, QStringLiteral("You (for using this app)"), Qt::white },
        { about->SttLinkWebpage, { 372, 366, 140, 18 }, QStringLiteral("www.brellwick.com"), QColor(0x30, 0x90, 0xFF) },
    };
    for (const Label& l : labels) {
        // The label's text is streamed after each check, so a failure names the box that went
        // wrong.
        EXPECT_EQ(l.label->geometry(), l.rect) << l.text.toStdString();
        EXPECT_EQ(l.label->text(), l.text);
        EXPECT_EQ(l.label->palette().color(QPalette::WindowText), l.color) << l.text.toStdString();
        EXPECT_EQ(l.label->font().pixelSize(), 11);
        EXPECT_TRUE(l.label->alignment() & Qt::AlignHCenter);
        // The texts fit their boxes.
        const QRect needed
            = l.label->fontMetrics().boundingRect(l.rect, l.label->alignment() | Qt::TextWordWrap, l.text);
        // boundingRect with word wrap gives the area the text needs inside the box. Checking both
        // width and height catches text that would run past the side or wrap below the bottom.
        EXPECT_LE(needed.width(), l.rect.width()) << l.text.toStdString();
        EXPECT_LE(needed.height(), l.rect.height()) << l.text.toStdString();
    }

    // Closed, the next About makes a new window with the same picture.
    const QPixmap* picture = bwWndAbout::Backdrop();
    // close() alone does not destroy the window; the posted DeferredDelete events are flushed
    // next, and only then does Existing() return null.
    about->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bwWndAbout::Existing(), nullptr);
    // Calling the action directly reopens the window. Comparing Backdrop() with the pointer held
    // before closing shows the new window uses the same pixmap object.
    EXPECT_TRUE(app->_MnuAbout_Action());
    ASSERT_NE(bwWndAbout::Existing(), nullptr);
    EXPECT_EQ(bwWndAbout::Backdrop(), picture);
}

// The program's commands work whichever window is in front: Ctrl+Q in the
// about window, which has no menu bar of its own, quits; it keeps its size.
TEST_F(About, QuitShortcutWorksWithTheAboutWindowInFront)
{
    Main()->Menu->MnuAbout->trigger();
    bwWndAbout* about = bwWndAbout::Existing();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->size(), QSize(512, 384));
    // Both calls make the about window the active one, so the Ctrl+Q key click is handled with it
    // in front rather than the main window.
    about->activateWindow();
    QApplication::setActiveWindow(about);
    // The spy counts QuitRequested emissions; exactly one is expected, and the application must
    // then report itself shut down.
    QSignalSpy quit(app.get(), &App::QuitRequested);
    QTest::keyClick(about, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_TRUE(app->IsShutDown());
}

TEST_F(About, LinksOpenTheWebPageAndANewMail)
{
    app->_MnuAbout_Action();
    bwWndAbout* about = bwWndAbout::Existing();
    ASSERT_NE(about, nullptr);
    // URI() carries the scheme (http:, mailto:) while the labels show the bare address.
    EXPECT_EQ(about->SttLinkWebpage->URI(), QStringLiteral("http://www.brellwick.com"));
    EXPECT_EQ(about->SttLinkMailSupport->URI(), QStringLiteral("mailto:help@brellwick.com"));

    // The catcher collects the URLs the clicks ask to open, in order: the web page first, then the
    // mail address.
    UrlCatcher catcher;
    QTest::mouseClick(about->SttLinkWebpage, Qt::LeftButton);
    QTest::mouseClick(about->SttLinkMailSupport, Qt::LeftButton);
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("http://www.brellwick.com")));
    EXPECT_EQ(catcher.urls[1], QUrl(QStringLiteral("mailto:help@brellwick.com")));
}

TEST(LinkLabel, PressedColourHandCursorAndReleaseAnywhere)
{
    bwURIText link;
    link.setText(QStringLiteral("example"));
    // InitURI is set before Event_Open, as in the test below, so the label has its address when it
    // opens.
    link.InitURI = [] { return QStringLiteral("http://example.org/"); };
    link.Event_Open();
    link.resize(100, 20);
    link.show();
    EXPECT_EQ(link.TextColor(), QColor(0x30, 0x90, 0xFF));

    UrlCatcher catcher;
    // An enter event at (5,5) lies inside the 100x20 label and must switch the cursor to the
    // pointing hand.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);

    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
    // While the button is held, the text turns to 0x90,0x30,0xFF and nothing has been opened yet;
    // the URL goes out only on release.
    EXPECT_EQ(link.TextColor(), QColor(0x90, 0x30, 0xFF));
    EXPECT_TRUE(catcher.urls.isEmpty());
    // Released far off the label: the link is followed all the same.
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(500, 300));
    EXPECT_EQ(link.TextColor(), QColor(0x30, 0x90, 0xFF));
    // After release the colour and the arrow cursor come back, as before the press.
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("http://example.org/")));
}

TEST(LinkLabel, WithoutAnAddressItIsAPlainLabel)
{
    // The first pass sets no InitURI; the second sets one that returns an empty string. Both must
    // give a label that is not live and keeps the link colour.
    for (bool withHandler : { false, true }) {
        bwURIText label;
        if (withHandler)
            label.InitURI = [] { return QString(); };
        label.setText(QStringLiteral("plain"));
        label.Event_Open();
        label.resize(100, 20);
        label.show();
        EXPECT_FALSE(label.IsLive());
        EXPECT_EQ(label.TextColor(), QColor(0x30, 0x90, 0xFF));

        UrlCatcher catcher;
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&label, &enter);
        EXPECT_NE(label.cursor().shape(), Qt::PointingHandCursor);
        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
        // Without an address, a press keeps the normal colour instead of switching to the pressed
        // one, and the release opens nothing.
        EXPECT_EQ(label.TextColor(), QColor(0x30, 0x90, 0xFF));
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(catcher.urls.isEmpty());
    }
}

} // namespace
