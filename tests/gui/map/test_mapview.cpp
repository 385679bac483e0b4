#include "maptest.h"
#include "support/httptestserver.h"

#include "gui/map/mappalette.h"
#include "gui/map/mapview.h"
#include "gui/map/mercator.h"
#include "gui/map/tilefetcher.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

using MapTest::CacheFixture;
using MapTest::TilePng;

namespace {

using Position = GridReport::Position;

constexpr int Side = 512;

QRgb Rgb(MapPalette::Rgb colour)
{
    return QColor::fromRgb(QRgb(colour)).rgb();
}

// The view's pixels without alpha, as the screen shows them.
QImage Opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

void ExpectNear(const Position& a, const Position& b, double degrees)
{
    EXPECT_NEAR(a.latitude, b.latitude, degrees);
    EXPECT_NEAR(a.longitude, b.longitude, degrees);
}

void SendMouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Wheel(QWidget* widget, const QPointF& at, int delta)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A map of Side x Side pixels on the (offscreen) screen.
class MapViewTest : public CacheFixture {
protected:
    void SetUp() override
    {
        CacheFixture::SetUp();
        view = std::make_unique<MapView>();
        view->resize(Side, Side);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        CacheFixture::TearDown();
    }

    std::unique_ptr<MapView> view;
};

TEST_F(MapViewTest, MarkersLandWhereTheProjectionPutsThem)
{
    struct Case {
        const char* name;
        Position centre;
        int zoom;
        Position marker;
        QPointF point;
    };
    const Case cases[] = {
        // The world's middle at zoom 0 is its pixel (128, 128), drawn in the
        // middle of the view.
        { "middle at zoom 0", { 0, 0 }, 0, { 0, 0 }, { 256, 256 } },
        { "east edge at zoom 0", { 0, 0 }, 0, { 0, 179 }, { 256 + 179 * 256.0 / 360, 256 } },
        { "middle at zoom 3", { 0, 0 }, 3, { 0, 0 }, { 256, 256 } },
        { "north-east at zoom 3", { 0, 0 }, 3, { 30, 45 },
            { 256 + 256, 256 - (1024 - Mercator::ToPixel({ 30, 45 }, 3).y()) } },
        // Across the seam: 179 W is 2 degrees east of 179 E.
        { "across the seam", { 0, 179 }, 3, { 0, -179 }, { 256 + 2 * 2048.0 / 360, 256 } },
        { "Berlin at zoom 10", { 52.52, 13.405 }, 10, { 52.52, 13.405 }, { 256, 256 } },
        { "Potsdam beside Berlin", { 52.52, 13.405 }, 10, { 52.3906, 13.0645 },
            QPointF(256, 256) + Mercator::ToPixel({ 52.3906, 13.0645 }, 10)
                - Mercator::ToPixel({ 52.52, 13.405 }, 10) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetView(c.centre, c.zoom);
        view->SetFillers({ { QStringLiteral("GC1"), c.marker, 0 } });
        const QPointF point = view->PointOf(c.marker);
        // Tiles and markers sit on whole pixels: within one of the exact place.
        EXPECT_NEAR(point.x(), c.point.x(), 1.0);
        EXPECT_NEAR(point.y(), c.point.y(), 1.0);
        EXPECT_EQ(view->FillerAt(point), QStringLiteral("GC1"));
        EXPECT_EQ(view->FillerAt(point + QPointF(5, 5)), QStringLiteral("GC1"));
        EXPECT_EQ(view->FillerAt(point + QPointF(20, 0)), QString());
        ExpectNear(view->PositionAt(point), c.marker, 1e-9);
    }
}

TEST_F(MapViewTest, ShowAllFitsHomeAndEveryMarker)
{
    const Position home { 52.52, 13.405 };
    const std::vector<Position> finds { { 52.45, 13.1 }, { 52.61, 13.5 } };
    const std::vector<MapView::Filler> fillers { { QStringLiteral("GCA"), { 52.3, 13.3 }, 0 },
        { QStringLiteral("GCB"), { 52.55, 13.9 }, 1 } };
    std::vector<Position> all { home };
    all.insert(all.end(), finds.begin(), finds.end());
    for (const MapView::Filler& f : fillers)
        all.push_back(f.position);

    auto fits = [&](int zoom) {
        double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
        for (const Position& p : all) {
            const QPointF pixel = Mercator::ToPixel(p, zoom);
            left = std::min(left, pixel.x());
            right = std::max(right, pixel.x());
            top = std::min(top, pixel.y());
            bottom = std::max(bottom, pixel.y());
        }
        return right - left <= view->width() - 2 * MapView::FitMargin
            && bottom - top <= view->height() - 2 * MapView::FitMargin;
    };
    auto allInside = [&] {
        const QRectF inside = QRectF(view->rect())
                                  .adjusted(MapView::FitMargin - 1, MapView::FitMargin - 1, 1 - MapView::FitMargin,
                                      1 - MapView::FitMargin);
        for (const Position& p : all) {
            if (!inside.contains(view->PointOf(p)))
                return false;
        }
        return true;
    };

    view->SetView({ 0, 0 }, 2);
    view->SetHome(home);
    view->SetFinds(finds);
    view->SetFillers(fillers);
    view->ShowAll();
    EXPECT_TRUE(allInside());
    EXPECT_TRUE(fits(view->Zoom()));
    EXPECT_FALSE(fits(view->Zoom() + 1));
    const int zoom = view->Zoom();

    // Kept fitted as the view grows, until the user moves the map.
    view->resize(2 * Side, 2 * Side);
    EXPECT_EQ(view->Zoom(), zoom + 1);
    EXPECT_TRUE(allInside());
    QTest::keyClick(view.get(), Qt::Key_Left);
    view->resize(Side, Side);
    EXPECT_EQ(view->Zoom(), zoom + 1);
    EXPECT_FALSE(allInside());
    view->ShowAll();
    EXPECT_EQ(view->Zoom(), zoom);

    // One place alone: as deep as ShowAll goes, in the middle (markers that
    // are no place on Earth left out); nothing: the whole world as large as
    // it fits.
    view->SetFinds({ { NAN, 13 }, { 91, 13 } });
    view->SetFillers({ { QStringLiteral("GCX"), { 52, 181 }, 0 } });
    view->ShowAll();
    EXPECT_EQ(view->Zoom(), MapView::FitMaxZoom);
    EXPECT_NEAR(view->PointOf(home).x(), Side / 2, 1.0);
    EXPECT_NEAR(view->PointOf(home).y(), Side / 2, 1.0);
    view->ClearHome();
    EXPECT_EQ(view->Zoom(), 1);
    ExpectNear(view->Centre(), { 0, 0 }, 1e-9);
}

// A click on a gap filler selects it and tells so; SelectFiller selects one
// from outside, brings it into view and tells nothing; a double click
// activates one; its code is the tool tip.
TEST_F(MapViewTest, SelectionTravelsBothWays)
{
    const std::vector<MapView::Filler> fillers { { QStringLiteral("GCA"), { 0, 0 }, 0 },
        { QStringLiteral("GCB"), { 5, 5 }, 1 }, { QStringLiteral("GCC"), { -40, 100 }, 2 } };
    view->SetFillers(fillers);
    view->SetView({ 0, 0 }, 4);
    QSignalSpy selected(view.get(), &MapView::FillerSelected);
    QSignalSpy activated(view.get(), &MapView::FillerActivated);

    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->PointOf(fillers[0].position).toPoint());
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("GCA"));
    EXPECT_EQ(view->SelectedFiller(), QStringLiteral("GCA"));
    // Beside every filler: nothing changes.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(100, 400));
    EXPECT_EQ(selected.size(), 1);
    EXPECT_EQ(view->SelectedFiller(), QStringLiteral("GCA"));

    // In view: selected where it is.
    const Position centre = view->Centre();
    view->SelectFiller(QStringLiteral("GCB"));
    EXPECT_EQ(view->SelectedFiller(), QStringLiteral("GCB"));
    ExpectNear(view->Centre(), centre, 1e-9);
    // Far away: brought into view, at the same zoom.
    EXPECT_FALSE(view->rect().contains(view->PointOf(fillers[2].position).toPoint()));
    view->SelectFiller(QStringLiteral("GCC"));
    EXPECT_EQ(view->SelectedFiller(), QStringLiteral("GCC"));
    EXPECT_TRUE(view->rect().contains(view->PointOf(fillers[2].position).toPoint()));
    EXPECT_EQ(view->Zoom(), 4);
    EXPECT_EQ(selected.size(), 1);

    // The selected filler is drawn larger, ringed in the selection's colour.
    const QPoint at = view->PointOf(fillers[2].position).toPoint();
    const QImage picture = Opaque(view->Picture());
    EXPECT_EQ(picture.pixel(at), Rgb(MapPalette::Group(2)));
    bool ringed = false;
    for (int dx = 6; dx <= 10; ++dx)
        ringed = ringed || picture.pixel(at + QPoint(dx, 0)) == Rgb(MapPalette::Selection);
    EXPECT_TRUE(ringed);

    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, at);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toString(), QStringLiteral("GCC"));

    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view.get(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("GCC"));

    // New fillers keep the selection while its code is among them.
    view->SetFillers({ fillers[2], fillers[0] });
    EXPECT_EQ(view->SelectedFiller(), QStringLiteral("GCC"));
    view->SetFillers({ fillers[0] });
    EXPECT_EQ(view->SelectedFiller(), QString());
    view->SelectFiller(QStringLiteral("GCA"));
    view->SelectFiller(QStringLiteral("GC-NONE"));
    EXPECT_EQ(view->SelectedFiller(), QString());
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(MapViewTest, ContextMenuSetsTheHomeWhereItWasOpened)
{
    view->SetView({ 48.1, 11.6 }, 12);
    QSignalSpy home(view.get(), &MapView::HomeRequested);
    struct Case {
        QContextMenuEvent::Reason reason;
        QPoint at;
        QPoint about; // where the home goes
    };
    const Case cases[] = {
        { QContextMenuEvent::Mouse, QPoint(100, 380), QPoint(100, 380) },
        { QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(Side / 2, Side / 2) },
    };
    for (const Case& c : cases) {
        QContextMenuEvent event(c.reason, c.at, view->mapToGlobal(c.at));
        QApplication::sendEvent(view.get(), &event);
        auto* menu = view->findChild<QMenu*>(QStringLiteral("MnuMap"));
        ASSERT_TRUE(menu);
        auto* setHome = menu->findChild<QAction*>(QStringLiteral("MnuSetHomeHere"));
        ASSERT_TRUE(setHome);
        EXPECT_EQ(setHome->text(), QStringLiteral("Set home here"));
        home.clear();
        setHome->trigger();
        ASSERT_EQ(home.size(), 1);
        const Position expected = view->PositionAt(c.about);
        EXPECT_NEAR(home[0][0].toDouble(), expected.latitude, 1e-9);
        EXPECT_NEAR(home[0][1].toDouble(), expected.longitude, 1e-9);
        menu->close();
        delete menu;
    }
    EXPECT_NEAR(view->PositionAt(QPoint(Side / 2, Side / 2)).latitude, 48.1, 0.001);
    EXPECT_NEAR(view->PositionAt(QPoint(Side / 2, Side / 2)).longitude, 11.6, 0.001);
}

TEST_F(MapViewTest, WheelAndKeysZoomDragAndArrowsPan)
{
    const Position start { 48.1, 11.6 };
    view->SetView(start, 8);

    struct KeyCase {
        Qt::Key key;
        int zoom;
    };
    for (const KeyCase& c : { KeyCase { Qt::Key_Plus, 9 }, KeyCase { Qt::Key_Minus, 8 }, KeyCase { Qt::Key_Minus, 7 },
             KeyCase { Qt::Key_Equal, 8 } }) {
        QTest::keyClick(view.get(), c.key);
        EXPECT_EQ(view->Zoom(), c.zoom);
        // Around the middle: within a pixel of where it was.
        EXPECT_NEAR(view->PointOf(start).x(), Side / 2, 1.0);
        EXPECT_NEAR(view->PointOf(start).y(), Side / 2, 1.0);
    }

    // Arrows move the map a step the other way.
    struct PanCase {
        Qt::Key key;
        QPointF moved;
    };
    for (const PanCase& c :
        { PanCase { Qt::Key_Right, { -MapView::PanStep, 0 } }, PanCase { Qt::Key_Left, { MapView::PanStep, 0 } },
            PanCase { Qt::Key_Down, { 0, -MapView::PanStep } }, PanCase { Qt::Key_Up, { 0, MapView::PanStep } } }) {
        const QPointF before = view->PointOf(start);
        QTest::keyClick(view.get(), c.key);
        const QPointF after = view->PointOf(start);
        EXPECT_NEAR(after.x() - before.x(), c.moved.x(), 1.0);
        EXPECT_NEAR(after.y() - before.y(), c.moved.y(), 1.0);
    }

    // The wheel zooms around the pointer: what is under it stays.
    const QPointF pointer(120, 400);
    Position under = view->PositionAt(pointer);
    Wheel(view.get(), pointer, 120);
    EXPECT_EQ(view->Zoom(), 9);
    EXPECT_NEAR(view->PointOf(under).x(), pointer.x(), 1.0);
    EXPECT_NEAR(view->PointOf(under).y(), pointer.y(), 1.0);
    // Half notches add up.
    Wheel(view.get(), pointer, -60);
    EXPECT_EQ(view->Zoom(), 9);
    Wheel(view.get(), pointer, -60);
    EXPECT_EQ(view->Zoom(), 8);
    Wheel(view.get(), pointer, -360);
    EXPECT_EQ(view->Zoom(), 5);

    // Dragging takes the map along.
    view->SetView(start, 10);
    const QPointF from(200, 200);
    const QPointF to(290, 150);
    under = view->PositionAt(from);
    SendMouse(view.get(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(view.get(), QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(view.get(), QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(view.get(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_NEAR(view->PointOf(under).x(), to.x(), 1.0);
    EXPECT_NEAR(view->PointOf(under).y(), to.y(), 1.0);

    // No deeper than the tile servers draw, no farther out than the world.
    view->SetView(start, Mercator::MaxZoom);
    QTest::keyClick(view.get(), Qt::Key_Plus);
    EXPECT_EQ(view->Zoom(), Mercator::MaxZoom);
    view->SetView(start, 0);
    QTest::keyClick(view.get(), Qt::Key_Minus);
    EXPECT_EQ(view->Zoom(), 0);
    // Nor beyond the top of the world.
    view->SetView({ 0, 0 }, 2);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_NEAR(view->PositionAt(QPointF(Side / 2, 0)).latitude, Mercator::MaxLatitude, 1e-6);
}

// A port on 127.0.0.1 that nothing listens on.
quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Offline: the tiles fail, and the view shows the graticule on the plain
// background, the scale bar and the attribution; the picture is the view.
TEST_F(MapViewTest, WithoutTilesTheGraticuleIsDrawn)
{
    TileSource source;
    source.server = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(ClosedPort());
    view->SetView({ 0, 0 }, 3);
    view->SetTileSource(source);
    ASSERT_TRUE(view->Fetcher());
    QSignalSpy failed(view->Fetcher(), &TileFetcher::TileFailed);
    // The four tiles around the world's middle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 4; }, 10000));
    EXPECT_EQ(view->Fetcher()->Running() + view->Fetcher()->Waiting(), 0);

    const QImage shown = Opaque(view->grab().toImage());
    ASSERT_EQ(shown.size(), QSize(Side, Side));
    EXPECT_EQ(Opaque(view->Picture()), shown);

    const QRgb background = Rgb(MapPalette::Background);
    const QRgb line = Rgb(MapPalette::Graticule);
    // Lines every 30 degrees at zoom 3: the equator and the meridians 0 and 30 E.
    const int equator = Side / 2;
    const int meridian = Side / 2;
    const int east30 = int(std::floor(Side / 2 + 30 * 2048.0 / 360));
    const int north30 = int(std::floor(Mercator::ToPixel({ 30, 0 }, 3).y() - 1024 + Side / 2));
    for (const QPoint& p : { QPoint(200, equator), QPoint(470, equator), QPoint(meridian, 150), QPoint(meridian, 380),
             QPoint(east30, 300), QPoint(300, north30) })
        EXPECT_EQ(shown.pixel(p), line) << p.x() << "," << p.y();
    for (const QPoint& p : { QPoint(200, 200), QPoint(300, 300), QPoint(meridian + 2, 150), QPoint(200, equator + 2) })
        EXPECT_EQ(shown.pixel(p), background) << p.x() << "," << p.y();

    // The scale bar at the bottom left and the attribution at the bottom
    // right, drawn in the labels' ink.
    auto inked = [&shown](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (shown.pixel(x, y) == Rgb(MapPalette::LabelText))
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inked(QRect(0, Side - 50, 140, 50)));
    EXPECT_TRUE(inked(QRect(Side - 200, Side - 20, 200, 20)));
    EXPECT_FALSE(inked(QRect(150, 150, 200, 200)));
}

// Tiles of the server cover the graticule; a second map is drawn from the
// disk cache at once, without a request.
TEST_F(MapViewTest, TilesFromTheServerAreDrawnAndKept)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    const QRgb tileColour = qRgb(170, 210, 240);
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            HttpTestServer::Response tile;
            tile.body = TilePng(tileColour);
            tile.headers = { { "Content-Type", "image/png" } };
            server.Route(QStringLiteral("/2/%1/%2.png").arg(x).arg(y).toLatin1(), tile);
        }
    }
    TileSource source;
    source.server = server.BaseUrl().toString() + QStringLiteral("/{z}/{x}/{y}.png");
    view->SetView({ 0, 0 }, 2);
    view->SetTileSource(source);
    QSignalSpy ready(view->Fetcher(), &TileFetcher::TileReady);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 4; }, 10000));
    EXPECT_EQ(server.requests.size(), 4);
    const QImage shown = Opaque(view->Picture());
    for (const QPoint& p : { QPoint(200, Side / 2), QPoint(Side / 2, 100), QPoint(20, 20), QPoint(300, 300) })
        EXPECT_EQ(shown.pixel(p), tileColour) << p.x() << "," << p.y();

    MapView second;
    second.resize(Side, Side);
    second.SetView({ 0, 0 }, 2);
    second.SetTileSource(source);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_EQ(Opaque(second.Picture()).pixel(300, 300), tileColour);
    EXPECT_EQ(second.Fetcher()->Running() + second.Fetcher()->Waiting(), 0);
    EXPECT_EQ(server.requests.size(), 4);

    // Farther out, other tiles are needed; those of zoom 2 are no longer drawn.
    QTest::keyClick(&second, Qt::Key_Minus);
    EXPECT_EQ(second.Zoom(), 1);
    EXPECT_EQ(Opaque(second.Picture()).pixel(300, 300), Rgb(MapPalette::Background));
}

} // namespace
