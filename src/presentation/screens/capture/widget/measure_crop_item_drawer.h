#pragma once

#include "presentation/common/theme_records.h"
#include "presentation/screens/capture/items/measure_crop_item.h"
#include "presentation/screens/capture/widget/capture_animation.h"
#include "presentation/screens/capture/widget/capture_layer.h"
#include "presentation/screens/capture/widget/rect_crop_item_drawers.h"

#include <QLineF>

#include <array>
#include <memory>

namespace vandrel {

// A length as the measuring line shows it: one decimal, a trailing ".0" dropped (141.4, 100).
QString measureText(double length);

// A measuring line: the segment, arrowheads when there is room, the length label on its lower side
// (never upside down) and a bar across each end that lights up while the pointer rests on it.
class MeasureCropItemDrawer : public CaptureLayer {
public:
    MeasureCropItemDrawer(CaptureLayerHost& host, std::shared_ptr<MeasureCropItem> item, const MeasureCropItemTheme& theme);
    ~MeasureCropItemDrawer() override;

    QLineF displayedLine(std::int64_t now) const;
    QString labelText(std::int64_t now) const { return measureText(displayedLine(now).length()); }
    // An end bar's hover value: 0 = a, 1 = b.
    double endHover(std::size_t end, std::int64_t now) const { return ends_[end].hover.value(now); }
    bool hasArrows(std::int64_t now) const;

    QRegion bounds(std::int64_t now) const override;
    void paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const override;
    bool isAnimating(std::int64_t now) const override;

private:
    struct End {
        AnimationController hover;
        bool isHovered = false;
    };

    void onCropItemChanged();
    QFont labelFont() const;
    QSizeF labelTextSize(const QString& text) const;
    void paintEndBar(QPainter& painter, const QPointF& other, const QPointF& own, double t) const;

    std::shared_ptr<MeasureCropItem> item_;
    const MeasureCropItemTheme& theme_;
    AnimationController snap_;
    ItemFade fade_;
    std::array<End, 2> ends_;
    bool isActive_ = false;
};

} // namespace vandrel
