#pragma once

#include "presentation/screens/capture/widget/capture_animation.h"
#include "presentation/screens/capture/widget/capture_layer.h"

#include <QImage>

namespace vandrel {

// The frozen screen under everything, with a black tint that fades in to half opacity over 500 ms
// when it is first shown. Regions and colour rings show the image undimmed above it.
class ScreenshotImage : public CaptureLayer {
public:
    static constexpr double kTintOpacity = 0.5;
    static constexpr int kFadeMs = 500;

    ScreenshotImage(CaptureLayerHost& host, QImage image);

    // The tint's opacity at that time.
    double tint(std::int64_t now) const { return kTintOpacity * fade_.value(now); }

    QRegion bounds(std::int64_t now) const override;
    void paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const override;
    bool isAnimating(std::int64_t now) const override { return fade_.isAnimating(now); }

private:
    QImage image_;
    AnimationController fade_;
};

} // namespace vandrel
