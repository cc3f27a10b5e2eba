#include "draw/common/draw_canvas.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/draw_page.h"
#include "draw/views/canvas_renderer.h"
#include "draw/views/canvas_renderer_parts.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The renderer's caches for what changes: a node's own layer (a node with effects), and the layers
// below and above the nodes being dragged.

namespace vandrel {

using namespace canvas_render;

// --- node layers -------------------------------------------------------------------------------------

bool CanvasRenderer::paintNodeLayer(DrawCanvas& canvas, Drawable& node, const Surface& surface, QPoint origin)
{
    const QRect reach = surface.rect.adjusted(-kLayerMargin, -kLayerMargin, kLayerMargin, kLayerMargin);
    const QRect needed = grown(surface.sceneToGrid().mapRect(scene_.ownExtent(node)), kEdgeMargin) & surface.rect;
    if (needed.isEmpty())
        return true;
    const QRect full = grown(surface.sceneToGrid().mapRect(scene_.ownExtent(node)), kEdgeMargin) & reach;
    if (areaOf(full) > kMaxLayerPixels)
        return false;
    NodeLayer& layer = nodeLayers_[&node];
    const std::uint64_t revision = scene_.revision(node);
    if (layer.image.isNull() || layer.revision != revision || layer.zoom != surface.zoom || layer.phase != surface.phase ||
        !layer.rect.contains(needed)) {
        layer.revision = revision;
        layer.zoom = surface.zoom;
        layer.phase = surface.phase;
        layer.rect = full;
        layer.image = QImage(full.size(), QImage::Format_ARGB32_Premultiplied);
        layer.image.fill(Qt::transparent);
        QPainter painter(&layer.image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The canvas maps the node's frame to pixels of the image painted (whose grid origin is
        // `origin`); the layer's grid origin is its own.
        const QPoint shift = origin - full.topLeft();
        painter.setTransform(canvas.transform() * QTransform::fromTranslate(shift.x(), shift.y()));
        DrawCanvas layerCanvas(painter);
        paintOwnPart(layerCanvas, node);
    }
    layer.lastUse = frame_;
    QPainter& target = canvas.painter();
    target.save();
    target.resetTransform();
    target.drawImage(layer.rect.topLeft() - origin, layer.image);
    target.restore();
    return true;
}

void CanvasRenderer::trimNodeLayers()
{
    qint64 total = 0;
    for (auto it = nodeLayers_.begin(); it != nodeLayers_.end();) {
        // A layer of a node no longer on the page goes at once.
        if (!scene_.contains(it->first)) {
            it = nodeLayers_.erase(it);
            continue;
        }
        total += areaOf(it->second.rect);
        ++it;
    }
    while (total > kLayerBudgetPixels && !nodeLayers_.empty()) {
        auto oldest = std::min_element(nodeLayers_.begin(), nodeLayers_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        total -= areaOf(oldest->second.rect);
        nodeLayers_.erase(oldest);
    }
}

// --- interaction layers --------------------------------------------------------------------------------

void CanvasRenderer::startInteraction(const Drawable& node)
{
    if (!scene_.contains(&node) || scene_.paintIndex(node) <= 0)
        return;
    // The drag's layers are merged into the surface when it ends: a rectangle painted part of the
    // way is begun again rather than finished over them.
    target_->unfinished.reset();
    interaction_.emplace(Interaction{});
    Interaction& in = *interaction_;
    in.structure = scene_.structureRevision();
    in.zoom = target_->zoom;
    in.phase = target_->phase;
    in.rect = target_->rect;
    in.below = QImage(in.rect.size(), QImage::Format_ARGB32_Premultiplied);
    in.above = QImage(in.rect.size(), QImage::Format_ARGB32_Premultiplied);
    in.lo = scene_.paintIndex(node);
    in.hi = scene_.subtreeEnd(node);
    in.nodes.push_back(scene_.shared(node));
}

void CanvasRenderer::addToInteraction(const Drawable& node)
{
    if (!scene_.contains(&node) || scene_.paintIndex(node) <= 0)
        return;
    Interaction& in = *interaction_;
    in.nodes.push_back(scene_.shared(node));
    const int lo = std::min(in.lo, scene_.paintIndex(node));
    const int hi = std::max(in.hi, scene_.subtreeEnd(node));
    if (lo != in.lo || hi != in.hi) {
        // The layers split the drawing elsewhere now: build them again.
        in.lo = lo;
        in.hi = hi;
        in.builtBelow = QRegion();
        in.builtAbove = QRegion();
    }
}

QRegion CanvasRenderer::interactionTiles(const QRegion& gridRegion) const
{
    // Squares of the layers' own pixels: a node moving a pixel or two a frame comes upon a new one
    // now and then, instead of a sliver every frame that costs a pass over every node above it.
    const Interaction& in = *interaction_;
    QRegion tiles;
    for (const QRect& r : gridRegion & QRegion(in.rect)) {
        const QPoint from = r.topLeft() - in.rect.topLeft();
        const QPoint to = r.bottomRight() - in.rect.topLeft();
        for (int y = from.y() / kAheadPiece; y <= to.y() / kAheadPiece; ++y)
            for (int x = from.x() / kAheadPiece; x <= to.x() / kAheadPiece; ++x)
                tiles += QRect(in.rect.topLeft() + QPoint(x, y) * kAheadPiece, QSize(kAheadPiece, kAheadPiece));
    }
    return tiles & QRegion(in.rect);
}

void CanvasRenderer::buildInteractionLayers(const QRegion& gridRegion, std::optional<Pass> only)
{
    Interaction& in = *interaction_;
    if (!page_)
        return;
    const QTransform sceneToImage = in.sceneToImage();
    for (const Pass pass : {Pass::below, Pass::above}) {
        if (only && *only != pass)
            continue;
        QRegion& built = pass == Pass::below ? in.builtBelow : in.builtAbove;
        QImage& image = pass == Pass::below ? in.below : in.above;
        // The first frame of a drag builds just what it shows; from then on whole squares.
        const QRegion wanted = gridRegion & QRegion(in.rect);
        const QRegion missing = (built.isEmpty() ? wanted : interactionTiles(wanted - built)) - built;
        if (missing.isEmpty())
            continue;
        QElapsedTimer timer;
        timer.start();
        for (const QRect& rect : coalesced(missing)) {
            paintPass(image, sceneToImage, rect.translated(-in.rect.topLeft()), pass, *target_, in.rect.topLeft());
            built += rect;
            renderedPixels_ += areaOf(rect);
        }
        // The cost of a square's pass hardly grows with its area (every node that meets it is
        // painted whole and clipped): counted per square.
        const double squares = std::ceil(static_cast<double>(areaOf(missing)) / (kAheadPiece * kAheadPiece));
        msPerTile_ = 0.7 * msPerTile_ + 0.3 * (static_cast<double>(timer.nsecsElapsed()) / 1e6 / squares);
    }
}

void CanvasRenderer::buildAhead(const QElapsedTimer& frameTimer)
{
    Interaction& in = *interaction_;
    if (in.extent.isNull())
        return;
    const QRect around = grown(in.extent, kAhead) & in.rect;
    const QRegion missing = interactionTiles((QRegion(around) - in.builtBelow) + (QRegion(around) - in.builtAbove));
    if (missing.isEmpty())
        return;
    // Those the nodes are heading for first.
    std::vector<QRect> tiles;
    for (const QRect& r : missing)
        for (int y = r.top(); y <= r.bottom(); y += kAheadPiece)
            for (int x = r.left(); x <= r.right(); x += kAheadPiece)
                tiles.emplace_back(QRect(x, y, kAheadPiece, kAheadPiece) & r);
    const QPointF heading = in.extent.center() + in.motion * 20.0;
    std::sort(tiles.begin(), tiles.end(), [&heading](const QRect& a, const QRect& b) {
        const QPointF da = QPointF(a.center()) - heading;
        const QPointF db = QPointF(b.center()) - heading;
        return da.x() * da.x() + da.y() * da.y() < db.x() * db.x() + db.y() * db.y();
    });
    // One layer of one square at a time, begun only when it is likely to end within the frame's
    // time for it: one piece too many makes the frame late.
    for (const QRect& tile : tiles) {
        for (const Pass pass : {Pass::below, Pass::above}) {
            const QRegion& built = pass == Pass::below ? in.builtBelow : in.builtAbove;
            if ((QRegion(tile) - built).isEmpty())
                continue;
            if (static_cast<double>(frameTimer.nsecsElapsed()) / 1e6 + msPerTile_ > kAheadBudgetMs)
                return;
            buildInteractionLayers(QRegion(tile), pass);
        }
    }
}

void CanvasRenderer::compositeInteraction(QPainter& painter, const QRect& deviceArea, const ViewKey& shown)
{
    const Interaction& in = *interaction_;
    // The layers' pixels show where the surface's would: moved by whole pixels on the same grid,
    // scaled a little when the view rests a hair off it.
    const bool exact = sameGrid(in.zoom, in.phase, shown);
    const QTransform toDevice = imageToDevice(in.zoom, in.phase, in.rect, shown);
    QRegion logicalClip;
    QRegion device;
    for (const QRect& r : in.affected.translated(-in.rect.topLeft())) {
        const QRect covered = grown(toDevice.mapRect(QRectF(r)), 0) & deviceArea;
        if (covered.isEmpty())
            continue;
        // The clip is in view pixels: every device pixel in it is painted from the layers.
        const QRect logical = QRectF(QPointF(covered.topLeft()) / ratio_, QSizeF(covered.size()) / ratio_).toAlignedRect();
        logicalClip += logical;
        device += QRectF(QPointF(logical.topLeft()) * ratio_, QSizeF(logical.size()) * ratio_).toAlignedRect();
    }
    if (device.isEmpty())
        return;
    // The layers' pixels under it (and those a scaled draw samples at its edges).
    const QTransform toImage = toDevice.inverted();
    const int spill = exact ? 0 : 1;
    QRegion source;
    for (const QRect& r : device)
        source += toImage.mapRect(QRectF(r)).toAlignedRect().adjusted(-spill, -spill, spill, spill);
    source &= QRegion(QRect(QPoint(0, 0), in.rect.size()));
    buildInteractionLayers(source.translated(in.rect.topLeft()));

    const QTransform toView = QTransform::fromScale(1.0 / ratio_, 1.0 / ratio_);
    painter.save();
    painter.setClipRegion(logicalClip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setTransform(toDevice * toView);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : source)
        painter.drawImage(r, in.below, r);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintLive(painter, device, in.sceneToImage() * toDevice);
    for (const QRect& r : source)
        painter.drawImage(r, in.above, r);
    painter.restore();
}

void CanvasRenderer::paintLive(QPainter& painter, const QRegion& deviceClip, const QTransform& sceneToDevice)
{
    const Interaction& in = *interaction_;
    const QRectF cull = sceneToDevice.inverted().mapRect(QRectF(deviceClip.boundingRect()).adjusted(-1, -1, 1, 1));
    painter.save();
    painter.setTransform(sceneToDevice * QTransform::fromScale(1.0 / ratio_, 1.0 / ratio_));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    {
        DrawCanvas canvas(painter);
        Filter filter(*this, cull, in.lo, in.hi, nullptr, QPoint());
        paintDrawable(canvas, *page_->content(), &filter);
    }
    painter.restore();
}

void CanvasRenderer::nextFrame()
{
    ++frame_;
    changedLastFrame_.swap(changedThisFrame_);
    changedThisFrame_.clear();
    if (interaction_) {
        Interaction& in = *interaction_;
        const bool stale = in.structure != scene_.structureRevision() || !controller_.viewer().isAtRest() || !target_ ||
                           target_->zoom != in.zoom || target_->phase != in.phase || target_->rect != in.rect;
        if (!in.changed)
            ++in.idleFrames;
        else
            in.idleFrames = 0;
        in.changed = false;
        if (stale || in.idleFrames >= kIdleFramesToSettle)
            endInteraction();
    }
    trimNodeLayers();
}

void CanvasRenderer::endInteraction()
{
    if (!interaction_)
        return;
    Interaction& in = *interaction_;
    if (target_ && target_->zoom == in.zoom && target_->phase == in.phase && target_->rect == in.rect &&
        in.structure == scene_.structureRevision() && page_) {
        // Where the nodes moved the surface is stale: the layers and the moving nodes put it right.
        const QRegion merged = in.affected & in.builtBelow & in.builtAbove & QRegion(target_->rect);
        const QRegion local = merged.translated(-target_->rect.topLeft());
        if (!merged.isEmpty()) {
            QPainter painter(&target_->image);
            painter.setClipRegion(local);
            painter.drawImage(0, 0, in.below);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.save();
            painter.setTransform(target_->sceneToImage());
            {
                DrawCanvas canvas(painter);
                const QRectF cull = target_->sceneToImage().inverted().mapRect(QRectF(local.boundingRect()));
                Filter filter(*this, cull, in.lo, in.hi, nullptr, QPoint());
                paintDrawable(canvas, *page_->content(), &filter);
            }
            painter.restore();
            painter.drawImage(0, 0, in.above);
        }
        // The merged part is whole again, even where the surface was left stale during the drag.
        target_->valid += merged;
        target_->valid -= in.affected - merged;
        target_->edited += (in.affected - merged) & target_->rect;
    } else if (target_) {
        target_->valid -= in.affected;
        target_->edited += in.affected & target_->rect;
    }
    dirtyView_ += QRegion(QRect(QPoint(0, 0), controller_.viewer().viewportSize().toSize()));
    interaction_.reset();
    requestUpdate();
}

} // namespace vandrel
