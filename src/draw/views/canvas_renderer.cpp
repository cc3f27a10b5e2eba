#include "draw/views/canvas_renderer.h"
#include "draw/views/canvas_renderer_parts.h"

#include "core/async/run_in_slices.h"
#include "draw/common/draw_canvas.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/group_drawable.h"
#include "draw/shaders/transparency_shader.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vandrel {

using namespace canvas_render;

// --- construction ------------------------------------------------------------------------------------

CanvasRenderer::CanvasRenderer(DrawController& controller, const DrawTheme& theme)
    : controller_(controller), scene_([this](const Drawable* cause, const QRectF& area) { onDirty(cause, area); })
{
    setTheme(theme);
    controller_.drawableController().currentPage().addListener(VoidCallback::bind<&CanvasRenderer::onPageChanged>(this));
    controller_.viewer().addListener(VoidCallback::bind<&CanvasRenderer::onViewChanged>(this));
    onPageChanged();
}

CanvasRenderer::~CanvasRenderer()
{
    controller_.drawableController().currentPage().removeListener(VoidCallback::bind<&CanvasRenderer::onPageChanged>(this));
    controller_.viewer().removeListener(VoidCallback::bind<&CanvasRenderer::onViewChanged>(this));
}

void CanvasRenderer::setTheme(const DrawTheme& theme)
{
    if (theme == theme_ && background_.isValid())
        return;
    theme_ = theme;
    background_ = theme.backgroundColor.toQColor();
    shadow_ = theme.pageShadowFillColor.toQColor();
    outline_ = theme.pageShadowOutlineColor.toQColor();
    invalidateAll();
}

void CanvasRenderer::setDevicePixelRatio(double ratio)
{
    if (!(ratio > 0.0) || ratio == ratio_)
        return;
    ratio_ = ratio;
    invalidateAll();
}

// --- the view ------------------------------------------------------------------------------------------

QPoint CanvasRenderer::ViewKey::whole() const
{
    return {static_cast<int>(std::floor(offset.x())), static_cast<int>(std::floor(offset.y()))};
}

QPointF CanvasRenderer::ViewKey::phase() const
{
    return offset - QPointF(whole());
}

QSize CanvasRenderer::deviceViewport() const
{
    const QSizeF size = controller_.viewer().viewportSize();
    return {static_cast<int>(std::ceil(size.width() * ratio_)), static_cast<int>(std::ceil(size.height() * ratio_))};
}

CanvasRenderer::ViewKey CanvasRenderer::shownKey() const
{
    const CanvasViewerController& viewer = controller_.viewer();
    const QSizeF size = viewer.viewportSize();
    const Pt p = viewer.position();
    return {viewer.zoom() * ratio_, QPointF(p.x() + size.width() / 2.0, p.y() + size.height() / 2.0) * ratio_};
}

CanvasRenderer::ViewKey CanvasRenderer::targetKey() const
{
    const CanvasViewerController& viewer = controller_.viewer();
    const QSizeF size = viewer.viewportSize();
    const Pt p = viewer.targetMatrix().position();
    return {viewer.targetZoom() * ratio_, QPointF(p.x() + size.width() / 2.0, p.y() + size.height() / 2.0) * ratio_};
}

bool CanvasRenderer::sameGrid(double zoom, const QPointF& phase, const ViewKey& key)
{
    const QPointF shown = key.phase();
    auto near = [](double a, double b) {
        const double d = std::abs(a - b);
        return d <= kPhaseTolerance || std::abs(d - 1.0) <= kPhaseTolerance;
    };
    return std::abs(zoom - key.zoom) <= 1e-9 * std::max(1.0, key.zoom) && near(phase.x(), shown.x()) &&
           near(phase.y(), shown.y());
}

bool CanvasRenderer::sameGrid(const Surface& surface, const ViewKey& key)
{
    return sameGrid(surface.zoom, surface.phase, key);
}

// --- surfaces ----------------------------------------------------------------------------------------

void CanvasRenderer::ensureTarget()
{
    const ViewKey key = targetKey();
    const QSize viewport = deviceViewport();
    if (viewport.isEmpty())
        return;
    // The grid point under device pixel d is d - whole offset.
    const QRect rect(-key.whole(), viewport);
    if (target_ && sameGrid(*target_, key)) {
        if (target_->rect != rect)
            recentre(*target_, rect);
        return;
    }
    if (interaction_)
        endInteraction();
    if (target_) {
        // Kept to show what it holds: what it left unfinished is not gone on with there.
        target_->unfinished.reset();
        older_.push_front(std::move(target_));
        while (older_.size() > kOlderSurfaces)
            older_.pop_back();
    }
    target_ = std::make_unique<Surface>();
    target_->zoom = key.zoom;
    target_->phase = key.phase();
    target_->rect = rect;
    target_->image = QImage(viewport, QImage::Format_ARGB32_Premultiplied);
    // A surface that matches an older one's grid takes its pixels.
    for (auto it = older_.begin(); it != older_.end(); ++it) {
        Surface& old = **it;
        if (std::abs(old.zoom - key.zoom) <= 1e-9 * std::max(1.0, key.zoom) &&
            std::abs(old.phase.x() - target_->phase.x()) <= kPhaseTolerance &&
            std::abs(old.phase.y() - target_->phase.y()) <= kPhaseTolerance) {
            std::swap(target_, *it);
            recentre(*target_, rect);
            break;
        }
    }
}

void CanvasRenderer::recentre(Surface& surface, const QRect& rect)
{
    if (surface.rect == rect)
        return;
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    const QRect keep = surface.rect.intersected(rect);
    if (!keep.isEmpty()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(keep.topLeft() - rect.topLeft(), surface.image, keep.translated(-surface.rect.topLeft()));
    }
    surface.image = std::move(image);
    surface.valid &= QRegion(rect);
    surface.edited &= QRegion(rect);
    if (surface.unfinished && !rect.contains(surface.unfinished->rect))
        surface.unfinished.reset();
    surface.rect = rect;
}

void CanvasRenderer::renderInto(Surface& surface, const QRegion& region, const Deadline* deadline)
{
    if (region.isEmpty() || !page_)
        return;
    QElapsedTimer timer;
    timer.start();
    // A pixel more than asked: a scaled draw of the surface samples past the valid edge.
    QRegion painted;
    for (const QRect& r : region)
        painted += r.adjusted(-1, -1, 1, 1);
    painted &= QRegion(surface.rect);
    const QTransform sceneToImage = surface.sceneToImage();
    QRegion done;
    for (const QRect& rect : coalesced(painted)) {
        if (deadline && !done.isEmpty() && deadline->passed())
            break;
        const int stopped = paintPass(surface.image, sceneToImage, rect.translated(-surface.rect.topLeft()), Pass::whole,
                                      surface, surface.rect.topLeft(), 0, deadline);
        if (stopped >= 0) {
            surface.unfinished = Surface::Unfinished{rect, stopped, scene_.structureRevision(), QRegion(),
                                                     static_cast<double>(timer.nsecsElapsed()) / 1e6};
            break;
        }
        done += QRegion(rect) & painted;
    }
    surface.valid += done;
    surface.edited -= done;
    if (done.isEmpty())
        return;

    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    renderedPixels_ += areaOf(region & done);
    const double megapixels = static_cast<double>(areaOf(done)) / 1e6;
    if (megapixels > 0.01)
        msPerMegapixel_ = 0.5 * msPerMegapixel_ + 0.5 * (ms / megapixels);
}

bool CanvasRenderer::finishUnfinished(Surface& surface, const Deadline& deadline)
{
    Surface::Unfinished& left = *surface.unfinished;
    if (left.structure != scene_.structureRevision() || !page_) {
        // The nodes are numbered anew: the rectangle is painted again from the start.
        surface.unfinished.reset();
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    const int stopped = paintPass(surface.image, surface.sceneToImage(), left.rect.translated(-surface.rect.topLeft()),
                                  Pass::whole, surface, surface.rect.topLeft(), left.from, &deadline);
    left.ms += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (stopped >= 0) {
        left.from = stopped;
        return false;
    }
    surface.valid += QRegion(left.rect) - left.stale;
    surface.edited -= surface.valid;
    renderedPixels_ += areaOf(left.rect);
    const double megapixels = static_cast<double>(areaOf(left.rect)) / 1e6;
    if (megapixels > 0.01)
        msPerMegapixel_ = 0.5 * msPerMegapixel_ + 0.5 * (left.ms / megapixels);
    surface.unfinished.reset();
    return true;
}

std::vector<QRect> CanvasRenderer::coalesced(const QRegion& region)
{
    // One pass per rectangle costs the overhead of every node it meets again; a bounding box not
    // much larger than the region is painted whole instead.
    const QRect box = region.boundingRect();
    if (region.rectCount() <= 1 || static_cast<double>(areaOf(box)) <= 1.5 * static_cast<double>(areaOf(region)))
        return {box};
    return {region.begin(), region.end()};
}

int CanvasRenderer::paintPass(QImage& image, const QTransform& sceneToImage, const QRect& rect, Pass pass,
                              const Surface& layers, QPoint origin, int from, const Deadline* deadline)
{
    QPainter painter(&image);
    // A rectangular clip: the rasteriser then works only inside it.
    painter.setClipRect(rect);
    const QRectF pageRect = sceneToImage.mapRect(page_->content()->bounds().toQRectF());
    if (pass == Pass::above) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (from == 0) {
        painter.fillRect(rect, background_);
        paintCheckerboard(painter, pageRect, sceneToImage.map(QPointF(0, 0)));
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    int lo = -1;
    int hi = -1;
    if (pass == Pass::below) {
        lo = 0;
        hi = interaction_->lo;
    } else if (pass == Pass::above) {
        lo = interaction_->hi;
        hi = std::numeric_limits<int>::max();
    } else if (from > 0) {
        lo = from;
        hi = std::numeric_limits<int>::max();
    }
    const QRectF cull = sceneToImage.inverted().mapRect(QRectF(rect).adjusted(-1, -1, 1, 1));
    int stopped = -1;
    painter.save();
    painter.setTransform(sceneToImage);
    {
        DrawCanvas canvas(painter);
        Filter filter(*this, cull, lo, hi, &layers, origin, deadline);
        paintDrawable(canvas, *page_->content(), &filter);
        stopped = filter.stoppedAt();
    }
    painter.restore();
    if (pass != Pass::below && stopped < 0)
        paintFrameShadow(painter, pageRect, QRectF(rect));
    return stopped;
}

void CanvasRenderer::paintCheckerboard(QPainter& painter, const QRectF& pageRect, const QPointF& origin) const
{
    // Under the transparent parts of the page: cells of 8 view pixels from the page's origin, their
    // edges sharp.
    TransparencyShader board;
    board.update(8.0 * ratio_, origin);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(pageRect, board.brush());
    painter.restore();
}

void CanvasRenderer::paintFrameShadow(QPainter& painter, const QRectF& pageRect, const QRectF& area) const
{
    // Everything outside the page is dimmed, and the page gets a hairline outline.
    if (!pageRect.contains(area)) {
        QPainterPath outside;
        outside.addRect(area.adjusted(-1, -1, 1, 1));
        QPainterPath page;
        page.addRect(pageRect);
        painter.fillPath(outside.subtracted(page), shadow_);
    }
    painter.setPen(QPen(outline_, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(pageRect);
}

void CanvasRenderer::renderPending(double budgetMs)
{
    ensureTarget();
    if (!target_)
        return;
    Surface& surface = *target_;
    QElapsedTimer timer;
    timer.start();
    // A page still being taken into the scene index is painted once it is all there: the index
    // goes on first, within the frame's budget.
    if (!scene_.catchUp(std::isinf(budgetMs) ? std::chrono::nanoseconds::max()
                                             : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   std::chrono::duration<double, std::milli>(budgetMs))))
        return;
    const Deadline deadline{timer, budgetMs};
    // A band is cut short only once it has run several frames' budget: one that merely runs over
    // (a busy machine, an edit's band under a few large nodes) is finished, so that the frame shows
    // the whole drawing, not a hole or what older surfaces held there. Only a band of thousands of
    // nodes goes on over frames; where the view did not show the drawing before (a large drawing's
    // first paint), a band that paints a crowd of nodes does so past the frame's own budget.
    const Deadline bandDeadline{timer, kBandBudgets * budgetMs};
    const Deadline firstDeadline{timer, kBandBudgets * budgetMs, budgetMs};
    const auto cutAt = [&](const QRegion& band) -> const Deadline& {
        return band.intersects(surface.edited) ? bandDeadline : firstDeadline;
    };
    // A rectangle left unfinished by the last frame goes on first.
    bool renderedOne = false;
    if (surface.unfinished) {
        if (!finishUnfinished(surface, cutAt(QRegion(surface.unfinished->rect))))
            return;
        renderedOne = true;
    }
    const QRegion missing = this->missing(surface);
    if (missing.isEmpty())
        return;

    // What is in view now (mapped into the target's grid) comes first.
    const ViewKey shown = shownKey();
    const double k = surface.zoom / shown.zoom;
    const QRectF inView(QPointF(-shown.offset.x() * k + surface.phase.x(), -shown.offset.y() * k + surface.phase.y()),
                        QSizeF(deviceViewport()) * k);
    const QRegion first = missing & QRegion(inView.toAlignedRect());
    const QRegion later = missing - first;
    const double centre = inView.center().y();

    for (const QRegion& part : {first, later}) {
        if (part.isEmpty())
            continue;
        const QRect box = part.boundingRect();
        const double left = budgetMs - static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (renderedOne && left <= 0.0)
            return;
        const double msPerRow = std::max(1e-6, msPerMegapixel_ * box.width() / 1e6);
        const int rows = std::isinf(left) ? box.height() : std::clamp(static_cast<int>(left / msPerRow), kMinBand, box.height());
        // Bands nearest the middle of the view first.
        std::vector<QRect> bands;
        for (int y = box.top(); y <= box.bottom(); y += rows)
            bands.emplace_back(box.left(), y, box.width(), std::min(rows, box.bottom() + 1 - y));
        std::sort(bands.begin(), bands.end(), [centre](const QRect& a, const QRect& b) {
            return std::abs(a.center().y() - centre) < std::abs(b.center().y() - centre);
        });
        for (const QRect& band : bands) {
            // A band the missing part does not reach costs nothing.
            const QRegion piece = part & QRegion(band);
            if (piece.isEmpty())
                continue;
            if (renderedOne && deadline.passed())
                return;
            // A band that costs far more than its estimate (many nodes in few pixels) stops and
            // goes on in the next frame.
            renderInto(surface, piece, std::isinf(budgetMs) ? nullptr : &cutAt(piece));
            renderedOne = true;
            if (surface.unfinished)
                return;
        }
    }
}

QRegion CanvasRenderer::missing(const Surface& surface) const
{
    QRegion missing = QRegion(surface.rect) - surface.valid;
    if (surface.unfinished)
        missing -= surface.unfinished->rect;
    if (interaction_ && &surface == target_.get() && interaction_->rect == surface.rect)
        missing -= interaction_->affected;
    return missing;
}

bool CanvasRenderer::hasPendingWork()
{
    ensureTarget();
    return target_ && (!scene_.whole() || target_->unfinished || !missing(*target_).isEmpty());
}

void CanvasRenderer::renderAll()
{
    renderPending(std::numeric_limits<double>::infinity());
}

QTransform CanvasRenderer::imageToDevice(double zoom, const QPointF& phase, const QRect& rect, const ViewKey& shown)
{
    // Image pixel i shows at device d = (i + rect.topLeft - phase) * k + offset; on the same grid
    // that is a move by whole pixels.
    if (sameGrid(zoom, phase, shown)) {
        const QPoint at = rect.topLeft() + shown.whole();
        return QTransform::fromTranslate(at.x(), at.y());
    }
    const double k = shown.zoom / zoom;
    return QTransform(k, 0, 0, k, (rect.x() - phase.x()) * k + shown.offset.x(), (rect.y() - phase.y()) * k + shown.offset.y());
}

QTransform CanvasRenderer::imageToDevice(const Surface& surface, const ViewKey& shown)
{
    return imageToDevice(surface.zoom, surface.phase, surface.rect, shown);
}

QRegion CanvasRenderer::coverage(const Surface& surface, const ViewKey& shown)
{
    // Device pixels the surface's valid part covers whole (a scaled edge pixel is left out).
    const QTransform toDevice = imageToDevice(surface, shown);
    const bool exact = sameGrid(surface, shown);
    QRegion covered;
    for (const QRect& r : surface.valid.translated(-surface.rect.topLeft())) {
        const QRectF mapped = toDevice.mapRect(QRectF(r));
        covered += exact ? mapped.toRect()
                         : QRect(QPoint(static_cast<int>(std::ceil(mapped.left())), static_cast<int>(std::ceil(mapped.top()))),
                                 QPoint(static_cast<int>(std::floor(mapped.right())) - 1,
                                        static_cast<int>(std::floor(mapped.bottom())) - 1));
    }
    return covered;
}

void CanvasRenderer::drawSurface(QPainter& painter, const Surface& surface, const ViewKey& shown, const QRect& deviceArea)
{
    const QTransform toDevice = imageToDevice(surface, shown);
    const bool exact = sameGrid(surface, shown);
    const QRegion wanted(toDevice.inverted().mapRect(QRectF(deviceArea)).toAlignedRect().adjusted(-1, -1, 1, 1));
    const QRegion parts = surface.valid.translated(-surface.rect.topLeft()) & wanted;
    if (parts.isEmpty())
        return;
    painter.save();
    painter.setClipRect(QRectF(QPointF(deviceArea.topLeft()) / ratio_, QSizeF(deviceArea.size()) / ratio_), Qt::IntersectClip);
    painter.setTransform(toDevice * QTransform::fromScale(1.0 / ratio_, 1.0 / ratio_));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The surface is opaque: its pixels replace what is there (a copy, not a blend).
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : parts)
        painter.drawImage(r, surface.image, r);
    painter.restore();
}

void CanvasRenderer::composite(QPainter& painter, const QRect& deviceArea)
{
    const ViewKey shown = shownKey();
    const QRectF logicalArea(QRectF(deviceArea).topLeft() / ratio_, QSizeF(deviceArea.size()) / ratio_);
    painter.save();
    painter.setClipRect(logicalArea);
    // The current surface first; only what it does not cover yet comes from older ones, the newest
    // first (scaled, while the view moves), and what none covers from the background. Each pixel is
    // drawn once: a scaled draw of the whole view costs milliseconds.
    QRegion uncovered = QRegion(deviceArea) - (target_ ? coverage(*target_, shown) : QRegion());
    for (const auto& old : older_) {
        if (uncovered.isEmpty())
            break;
        const QRegion covered = uncovered & coverage(*old, shown);
        for (const QRect& part : covered)
            drawSurface(painter, *old, shown, part);
        uncovered -= covered;
    }
    for (const QRect& part : uncovered)
        painter.fillRect(QRectF(QPointF(part.topLeft()) / ratio_, QSizeF(part.size()) / ratio_), background_);
    if (target_)
        drawSurface(painter, *target_, shown, deviceArea);
    if (interaction_ && target_)
        compositeInteraction(painter, deviceArea, shown);
    painter.restore();
}

bool CanvasRenderer::paint(QPainter& painter, const QRect& area, double budgetMs)
{
    QElapsedTimer frameTimer;
    frameTimer.start();
    nextFrame();
    // The first frame after the surfaces were dropped renders the whole view: the canvas shown
    // again shows what it showed, not the part one frame's budget allows (the rest would follow
    // band by band before the user's eyes).
    renderPending(renderWhole_ ? std::numeric_limits<double>::infinity() : budgetMs);
    if (target_)
        renderWhole_ = false;
    const QRect deviceArea = QRectF(QPointF(area.topLeft()) * ratio_, QSizeF(area.size()) * ratio_).toAlignedRect();
    composite(painter, deviceArea);
    if (interaction_ && target_)
        buildAhead(frameTimer);
    return hasPendingWork();
}

// --- changes -----------------------------------------------------------------------------------------

void CanvasRenderer::onPageChanged()
{
    page_ = controller_.drawableController().currentPage().peek();
    if (interaction_)
        endInteraction();
    nodeLayers_.clear();
    // A page of many nodes is taken into the index over the frames that paint it (renderPending),
    // not all in the turn that put it on the canvas.
    scene_.setRoot(page_ ? page_->content() : nullptr, kSliceBudget);
    invalidateAll();
}

void CanvasRenderer::onViewChanged()
{
    // Every pixel moves: the whole canvas is painted again (from the cache).
    dirtyView_ = QRegion(QRect(QPoint(0, 0), controller_.viewer().viewportSize().toSize().grownBy({1, 1, 1, 1})));
    requestUpdate();
}

void CanvasRenderer::invalidateAll()
{
    target_.reset();
    older_.clear();
    interaction_.reset();
    dirtyView_ = QRegion(QRect(QPoint(0, 0), controller_.viewer().viewportSize().toSize().grownBy({1, 1, 1, 1})));
    requestUpdate();
}

void CanvasRenderer::requestUpdate()
{
    if (onUpdate_)
        onUpdate_();
}

QRegion CanvasRenderer::takeDirtyRegion()
{
    QRegion region;
    region.swap(dirtyView_);
    return region;
}

void CanvasRenderer::onDirty(const Drawable* cause, const QRectF& pageArea)
{
    if (cause) {
        QRectF& changed = changedThisFrame_[cause];
        changed = changed.isNull() ? pageArea : changed.united(pageArea);
    }
    // Where it shows now, and in the grid of every surface kept.
    const ViewKey shown = shownKey();
    const QRect device = grown(QTransform(shown.zoom, 0, 0, shown.zoom, shown.offset.x(), shown.offset.y()).mapRect(pageArea),
                               kEdgeMargin);
    dirtyView_ += QRectF(QPointF(device.topLeft()) / ratio_, QSizeF(device.size()) / ratio_).toAlignedRect();

    bool moving = false;
    if (cause && scene_.whole() && controller_.viewer().isAtRest() && target_) {
        if (interaction_ && std::any_of(interaction_->nodes.begin(), interaction_->nodes.end(),
                                        [cause](const auto& n) { return n.get() == cause; })) {
            moving = true;
        } else if (auto last = changedLastFrame_.find(cause); last != changedLastFrame_.end()) {
            // It changed in the last frame too: it is being dragged or scrubbed. Where it made the
            // surface stale then is shown from the layers as well.
            if (interaction_)
                addToInteraction(*cause);
            else
                startInteraction(*cause);
            moving = interaction_.has_value();
            if (moving)
                interaction_->affected += grown(target_->sceneToGrid().mapRect(last->second), kEdgeMargin);
        }
    }
    // What a rectangle left unfinished painted already may be stale now.
    if (target_ && target_->unfinished)
        target_->unfinished->stale += grown(target_->sceneToGrid().mapRect(pageArea), kEdgeMargin);
    if (moving) {
        Interaction& in = *interaction_;
        in.affected += grown(target_->sceneToGrid().mapRect(pageArea), kEdgeMargin);
        in.changed = true;
        QRectF extent;
        for (const auto& node : in.nodes)
            extent = extent.united(target_->sceneToGrid().mapRect(scene_.subtreeExtent(*node)));
        if (!in.extent.isNull())
            in.motion = extent.center() - in.extent.center();
        in.extent = extent;
    } else {
        // Where the change lies on the current surface, and whether the view showed any of it, from
        // the current surface or an older one.
        const QRect stale = target_ ? grown(target_->sceneToGrid().mapRect(pageArea), kEdgeMargin) : QRect();
        bool shown = false;
        if (target_) {
            shown = target_->valid.intersects(stale);
            target_->valid -= stale;
        }
        for (auto& old : older_) {
            const QRect oldStale = grown(old->sceneToGrid().mapRect(pageArea), kEdgeMargin);
            shown = shown || old->valid.intersects(oldStale);
            old->valid -= oldStale;
        }
        if (shown && target_)
            target_->edited += stale & target_->rect;
        if (interaction_) {
            interaction_->builtBelow -= stale;
            interaction_->builtAbove -= stale;
        }
    }
    requestUpdate();
}

// --- out of sight ------------------------------------------------------------------------------------

void CanvasRenderer::releaseSurfaces()
{
    interaction_.reset();
    target_.reset();
    older_.clear();
    nodeLayers_.clear();
    changedThisFrame_.clear();
    changedLastFrame_.clear();
    renderWhole_ = true;
}

} // namespace vandrel
