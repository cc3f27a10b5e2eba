#pragma once

// The pieces the canvas renderer's source files share; nothing outside them includes this.

#include "draw/drawables/drawable_painter.h"
#include "draw/drawables/group_drawable.h"
#include "draw/views/canvas_renderer.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vandrel {

namespace canvas_render {

// Antialiasing reaches a pixel past the geometry; a change repaints this far around it.
inline constexpr int kEdgeMargin = 2;
// How far past the view a node's own layer is painted, so small pans reuse it.
inline constexpr int kLayerMargin = 256;
// Node layers larger than this are not kept (the node is painted directly).
inline constexpr qint64 kMaxLayerPixels = 4096LL * 4096LL;
// All node layers together.
inline constexpr qint64 kLayerBudgetPixels = 32LL * 1024LL * 1024LL;
// Older surfaces kept to show while the current one is rendered.
inline constexpr std::size_t kOlderSurfaces = 2;
// A phase within this of another draws the same pixels.
inline constexpr double kPhaseTolerance = 1.0 / 64.0;
// A surface is rendered in bands at least this high.
inline constexpr int kMinBand = 32;
// Frames without a change after which the moving nodes are painted back into the surface.
inline constexpr int kIdleFramesToSettle = 3;
// How far around the moving nodes the layers are built ahead of need, the squares they are built
// in, and how far into a frame that work may reach.
inline constexpr int kAhead = 160;
inline constexpr int kAheadPiece = 96;
inline constexpr double kAheadBudgetMs = 14.0;

inline bool overlaps(const QRectF& a, const QRectF& b)
{
    if (a.isNull() || b.isNull())
        return false;
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The rectangle in whole pixels, grown by the margin. What reaches past a few hundred million
// pixels (a very wide stroke) is cut there first: no surface comes near, and the edges stay whole
// numbers an int holds.
inline QRect grown(const QRectF& r, int margin)
{
    constexpr double kFar = 1 << 28;
    const QRectF kept = r & QRectF(-kFar, -kFar, 2.0 * kFar, 2.0 * kFar);
    return kept.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

inline qint64 areaOf(const QRect& r)
{
    return static_cast<qint64>(r.width()) * r.height();
}

// Whether the page rectangle meets the node's own painting, its paint bounds placed by its global
// matrix (a turned node's box is far smaller than its page-axis extent). Separating axes: the
// rectangle's two and the turned box's two.
inline bool meetsTurnedBox(const QRectF& rect, const Recto& bounds, const Matrix2D& global)
{
    const QTransform t = global.toQTransform();
    const QPointF corners[4] = {t.map(QPointF(bounds.left(), bounds.top())), t.map(QPointF(bounds.right(), bounds.top())),
                                t.map(QPointF(bounds.right(), bounds.bottom())), t.map(QPointF(bounds.left(), bounds.bottom()))};
    const QPointF rectCorners[4] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    const QPointF axes[2] = {corners[1] - corners[0], corners[3] - corners[0]};
    for (const QPointF& axis : axes) {
        if (axis.isNull())
            continue;
        auto project = [&axis](const QPointF& p) { return p.x() * axis.x() + p.y() * axis.y(); };
        double boxMin = project(corners[0]), boxMax = boxMin, rectMin = project(rectCorners[0]), rectMax = rectMin;
        for (int i = 1; i < 4; ++i) {
            boxMin = std::min(boxMin, project(corners[i]));
            boxMax = std::max(boxMax, project(corners[i]));
            rectMin = std::min(rectMin, project(rectCorners[i]));
            rectMax = std::max(rectMax, project(rectCorners[i]));
        }
        if (boxMax < rectMin || rectMax < boxMin)
            return false;
    }
    return true;
}

inline qint64 areaOf(const QRegion& region)
{
    qint64 total = 0;
    for (const QRect& r : region)
        total += areaOf(r);
    return total;
}

} // namespace canvas_render

// Device pixels of one view: grid coordinates are scene * zoom + phase; the surface covers `rect`
// of them and holds valid pixels in `valid`.
struct CanvasRenderer::Surface {
    double zoom = 1.0;
    QPointF phase;
    QRect rect;
    QImage image;
    QRegion valid;
    // Where the view showed the page until a change made the surface stale there: a band there is
    // finished past a frame's budget (up to kBandBudgets of them), so that a frame shows the change
    // whole rather than a hole where the drawing was. Elsewhere (a page or a view shown for the
    // first time) a band that paints a crowd of nodes ends with the frame's budget and goes on in
    // the next frame.
    QRegion edited;
    // A rectangle of the grid whose pass stopped at the end of a frame: the nodes before `from` in
    // painting order are on the image. It goes on in the next frame unless the page's structure
    // changed; where the page changed meanwhile (`stale`) stays missing once it is done.
    struct Unfinished {
        QRect rect;
        int from = 0;
        std::uint64_t structure = 0;
        QRegion stale;
        double ms = 0.0;
    };
    std::optional<Unfinished> unfinished;

    // Scene to image pixels.
    QTransform sceneToImage() const
    {
        return QTransform(zoom, 0, 0, zoom, phase.x() - rect.x(), phase.y() - rect.y());
    }
    QTransform sceneToGrid() const { return QTransform(zoom, 0, 0, zoom, phase.x(), phase.y()); }
};

// Decides, node by node, what a pass paints: what lies in the area, within a range of the
// painting order, and whether nodes with effects come from their layers. The nodes it visits come
// from the scene index's query of the area (those that meet it, and their ancestors), unless that
// is most of the page.
class CanvasRenderer::Filter final : public PaintFilter {
public:
    Filter(CanvasRenderer& renderer, const QRectF& cull, int lo, int hi, const Surface* layers, QPoint origin,
           const Deadline* deadline = nullptr)
        : renderer_(renderer), scene_(renderer.scene_), cull_(cull), lo_(lo), hi_(hi), layers_(layers), origin_(origin),
          deadline_(deadline)
    {
        ++renderer.paintPasses_;
        std::vector<SceneIndex::Visit>& visits = renderer.visits_;
        indexed_ = scene_.nodesMeeting(cull, lo < 0 ? 0 : lo, lo < 0 ? std::numeric_limits<int>::max() : hi, visits);
        // In painting order: each parent's list comes out in the order of its children. A node
        // whose parent is no longer the one the index knows (a change of the tree not delivered
        // yet) makes the pass walk the tree as it is.
        for (std::size_t i = 0; indexed_ && i < visits.size(); ++i) {
            indexed_ = visits[i].node->parent() == visits[i].parent;
            children_[visits[i].parent].push_back(visits[i].node);
        }
        if (!indexed_)
            children_.clear();
    }

    // Where the pass stopped for the deadline (the first node it left out, in painting order), or -1.
    int stoppedAt() const { return stoppedAt_; }

    bool paintsSubtree(Drawable& node) override
    {
        ++renderer_.visitedNodes_;
        // Past the deadline, once a node is painted, the pass ends here: everything before this
        // node in painting order is painted, nothing from it on.
        if (stoppedAt_ >= 0)
            return false;
        if (deadline_ && painted_ > 0 && deadline_->passed(painted_)) {
            stoppedAt_ = std::max(scene_.paintIndex(node), lo_);
            return false;
        }
        // Every node the query gave meets the area, or has a descendant that does.
        if (indexed_)
            return true;
        if (!canvas_render::overlaps(scene_.subtreeExtent(node), cull_))
            return false;
        if (lo_ < 0)
            return true;
        return scene_.subtreeEnd(node) > lo_ && scene_.paintIndex(node) < hi_;
    }

    const std::vector<Drawable*>* childrenToVisit(Drawable& node) override
    {
        if (!indexed_)
            return nullptr;
        auto it = children_.find(&node);
        return it == children_.end() ? &none_ : &it->second;
    }

    Own paintOwn(DrawCanvas& canvas, Drawable& node) override
    {
        if (lo_ >= 0) {
            const int index = scene_.paintIndex(node);
            if (index < lo_ || index >= hi_)
                return Own::skip;
        }
        if (!canvas_render::overlaps(scene_.ownExtent(node), cull_))
            return Own::skip;
        // Without effects the node paints within its paint bounds; a tighter test than the extent.
        if (node.effects().peek().empty() && !dynamic_cast<GroupDrawable*>(&node) &&
            !canvas_render::meetsTurnedBox(cull_, node.paintBounds().inflate(1.0), scene_.globalMatrix(node)))
            return Own::skip;
        ++painted_;
        if (layers_ && !node.effects().peek().empty() && renderer_.paintNodeLayer(canvas, node, *layers_, origin_))
            return Own::done;
        return Own::paint;
    }

private:
    CanvasRenderer& renderer_;
    SceneIndex& scene_;
    QRectF cull_;
    int lo_;
    int hi_;
    const Surface* layers_;
    QPoint origin_;
    const Deadline* deadline_;
    bool indexed_ = false;
    int painted_ = 0;
    int stoppedAt_ = -1;
    std::unordered_map<const Drawable*, std::vector<Drawable*>> children_;
    const std::vector<Drawable*> none_;
};

} // namespace vandrel
