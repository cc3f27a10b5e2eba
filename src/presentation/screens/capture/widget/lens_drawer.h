#pragma once

#include "entities/point_num.h"
#include "entities/screenshot.h"
#include "presentation/common/theme_records.h"
#include "presentation/screens/capture/widget/capture_animation.h"
#include "presentation/screens/capture/widget/capture_layer.h"
#include "presentation/screens/capture/widget/lens_drawer_controller.h"

#include <memory>

namespace vandrel {

// The rectangle of the primary display in screenshot pixels (the whole screenshot when no display
// is marked primary).
QRect primaryDisplayRect(const Screenshot& screenshot);

// The magnifier: the screenshot around the pointer enlarged so that every pixel is a square, the
// pointer pixel framed, and that pixel's colour and coordinates (counted from 1) beneath. It sits in
// the top-left corner of the primary display and slides to the bottom-left when the pointer comes
// near.
class LensDrawer : public CaptureLayer {
public:
    enum class Corner { topLeft, bottomLeft };

    LensDrawer(CaptureLayerHost& host, const LensDrawerTheme& theme, LensDrawerController& controller,
               std::shared_ptr<const Screenshot> screenshot, PointInt& pointer);
    ~LensDrawer() override;

    const QRect& displayRect() const { return displayRect_; }
    Corner corner() const { return corner_; }
    // The panel, and inside it the magnifier square and the swatch.
    QRectF panelRect(std::int64_t now) const;
    QRectF squareRect(std::int64_t now) const;
    QRectF swatchRect(std::int64_t now) const;
    // The screenshot pixels the square shows.
    QRect sourceRect() const;

    QRegion bounds(std::int64_t now) const override;
    void paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const override;
    bool isAnimating(std::int64_t now) const override { return snap_.isAnimating(now); }

private:
    void onPointerChanged();
    void onZoomChanged() { changed(); }
    // Picks the corner for the pointer: near the bottom-left corner the lens goes up, near the top-left
    // corner down (that test wins).
    void applyCornerRule();
    double infoHeight() const;
    QFont font(const TextStyle& style) const;

    const LensDrawerTheme& theme_;
    LensDrawerController& controller_;
    std::shared_ptr<const Screenshot> screenshot_;
    PointInt& pointer_;
    QRect displayRect_;
    Corner corner_ = Corner::topLeft;
    Corner previous_ = Corner::topLeft;
    AnimationController snap_;
};

} // namespace vandrel
