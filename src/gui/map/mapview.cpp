/*
 * Draws a slippy Web Mercator map: cached tiles over a graticule, the finds as small dots, the gap
 * fillers as coloured markers and the home as a house, with a scale bar and an attribution on top.
 * The view is a centre in world pixels at an integer zoom. Origin turns that centre into the
 * screen offset that every painter and hit test uses, and CopiesOf repeats anything across the
 * world's horizontal wrap. While keepFitted_ is set, setting markers refits the view; any pan,
 * zoom or drag by the user clears it until ShowAll. SetCentre wraps and clamps the centre, then
 * asks the fetcher for the tiles in view, whose answers come back through TileArrived and
 * TileMissing.
 */
#include "gui/map/mapview.h"

#include "core/base/translations.h"
#include "gui/map/mappalette.h"
#include "gui/map/mercator.h"
#include "gui/map/tilefetcher.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// These texts are only marked for translation here. Loc translates them each time a text is built.
constexpr Translations::Text LocMap = QT_TRANSLATE_NOOP3("MapView", "Map", "LocMap");
constexpr Translations::Text LocSetHomeHere = QT_TRANSLATE_NOOP3("MapView", "Set home here", "LocSetHomeHere");
constexpr Translations::Text LocShowAll = QT_TRANSLATE_NOOP3("MapView", "Show all", "LocShowAll");
constexpr Translations::Text LocAttribution
    = QT_TRANSLATE_NOOP3("MapView", "© OpenStreetMap contributors", "LocAttribution");
constexpr Translations::Text LocMetres = QT_TRANSLATE_NOOP3("MapView", "%1 m", "LocMetres");
constexpr Translations::Text LocKilometres = QT_TRANSLATE_NOOP3("MapView", "%1 km", "LocKilometres");
constexpr Translations::Text LocNorth = QT_TRANSLATE_NOOP3("MapView", "%1°N", "LocNorth");
constexpr Translations::Text LocSouth = QT_TRANSLATE_NOOP3("MapView", "%1°S", "LocSouth");
constexpr Translations::Text LocEast = QT_TRANSLATE_NOOP3("MapView", "%1°E", "LocEast");
constexpr Translations::Text LocWest = QT_TRANSLATE_NOOP3("MapView", "%1°W", "LocWest");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("MapView", text);
}

// Graticule lines are at least this far apart.
constexpr double GraticuleSpacing = 90;
// The longest scale bar.
constexpr double ScaleBarLength = 120;
// Radii of the markers, in pixels.
constexpr double FindRadius = 2.5;
constexpr double FillerRadius = 6;
constexpr double SelectedRadius = 8;
constexpr double HomeSize = 11;
// A click this close to a gap filler's middle hits it.
constexpr double HitRadius = SelectedRadius + 2;
// One notch of an ordinary mouse wheel.
constexpr int WheelStep = 120;

QString DegreesText(double value, int decimals)
{
    QString text = QString::number(std::abs(value), 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString LatitudeText(double latitude, int decimals)
{
    const QString degrees = DegreesText(latitude, decimals);
    // A latitude that rounds to zero gets no hemisphere. This includes small negatives: -0.001
    // with two decimals gives "0".
    if (degrees == QLatin1String("0"))
        return QStringLiteral("0°");
    return Loc(latitude > 0 ? LocNorth : LocSouth).arg(degrees);
}

QString LongitudeText(double longitude, int decimals)
{
    // -180 to 180, the seam's both sides alike.
    const double wrapped = std::remainder(longitude, 360.0);
    const QString degrees = DegreesText(wrapped, decimals);
    // 0 and 180 lie on no side. For example, 190 wraps to -170 and reads 170°W, while -180 reads
    // 180° because DegreesText drops the sign.
    if (degrees == QLatin1String("0") || degrees == QLatin1String("180"))
        return degrees + QStringLiteral("°");
    return Loc(wrapped > 0 ? LocEast : LocWest).arg(degrees);
}

QString DistanceText(double metres)
{
    // From 1000 m up the text is in kilometres, so 2000 gives "2 km". The 'g' format with 6 digits
    // drops trailing zeros.
    if (metres >= 1000)
        return Loc(LocKilometres).arg(QString::number(metres / 1000, 'g', 6));
    return Loc(LocMetres).arg(QString::number(metres, 'g', 6));
}

// Markers elsewhere (no place on Earth) are left out.
bool IsOnEarth(const GridReport::Position& position)
{
    return GridReport::IsValidPosition(position.latitude, position.longitude);
}

// A box of text in a corner, readable on any tile.
void PaintLabelBox(QPainter& painter, const QRectF& box)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(MapPalette::Colour(MapPalette::Label, MapPalette::LabelAlpha));
    painter.drawRect(box);
}

} // namespace

MapView::MapView(QWidget* parent)
    : QWidget(parent)
{
    // Strong focus lets the arrow and +/- keys reach keyPressEvent. Mouse tracking delivers moves
    // without a button pressed, which mouseMoveEvent uses to change the cursor over gap fillers.
    setAccessibleName(Loc(LocMap));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
    // Paint fills the whole rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Starts centred on the middle of the world at the initial zoom.
    centre_ = QPointF(Mercator::WorldSize(zoom_) / 2, Mercator::WorldSize(zoom_) / 2);
}

MapView::~MapView()
{
    // The fetcher goes before the cache it keeps its tiles in.
    delete fetcher_;
    fetcher_ = nullptr;
}

QSize MapView::sizeHint() const
{
    return QSize(480, 360);
}

QSize MapView::minimumSizeHint() const
{
    return QSize(160, 120);
}

void MapView::SetTileSource(const TileSource& source)
{
    // Drops the old fetcher, the cache and every held or failed tile before the new source is set,
    // so tiles from one server never show under another.
    delete fetcher_;
    fetcher_ = nullptr;
    cache_.reset();
    tiles_.clear();
    failed_.clear();
    needed_.clear();
    // A server that is not a template leaves no fetcher. UpdateTiles then holds nothing, and only
    // the graticule and markers are drawn.
    if (TileSource::IsTemplate(source.server)) {
        cache_ = std::make_unique<TileCache>(TileCache::DefaultRoot(), source.cacheLimitBytes);
        // The fetcher works on *cache_. That is why the fetcher is deleted above before cache_ is
        // reset.
        fetcher_ = new TileFetcher(source.server, *cache_, this);
        fetcher_->SetRoute(source.route);
        connect(fetcher_, &TileFetcher::TileReady, this, &MapView::TileArrived);
        // The failure reason is dropped. A failed tile is only kept out of further requests.
        connect(fetcher_, &TileFetcher::TileFailed, this,
            [this](int z, int x, int y, const QString&) { TileMissing(z, x, y); });
    }
    UpdateTiles();
    update();
}

void MapView::SetHome(const GridReport::Position& home)
{
    // A home that is off the Earth clears any earlier home rather than keeping it.
    if (!IsOnEarth(home)) {
        ClearHome();
        return;
    }
    hasHome_ = true;
    home_ = home;
    // Refits only while the view follows the markers. After the user has moved it, the view stays
    // where it is.
    if (keepFitted_)
        Fit();
    update();
}

void MapView::ClearHome()
{
    hasHome_ = false;
    if (keepFitted_)
        Fit();
    update();
}

void MapView::SetFinds(std::vector<GridReport::Position> finds)
{
    finds_ = std::move(finds);
    // Off-Earth positions are removed before projection, so findUnits_ stays index-aligned with
    // finds_.
    std::erase_if(finds_, [](const GridReport::Position& p) { return !IsOnEarth(p); });
    // Projected once: tens of thousands of finds are only scaled at a paint.
    const double unit = Mercator::WorldSize(0);
    findUnits_.clear();
    findUnits_.reserve(finds_.size());
    for (const GridReport::Position& p : finds_)
        findUnits_.push_back(Mercator::ToPixel(p, 0) / unit);
    if (keepFitted_)
        Fit();
    update();
}

void MapView::SetFillers(std::vector<Filler> fillers)
{
    fillers_ = std::move(fillers);
    std::erase_if(fillers_, [](const Filler& filler) { return !IsOnEarth(filler.position); });
    // The selection survives only if a gap filler with that code is still present; otherwise
    // nothing stays selected.
    const bool kept = std::any_of(
        fillers_.cbegin(), fillers_.cend(), [this](const Filler& filler) { return filler.code == selected_; });
    if (!kept)
        selected_.clear();
    if (keepFitted_)
        Fit();
    update();
}

GridReport::Position MapView::Centre() const
{
    GridReport::Position centre = Mercator::ToPosition(centre_, zoom_);
    // Folds the longitude into -180..180.
    centre.longitude = std::remainder(centre.longitude, 360.0);
    return centre;
}

void MapView::SetView(const GridReport::Position& centre, int zoom)
{
    // An explicit view stops following the markers.
    keepFitted_ = false;
    zoom_ = std::clamp(zoom, Mercator::MinZoom, Mercator::MaxZoom);
    SetCentre(Mercator::ToPixel(centre, zoom_));
}

QPointF MapView::Origin() const
{
    // Rounded so that tiles and lines land on whole pixels. centre_ sits in the middle of the
    // widget.
    return QPointF(std::round(width() / 2.0 - centre_.x()), std::round(height() / 2.0 - centre_.y()));
}

std::vector<double> MapView::CopiesOf(double x, double reach) const
{
    const double world = Mercator::WorldSize(zoom_);
    const double base = x + Origin().x();
    std::vector<double> copies;
    // Lists every copy from reach left of the widget to reach right of it. With world 512, width
    // 1000, base 100 and reach 0, k runs from 0 to 1, giving copies at 100 and 612.
    const double first = std::ceil((-reach - base) / world);
    const double last = std::floor((width() + reach - base) / world);
    for (double k = first; k <= last; ++k)
        copies.push_back(base + k * world);
    return copies;
}

QPointF MapView::PointOf(const GridReport::Position& position) const
{
    const QPointF pixel = Mercator::ToPixel(position, zoom_);
    const double world = Mercator::WorldSize(zoom_);
    const QPointF origin = Origin();
    // The copy nearest the middle of the view.
    const double middle = width() / 2.0;
    const double x = pixel.x() + origin.x();
    // k is the number of whole worlds that brings x nearest the middle. With world 256, middle 400
    // and x 50, k = round(1.37) = 1, which gives 306.
    const double k = std::round((middle - x) / world);
    return QPointF(x + k * world, pixel.y() + origin.y());
}

GridReport::Position MapView::PositionAt(const QPointF& point) const
{
    GridReport::Position position = Mercator::ToPosition(point - Origin(), zoom_);
    position.longitude = std::remainder(position.longitude, 360.0);
    // remainder gives +180 on the antimeridian. It is folded to -180 so that longitudes lie in
    // [-180, 180).
    if (position.longitude == 180.0)
        position.longitude = -180.0;
    return position;
}

QString MapView::FillerAt(const QPointF& point) const
{
    QString found;
    // Starts at the squared hit radius, so only markers within HitRadius can win. Comparing
    // squares avoids taking roots.
    double nearest = HitRadius * HitRadius;
    const QPointF origin = Origin();
    // Later markers are drawn above earlier ones, the selected one above all:
    // of markers equally near, the one on top wins.
    auto consider = [&](const Filler& filler) {
        const QPointF pixel = Mercator::ToPixel(filler.position, zoom_);
        const double dy = pixel.y() + origin.y() - point.y();
        for (const double x : CopiesOf(pixel.x(), HitRadius)) {
            const double dx = x - point.x();
            const double distance = dx * dx + dy * dy;
            // Using <= lets a later marker at the same distance replace an earlier one, which
            // matches the drawing order.
            if (distance <= nearest) {
                nearest = distance;
                found = filler.code;
            }
        }
    };
    for (const Filler& filler : fillers_) {
        if (filler.code != selected_)
            consider(filler);
    }
    for (const Filler& filler : fillers_) {
        if (filler.code == selected_)
            consider(filler);
    }
    return found;
}

QImage MapView::Picture() const
{
    // Gives a null image up front for an empty widget.
    if (width() <= 0 || height() <= 0)
        return QImage();
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    // Goes through the same routine as the screen, so the picture matches what is shown, tiles
    // included.
    Paint(painter);
    painter.end();
    return picture;
}

void MapView::ShowAll()
{
    // Follows the markers again: later calls to SetHome, SetFinds and SetFillers, and resizes,
    // refit the view.
    keepFitted_ = true;
    Fit();
}

void MapView::SelectFiller(const QString& code)
{
    const auto it = std::find_if(
        fillers_.cbegin(), fillers_.cend(), [&code](const Filler& filler) { return filler.code == code; });
    // An empty or unknown code clears the selection without moving the view.
    if (code.isEmpty() || it == fillers_.cend()) {
        selected_.clear();
        update();
        return;
    }
    selected_ = code;
    const QPointF point = PointOf(it->position);
    // Recentres only when the marker lies outside the view or within FitMargin of an edge. Doing
    // so stops following the markers.
    const QRectF inside = QRectF(rect()).adjusted(FitMargin, FitMargin, -FitMargin, -FitMargin);
    if (!inside.contains(point)) {
        keepFitted_ = false;
        SetCentre(Mercator::ToPixel(it->position, zoom_));
    }
    update();
}

void MapView::ZoomIn()
{
    // Stops following before zooming, so a later resize does not refit the view.
    UserMoved();
    ZoomAround(QPointF(width() / 2.0, height() / 2.0), zoom_ + 1);
}

void MapView::ZoomOut()
{
    UserMoved();
    ZoomAround(QPointF(width() / 2.0, height() / 2.0), zoom_ - 1);
}

void MapView::SetCentre(const QPointF& centre)
{
    const double world = Mercator::WorldSize(zoom_);
    // Wraps x into [0, world): with world 512, -10 becomes 502.
    double x = std::fmod(centre.x(), world);
    if (x < 0)
        x += world;
    double y = centre.y();
    const double half = height() / 2.0;
    // A world no taller than the view is centred vertically. Otherwise the centre stays at least
    // half a view from the top and bottom, so with world 1024 and height 400, y is kept within
    // 200..824.
    if (world <= height())
        y = world / 2;
    else
        y = std::clamp(y, half, world - half);
    centre_ = QPointF(x, y);
    // Every change of centre recomputes the tiles in view.
    UpdateTiles();
    update();
}

void MapView::ZoomAround(const QPointF& point, int zoom)
{
    zoom = std::clamp(zoom, Mercator::MinZoom, Mercator::MaxZoom);
    // At a zoom limit nothing changes, so the view does not shift.
    if (zoom == zoom_)
        return;
    // The world pixel under `point` stays under it.
    const QPointF under = point - Origin();
    // Each zoom step doubles every world pixel. The scaled world pixel under the point, minus the
    // point's offset from the middle, gives the new centre: under (300,200) at one step in, with
    // offset (50,-20), the centre becomes (550,420).
    const double scale = std::ldexp(1.0, zoom - zoom_);
    const QPointF offset = point - QPointF(width() / 2.0, height() / 2.0);
    zoom_ = zoom;
    SetCentre(under * scale - offset);
}

void MapView::Fit()
{
    // Every marker's place in a world of size 1, and their bounds there.
    std::vector<QPointF> units;
    const double unit = Mercator::WorldSize(0);
    // Home and fillers are projected here; the finds use their precomputed findUnits_.
    if (hasHome_)
        units.push_back(Mercator::ToPixel(home_, 0) / unit);
    for (const Filler& filler : fillers_)
        units.push_back(Mercator::ToPixel(filler.position, 0) / unit);
    QPointF lowUnit(INFINITY, INFINITY);
    QPointF highUnit(-INFINITY, -INFINITY);
    const auto widen = [&](const QPointF& u) {
        lowUnit = QPointF(std::min(lowUnit.x(), u.x()), std::min(lowUnit.y(), u.y()));
        highUnit = QPointF(std::max(highUnit.x(), u.x()), std::max(highUnit.y(), u.y()));
    };
    for (const QPointF& u : units)
        widen(u);
    for (const QPointF& u : findUnits_)
        widen(u);
    // With no markers the bounds stay infinite, so the whole-world case is taken instead.
    const bool none = units.empty() && findUnits_.empty();

    const double roomX = width() - 2.0 * FitMargin;
    const double roomY = height() - 2.0 * FitMargin;
    if (none) {
        // The whole world, as large as it fits.
        int zoom = Mercator::MinZoom;
        // Picks the largest zoom, up to FitMaxZoom, whose whole world fits within the shorter side
        // of the widget.
        while (zoom < FitMaxZoom && Mercator::WorldSize(zoom + 1) <= std::min(width(), height()))
            ++zoom;
        zoom_ = zoom;
        SetCentre(QPointF(Mercator::WorldSize(zoom) / 2, Mercator::WorldSize(zoom) / 2));
        return;
    }
    // Tries zooms from the highest down and takes the first whose marker box fits the room inside
    // the margins; MinZoom is taken even if nothing fits. A single marker has a zero-sized box and
    // gets FitMaxZoom.
    for (int zoom = FitMaxZoom; zoom >= Mercator::MinZoom; --zoom) {
        const double size = Mercator::WorldSize(zoom);
        const QPointF low = lowUnit * size;
        const QPointF high = highUnit * size;
        if ((high.x() - low.x() <= roomX && high.y() - low.y() <= roomY) || zoom == Mercator::MinZoom) {
            zoom_ = zoom;
            SetCentre((low + high) / 2);
            return;
        }
    }
}

void MapView::UserMoved()
{
    keepFitted_ = false;
}

void MapView::UpdateTiles()
{
    // When the view is hidden, empty or has no fetcher, it holds no tiles and asks for none;
    // showEvent calls this again.
    if (!fetcher_ || !isVisible() || width() <= 0 || height() <= 0) {
        needed_.clear();
        tiles_.clear();
        return;
    }
    const int across = Mercator::TilesAcross(zoom_);
    const QPointF origin = Origin();
    const double size = Mercator::TileSize;
    // Columns may fall outside 0..across-1 because the world repeats sideways. Rows are clamped
    // because it does not repeat vertically.
    const int left = int(std::floor(-origin.x() / size));
    const int right = int(std::floor((width() - 1 - origin.x()) / size));
    const int top = std::max(0, int(std::floor(-origin.y() / size)));
    const int bottom = std::min(across - 1, int(std::floor((height() - 1 - origin.y()) / size)));

    // Nearest the middle first: they are asked for first.
    struct Wanted {
        double distance;
        TileId tile;
    };
    std::vector<Wanted> wanted;
    QSet<TileId> needed;
    const QPointF middle(width() / 2.0, height() / 2.0);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            // Wraps the column into 0..across-1: with across 4, column -1 is tile 3.
            const TileId tile { zoom_, ((column % across) + across) % across, row };
            // At low zooms several copies of one tile are in view, and it is asked for only once.
            if (needed.contains(tile))
                continue;
            needed.insert(tile);
            const QPointF centre = origin + QPointF((column + 0.5) * size, (row + 0.5) * size);
            const QPointF away = centre - middle;
            // The squared distance is enough for ordering.
            wanted.push_back({ QPointF::dotProduct(away, away), tile });
        }
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.distance < b.distance; });

    needed_ = needed;
    // Drops held and failed tiles that are no longer in view, so a failed tile is tried again once
    // it has left the view and come back.
    tiles_.removeIf([&needed](const QHash<TileId, QImage>::iterator& it) { return !needed.contains(it.key()); });
    failed_.removeIf([&needed](const TileId& tile) { return !needed.contains(tile); });
    fetcher_->KeepOnly(needed);
    for (const Wanted& w : wanted) {
        // A failed tile is not requested again while it stays in view.
        if (!tiles_.contains(w.tile) && !failed_.contains(w.tile))
            fetcher_->Request(w.tile);
    }
}

void MapView::TileArrived(int z, int x, int y, const QImage& image)
{
    const TileId tile { z, x, y };
    // A tile that arrives after the view has moved on is ignored.
    if (!needed_.contains(tile))
        return;
    tiles_.insert(tile, image);
    update();
}

void MapView::TileMissing(int z, int x, int y)
{
    const TileId tile { z, x, y };
    if (needed_.contains(tile))
        failed_.insert(tile);
}

bool MapView::event(QEvent* event)
{
    // Shows the code of the gap filler under the pointer, or hides any tip elsewhere. Returning
    // true either way keeps QWidget from handling the event.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString code = FillerAt(help->pos());
        if (code.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), code, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void MapView::resizeEvent(QResizeEvent*)
{
    // Without fitting, SetCentre re-clamps the current centre to the new height and recomputes the
    // tiles.
    if (keepFitted_)
        Fit();
    else
        SetCentre(centre_);
}

void MapView::showEvent(QShowEvent*)
{
    UpdateTiles();
}

void MapView::hideEvent(QHideEvent*)
{
    // Passes an empty set to the fetcher's KeepOnly while the view is hidden.
    if (fetcher_)
        fetcher_->KeepOnly({});
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only records the press. Whether it becomes a click or a drag is decided on move and release.
    pressed_ = true;
    dragging_ = false;
    pressPoint_ = event->position().toPoint();
    pressCentre_ = centre_;
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
        // Without a left-button drag, only the cursor changes, to a pointing hand over a gap
        // filler.
        setCursor(FillerAt(point).isEmpty() ? Qt::OpenHandCursor : Qt::PointingHandCursor);
        return;
    }
    // Movement shorter than the platform's drag distance still counts as a click.
    if (!dragging_ && (point - pressPoint_).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!dragging_) {
        dragging_ = true;
        UserMoved();
        setCursor(Qt::ClosedHandCursor);
    }
    // Pans from the centre held at the press by the total mouse offset, so the map moves with the
    // pointer.
    SetCentre(pressCentre_ - QPointF(point - pressPoint_));
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a recorded press, such as the one after a double click, is passed on.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    const QPoint point = event->position().toPoint();
    if (dragging_) {
        dragging_ = false;
        setCursor(FillerAt(point).isEmpty() ? Qt::OpenHandCursor : Qt::PointingHandCursor);
        return;
    }
    const QString code = FillerAt(point);
    if (code.isEmpty())
        return;
    // A click selects the filler without recentring, unlike SelectFiller.
    selected_ = code;
    update();
    emit FillerSelected(code);
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The press of a double click: its release is no click of its own.
    pressed_ = false;
    const QString code = FillerAt(event->position());
    // A double click on empty map zooms in around the pointer.
    if (code.isEmpty()) {
        UserMoved();
        ZoomAround(event->position(), zoom_ + 1);
        return;
    }
    selected_ = code;
    update();
    emit FillerActivated(code);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    // Small deltas, as from touchpads, add up until a full notch. Integer division truncates
    // toward zero, so -130 gives -1 step and keeps -10.
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / WheelStep;
    wheelRest_ -= steps * WheelStep;
    if (steps != 0) {
        UserMoved();
        ZoomAround(event->position(), zoom_ + steps);
    }
    // Accepted even without a step, so the wheel does not scroll a parent.
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    QPointF pan;
    switch (event->key()) {
    // Both + and = zoom in.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomIn();
        return;
    case Qt::Key_Minus:
        ZoomOut();
        return;
    case Qt::Key_Left:
        // Each arrow key pans by PanStep pixels.
        pan = QPointF(-PanStep, 0);
        break;
    case Qt::Key_Right:
        pan = QPointF(PanStep, 0);
        break;
    case Qt::Key_Up:
        pan = QPointF(0, -PanStep);
        break;
    case Qt::Key_Down:
        pan = QPointF(0, PanStep);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    UserMoved();
    SetCentre(centre_ + pan);
}

void MapView::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the menu is about the middle of the view.
    const QPointF point
        = event->reason() == QContextMenuEvent::Mouse ? QPointF(event->pos()) : QPointF(width() / 2.0, height() / 2.0);
    // The position is captured by value, so "Set home here" uses the place where the menu opened.
    const GridReport::Position position = PositionAt(point);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MnuMap"));
    // The menu deletes itself when closed, so menus do not pile up under the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* home = menu->addAction(Loc(LocSetHomeHere));
    home->setObjectName(QStringLiteral("MnuSetHomeHere"));
    connect(home, &QAction::triggered, this,
        [this, position] { emit HomeRequested(position.latitude, position.longitude); });
    QAction* all = menu->addAction(Loc(LocShowAll));
    all->setObjectName(QStringLiteral("MnuShowAll"));
    connect(all, &QAction::triggered, this, &MapView::ShowAll);
    menu->popup(mapToGlobal(point.toPoint()));
    event->accept();
}

void MapView::Paint(QPainter& painter) const
{
    // The order matters: background, then graticule and void, then tiles over them, then markers,
    // and the scale bar and attribution on top.
    painter.setFont(font());
    painter.fillRect(rect(), MapPalette::Colour(MapPalette::Background));
    PaintGraticule(painter);
    PaintTiles(painter);
    PaintMarkers(painter);
    PaintScaleBar(painter);
    PaintAttribution(painter);
}

void MapView::PaintGraticule(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double world = Mercator::WorldSize(zoom_);
    const QPointF origin = Origin();
    // Beyond the top and bottom of the world.
    const double worldTop = origin.y();
    const double worldBottom = origin.y() + world;
    // Fills the areas above the north edge and below the south edge of the world where they show.
    if (worldTop > 0)
        painter.fillRect(QRectF(0, 0, width(), worldTop), MapPalette::Colour(MapPalette::Void));
    if (worldBottom < height())
        painter.fillRect(QRectF(0, worldBottom, width(), height() - worldBottom), MapPalette::Colour(MapPalette::Void));
    const double top = std::max(0.0, worldTop);
    const double bottom = std::min(double(height()), worldBottom);

    // Picks the step in degrees from the pixels per degree, so that lines are at least
    // GraticuleSpacing apart.
    const double step = Mercator::GraticuleStep(world / 360.0, GraticuleSpacing);
    const int decimals = Mercator::StepDecimals(step);
    const QFontMetricsF metrics(painter.font());
    const QColor line = MapPalette::Colour(MapPalette::Graticule);
    const QColor label = MapPalette::Colour(MapPalette::GraticuleLabel);

    // Meridians, labelled along the top.
    const double westmost = (-origin.x()) / world * 360.0 - 180.0;
    const double eastmost = (width() - origin.x()) / world * 360.0 - 180.0;
    for (double k = std::ceil(westmost / step); k * step <= eastmost; ++k) {
        const double longitude = k * step;
        const int x = int(std::floor((longitude + 180.0) / 360.0 * world + origin.x()));
        painter.setPen(line);
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        const QString text = LongitudeText(longitude, decimals);
        // A label that would cross the right edge is left out; its line is still drawn.
        if (x + 3 + metrics.horizontalAdvance(text) > width())
            continue;
        painter.setPen(label);
        painter.drawText(QPointF(x + 3, top + metrics.ascent() + 2), text);
    }

    // Parallels, labelled along the left edge.
    const double northmost = Mercator::ToPosition(QPointF(0, top - origin.y()), zoom_).latitude;
    const double southmost = Mercator::ToPosition(QPointF(0, bottom - origin.y()), zoom_).latitude;
    for (double k = std::ceil(southmost / step); k * step <= northmost; ++k) {
        const double latitude = k * step;
        const int y = int(std::floor(Mercator::ToPixel({ latitude, 0 }, zoom_).y() + origin.y()));
        painter.setPen(line);
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
        // Clear of the meridians' labels along the top.
        if (y - metrics.height() - 1 < top + metrics.height() + 2)
            continue;
        painter.setPen(label);
        painter.drawText(QPointF(3, y - metrics.descent() - 1), LatitudeText(latitude, decimals));
    }
    painter.restore();
}

void MapView::PaintTiles(QPainter& painter) const
{
    // Without tiles, only the background and graticule show.
    if (tiles_.isEmpty())
        return;
    const int across = Mercator::TilesAcross(zoom_);
    const QPointF origin = Origin();
    const int size = Mercator::TileSize;
    const int left = int(std::floor(-origin.x() / size));
    const int right = int(std::floor((width() - 1 - origin.x()) / size));
    const int top = std::max(0, int(std::floor(-origin.y() / size)));
    const int bottom = std::min(across - 1, int(std::floor((height() - 1 - origin.y()) / size)));
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            // Looks up the wrapped column, as in UpdateTiles, and draws it at its unwrapped place,
            // so the same tile fills each copy of the world.
            const auto it = tiles_.constFind(TileId { zoom_, ((column % across) + across) % across, row });
            if (it == tiles_.constEnd())
                continue;
            const QRectF target(origin.x() + column * size, origin.y() + row * size, size, size);
            painter.drawImage(target, *it);
        }
    }
}

void MapView::PaintMarkers(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF origin = Origin();
    // Markers up to twice the home size beyond the edges are still drawn, so markers partly in
    // view are not cut off.
    const double reach = HomeSize * 2;

    // The finds as round dots drawn in one go, those in view only.
    {
        const double world = Mercator::WorldSize(zoom_);
        QPolygonF dots;
        for (const QPointF& u : findUnits_) {
            // Finds outside the vertical reach are skipped before their horizontal copies are
            // made.
            const double y = u.y() * world + origin.y();
            if (y < -reach || y > height() + reach)
                continue;
            for (const double x : CopiesOf(u.x() * world, reach))
                dots << QPointF(x, y);
        }
        // A round-capped pen as wide as two FindRadius turns each point into a dot, and one
        // drawPoints call draws them all.
        painter.setPen(QPen(
            MapPalette::Colour(MapPalette::Find, MapPalette::FindAlpha), 2 * FindRadius, Qt::SolidLine, Qt::RoundCap));
        painter.drawPoints(dots);
        painter.setPen(Qt::NoPen);
    }

    auto paintFiller = [&](const Filler& filler, bool selected) {
        const QPointF pixel = Mercator::ToPixel(filler.position, zoom_);
        for (const double x : CopiesOf(pixel.x(), reach)) {
            const QPointF at(x, pixel.y() + origin.y());
            // The selected marker is larger, with a dark outline, and a white ring is drawn just
            // outside it.
            if (selected) {
                painter.setPen(QPen(MapPalette::Colour(MapPalette::Selection), 2.5));
                painter.setBrush(MapPalette::Colour(MapPalette::Group(filler.group)));
                painter.drawEllipse(at, SelectedRadius, SelectedRadius);
                painter.setPen(QPen(MapPalette::Colour(MapPalette::MarkerOutline), 1.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(at, SelectedRadius + 2.25, SelectedRadius + 2.25);
            } else {
                painter.setPen(QPen(MapPalette::Colour(MapPalette::MarkerOutline), 1.5));
                painter.setBrush(MapPalette::Colour(MapPalette::Group(filler.group)));
                painter.drawEllipse(at, FillerRadius, FillerRadius);
            }
        }
    };
    // Draws unselected fillers first, then the home, then the selected filler, so the selected one
    // is never covered.
    for (const Filler& filler : fillers_) {
        if (filler.code != selected_)
            paintFiller(filler, false);
    }

    if (hasHome_) {
        // A house: a square under a roof.
        const QPointF pixel = Mercator::ToPixel(home_, zoom_);
        for (const double x : CopiesOf(pixel.x(), reach)) {
            const QPointF at(x, pixel.y() + origin.y());
            const double s = HomeSize;
            QPainterPath house;
            // The roof's apex is s above the point, the eaves 0.1 s above it, the walls 0.7 s to
            // each side and the floor 0.8 s below.
            house.moveTo(at + QPointF(0, -s));
            house.lineTo(at + QPointF(s, -s * 0.1));
            house.lineTo(at + QPointF(s * 0.7, -s * 0.1));
            house.lineTo(at + QPointF(s * 0.7, s * 0.8));
            house.lineTo(at + QPointF(-s * 0.7, s * 0.8));
            house.lineTo(at + QPointF(-s * 0.7, -s * 0.1));
            house.lineTo(at + QPointF(-s, -s * 0.1));
            house.closeSubpath();
            painter.setPen(QPen(MapPalette::Colour(MapPalette::MarkerOutline), 1.5));
            painter.setBrush(MapPalette::Colour(MapPalette::Home));
            painter.drawPath(house);
        }
    }

    for (const Filler& filler : fillers_) {
        if (filler.code == selected_)
            paintFiller(filler, true);
    }
    painter.restore();
}

void MapView::PaintScaleBar(QPainter& painter) const
{
    // Uses the latitude at the centre, because Mercator's metres per pixel vary with latitude.
    const double latitude = Mercator::ToPosition(centre_, zoom_).latitude;
    const Mercator::ScaleBar bar
        = Mercator::ScaleBarFor(Mercator::MetresPerPixel(latitude, zoom_), std::min(ScaleBarLength, width() / 2.0));
    // No bar is drawn when ScaleBarFor gives none.
    if (bar.pixels <= 0)
        return;
    painter.save();
    const QString text = DistanceText(bar.metres);
    const QFontMetricsF metrics(painter.font());
    const double pad = 4;
    const double length = std::round(bar.pixels);
    // The box is as wide as the bar or the text, whichever is longer.
    const double boxWidth = std::max(length, metrics.horizontalAdvance(text)) + 2 * pad;
    const double boxHeight = metrics.height() + 6 + 2 * pad;
    const QRectF box(pad, height() - pad - boxHeight, boxWidth, boxHeight);
    PaintLabelBox(painter, box);

    painter.setPen(QPen(MapPalette::Colour(MapPalette::LabelText), 1.5));
    const double baseline = box.bottom() - pad - 1;
    const double left = box.left() + pad;
    painter.drawLine(QPointF(left, baseline), QPointF(left + length, baseline));
    painter.drawLine(QPointF(left, baseline), QPointF(left, baseline - 5));
    painter.drawLine(QPointF(left + length, baseline), QPointF(left + length, baseline - 5));
    painter.drawText(QPointF(left, box.top() + pad + metrics.ascent()), text);
    painter.restore();
}

void MapView::PaintAttribution(QPainter& painter) const
{
    painter.save();
    QFont font = painter.font();
    // A font sized in pixels reports a point size of -1 and is left unchanged.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    const QString text = Loc(LocAttribution);
    const QFontMetricsF metrics(font);
    const double pad = 3;
    // Placed in the bottom-right corner and sized to the text.
    const QRectF box(width() - metrics.horizontalAdvance(text) - 2 * pad, height() - metrics.height() - 2 * pad,
        metrics.horizontalAdvance(text) + 2 * pad, metrics.height() + 2 * pad);
    PaintLabelBox(painter, box);
    painter.setPen(MapPalette::Colour(MapPalette::LabelText));
    painter.drawText(QPointF(box.left() + pad, box.top() + pad + metrics.ascent()), text);
    painter.restore();
}
