#pragma once

#include "presentation/common/theme_records.h"
#include "presentation/screens/capture/items/rect_crop_item.h"
#include "presentation/screens/capture/widget/capture_animation.h"
#include "presentation/screens/capture/widget/capture_layer.h"

#include <QImage>

#include <array>
#include <memory>

namespace vandrel {

// The fade shared by every item view: in over the remove duration when the view is first shown, out
// when its item is marked removed (unless the fade-in is still running).
class ItemFade {
public:
    explicit ItemFade(int durationMs, std::int64_t now);
    // The view's opacity.
    double opacity(std::int64_t now) const { return 1.0 - controller_.value(now); }
    bool isAnimating(std::int64_t now) const { return controller_.isAnimating(now); }
    void itemChanged(const CropItemBase& item, std::int64_t now);

private:
    AnimationController controller_;
};

// A region's pixels at full brightness above the dimmed screen.
class RectCropItemImageDrawer : public CaptureLayer {
public:
    RectCropItemImageDrawer(CaptureLayerHost& host, std::shared_ptr<RectCropItem> item, QImage image,
                            const RectCropItemTheme& theme);
    ~RectCropItemImageDrawer() override;

    QRect displayedRect(std::int64_t now) const;

    QRegion bounds(std::int64_t now) const override;
    void paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const override;
    bool isAnimating(std::int64_t now) const override;
    QRegion damage(const QRegion& before, const QRegion& after) const override;

private:
    void onCropItemChanged();

    std::shared_ptr<RectCropItem> item_;
    QImage image_;
    AnimationController snap_;
    ItemFade fade_;
    bool isActive_ = false;
    // The opacity of the last repaint: at the same opacity only what the region gained or lost
    // changes on screen.
    mutable double damagedOpacity_ = -1.0;
};

// A region's border band just outside it, its eight handles and its size label.
class RectCropItemBorderDrawer : public CaptureLayer {
public:
    RectCropItemBorderDrawer(CaptureLayerHost& host, std::shared_ptr<RectCropItem> item, int screenshotHeight,
                             const RectCropItemTheme& theme);
    ~RectCropItemBorderDrawer() override;

    QRect displayedRect(std::int64_t now) const;
    // The size text and the label's box (with its margin) at that time.
    QString labelText(std::int64_t now) const;
    QRectF labelRect(std::int64_t now) const;
    // The handles' opacity: hidden while the region is dragged.
    double handleOpacity(std::int64_t now) const { return 1.0 - activeFade_.value(now); }
    // A handle's hover value (0 at rest, 1 hovered), by its index in the item's controls.
    double handleHover(std::size_t index, std::int64_t now) const { return handles_[index].hover.value(now); }

    QRegion bounds(std::int64_t now) const override;
    void paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const override;
    bool isAnimating(std::int64_t now) const override;

private:
    // One handle's view: an L-shaped bracket at a corner or a line on a side, growing and turning
    // yellow when hovered.
    static constexpr int kHoverMs = 300;
    struct Handle {
        AnimationController hover{kHoverMs, Curve::easeInOut};
        bool isActive = false;
    };

    void onCropItemChanged();
    // The square a handle is drawn in, by its index in the item's controls.
    QRectF handleRect(std::size_t index, const QRect& displayed) const;
    QFont labelFont() const;

    std::shared_ptr<RectCropItem> item_;
    int screenshotHeight_;
    const RectCropItemTheme& theme_;
    AnimationController snap_;
    AnimationController activeFade_;
    ItemFade fade_;
    std::array<Handle, 8> handles_;
    bool isActive_ = true;
};

} // namespace vandrel
