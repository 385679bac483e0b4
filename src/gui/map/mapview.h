#pragma once

#include "core/report/geography.h"
#include "gui/map/tilecache.h"
#include "gui/map/tilesource.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class TileFetcher;

// A slippy map in Web Mercator with the home, your finds (small, muted) and
// the gap fillers (coloured by their group, the code as tool tip). The wheel
// and + and - zoom, dragging and the arrow keys pan; a click selects a gap
// filler, a double click activates it; the context menu sets the home.
// Tiles come from the tile source once one is set; until they arrive, and
// without any, a graticule is drawn on a plain background. A scale bar and
// the attribution are always drawn.
class MapView : public QWidget {
    Q_OBJECT

public:
    struct Filler {
        QString code;
        GridReport::Position position;
        // Fillers of one group share a colour (MapPalette::Group).
        int group = 0;
    };

    // Room ShowAll keeps around the markers, in pixels.
    static constexpr int FitMargin = 32;
    // ShowAll zooms no deeper, however close the markers are.
    static constexpr int FitMaxZoom = 16;
    // Pixels an arrow key pans.
    static constexpr int PanStep = 80;

    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    // Tiles from `source` from now on (a server that is no address template:
    // none, the graticule alone).
    void SetTileSource(const TileSource& source);
    // The fetcher of the tile source; none before one is set.
    TileFetcher* Fetcher() const { return fetcher_; }

    // Markers are left out when their position is no place on Earth
    // (GridReport::IsValidPosition).
    void SetHome(const GridReport::Position& home);
    void ClearHome();
    void SetFinds(std::vector<GridReport::Position> finds);
    // The selection stays when its code is among the new fillers.
    void SetFillers(std::vector<Filler> fillers);

    // The code of the selected gap filler; empty when none is.
    const QString& SelectedFiller() const { return selected_; }

    int Zoom() const { return zoom_; }
    // The position at the middle of the view.
    GridReport::Position Centre() const;
    // Shows `centre` in the middle at `zoom`.
    void SetView(const GridReport::Position& centre, int zoom);

    // Where `position` lands in the widget (of the world's copies side by
    // side, the one nearest the middle).
    QPointF PointOf(const GridReport::Position& position) const;
    // The position under `point` of the widget, longitude -180 to 180.
    GridReport::Position PositionAt(const QPointF& point) const;
    // The code of the gap filler drawn under `point`; empty when none is.
    QString FillerAt(const QPointF& point) const;

    // The view as it is drawn now, for "Save picture...".
    QImage Picture() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Fits the home and every marker into the view, and keeps them fitted
    // as the view's size changes until the user moves the map.
    void ShowAll();
    // Selects the gap filler `code` and pans it into view when it is out of
    // it; no FillerSelected follows. An unknown or empty code clears the
    // selection.
    void SelectFiller(const QString& code);
    void ZoomIn();
    void ZoomOut();

signals:
    // The user selected the gap filler `code` on the map.
    void FillerSelected(const QString& code);
    // The user double-clicked the gap filler `code`.
    void FillerActivated(const QString& code);
    // The user asked for the home at this position ("Set home here").
    void HomeRequested(double latitude, double longitude);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Paint(QPainter& painter) const;
    void PaintGraticule(QPainter& painter) const;
    void PaintTiles(QPainter& painter) const;
    void PaintMarkers(QPainter& painter) const;
    void PaintScaleBar(QPainter& painter) const;
    void PaintAttribution(QPainter& painter) const;

    // Widget coordinates of the world pixel (0, 0) at the current zoom; whole
    // pixels, so that tiles are drawn sharp.
    QPointF Origin() const;
    // The widget x of each of the world's copies of world x `x` that lands
    // within `reach` pixels of the view.
    std::vector<double> CopiesOf(double x, double reach) const;

    // Moves the middle of the view to world pixel `centre`: across the
    // world's seam, but not beyond its top or bottom.
    void SetCentre(const QPointF& centre);
    void ZoomAround(const QPointF& point, int zoom);
    void Fit();
    // The user moved the map: ShowAll's fit is no longer kept.
    void UserMoved();

    // Asks for the tiles of the view that are not yet drawn.
    void UpdateTiles();
    void TileArrived(int z, int x, int y, const QImage& image);
    void TileMissing(int z, int x, int y);

    std::unique_ptr<TileCache> cache_;
    TileFetcher* fetcher_ = nullptr;

    int zoom_ = 1;
    // The world pixel at the middle of the view, at zoom_.
    QPointF centre_;
    bool keepFitted_ = true;

    bool hasHome_ = false;
    GridReport::Position home_;
    std::vector<GridReport::Position> finds_;
    // The finds' places in a world of size 1 (Mercator at zoom 0, scaled).
    std::vector<QPointF> findUnits_;
    std::vector<Filler> fillers_;
    QString selected_;

    // Tiles of the view, those drawn and those that could not be had (not
    // asked again while they stay in view).
    QSet<TileId> needed_;
    QHash<TileId, QImage> tiles_;
    QSet<TileId> failed_;

    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressPoint_;
    QPointF pressCentre_;
    // Wheel turns not yet a whole zoom step.
    int wheelRest_ = 0;
};
