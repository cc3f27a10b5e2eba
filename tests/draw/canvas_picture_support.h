#pragma once

// Pictures of the canvas to hold against each other: the page painted afresh under the view as it
// shows now (no cache), and a pixel by pixel comparison.
#include "draw/common/draw_canvas.h"
#include "draw/controller/canvas_viewer_controller.h"
#include "draw/drawables/drawable.h"
#include "draw/drawables/drawable_painter.h"
#include "draw/models/draw_theme.h"
#include "draw/shaders/transparency_shader.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vandrel::test {

// The largest difference of any channel between two images of one size, and how many pixels
// differ by more than the tolerance.
struct ImageDiff {
    int largest = 0;
    int pixels = 0;
};

// Pixels where `ignored` (of the same size, when given) is not transparent are left out.
inline ImageDiff compareImages(const QImage& a, const QImage& b, int tolerance = 2, const QImage* ignored = nullptr)
{
    ImageDiff diff;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = ignored ? ignored->convertToFormat(QImage::Format_ARGB32) : QImage();
    EXPECT_EQ(x.size(), y.size());
    EXPECT_TRUE(mask.isNull() || mask.size() == x.size());
    for (int row = 0; row < std::min(x.height(), y.height()); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        const auto* m = mask.isNull() ? nullptr : reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        for (int col = 0; col < std::min(x.width(), y.width()); ++col) {
            if (p[col] == q[col] || (m && qAlpha(m[col]) != 0))
                continue;
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
            diff.largest = std::max(diff.largest, d);
            if (d > tolerance)
                ++diff.pixels;
        }
    }
    return diff;
}

// The canvas's document layer of `size` view pixels at the ratio, painted from scratch: the
// backdrop, the page's checkerboard, the page under the shown view, the shadow around it.
inline QImage freshPaint(const CanvasViewerController& viewer, Drawable& page, const DrawTheme& theme, QSize size,
                         double ratio = 1.0)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(theme.backgroundColor.toQColor());
    QPainter painter(&image);
    const Pt p = viewer.position();
    const double z = viewer.zoom();
    const QTransform view(z, 0, 0, z, p.x() + size.width() / 2.0, p.y() + size.height() / 2.0);
    const QRectF pageRect = view.mapRect(page.bounds().toQRectF());
    TransparencyShader board;
    board.update(8.0 * ratio, view.map(QPointF(0, 0)) * ratio);
    painter.save();
    painter.resetTransform();
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.fillRect(QRectF(pageRect.topLeft() * ratio, pageRect.size() * ratio), board.brush());
    painter.restore();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(view);
    {
        DrawCanvas canvas(painter);
        paintDrawable(canvas, page);
    }
    painter.resetTransform();
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(-1, -1), QSizeF(size) + QSizeF(2, 2)));
    QPainterPath inside;
    inside.addRect(pageRect);
    painter.fillPath(outside.subtracted(inside), theme.pageShadowFillColor.toQColor());
    painter.setPen(QPen(theme.pageShadowOutlineColor.toQColor(), 0));
    painter.drawRect(pageRect);
    return image;
}

} // namespace vandrel::test
