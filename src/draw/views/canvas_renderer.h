#pragma once

#include "draw/models/draw_theme.h"
#include "draw/drawables/drawable_painter.h"
#include "draw/views/scene_index.h"

#include <QElapsedTimer>
#include <QColor>
#include <QImage>
#include <QRegion>
#include <QTransform>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

namespace vandrel {

class DrawCanvas;
class DrawController;
class DrawPage;

// Paints the document layer of the canvas (the backdrop, the page's checkerboard, the drawing and
// the shadow around the page) from a cache, since painting a big document whole never fits a
// frame.
//
// The cache is a surface of device pixels for the view the canvas is going to (the target view):
// a change of the drawing repaints only the page area that changed; a pan by whole pixels keeps
// what the surface holds and paints only what comes into view; while the view eases toward a new
// zoom the surfaces drawn before are shown transformed, and the new surface is rendered a slice per
// frame, the part in view first, so it is sharp when the view comes to rest. A slice whose nodes take
// several frames (thousands of them in a few rows) is cut short and goes on in the next frame from
// the node it reached. A page of tens of thousands of nodes is taken into the scene index over the
// first frames that paint it, and painted once the index holds all of it. A node with effects
// (shadows, blurs) keeps its own painted layer, as large as the part of it in view, until it
// changes. While nodes change frame after frame (a drag), the nodes below and above them are kept
// in layers of their own and only the moving ones are painted.
class CanvasRenderer {
public:
    // Called whenever part of the canvas must be painted again.
    using UpdateCallback = std::function<void()>;

    CanvasRenderer(DrawController& controller, const DrawTheme& theme);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    void setTheme(const DrawTheme& theme);
    const DrawTheme& theme() const { return theme_; }
    void setDevicePixelRatio(double ratio);
    void setUpdateCallback(UpdateCallback callback) { onUpdate_ = std::move(callback); }

    // Paints the document layer over `area` (canvas view pixels), after rendering what is missing
    // for at most `budgetMs`. Answers whether rendering remains for a later frame.
    bool paint(QPainter& painter, const QRect& area, double budgetMs);
    // Renders all the target view shows, without a budget.
    void renderAll();
    bool hasPendingWork();

    // The view-pixel areas changed since the last call.
    QRegion takeDirtyRegion();

    // Drops the surfaces and layers (the canvas is out of sight): the next paint renders what it
    // shows anew, all of it whatever its budget.
    void releaseSurfaces();

    // For tests and benchmarks.
    SceneIndex& sceneIndex() { return scene_; }
    std::size_t surfaceCount() const { return (target_ ? 1 : 0) + older_.size(); }
    std::size_t nodeLayerCount() const { return nodeLayers_.size(); }
    bool hasInteractionLayers() const { return interaction_.has_value(); }
    // Device pixels rendered into surfaces and layers so far.
    qint64 renderedPixels() const { return renderedPixels_; }
    // Painting passes so far, and the nodes they looked at (those painted, their ancestors, and on
    // a pass over most of the page every node).
    std::uint64_t paintPasses() const { return paintPasses_; }
    std::uint64_t visitedNodes() const { return visitedNodes_; }

private:
    struct Surface;
    class Filter;

    // A node's own painting (effects and decoration included) kept in grid pixels of one view.
    struct NodeLayer {
        std::uint64_t revision = 0;
        double zoom = 0.0;
        QPointF phase;
        QRect rect;
        QImage image;
        std::uint64_t lastUse = 0;
    };

    // While some nodes change frame after frame: what is painted before them and after them,
    // kept apart, so that only they are painted while they move.
    struct Interaction {
        std::vector<std::shared_ptr<Drawable>> nodes;
        std::uint64_t structure = 0;
        int lo = 0;
        int hi = 0;
        double zoom = 1.0;
        QPointF phase;
        QRect rect;
        QImage below;
        QImage above;
        // Grid areas: where below and where above hold valid pixels, and where the surface is stale.
        QRegion builtBelow;
        QRegion builtAbove;
        QRegion affected;
        int idleFrames = 0;
        bool changed = false;
        // Where the moving nodes are (grid), and where they were a frame before.
        QRectF extent;
        QPointF motion;

        // Scene to pixels of the layers.
        QTransform sceneToImage() const { return {zoom, 0, 0, zoom, phase.x() - rect.x(), phase.y() - rect.y()}; }
    };

    // --- the view ---
    struct ViewKey {
        double zoom = 1.0;  // device pixels per scene unit
        QPointF offset;     // device position of the scene origin
        QPoint whole() const;
        QPointF phase() const;
    };
    ViewKey shownKey() const;
    ViewKey targetKey() const;
    QSize deviceViewport() const;

    // --- surfaces ---
    void ensureTarget();
    // Whether pixels of a grid (scene * zoom + phase) show on the view's device pixels as they are.
    static bool sameGrid(double zoom, const QPointF& phase, const ViewKey& key);
    static bool sameGrid(const Surface& surface, const ViewKey& key);
    void recentre(Surface& surface, const QRect& rect);
    enum class Pass {
        whole, // everything
        below, // what is painted before the moving nodes
        above, // what is painted after them
    };
    // How many frames' budgets a band runs before it is cut short and goes on in the next frame.
    static constexpr double kBandBudgets = 4.0;
    // A pass of a page or a view shown for the first time that has painted this many nodes is a
    // crowd: it stops with its frame's own budget.
    static constexpr int kCrowdNodes = 16;
    // When a pass stops: once `clock` has run `ms`, after it has painted a node at least; or once
    // it has run `crowdMs` having painted a crowd of nodes.
    struct Deadline {
        const QElapsedTimer& clock;
        double ms;
        double crowdMs = std::numeric_limits<double>::infinity();
        bool passed(int painted = 0) const
        {
            const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            return elapsed >= ms || (painted >= kCrowdNodes && elapsed >= crowdMs);
        }
    };
    // Renders the region into the surface, a rectangle at a time; with a deadline, a rectangle
    // whose pass it stops is left unfinished, and the rest missing.
    void renderInto(Surface& surface, const QRegion& region, const Deadline* deadline = nullptr);
    // Goes on with the surface's unfinished rectangle; false when it stopped again.
    bool finishUnfinished(Surface& surface, const Deadline& deadline);
    // Paints one pass of the document layer over `rect` (image pixels) of an image whose grid
    // origin is `origin`: the nodes from `from` in painting order on (the image holds those
    // before). Stopped by the deadline, it answers the node to go on from; otherwise -1.
    int paintPass(QImage& image, const QTransform& sceneToImage, const QRect& rect, Pass pass, const Surface& layers,
                  QPoint origin, int from = 0, const Deadline* deadline = nullptr);
    static std::vector<QRect> coalesced(const QRegion& region);
    // What the surface lacks and must show: while nodes are dragged, where they went is shown from
    // the drag's layers instead, and painted back from them when the drag ends.
    QRegion missing(const Surface& surface) const;
    void renderPending(double budgetMs);
    void composite(QPainter& painter, const QRect& deviceArea);
    void drawSurface(QPainter& painter, const Surface& surface, const ViewKey& shown, const QRect& deviceArea);
    // Where pixels of an image that covers `rect` of a grid show in the view (device pixels).
    static QTransform imageToDevice(double zoom, const QPointF& phase, const QRect& rect, const ViewKey& shown);
    static QTransform imageToDevice(const Surface& surface, const ViewKey& shown);
    static QRegion coverage(const Surface& surface, const ViewKey& shown);
    void paintCheckerboard(QPainter& painter, const QRectF& pageRect, const QPointF& origin) const;
    void paintFrameShadow(QPainter& painter, const QRectF& pageRect, const QRectF& area) const;
    // The node's own painting from its layer (painted first when stale); false to paint it as usual.
    bool paintNodeLayer(DrawCanvas& canvas, Drawable& node, const Surface& surface, QPoint origin);
    void trimNodeLayers();

    // --- changes ---
    void onPageChanged();
    void onViewChanged();
    void onDirty(const Drawable* cause, const QRectF& pageArea);
    void invalidateAll();
    void requestUpdate();

    // --- interaction layers ---
    void startInteraction(const Drawable& node);
    void addToInteraction(const Drawable& node);
    // The squares the layers are built in that meet the region (grid pixels).
    QRegion interactionTiles(const QRegion& gridRegion) const;
    // Builds the squares of one layer, or of both, that the region meets and that are missing.
    void buildInteractionLayers(const QRegion& region, std::optional<Pass> only = std::nullopt);
    // Builds the layers ahead of the moving nodes while the frame has time left.
    void buildAhead(const QElapsedTimer& frameTimer);
    // Paints the drag's layers and its moving nodes over where they changed the surface, on any
    // view: the view at rest may lie a hair off the grid the layers were built on.
    void compositeInteraction(QPainter& painter, const QRect& deviceArea, const ViewKey& shown);
    void paintLive(QPainter& painter, const QRegion& deviceClip, const QTransform& sceneToDevice);
    void nextFrame();
    void endInteraction();

    DrawController& controller_;
    DrawTheme theme_;
    // The theme's colours as painted.
    QColor background_;
    QColor shadow_;
    QColor outline_;
    double ratio_ = 1.0;
    SceneIndex scene_;
    std::unique_ptr<Surface> target_;
    std::deque<std::unique_ptr<Surface>> older_;
    std::unordered_map<const Drawable*, NodeLayer> nodeLayers_;
    std::optional<Interaction> interaction_;
    QRegion dirtyView_;
    UpdateCallback onUpdate_;
    double msPerMegapixel_ = 60.0;
    // What building one square of one drag layer ahead of the moving nodes took lately.
    double msPerTile_ = 8.0;
    std::shared_ptr<DrawPage> page_;
    // The nodes that changed in this frame and in the last, with the page areas their changes made
    // stale.
    std::unordered_map<const Drawable*, QRectF> changedThisFrame_;
    std::unordered_map<const Drawable*, QRectF> changedLastFrame_;
    std::uint64_t frame_ = 0;
    // The surfaces were dropped: the next paint renders the whole view.
    bool renderWhole_ = false;
    qint64 renderedPixels_ = 0;
    std::uint64_t paintPasses_ = 0;
    std::uint64_t visitedNodes_ = 0;
    // The scene index's answer for the pass being painted, kept to reuse its memory.
    std::vector<SceneIndex::Visit> visits_;
};

} // namespace vandrel
