#include "canvas_picture_support.h"
#include "canvas_test_support.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bezier_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/measure_drawable.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/views/canvas_renderer.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace vandrel {
namespace {

const QColor kStrokeColor(200, 30, 40);
// The page, and the canvas that shows it.
constexpr QSize kPage(800, 600);
constexpr QSize kCanvas(1000, 760);

// One kind with a stroke: its name and how to make one with a given stroke painter.
using MakeStroked = std::function<DrawablePtr(const std::shared_ptr<StrokePainter>&)>;
struct StrokedKind {
    const char* name;
    MakeStroked make;
};

std::vector<CubicBezierSegment> circleSegments()
{
    // A circle of 200 units across out of four cubic pieces, as a pen stroke's fit gives.
    const double r = 100.0;
    const double k = 0.5523 * r;
    const Pt c(r, r);
    return {{c + Pt(r, 0), c + Pt(r, k), c + Pt(k, r), c + Pt(0, r)},
            {c + Pt(0, r), c + Pt(-k, r), c + Pt(-r, k), c + Pt(-r, 0)},
            {c + Pt(-r, 0), c + Pt(-r, -k), c + Pt(-k, -r), c + Pt(0, -r)},
            {c + Pt(0, -r), c + Pt(k, -r), c + Pt(r, -k), c + Pt(r, 0)}};
}

MakeStroked arrowWith(LineEndType begin, LineEndType end)
{
    return [begin, end](const std::shared_ptr<StrokePainter>& stroke) {
        auto node = Drawable::make<ArrowLineDrawable>(ArrowLineArgs{begin, end, QStringLiteral("Line"), stroke});
        node->onDragEndPosition(Pt(200, 100));
        return node;
    };
}

const std::vector<StrokedKind>& strokedKinds()
{
    static const std::vector<StrokedKind> kinds = {
        {"rectangle",
         [](const auto& stroke) {
             auto node = Drawable::make<RectangleShapeDrawable>(RectangleArgs{.strokePainter = stroke});
             node->setSize({200, 150});
             return node;
         }},
        {"ellipse",
         [](const auto& stroke) {
             auto node = Drawable::make<EllipseShapeDrawable>(EllipseArgs{.strokePainter = stroke});
             node->setSize({200, 150});
             return node;
         }},
        {"polygon",
         [](const auto& stroke) {
             auto node = Drawable::make<PolygonShapeDrawable>(PolygonArgs{.pointAngle = 0.5, .strokePainter = stroke});
             node->setSize({200, 200});
             return node;
         }},
        {"bullet",
         [](const auto& stroke) { return Drawable::make<BulletDrawable>(BulletArgs{.strokePainter = stroke}); }},
        {"arrow", arrowWith(LineEndType::none, LineEndType::normal)},
        {"arrow with filled marks", arrowWith(LineEndType::circle, LineEndType::triangle)},
        {"measure",
         [](const auto& stroke) {
             auto node = Drawable::make<MeasureDrawable>(MeasureArgs{.strokePainter = stroke});
             node->onDragEndPosition(Pt(200, 0));
             return node;
         }},
        {"pen",
         [](const auto& stroke) {
             auto node = Drawable::make<PenLineDrawable>(stroke);
             node->bezier().setSegments(circleSegments());
             node->rebound();
             return node;
         }},
        {"bezier",
         [](const auto& stroke) {
             auto node = Drawable::make<BezierLineDrawable>();
             node->setStrokePainter(stroke);
             node->bezier().setSegments({{Pt(0, 0), Pt(50, 200), Pt(150, -100), Pt(200, 100)}});
             return node;
         }},
    };
    return kinds;
}

// Where the page's corners and middle land under `view`, those within the canvas.
std::vector<QPoint> pageSpots(const QTransform& view)
{
    std::vector<QPoint> spots;
    const double w = kPage.width(), h = kPage.height();
    for (const QPointF at : {QPointF(10, 10), QPointF(w - 10, 10), QPointF(10, h - 10), QPointF(w - 10, h - 10),
                             QPointF(w / 2, h / 2)}) {
        const QPoint shown = view.map(at).toPoint();
        if (QRect(QPoint(), kCanvas).contains(shown))
            spots.push_back(shown);
    }
    return spots;
}

// The spots of the image that do not show the stroke's colour, with the colour they show.
std::string spotsWithoutStroke(const QImage& image, const std::vector<QPoint>& spots)
{
    std::string out = spots.empty() ? "no spot to look at" : "";
    for (const QPoint at : spots) {
        const QColor color = image.pixelColor(at);
        if (color != kStrokeColor)
            out += QStringLiteral("(%1, %2) %3 ")
                       .arg(at.x())
                       .arg(at.y())
                       .arg(color.name(QColor::HexArgb))
                       .toStdString();
    }
    return out;
}

// The page on the canvas, a stroked node on it.
struct WideStrokeFixture : ::testing::Test {
    WideStrokeFixture()
    {
        controller.viewer().setFrameScheduler(&frames);
        controller.clearAll();
        root()->setSize(QSizeF(kPage));
        controller.viewer().setViewportSize(QSizeF(kCanvas));
        controller.zoomTo(root());
        frames.runUntilIdle();
        renderer = std::make_unique<CanvasRenderer>(controller, test::canvasTheme());
    }

    const std::shared_ptr<FrameDrawable>& root() { return controller.drawableController().root(); }

    // From the page to the canvas, as the view is now.
    QTransform pageToCanvas()
    {
        const double z = controller.viewer().zoom();
        const Pt p = controller.viewer().position();
        return {z, 0, 0, z, p.x() + kCanvas.width() / 2.0, p.y() + kCanvas.height() / 2.0};
    }

    QImage shown()
    {
        frames.runUntilIdle();
        QImage image(kCanvas, QImage::Format_RGB32);
        QPainter painter(&image);
        renderer->paint(painter, QRect(QPoint(), kCanvas), std::numeric_limits<double>::infinity());
        return image;
    }

    test::ManualClock clock;
    test::ManualFrames frames;
    DrawController controller{&clock};
    std::unique_ptr<CanvasRenderer> renderer;
};

// However wide its stroke, every kind covers the whole page with it: on the canvas at more than
// one zoom, and in the copy of the page.
TEST_F(WideStrokeFixture, TheWidestStrokeOfEveryKindCoversThePage)
{
    for (const StrokedKind& kind : strokedKinds()) {
        for (const double width : {1e6, std::numeric_limits<double>::max()}) {
            SCOPED_TRACE(::testing::Message() << kind.name << " of width " << width);
            auto stroke = std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::fromQColor(kStrokeColor)),
                                                          StrokeSettings{.strokeWidth = 2.0});
            DrawablePtr node = kind.make(stroke);
            node->setPosition(Pt(200, 200));
            controller.addDrawables({node});
            // Widened once it shows, as in the inspector.
            shown();
            stroke->setStrokeWidth(width);
            flushMicrotasks();

            const Result<QImage> copy = controller.captureImage(root());
            ASSERT_TRUE(copy.isSuccess());
            EXPECT_EQ(spotsWithoutStroke(*copy.value(), pageSpots(QTransform())), "") << "the copy";

            for (const double zoom : {1.0, 0.47, 0.37, 6.0}) {
                controller.viewer().setZoom(zoom);
                const QImage image = shown();
                EXPECT_EQ(spotsWithoutStroke(image, pageSpots(pageToCanvas())), "") << "on the canvas at zoom " << zoom;
            }
            controller.viewer().setZoom(1.0);
            root()->removeChild(node);
            flushMicrotasks();
        }
    }
}

// Where its edges show, a wide stroke of every kind looks on the canvas as in the copy of the page,
// and zoomed in as in a picture of the view painted whole.
TEST_F(WideStrokeFixture, TheCanvasShowsWideStrokesAsTheCopyHoldsThem)
{
    root()->background()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::white())));
    for (const StrokedKind& kind : strokedKinds()) {
        for (const double width : {90.0, 700.0}) {
            SCOPED_TRACE(::testing::Message() << kind.name << " of width " << width);
            DrawablePtr node = kind.make(std::make_shared<StrokePainter>(
                std::make_shared<ColorBrush>(Color::fromQColor(kStrokeColor)), StrokeSettings{.strokeWidth = width}));
            node->setPosition(Pt(300, 200));
            controller.addDrawables({node});
            // The page on whole pixels, where the copy's pixels are.
            controller.viewer().setZoom(1.0);
            controller.viewer().setPosition(Pt(-400, -300));
            const QImage image = shown();
            const Result<QImage> copy = controller.captureImage(root());
            ASSERT_TRUE(copy.isSuccess());
            // The page without its edge, where the canvas draws the page's outline.
            const QRect inner = QRect(QPoint(), kPage).adjusted(1, 1, -1, -1);
            const QPoint page = pageToCanvas().map(QPointF(0, 0)).toPoint();
            const test::ImageDiff diff =
                test::compareImages(image.copy(inner.translated(page)), copy.value()->copy(inner), 48);
            EXPECT_LE(diff.pixels, 40) << "largest difference " << diff.largest;

            // Zoomed in, the canvas paints it in tiles as a whole picture of the view shows it.
            controller.viewer().setZoom(3.0);
            const QImage zoomed = shown();
            const test::ImageDiff zoomedDiff = test::compareImages(
                zoomed, test::freshPaint(controller.viewer(), *root(), test::canvasTheme(), kCanvas), 48);
            EXPECT_LE(zoomedDiff.pixels, 40) << "zoomed in, largest difference " << zoomedDiff.largest;
            root()->removeChild(node);
            flushMicrotasks();
        }
    }
}

} // namespace
} // namespace vandrel

