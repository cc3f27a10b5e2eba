#pragma once

#include "entities/color.h"
#include "entities/color_formatter.h"
#include "presentation/common/theme_records.h"
#include "presentation/screens/capture/items/color_crop_item.h"
#include "presentation/screens/capture/widget/capture_animation.h"
#include "presentation/screens/capture/widget/capture_layer.h"
#include "presentation/screens/capture/widget/rect_crop_item_drawers.h"

#include <QImage>

#include <memory>

namespace vandrel {

class Screenshot;

// A picked colour: a ring at the point through which the screenshot's pixels show undimmed, and a
// label beside it with a swatch, the colour format's name and the colour as text. The text is a
// button that opens the copy menu; a right press anywhere on the label removes the pick.
class ColorCropItemDrawer : public CaptureLayer {
public:
    enum class Hit { none, label, colorText };

    ColorCropItemDrawer(CaptureLayerHost& host, std::shared_ptr<ColorCropItem> item,
                        std::shared_ptr<const Screenshot> screenshot, const ColorCropItemTheme& theme,
                        Observable<ColorFormatType>& colorFormat);
    ~ColorCropItemDrawer() override;

    const std::shared_ptr<ColorCropItem>& item() const { return item_; }

    QPointF displayedPoint(std::int64_t now) const { return item_->displayed(snap_.value(now)); }
    // The colour of the pixel under the displayed point.
    Color pickedColor(std::int64_t now) const;
    QString colorText(std::int64_t now) const;
    double ringDiameter(std::int64_t now) const { return theme_.ringSize * (1.0 + active_.value(now)); }
    // The drawn label and, inside it, the colour text's button.
    QRectF labelRect(std::int64_t now) const;
    QRectF colorTextRect(std::int64_t now) const;

    // What of the label lies under a position (screenshot pixels).
    Hit hitTest(const QPointF& position, std::int64_t now) const;
    void setTextHovered(bool hovered);

    QRegion bounds(std::int64_t now) const override;
    void paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const override;
    bool isAnimating(std::int64_t now) const override;

private:
    // The label's parts relative to its top-left corner.
    struct Layout {
        QSizeF size;
        QRectF swatch;
        QRectF name;
        QRectF value;
    };

    void onControlChanged();
    void onFormatChanged();
    QFont font(const TextStyle& style) const;
    Layout layout(std::int64_t now) const;
    // The label's offset from the point, in fractions of its size, at that time.
    QPointF shift(std::int64_t now) const;

    std::shared_ptr<ColorCropItem> item_;
    std::shared_ptr<const Screenshot> screenshot_;
    const ColorCropItemTheme& theme_;
    Observable<ColorFormatType>& colorFormat_;
    AnimationController snap_;
    AnimationController active_;
    ItemFade fade_;
    AnimationController slide_;
    LabelAlignment alignment_;
    QPointF slideFrom_;
    bool isActive_ = true;
    bool isHover_ = false;
    bool textHovered_ = false;
};

} // namespace vandrel
