/*
 * Composes the capture overlay from layers and repaints only what changed. A layer reports through
 * layerChanged, which weighs the region it covered at its last report against the one it covers
 * now, marks the result through damage and starts the frame timer if the layer animates; tick then
 * reports the moving layers frame by frame until none is left. paintEvent turns Qt's dirty region
 * back into screenshot pixels and paints the layers back to front, into the shared-memory surface
 * or through Qt. Mouse events are offered to the colour labels first and otherwise reach the
 * presenter, with positions in screenshot pixels.
 */
#include "presentation/screens/capture/widget/capture_canvas.h"

#include "platform/x11/x11_device_pointer.h"
#include "platform/x11/x11_shm_surface.h"
#include "presentation/screens/capture/items/color_crop_item.h"
#include "presentation/screens/capture/items/measure_crop_item.h"
#include "presentation/screens/capture/items/rect_crop_item.h"
#include "presentation/screens/capture/widget/color_crop_item_drawer.h"
#include "presentation/screens/capture/widget/cursor_drawer.h"
#include "presentation/screens/capture/widget/lens_drawer.h"
#include "presentation/screens/capture/widget/measure_crop_item_drawer.h"
#include "presentation/screens/capture/widget/rect_crop_item_drawers.h"
#include "presentation/screens/capture/widget/screenshot_image.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/copy_color_popup_menu.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <set>

namespace vandrel {

namespace {

// 16 ms between frames gives about 62 frames a second.
constexpr int kFrameMs = 16;

// A rectangle of one coordinate space scaled into another, grown to whole pixels.
QRect scaledOut(const QRect& rect, double factor)
{
    // Left and top round down, right and bottom round up, so no touched pixel is lost. At factor
    // 0.5, x = 5 with width 4 spans 2.5 to 4.5 and becomes left 2, right 5, width 3.
    const int left = static_cast<int>(std::floor(rect.left() * factor));
    const int top = static_cast<int>(std::floor(rect.top() * factor));
    // The edge is left plus width, because QRect::right() is one less and would drop the last
    // column.
    const int right = static_cast<int>(std::ceil((rect.left() + rect.width()) * factor));
    const int bottom = static_cast<int>(std::ceil((rect.top() + rect.height()) * factor));
    return QRect(left, top, right - left, bottom - top);
}

QRegion scaledOut(const QRegion& region, double factor)
{
    if (factor == 1.0)
        return region;
    QRegion result;
    // Rectangles grow one by one, so neighbours can overlap after scaling; the union absorbs that.
    for (const QRect& rect : region)
        result += scaledOut(rect, factor);
    return result;
}

} // namespace

// The presenter, its state and the themes are held by reference and must outlive the canvas. The
// ratio is read once here, so the widget size and both directions of scaling agree for the
// canvas's whole life.
CaptureCanvas::CaptureCanvas(CaptureScreenPresenter& presenter, std::shared_ptr<const Screenshot> screenshot,
                             CaptureThemes themes, std::shared_ptr<CaptureClock> clock, QWidget* parent)
    : QWidget(parent), presenter_(presenter), state_(*presenter.state), screenshot_(std::move(screenshot)),
      themes_(themes), clock_(clock ? std::move(clock) : std::make_shared<SteadyCaptureClock>()),
      ratio_(devicePixelRatioF()), devicePointer_(X11DevicePointer::create())
{
    // Every pixel is painted here: nothing is cleared underneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    native_ = X11ShmSurface::available();
    // Painting past Qt's backing store needs a native window for this widget and a paintEngine()
    // that returns null, which follows the same flag.
    if (native_) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
    // Without tracking, moves would arrive only while a button is held, and label hovering would
    // not work.
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    const QSize pixels(static_cast<int>(screenshot_->width()), static_cast<int>(screenshot_->height()));
    // The widget is sized in logical pixels, rounded up: 1921 screenshot pixels at ratio 2 give
    // 961, so the odd last column still has room.
    setFixedSize(scaledOut(QRect(QPoint(0, 0), pixels), 1.0 / ratio_).size());

    // The timer is only set up here; layerChanged starts it when it meets an animating layer.
    frames_.setInterval(kFrameMs);
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, &CaptureCanvas::tick);

    // The presenter reads the modifiers through this callback, which captures the canvas, so the
    // destructor has to replace it.
    presenter_.setModifierSource([this] { return modifiers_; });
    image_ = std::make_unique<ScreenshotImage>(*this, screenshot_->engineImage());
    // The first report finds no earlier region, so it records what the layer covers and marks it
    // for painting.
    layerChanged(*image_);
    cursor_ = std::make_unique<CursorDrawer>(*this, state_.pointerPosition, pixels, themes_.cursor);
    cursor_->setVisible(state_.cursor.peek().has_value());
    layerChanged(*cursor_);
    lens_ = std::make_unique<LensDrawer>(*this, themes_.lens, state_.lens, screenshot_, state_.pointerPosition);
    layerChanged(*lens_);
    state_.cropItems.addListener(VoidCallback::bind<&CaptureCanvas::onItemsChanged>(this));
    state_.cursor.addListener(VoidCallback::bind<&CaptureCanvas::onCursorChanged>(this));
    // Items already in the list get their views here, without waiting for a change.
    onItemsChanged();
}

CaptureCanvas::~CaptureCanvas()
{
    // The state and the presenter are not owned and can outlive the canvas, so every callback into
    // it is taken back before the views go.
    state_.cropItems.removeListener(VoidCallback::bind<&CaptureCanvas::onItemsChanged>(this));
    state_.cursor.removeListener(VoidCallback::bind<&CaptureCanvas::onCursorChanged>(this));
    presenter_.setModifierSource([] { return Qt::KeyboardModifiers(); });
    // The views unregister from their items; nothing is repainted any more.
    items_.clear();
    lens_.reset();
    cursor_.reset();
}

// Matches the views to the item list. Known items keep their view objects, and with them running
// animations and the addresses used as keys in painted_. With views for A and B and a new list of
// B, C, the view of B is moved over, C gets a new one, and A stays behind in items_ to be
// forgotten.
void CaptureCanvas::onItemsChanged()
{
    const std::vector<CropItemPtr>& list = state_.cropItems.peek();
    std::vector<ItemViews> next;
    next.reserve(list.size());
    for (const CropItemPtr& item : list) {
        // Items are matched by identity, not by id, so another object with the same id gets new
        // views.
        auto found = std::find_if(items_.begin(), items_.end(), [&](const ItemViews& v) { return v.item == item; });
        if (found != items_.end()) {
            // Moving the entry moves only the owning pointers; the layers themselves stay at their
            // addresses.
            next.push_back(std::move(*found));
            items_.erase(found);
            continue;
        }
        ItemViews views;
        views.item = item;
        // The type decides the concrete class, which is what makes the static casts below valid.
        switch (item->type()) {
        case CropItemType::rect: {
            auto rect = std::static_pointer_cast<RectCropItem>(item);
            views.image = std::make_unique<RectCropItemImageDrawer>(*this, rect, screenshot_->engineImage(), themes_.rect);
            views.border = std::make_unique<RectCropItemBorderDrawer>(*this, rect, static_cast<int>(screenshot_->height()),
                                                                      themes_.rect);
            layerChanged(*views.border);
            break;
        }
        case CropItemType::measure:
            views.measure = std::make_unique<MeasureCropItemDrawer>(*this, std::static_pointer_cast<MeasureCropItem>(item),
                                                                    themes_.measure);
            break;
        case CropItemType::color:
            // This view reports itself to the canvas at the end of its constructor, so no
            // layerChanged call follows.
            views.color = std::make_unique<ColorCropItemDrawer>(*this, std::static_pointer_cast<ColorCropItem>(item),
                                                                screenshot_, themes_.color, state_.colorFormat);
            break;
        }
        next.push_back(std::move(views));
    }
    // Items that left the list: what their views covered is repainted without them.
    for (ItemViews& gone : items_) {
        // This has to happen before items_ is replaced below: that destroys these views, and
        // painted_ and animating_ would keep dangling pointers.
        for (CaptureLayer* layer : {gone.image.get(), gone.border.get(), gone.measure.get(),
                                    static_cast<CaptureLayer*>(gone.color.get())})
            if (layer)
                forget(layer);
        // The hovered label is a plain pointer into a view that is about to be destroyed.
        if (hoveredLabel_ && hoveredLabel_ == gone.color.get())
            hoveredLabel_ = nullptr;
    }
    // The views still left in the old vector are destroyed here.
    items_ = std::move(next);
    // The order may have changed: items that overlap are drawn again in the new order.
    for (const ItemViews& views : items_)
        for (CaptureLayer* layer : {views.image.get(), views.border.get(), views.measure.get(),
                                    static_cast<CaptureLayer*>(views.color.get())})
            if (layer)
                damage(painted_[layer]);
}

void CaptureCanvas::onCursorChanged()
{
    // Without a cursor value the painted cross is hidden.
    cursor_->setVisible(state_.cursor.peek().has_value());
}

// The pointers are borrowed and stay valid only until the item leaves the list.
std::vector<CaptureLayer*> CaptureCanvas::viewsOf(const std::string& itemId) const
{
    for (const ItemViews& views : items_) {
        if (views.item->id() != itemId)
            continue;
        std::vector<CaptureLayer*> layers;
        for (CaptureLayer* layer : {views.image.get(), views.border.get(), views.measure.get(),
                                    static_cast<CaptureLayer*>(views.color.get())})
            if (layer)
                layers.push_back(layer);
        return layers;
    }
    return {};
}

// Null means either that no item has this id or that the item is not a colour pick.
ColorCropItemDrawer* CaptureCanvas::colorViewOf(const std::string& itemId) const
{
    for (const ItemViews& views : items_)
        if (views.item->id() == itemId)
            return views.color.get();
    return nullptr;
}

std::vector<CaptureLayer*> CaptureCanvas::paintOrder() const
{
    // The frozen image; region pixels, then region borders, then measuring lines; colour picks; the
    // cross; the lens.
    std::vector<CaptureLayer*> order;
    // An item has at most two layers, a region's pixels and its border; the 3 are the image, the
    // cross and the lens. Three items reserve 9 places.
    order.reserve(items_.size() * 2 + 3);
    order.push_back(image_.get());
    // One pass per kind rather than per item, so the pixels of one region cannot cover the border
    // of another.
    for (const ItemViews& views : items_)
        if (views.image)
            order.push_back(views.image.get());
    for (const ItemViews& views : items_)
        if (views.border)
            order.push_back(views.border.get());
    for (const ItemViews& views : items_)
        if (views.measure)
            order.push_back(views.measure.get());
    for (const ItemViews& views : items_)
        if (views.color)
            order.push_back(views.color.get());
    // The cross and the lens are null until the constructor has built them and again once the
    // destructor has reset them.
    if (cursor_)
        order.push_back(cursor_.get());
    if (lens_)
        order.push_back(lens_.get());
    return order;
}

// To be called after a layer's look or place has changed. It repaints the old and new coverage and
// remembers the new one for the next report.
void CaptureCanvas::layerChanged(CaptureLayer& layer)
{
    const std::int64_t time = now();
    QRegion bounds = layer.bounds(time);
    // A layer that has not reported before gets an empty region here.
    QRegion& before = painted_[&layer];
    // The old region must be read before the next line overwrites it, or the place the layer left
    // would keep its stale pixels.
    damage(layer.damage(before, bounds));
    before = std::move(bounds);
    if (layer.isAnimating(time)) {
        // A layer that has stopped is not removed here; tick does that after its closing frame.
        animating_.insert(&layer);
        if (!frames_.isActive())
            frames_.start();
    }
}

// Must run before a layer is destroyed, since both containers are keyed by its address. A running
// frame timer is left alone and stops at the next tick if nothing else moves.
void CaptureCanvas::forget(CaptureLayer* layer)
{
    animating_.erase(layer);
    auto it = painted_.find(layer);
    if (it == painted_.end())
        return;
    damage(it->second);
    painted_.erase(it);
}

void CaptureCanvas::damage(const QRegion& region)
{
    // Layers may reach past the screen's edges, for example a label near a border; only the part
    // inside counts.
    const QRegion visible = region & QRect(0, 0, static_cast<int>(screenshot_->width()), static_cast<int>(screenshot_->height()));
    if (visible.isEmpty())
        return;
    damageRecord_ += visible;
    // Scaling outward repaints logical pixels that the region covers only partly.
    update(scaledOut(visible, 1.0 / ratio_));
}

bool CaptureCanvas::isAnimating() const
{
    const std::int64_t time = now();
    for (CaptureLayer* layer : paintOrder())
        if (layer->isAnimating(time))
            return true;
    return false;
}

// Advances the animations by reporting each layer that moves now or moved at the last frame. A 250
// ms slide with frames at 240 and 256 ms is no longer moving at 256, but it is still in
// animating_, so it is reported once more and then dropped.
void CaptureCanvas::tick()
{
    const std::int64_t time = now();
    std::set<CaptureLayer*> moving;
    for (CaptureLayer* layer : paintOrder()) {
        // A layer that stopped since the last frame gets one more, at its end value.
        if (layer->isAnimating(time))
            moving.insert(layer);
        else if (!animating_.count(layer))
            continue;
        layerChanged(*layer);
    }
    // Replacing the whole set drops the layers that have just had their last frame.
    animating_ = std::move(moving);
    if (animating_.empty())
        frames_.stop();
}

// The answer follows native_, so clearing that flag in paintEvent brings Qt's own engine back.
QPaintEngine* CaptureCanvas::paintEngine() const
{
    // None: the paint events come without a painter of Qt's, and this widget paints by itself.
    return native_ ? nullptr : QWidget::paintEngine();
}

void CaptureCanvas::paintLayers(QPainter& painter, const QRegion& dirty)
{
    const std::int64_t time = now();
    // The clip is in the painter's coordinates, which are screenshot pixels with and without the
    // scaling in paintEvent.
    painter.setClipRegion(dirty);
    for (CaptureLayer* layer : paintOrder()) {
        auto it = painted_.find(layer);
        const QRegion& covered = it != painted_.end() ? it->second : QRegion();
        // The frozen image is painted every time because nothing clears the dirty area first. The
        // others are tested against their recorded and their current bounds, as an animating layer
        // may have moved since its last report.
        if (layer == image_.get() || dirty.intersects(covered) || dirty.intersects(layer->bounds(time)))
            layer->paint(painter, dirty, time);
    }
}

void CaptureCanvas::paintEvent(QPaintEvent* event)
{
    // Qt gives logical pixels. At ratio 1.5 a strip from 2 to 5 becomes 3 to 7.5 and grows to end
    // at 8, so the layers fill all of what Qt wants repainted.
    const QRegion dirty = scaledOut(event->region(), ratio_);
    // The surface is created at the first paint and then kept, since it needs the window's id.
    if (native_ && !surface_) {
        const QSize pixels(static_cast<int>(screenshot_->width()), static_cast<int>(screenshot_->height()));
        surface_ = X11ShmSurface::create(winId(), pixels);
        if (!surface_) {
            // The server cannot reach our memory after all: Qt's backing store from the next frame on.
            native_ = false;
            setAttribute(Qt::WA_PaintOnScreen, false);
            // Nothing has been drawn yet, so another paint is requested, and the early return
            // leaves paintedOnce_ unset for it.
            update();
            return;
        }
    }
    if (surface_) {
        // The native window is in physical pixels: no scaling.
        QPainter painter(&surface_->image());
        paintLayers(painter, dirty);
        // The painter must be finished with the image before it is handed to the window.
        painter.end();
        surface_->present(dirty);
    } else {
        QPainter painter(this);
        // Layers draw in screenshot pixels on this path too: at ratio 2, pixel 100 lands on
        // logical 50.
        painter.scale(1.0 / ratio_, 1.0 / ratio_);
        paintLayers(painter, dirty);
    }
    // The interactor hears of the overlay once, after a frame has really been painted.
    if (!paintedOnce_) {
        paintedOnce_ = true;
        presenter_.interactor->overlayPainted();
    }
}

QPointF CaptureCanvas::devicePosition(const QMouseEvent& event)
{
    const QPointF logical = event.position();
    // The native window the canvas is painted in: its own, or its nearest native parent's.
    const QWidget* host = internalWinId() ? this : nativeParentWidget();
    if (devicePointer_ && host) {
        // Any event that is neither a press nor a release counts as a move.
        const IDevicePointer::Kind kind = event.type() == QEvent::MouseButtonPress     ? IDevicePointer::Kind::press
                                         : event.type() == QEvent::MouseButtonRelease ? IDevicePointer::Kind::release
                                                                                      : IDevicePointer::Kind::move;
        // The lookup works in the host window's coordinates, so the canvas's offset is added
        // before and taken off after. With logical 10, offset 20 and ratio 1.5 it is asked about
        // 30; if it answers 46, the result is 46 - 30 = 16, where the plain product below would
        // give 15.
        const QPointF offset = host == this ? QPointF() : mapTo(host, QPointF());
        if (const std::optional<QPointF> device =
                devicePointer_->devicePosition(kind, event.timestamp(), host->internalWinId(), logical + offset, ratio_))
            return *device - offset * ratio_;
    }
    return logical * ratio_;
}

ColorCropItemDrawer* CaptureCanvas::labelAt(const QPointF& position) const
{
    const std::int64_t time = now();
    // Later items are painted over earlier ones, so the search runs backwards to find the topmost
    // label.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->color && it->color->hitTest(position, time) != ColorCropItemDrawer::Hit::none)
            return it->color.get();
    return nullptr;
}

void CaptureCanvas::hoverLabel(ColorCropItemDrawer* label, bool onText)
{
    // The label left behind must lose its highlight before its pointer is overwritten.
    if (hoveredLabel_ && hoveredLabel_ != label)
        hoveredLabel_->setTextHovered(false);
    hoveredLabel_ = label;
    if (label) {
        label->setTextHovered(onText);
        setCursor(onText ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The painted cross gives way to the system pointer.
        presenter_.setCursorType(std::nullopt);
    } else {
        setCursor(Qt::BlankCursor);
    }
}

void CaptureCanvas::mousePressEvent(QMouseEvent* event)
{
    // Stored before any presenter call, because the presenter asks for the modifiers through the
    // callback set in the constructor.
    modifiers_ = event->modifiers();
    const QPointF position = devicePosition(*event);
    if (ColorCropItemDrawer* label = labelAt(position)) {
        // Set for any button, so the moves and releases that follow stay away from the presenter.
        pressOnLabel_ = true;
        if (event->button() == Qt::RightButton) {
            // The removal can destroy the label through onItemsChanged, so it must not be used
            // after this call.
            presenter_.removeCropItem(label->item());
        } else if (event->button() == Qt::LeftButton &&
                   label->hitTest(position, now()) == ColorCropItemDrawer::Hit::colorText) {
            // The colour in each copy template, under the colour text.
            const QRect anchor = scaledOut(label->colorTextRect(now()).toAlignedRect(), 1.0 / ratio_);
            // The anchor goes from screenshot pixels to logical ones and then into the coordinates
            // of the top-level window.
            copyMenu_ = CopyColorPopupMenu::open(this, QRect(mapTo(window(), anchor.topLeft()), anchor.size()),
                                                 label->pickedColor(now()));
        }
        return;
    }
    pressOnLabel_ = false;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        presenter_.onPointerDown(CapturePointerEvent{position, event->buttons(), event->button()});
}

void CaptureCanvas::mouseMoveEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    const QPointF position = devicePosition(*event);
    const CapturePointerEvent pointer{position, event->buttons(), event->button()};
    // While a button is held, labels are not hovered: a drag begun outside passes over them to the
    // presenter, and one begun on a label is swallowed.
    if (event->buttons() != Qt::NoButton) {
        // A drag belongs to where it began.
        if (!pressOnLabel_)
            presenter_.onPointerMove(pointer);
        return;
    }
    if (ColorCropItemDrawer* label = labelAt(position)) {
        hoverLabel(label, label->hitTest(position, now()) == ColorCropItemDrawer::Hit::colorText);
        return;
    }
    // Leaving a label clears its highlight and the system pointer before the presenter sees the
    // move.
    if (hoveredLabel_)
        hoverLabel(nullptr, false);
    presenter_.onPointerMove(pointer);
}

void CaptureCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    if (pressOnLabel_) {
        // With two buttons held, the first release keeps the flag; only the last one ends the
        // label's hold on the pointer.
        if (event->buttons() == Qt::NoButton)
            pressOnLabel_ = false;
        return;
    }
    presenter_.onPointerUp(CapturePointerEvent{devicePosition(*event), event->buttons(), event->button()});
}

void CaptureCanvas::wheelEvent(QWheelEvent* event)
{
    modifiers_ = event->modifiers();
    // Turning the wheel toward the user shows more pixels; anything else (up, sideways) fewer.
    presenter_.onPointerScroll(event->angleDelta().y() < 0);
    // An accepted event is not passed on to the parent widget.
    event->accept();
}

void CaptureCanvas::leaveEvent(QEvent* event)
{
    // No further move arrives once the pointer is outside, so the highlight has to be cleared
    // here.
    if (hoveredLabel_)
        hoverLabel(nullptr, false);
    QWidget::leaveEvent(event);
}

} // namespace vandrel
