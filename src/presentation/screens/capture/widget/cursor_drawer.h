#pragma once

#include "entities/point_num.h"
#include "presentation/common/theme_records.h"
#include "presentation/screens/capture/widget/capture_animation.h"
#include "presentation/screens/capture/widget/capture_layer.h"

#include <QSize>

#include <vector>

namespace vandrel {

// The capture screen's pointer: a cross of four short white arms around the pointer pixel (which
// stays unpainted), each with a faint outline, and faint guide lines from the arms to the edges of
// the screenshot. It fades out while hidden (over a colour label) and back in.
class CursorDrawer : public CaptureLayer {
public:
    struct Part {
        QRect rect;
        QColor color;
    };

    CursorDrawer(CaptureLayerHost& host, PointInt& pointer, QSize canvas, const CursorDrawerTheme& theme);
    ~CursorDrawer() override;

    void setVisible(bool visible);
    double opacity(std::int64_t now) const { return opacity_.value(now); }
    // The rectangles in painting order: outlines, guide lines, arms.
    std::vector<Part> parts(std::int64_t now) const;

    QRegion bounds(std::int64_t now) const override;
    void paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const override;
    bool isAnimating(std::int64_t now) const override { return opacity_.isAnimating(now); }

private:
    void onPointerChanged() { changed(); }

    PointInt& pointer_;
    QSize canvas_;
    const CursorDrawerTheme& theme_;
    AnimationController opacity_;
    bool visible_ = true;
};

} // namespace vandrel
