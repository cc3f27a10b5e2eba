#include "draw/views/canvas_renderer.h"

#include "draw/common/draw_canvas.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/group_drawable.h"
#include "draw/shaders/transparency_shader.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace vandrel {

namespace {

// Antialiasing reaches a pixel past the geometry; a change repaints this far around it.
constexpr int kEdgeMargin = 2;
// How far past the view a node's own layer is painted, so small pans reuse it.
constexpr int kLayerMargin = 256;
// Node layers larger than this are not kept (the node is painted directly).
constexpr qint64 kMaxLayerPixels = 4096LL * 4096LL;
// All node layers together.
constexpr qint64 kLayerBudgetPixels = 32LL * 1024LL * 1024LL;
// Older surfaces kept to show while the current one is rendered.
constexpr std::size_t kOlderSurfaces = 2;
// A phase within this of another draws the same pixels.
constexpr double kPhaseTolerance = 1.0 / 64.0;
// A surface is rendered in bands at least this high.
constexpr int kMinBand = 32;
// Frames without a change after which the moving nodes are painted back into the surface.
constexpr int kIdleFramesToSettle = 3;
// How far around the moving nodes the layers are built ahead of need, the pieces built at once, and
// how much of a frame may go to it.
constexpr int kAhead = 160;
constexpr int kAheadPiece = 96;
constexpr double kAheadBudgetMs = 5.0;

bool overlaps(const QRectF& a, const QRectF& b)
{
    if (a.isNull() || b.isNull())
        return false;
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

QRect grown(const QRectF& r, int margin)
{
    return r.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

qint64 areaOf(const QRect& r)
{
    return static_cast<qint64>(r.width()) * r.height();
}

// Whether the page rectangle meets the node's own painting, its paint bounds placed by its global
// matrix (a turned node's box is far smaller than its page-axis extent). Separating axes: the
// rectangle's two and the turned box's two.
bool meetsTurnedBox(const QRectF& rect, const Recto& bounds, const Matrix2D& global)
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

qint64 areaOf(const QRegion& region)
{
    qint64 total = 0;
    for (const QRect& r : region)
        total += areaOf(r);
    return total;
}

} // namespace

// --- the parts ---------------------------------------------------------------------------------------

// Device pixels of one view: grid coordinates are scene * zoom + phase; the surface covers `rect`
// of them and holds valid pixels in `valid`.
struct CanvasRenderer::Surface {
    double zoom = 1.0;
    QPointF phase;
    QRect rect;
    QImage image;
    QRegion valid;

    // Scene to image pixels.
    QTransform sceneToImage() const
    {
        return QTransform(zoom, 0, 0, zoom, phase.x() - rect.x(), phase.y() - rect.y());
    }
    QTransform sceneToGrid() const { return QTransform(zoom, 0, 0, zoom, phase.x(), phase.y()); }
};

// Decides, node by node, what a pass paints: what lies in the area, within a range of the
// painting order, and whether nodes with effects come from their layers.
class CanvasRenderer::Filter final : public PaintFilter {
public:
    Filter(CanvasRenderer& renderer, const QRectF& cull, int lo, int hi, const Surface* layers, QPoint origin)
        : renderer_(renderer), scene_(renderer.scene_), cull_(cull), lo_(lo), hi_(hi), layers_(layers), origin_(origin)
    {
    }

    bool paintsSubtree(Drawable& node) override
    {
        if (!overlaps(scene_.subtreeExtent(node), cull_))
            return false;
        if (lo_ < 0)
            return true;
        return scene_.subtreeEnd(node) > lo_ && scene_.paintIndex(node) < hi_;
    }

    Own paintOwn(DrawCanvas& canvas, Drawable& node) override
    {
        if (lo_ >= 0) {
            const int index = scene_.paintIndex(node);
            if (index < lo_ || index >= hi_)
                return Own::skip;
        }
        if (!overlaps(scene_.ownExtent(node), cull_))
            return Own::skip;
        // Without effects the node paints within its paint bounds; a tighter test than the extent.
        if (node.effects().peek().empty() && !dynamic_cast<GroupDrawable*>(&node) &&
            !meetsTurnedBox(cull_, node.paintBounds().inflate(1.0), scene_.globalMatrix(node)))
            return Own::skip;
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
};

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

bool CanvasRenderer::sameGrid(const Surface& surface, const ViewKey& key)
{
    const QPointF phase = key.phase();
    auto near = [](double a, double b) {
        const double d = std::abs(a - b);
        return d <= kPhaseTolerance || std::abs(d - 1.0) <= kPhaseTolerance;
    };
    return std::abs(surface.zoom - key.zoom) <= 1e-9 * std::max(1.0, key.zoom) && near(surface.phase.x(), phase.x()) &&
           near(surface.phase.y(), phase.y());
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
    surface.rect = rect;
}

void CanvasRenderer::renderInto(Surface& surface, const QRegion& region)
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
    for (const QRect& rect : coalesced(painted))
        paintPass(surface.image, sceneToImage, rect.translated(-surface.rect.topLeft()), Pass::whole, surface,
                  surface.rect.topLeft());
    surface.valid += painted;

    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    renderedPixels_ += areaOf(region);
    const double megapixels = static_cast<double>(areaOf(region)) / 1e6;
    if (megapixels > 0.01)
        msPerMegapixel_ = 0.5 * msPerMegapixel_ + 0.5 * (ms / megapixels);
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

void CanvasRenderer::paintPass(QImage& image, const QTransform& sceneToImage, const QRect& rect, Pass pass,
                               const Surface& layers, QPoint origin)
{
    QPainter painter(&image);
    // A rectangular clip: the rasteriser then works only inside it.
    painter.setClipRect(rect);
    const QRectF pageRect = sceneToImage.mapRect(page_->content()->bounds().toQRectF());
    if (pass == Pass::above) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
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
    }
    const QRectF cull = sceneToImage.inverted().mapRect(QRectF(rect).adjusted(-1, -1, 1, 1));
    painter.save();
    painter.setTransform(sceneToImage);
    {
        DrawCanvas canvas(painter);
        Filter filter(*this, cull, lo, hi, &layers, origin);
        paintDrawable(canvas, *page_->content(), &filter);
    }
    painter.restore();
    if (pass != Pass::below)
        paintFrameShadow(painter, pageRect, QRectF(rect));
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
    const QRegion missing = QRegion(surface.rect) - surface.valid;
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

    QElapsedTimer timer;
    timer.start();
    bool renderedOne = false;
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
            if (renderedOne && static_cast<double>(timer.nsecsElapsed()) / 1e6 >= budgetMs)
                return;
            renderInto(surface, part & QRegion(band));
            renderedOne = true;
        }
    }
}

bool CanvasRenderer::hasPendingWork()
{
    ensureTarget();
    return target_ && !(QRegion(target_->rect) - target_->valid).isEmpty();
}

void CanvasRenderer::renderAll()
{
    renderPending(std::numeric_limits<double>::infinity());
}

QTransform CanvasRenderer::imageToDevice(const Surface& surface, const ViewKey& shown)
{
    // Image pixel i shows at device d = (i + rect.topLeft - phase) * k + offset; on the same grid
    // that is a move by whole pixels.
    if (sameGrid(surface, shown)) {
        const QPoint at = surface.rect.topLeft() + shown.whole();
        return QTransform::fromTranslate(at.x(), at.y());
    }
    const double k = shown.zoom / surface.zoom;
    return QTransform(k, 0, 0, k, (surface.rect.x() - surface.phase.x()) * k + shown.offset.x(),
                      (surface.rect.y() - surface.phase.y()) * k + shown.offset.y());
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
    // The current surface first; only what it does not cover yet comes from older ones (scaled,
    // while the view moves) or, failing those, the background.
    const QRegion uncovered = QRegion(deviceArea) - (target_ ? coverage(*target_, shown) : QRegion());
    for (const QRect& part : uncovered) {
        painter.fillRect(QRectF(QPointF(part.topLeft()) / ratio_, QSizeF(part.size()) / ratio_), background_);
        for (auto it = older_.rbegin(); it != older_.rend(); ++it)
            drawSurface(painter, **it, shown, part);
    }
    if (target_)
        drawSurface(painter, *target_, shown, deviceArea);

    if (interaction_ && target_ && sameGrid(*target_, shown)) {
        const QRegion affected = interaction_->affected.translated(shown.whole()) & QRegion(deviceArea);
        if (!affected.isEmpty()) {
            buildInteractionLayers(affected.translated(-shown.whole()));
            const QPoint at = interaction_->rect.topLeft() + shown.whole();
            QRegion logicalClip;
            for (const QRect& r : affected)
                logicalClip += QRectF(QPointF(r.topLeft()) / ratio_, QSizeF(r.size()) / ratio_).toAlignedRect();
            painter.save();
            painter.setClipRegion(logicalClip, Qt::IntersectClip);
            painter.setTransform(QTransform::fromTranslate(at.x(), at.y()) * QTransform::fromScale(1.0 / ratio_, 1.0 / ratio_));
            const QRegion source = affected.translated(-at);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : source)
                painter.drawImage(r, interaction_->below, r);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            paintLive(painter, affected, shown);
            painter.setTransform(QTransform::fromTranslate(at.x(), at.y()) * QTransform::fromScale(1.0 / ratio_, 1.0 / ratio_));
            for (const QRect& r : source)
                painter.drawImage(r, interaction_->above, r);
            painter.restore();
        }
    }
    painter.restore();
}

bool CanvasRenderer::paint(QPainter& painter, const QRect& area, double budgetMs)
{
    QElapsedTimer frameTimer;
    frameTimer.start();
    nextFrame();
    renderPending(budgetMs);
    const QRect deviceArea = QRectF(QPointF(area.topLeft()) * ratio_, QSizeF(area.size()) * ratio_).toAlignedRect();
    composite(painter, deviceArea);
    if (interaction_ && target_ && sameGrid(*target_, shownKey()))
        buildAhead(frameTimer);
    return hasPendingWork();
}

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

// --- changes -----------------------------------------------------------------------------------------

void CanvasRenderer::onPageChanged()
{
    page_ = controller_.drawableController().currentPage().peek();
    if (interaction_)
        endInteraction();
    nodeLayers_.clear();
    scene_.setRoot(page_ ? page_->content() : nullptr);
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
    if (cause)
        changedThisFrame_.insert(cause);
    // Where it shows now, and in the grid of every surface kept.
    const ViewKey shown = shownKey();
    const QRect device = grown(QTransform(shown.zoom, 0, 0, shown.zoom, shown.offset.x(), shown.offset.y()).mapRect(pageArea),
                               kEdgeMargin);
    dirtyView_ += QRectF(QPointF(device.topLeft()) / ratio_, QSizeF(device.size()) / ratio_).toAlignedRect();

    bool moving = false;
    if (cause && controller_.viewer().isAtRest() && target_) {
        if (interaction_ && std::any_of(interaction_->nodes.begin(), interaction_->nodes.end(),
                                        [cause](const auto& n) { return n.get() == cause; })) {
            moving = true;
        } else if (changedLastFrame_.count(cause) != 0) {
            // It changed in the last frame too: it is being dragged or scrubbed.
            if (interaction_)
                addToInteraction(*cause);
            else
                startInteraction(*cause);
            moving = interaction_.has_value();
        }
    }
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
        for (Surface* surface : {target_.get()}) {
            if (surface)
                surface->valid -= grown(surface->sceneToGrid().mapRect(pageArea), kEdgeMargin);
        }
        for (auto& old : older_)
            old->valid -= grown(old->sceneToGrid().mapRect(pageArea), kEdgeMargin);
        if (interaction_)
            interaction_->built -= grown(target_->sceneToGrid().mapRect(pageArea), kEdgeMargin);
    }
    requestUpdate();
}

// --- interaction layers --------------------------------------------------------------------------------

void CanvasRenderer::startInteraction(const Drawable& node)
{
    if (!scene_.contains(&node) || scene_.paintIndex(node) <= 0)
        return;
    interaction_.emplace();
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
        in.built = QRegion();
    }
}

void CanvasRenderer::buildInteractionLayers(const QRegion& gridRegion)
{
    Interaction& in = *interaction_;
    const QRegion missing = (gridRegion & QRegion(in.rect)) - in.built;
    if (missing.isEmpty() || !page_)
        return;
    const QTransform sceneToImage(in.zoom, 0, 0, in.zoom, in.phase.x() - in.rect.x(), in.phase.y() - in.rect.y());
    for (const QRect& rect : coalesced(missing)) {
        const QRect local = rect.translated(-in.rect.topLeft());
        paintPass(in.below, sceneToImage, local, Pass::below, *target_, in.rect.topLeft());
        paintPass(in.above, sceneToImage, local, Pass::above, *target_, in.rect.topLeft());
        in.built += rect;
        renderedPixels_ += areaOf(rect);
    }
}

void CanvasRenderer::buildAhead(const QElapsedTimer& frameTimer)
{
    Interaction& in = *interaction_;
    if (in.extent.isNull())
        return;
    const QRect around = in.extent.toAlignedRect().adjusted(-kAhead, -kAhead, kAhead, kAhead) & in.rect;
    QRegion missing = QRegion(around) - in.built;
    if (missing.isEmpty())
        return;
    // Pieces small enough to fit a frame, those the nodes are heading for first.
    std::vector<QRect> pieces;
    for (const QRect& r : missing)
        for (int y = r.top(); y <= r.bottom(); y += kAheadPiece)
            for (int x = r.left(); x <= r.right(); x += kAheadPiece)
                pieces.emplace_back(QRect(x, y, kAheadPiece, kAheadPiece) & r);
    const QPointF heading = in.extent.center() + in.motion * 20.0;
    std::sort(pieces.begin(), pieces.end(), [&heading](const QRect& a, const QRect& b) {
        const QPointF da = QPointF(a.center()) - heading;
        const QPointF db = QPointF(b.center()) - heading;
        return da.x() * da.x() + da.y() * da.y() < db.x() * db.x() + db.y() * db.y();
    });
    for (const QRect& piece : pieces) {
        if (static_cast<double>(frameTimer.nsecsElapsed()) / 1e6 >= kAheadBudgetMs)
            return;
        buildInteractionLayers(QRegion(piece));
    }
}

void CanvasRenderer::paintLive(QPainter& painter, const QRegion& deviceClip, const ViewKey& shown)
{
    const Interaction& in = *interaction_;
    const QTransform sceneToDevice(shown.zoom, 0, 0, shown.zoom, in.phase.x() + shown.whole().x(),
                                   in.phase.y() + shown.whole().y());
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
        const QRegion merged = in.affected & in.built & QRegion(target_->rect);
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
        target_->valid -= in.affected - merged;
    } else if (target_) {
        target_->valid -= in.affected;
    }
    dirtyView_ += QRegion(QRect(QPoint(0, 0), controller_.viewer().viewportSize().toSize()));
    interaction_.reset();
    requestUpdate();
}

} // namespace vandrel
