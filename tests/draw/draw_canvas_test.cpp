#include "canvas_picture_support.h"
#include "draw/common/draw_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace vandrel {
namespace {

Paint strokeOf(double width, StrokeCap cap = StrokeCap::round, StrokeJoin join = StrokeJoin::round)
{
    Paint paint;
    paint.setColor(QColor(20, 40, 200));
    paint.style = PainterStyleType::stroke;
    paint.strokeWidth = width;
    paint.strokeCap = cap;
    paint.strokeJoin = join;
    return paint;
}

QPainterPath ellipseOf(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

// A piece of the canvas, `window` in the big picture's pixels, painted with the shape placed by
// `frame`, antialiased.
QImage paintedWindow(const QRect& window, const QTransform& frame, const QPainterPath& path, const Paint& paint)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-window.topLeft());
    painter.setTransform(frame, true);
    DrawCanvas canvas(painter);
    canvas.drawPath(path, paint);
    return image;
}

// Whether the image holds more than one colour.
bool showsAnEdge(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
    return false;
}

// On a small device a shape reaching far past it is cut to it before it is painted; the piece shown
// is what the same part of a device large enough to take the shape whole shows.
TEST(DrawCanvas, AShapeCutToASmallDeviceShowsWhatALargeOneShows)
{
    QPainterPath wave;
    wave.moveTo(0, 0);
    wave.cubicTo(60, -90, 120, 90, 180, 0);
    wave.cubicTo(200, -30, 230, 20, 240, 10);
    QPainterPath star;
    star.moveTo(0, 0);
    star.lineTo(200, 40);
    star.lineTo(20, 160);
    star.closeSubpath();
    Paint fill;
    fill.setColor(QColor(200, 30, 40));
    struct Case {
        const char* name;
        QPainterPath path;
        Paint paint;
        QTransform frame;
        // Over edges of the shape, where a cut would show.
        std::vector<QRect> windows;
    };
    const Case cases[] = {
        {"an open curve, round", wave, strokeOf(300), QTransform::fromTranslate(900, 900),
         {QRect(1010, 1040, 50, 50), QRect(730, 870, 60, 60)}},
        {"an open curve, flat ends and miter joins", wave, strokeOf(120, StrokeCap::butt, StrokeJoin::miter),
         QTransform::fromTranslate(900, 900), {QRect(880, 860, 70, 60)}},
        {"a closed polygon, bevel joins, turned and squeezed", star,
         strokeOf(180, StrokeCap::square, StrokeJoin::bevel), QTransform().translate(900, 900).rotate(30).scale(2.0, 0.7),
         {QRect(880, 860, 70, 60)}},
        {"a filled ellipse", ellipseOf(QRectF(0, 0, 1000, 700)), fill, QTransform::fromTranslate(600, 700),
         {QRect(1550, 1020, 60, 80)}},
    };
    for (const Case& c : cases) {
        const QImage whole = paintedWindow(QRect(0, 0, 2400, 2400), c.frame, c.path, c.paint);
        for (const QRect& window : c.windows) {
            SCOPED_TRACE(::testing::Message() << c.name << " in the window at " << window.x() << ", " << window.y());
            const QImage expected = whole.copy(window);
            ASSERT_TRUE(showsAnEdge(expected));
            const test::ImageDiff diff =
                test::compareImages(paintedWindow(window, c.frame, c.path, c.paint), expected, 8);
            EXPECT_EQ(diff.pixels, 0) << "largest difference " << diff.largest;
        }
    }
}

// A circle stroked wider than itself is covered in the middle too, whether it is painted whole or
// cut to the device (Qt's own stroke of a closed curve leaves a hole there).
TEST(DrawCanvas, AClosedCurveStrokedWiderThanItselfCoversItsMiddle)
{
    const QPainterPath circle = ellipseOf(QRectF(-20, -15, 40, 30));
    for (const double width : {60.0, 400.0, 1e6}) {
        const QImage shown = paintedWindow(QRect(-30, -30, 60, 60), QTransform(), circle, strokeOf(width));
        EXPECT_EQ(shown.pixelColor(30, 30), QColor(20, 40, 200)) << "width " << width;
    }
}

} // namespace
} // namespace vandrel
