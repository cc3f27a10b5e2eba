#pragma once

#include "platform/i_device_pointer.h"
#include "presentation/common/theme_records.h"
#include "presentation/screens/capture/capture_screen_presenter.h"
#include "presentation/screens/capture/widget/capture_animation.h"
#include "presentation/screens/capture/widget/capture_layer.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vandrel {

class ColorCropItem;
class ColorCropItemDrawer;
class CursorDrawer;
class LensDrawer;
class ScreenshotImage;
class X11ShmSurface;

// The capture screen's constants, taken from the application theme.
struct CaptureThemes {
    const RectCropItemTheme& rect;
    const MeasureCropItemTheme& measure;
    const ColorCropItemTheme& color;
    const CursorDrawerTheme& cursor;
    const LensDrawerTheme& lens;
};

// The frozen screen and everything on it, in one widget of the screenshot's size in physical pixels:
// the dimmed image, the regions, measuring lines and colour picks, the painted cross and the lens.
// It repaints only what changed (the old and new places of what moved) and keeps frames coming only
// while something animates. On X11 it paints into a buffer the server shares and puts it on its own
// native window, bypassing Qt's backing store (a new 33 MB one for every capture window at 4K, whose
// first frame alone took a hundred milliseconds of page faults). Pointer and wheel go to the presenter, except over a colour label, which
// takes them itself.
class CaptureCanvas : public QWidget, public CaptureLayerHost {
    Q_OBJECT
public:
    CaptureCanvas(CaptureScreenPresenter& presenter, std::shared_ptr<const Screenshot> screenshot, CaptureThemes themes,
                  std::shared_ptr<CaptureClock> clock = nullptr, QWidget* parent = nullptr);
    ~CaptureCanvas() override;

    // CaptureLayerHost
    void layerChanged(CaptureLayer& layer) override;
    std::int64_t now() const override { return clock_->now(); }
    double ratio() const override { return ratio_; }

    // For tests and the benchmark: the layers as they stand.
    ScreenshotImage& screenshotImage() const { return *image_; }
    CursorDrawer& cross() const { return *cursor_; }
    LensDrawer& lens() const { return *lens_; }
    // The views of an item (by its id), in drawing order; empty when it has none.
    std::vector<CaptureLayer*> viewsOf(const std::string& itemId) const;
    ColorCropItemDrawer* colorViewOf(const std::string& itemId) const;
    // Whether a frame is still to come for an animation.
    bool isAnimating() const;
    // Runs one animation frame now (the frame timer does this every 16 ms while something moves).
    void tick();
    QWidget* copyMenu() const { return copyMenu_; }
    // What was marked for repainting since the record was last cleared, in screenshot pixels.
    const QRegion& damageRecord() const { return damageRecord_; }
    void clearDamageRecord() { damageRecord_ = QRegion(); }
    // Where the device pixels of the pointer events come from (the X events on xcb; none elsewhere,
    // or for a test's own).
    void setDevicePointer(std::unique_ptr<IDevicePointer> devicePointer) { devicePointer_ = std::move(devicePointer); }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPaintEngine* paintEngine() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct ItemViews {
        CropItemPtr item;
        std::unique_ptr<CaptureLayer> image;   // regions
        std::unique_ptr<CaptureLayer> border;  // regions
        std::unique_ptr<CaptureLayer> measure; // measuring lines
        std::unique_ptr<ColorCropItemDrawer> color;
    };

    void onItemsChanged();
    void onCursorChanged();
    // Repaints the region (screenshot pixels) at the next frame.
    void damage(const QRegion& region);
    void forget(CaptureLayer* layer);
    // The layers in painting order.
    std::vector<CaptureLayer*> paintOrder() const;
    // Paints the layers that touch `dirty` (screenshot pixels) with a painter in screenshot pixels.
    void paintLayers(QPainter& painter, const QRegion& dirty);
    // The front-most colour label under the position (screenshot pixels), if any.
    ColorCropItemDrawer* labelAt(const QPointF& position) const;
    void hoverLabel(ColorCropItemDrawer* label, bool onText);
    // The event's position in screenshot pixels: the device pixel the platform saw where it tells,
    // otherwise the logical position times the ratio.
    QPointF devicePosition(const QMouseEvent& event);

    CaptureScreenPresenter& presenter_;
    CaptureScreenState& state_;
    std::shared_ptr<const Screenshot> screenshot_;
    CaptureThemes themes_;
    std::shared_ptr<CaptureClock> clock_;
    double ratio_;
    Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
    std::unique_ptr<IDevicePointer> devicePointer_;

    std::unique_ptr<ScreenshotImage> image_;
    std::vector<ItemViews> items_;
    std::unique_ptr<CursorDrawer> cursor_;
    std::unique_ptr<LensDrawer> lens_;
    // What each layer covered when last repainted.
    std::map<CaptureLayer*, QRegion> painted_;
    QRegion damageRecord_;
    // The layers that animated at the last frame.
    std::set<CaptureLayer*> animating_;

    ColorCropItemDrawer* hoveredLabel_ = nullptr;
    bool pressOnLabel_ = false;
    // The copy menu of a colour label, while it is open.
    QPointer<QWidget> copyMenu_;
    QTimer frames_;
    bool paintedOnce_ = false;
    // Painting straight onto the window through the server's shared memory (X11 with MIT-SHM).
    bool native_ = false;
    std::unique_ptr<X11ShmSurface> surface_;
};

} // namespace vandrel
