/*
 * Helpers for tests that paint a drawable tree and compare pixels: one renders a root frame into
 * an image, one wraps a brush for use as a fill, and one compares colours with a tolerance.
 */
#pragma once

#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable_painter.h"
#include "draw/drawables/group_drawable.h"
#include "draw/models/brush.h"
#include "draw/models/painter.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

namespace vandrel::test {

// The page painted into a transparent image of `size`, antialiased, after the pending deliveries.
inline QImage paintPage(const std::shared_ptr<FrameDrawable>& root, QSize size)
{
    settle();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Needed because a new QImage has undefined contents, while tests compare unpainted pixels
    // with kClear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawCanvas canvas(painter);
    paintDrawable(canvas, *root);
    return image;
}

inline std::shared_ptr<FillPainter> fillWith(std::shared_ptr<Brush> brush)
{
    return std::make_shared<FillPainter>(std::move(brush));
}

// The tolerance applies to each channel separately, alpha included: with the default 3, a red of
// 252 passes for 255 and 251 fails. The failure text carries both colours, so callers need to add
// only the place.
inline ::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance && std::abs(actual.alpha() - expected.alpha()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rgba(" << actual.red() << ", " << actual.green() << ", " << actual.blue()
                                         << ", " << actual.alpha() << ") is not rgba(" << expected.red() << ", "
                                         << expected.green() << ", " << expected.blue() << ", " << expected.alpha() << ")";
}

inline const QColor kClear(0, 0, 0, 0);

} // namespace vandrel::test
