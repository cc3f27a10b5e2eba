#include "canvas_picture_support.h"
#include "canvas_test_support.h"
#include "draw/common/draw_canvas.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/drawable_painter.h"
#include "draw/models/draw_effect.h"
#include "draw/shaders/transparency_shader.h"
#include "draw/views/canvas_renderer.h"
#include "draw/views/draw_canvas_widget.h"
#include "draw/models/image_custom_painter.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>
#include <random>

namespace vandrel {
namespace {

using test::ImageDiff;
using test::ManualClock;
using test::ManualFrames;
using test::rectangle;

ImageDiff compare(const QImage& a, const QImage& b, int tolerance = 2)
{
    return test::compareImages(a, b, tolerance);
}

// The canvas at 640 x 480 over a page of 600 x 400 with a few shapes, one of them with a shadow.
struct PaintingFixture : ::testing::Test {
    PaintingFixture()
    {
        controller.viewer().setFrameScheduler(&frames);
        controller.clearAll();
        root()->setSize(QSizeF(600, 400));
        a = rectangle(120, 80, Pt(40, 30), Color::rgb(1, 0, 0, 0.8));
        b = rectangle(200, 120, Pt(100, 60), Color::rgb(0, 0, 1, 0.6));
        b->setRotation(0.3);
        c = rectangle(90, 90, Pt(350, 200), Color::rgb(0, 0.6, 0));
        c->addEffect(std::make_shared<ShadowEffect>(QPointF(6, 6), Color::rgb(0, 0, 0, 0.5), 3.0));
        controller.addDrawables({a, b, c});
        controller.viewer().setViewportSize(QSizeF(640, 480));
        controller.zoomTo(root());
        frames.runUntilIdle();
        renderer = std::make_unique<CanvasRenderer>(controller, test::canvasTheme());
    }

    const std::shared_ptr<FrameDrawable>& root() { return controller.drawableController().root(); }

    // What the renderer shows now, everything rendered first.
    QImage shown(double ratio = 1.0)
    {
        QImage image(QSize(640, 480) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        renderer->paint(painter, QRect(0, 0, 640, 480), std::numeric_limits<double>::infinity());
        return image;
    }

    // The same view painted from scratch without any cache.
    QImage reference(double ratio = 1.0)
    {
        return test::freshPaint(controller.viewer(), *root(), renderer->theme(), QSize(640, 480), ratio);
    }

    void expectLikeReference(const char* what, double ratio = 1.0)
    {
        const ImageDiff diff = compare(shown(ratio), reference(ratio));
        EXPECT_LE(diff.pixels, 40 * ratio * ratio) << what << ": largest difference " << diff.largest;
    }

    ManualClock clock;
    ManualFrames frames;
    DrawController controller{&clock};
    DrawablePtr a, b, c;
    std::unique_ptr<CanvasRenderer> renderer;
};

TEST_F(PaintingFixture, TheCacheShowsWhatAFullPaintShows)
{
    expectLikeReference("fitted");
    EXPECT_EQ(renderer->nodeLayerCount(), 1u) << "the shadow's node keeps its layer";

    controller.viewer().setZoom(0.37);
    controller.viewer().setPosition(Pt(-40.25, 17.6));
    frames.runUntilIdle();
    expectLikeReference("zoomed out at a fractional position");

    controller.viewer().setZoom(2.5);
    frames.runUntilIdle();
    expectLikeReference("zoomed in");
}

TEST_F(PaintingFixture, HighDensityScreensGetDevicePixels)
{
    renderer->setDevicePixelRatio(2.0);
    expectLikeReference("at twice the density", 2.0);
    controller.viewer().setZoom(0.8);
    controller.viewer().setPosition(Pt(-180.3, -97.7));
    frames.runUntilIdle();
    expectLikeReference("zoomed at twice the density", 2.0);
}

TEST_F(PaintingFixture, TheBackdropCheckerboardAndShadow)
{
    controller.viewer().setZoom(1.0);
    controller.viewer().setPosition(Pt(-300, -200)); // the page fills (20, 40) to (620, 440)
    frames.runUntilIdle();
    a->setVisible(false);
    b->setVisible(false);
    c->setVisible(false);
    flushMicrotasks();
    const QImage image = shown();
    const DrawTheme& theme = renderer->theme();
    // Outside: the background dimmed by the shadow colour.
    QImage expected(1, 1, QImage::Format_RGB32);
    expected.fill(theme.backgroundColor.toQColor());
    {
        QPainter p(&expected);
        p.fillRect(0, 0, 1, 1, theme.pageShadowFillColor.toQColor());
    }
    EXPECT_EQ(image.pixel(5, 5), expected.pixel(0, 0));
    // Inside: light and dark cells of 8 pixels from the page's corner.
    EXPECT_EQ(image.pixel(24, 44), TransparencyShader::kLight);
    EXPECT_EQ(image.pixel(32, 44), TransparencyShader::kDark);
    EXPECT_EQ(image.pixel(32, 52), TransparencyShader::kLight);

    // Zoomed in about the page's corner, the cells stay 8 pixels wide.
    controller.viewer().setZoom(2.0);
    frames.runUntilIdle();
    const QImage zoomed = shown();
    EXPECT_EQ(zoomed.pixel(24, 44), TransparencyShader::kLight);
    EXPECT_EQ(zoomed.pixel(32, 44), TransparencyShader::kDark);
    EXPECT_EQ(zoomed.pixel(40, 44), TransparencyShader::kLight);
}

TEST_F(PaintingFixture, HoverAndSelectionLeaveTheDrawingAlone)
{
    shown();
    renderer->takeDirtyRegion();
    const qint64 before = renderer->renderedPixels();
    a->setHovered(true);
    b->setSelected(true);
    flushMicrotasks();
    EXPECT_TRUE(renderer->takeDirtyRegion().isEmpty());
    shown();
    EXPECT_EQ(renderer->renderedPixels(), before);
}

TEST_F(PaintingFixture, AChangeRepaintsOnlyWhereItShows)
{
    shown();
    renderer->takeDirtyRegion();
    const qint64 before = renderer->renderedPixels();
    std::dynamic_pointer_cast<ColorBrush>(a->fillPainter()->brush())->setColor(Color::rgb(1, 1, 0));
    flushMicrotasks();
    const QRect dirty = renderer->takeDirtyRegion().boundingRect();
    const QRectF where = QTransform(controller.viewer().zoom(), 0, 0, controller.viewer().zoom(),
                                    controller.viewer().position().x() + 320, controller.viewer().position().y() + 240)
                             .mapRect(QRectF(40, 30, 120, 80));
    EXPECT_TRUE(dirty.contains(where.toAlignedRect()));
    EXPECT_LT(dirty.width() * dirty.height(), 2 * where.width() * where.height() + 2000);
    expectLikeReference("after the change");
    EXPECT_LT(renderer->renderedPixels() - before, 640 * 480 / 4);
}

TEST_F(PaintingFixture, AWholePixelPanRendersOnlyWhatComesIntoView)
{
    shown();
    const qint64 before = renderer->renderedPixels();
    controller.viewer().setPosition(controller.viewer().position() + Pt(-10, 0));
    frames.runUntilIdle();
    expectLikeReference("panned");
    EXPECT_EQ(renderer->renderedPixels() - before, 10 * 480);
}

TEST_F(PaintingFixture, AnEaseShowsTheOldSurfaceUntilTheNewOneIsReady)
{
    // An opaque page: the checkerboard's cells are 8 pixels at any zoom, so a scaled one differs.
    root()->background()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::rgb(1, 1, 1))));
    flushMicrotasks();
    shown();
    controller.viewer().onPointerScroll(DrawPointerScrollEvent{{}, {0, -100}, {320, 240}, PointerDeviceKind::mouse});
    frames.runFrame();
    ASSERT_FALSE(controller.viewer().isAtRest());
    QImage image(640, 480, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        EXPECT_TRUE(renderer->paint(painter, QRect(0, 0, 640, 480), 0.0)) << "more to render later";
    }
    EXPECT_EQ(renderer->surfaceCount(), 2u);
    // Mid-ease the picture is the old one scaled: close to a fresh paint of the same view.
    EXPECT_LE(compare(image, reference(), 40).pixels, 640 * 480 / 20);
    frames.runUntilIdle();
    expectLikeReference("at rest");
}

TEST_F(PaintingFixture, DraggedNodesPaintBetweenLayersOfTheOthers)
{
    shown();
    for (int i = 1; i <= 6; ++i) {
        b->setPosition(b->position() + Pt(7, 3));
        flushMicrotasks();
        expectLikeReference("dragging");
        if (i >= 2) {
            EXPECT_TRUE(renderer->hasInteractionLayers()) << i;
        }
    }
    // A change of another node during the drag.
    std::dynamic_pointer_cast<ColorBrush>(a->fillPainter()->brush())->setColor(Color::rgb(0.2, 0.2, 0.2));
    b->setPosition(b->position() + Pt(7, 3));
    flushMicrotasks();
    expectLikeReference("another node changed");
    for (int i = 0; i < 4; ++i)
        shown();
    EXPECT_FALSE(renderer->hasInteractionLayers()) << "settled after a few still frames";
    expectLikeReference("settled");

    // A node with a shadow, dragged under the others.
    controller.moveDrawable({c}, root(), 0);
    flushMicrotasks();
    for (int i = 1; i <= 4; ++i) {
        c->setPosition(c->position() + Pt(-20, -9));
        flushMicrotasks();
        expectLikeReference("dragging the shadowed node");
    }
}

TEST_F(PaintingFixture, ADragOverACrowdedPagePaintsWhatAFullPaintPaints)
{
    // 600 translucent turned rectangles over the page, a quarter in a small group (its children lie
    // all over the page, far outside it), a few with a shadow; the one dragged is in the middle of
    // the painting order.
    std::mt19937 random(9);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto crowd = test::group(20, 20);
    DrawableList loose;
    for (int i = 0; i < 600; ++i) {
        auto node = rectangle(10 + 60 * unit(random), 10 + 40 * unit(random), Pt(-20 + 640 * unit(random), -20 + 440 * unit(random)),
                              Color::rgb(unit(random), unit(random), unit(random), 0.4 + 0.6 * unit(random)));
        node->setRotation(unit(random) * 6.28);
        if (i % 97 == 0)
            node->addEffect(std::make_shared<ShadowEffect>(QPointF(4, 4), Color::rgb(0, 0, 0, 0.5), 2.0));
        if (i % 4 == 0)
            crowd->addChildren({node});
        else
            loose.push_back(node);
    }
    loose.insert(loose.begin() + static_cast<std::ptrdiff_t>(loose.size() / 3), crowd);
    controller.addDrawables(loose);
    frames.runUntilIdle();
    expectLikeReference("crowded");
    const DrawablePtr dragged = loose[loose.size() / 2];
    const std::size_t nodes = renderer->sceneIndex().size();

    for (int i = 1; i <= 8; ++i) {
        dragged->setPosition(dragged->position() + Pt(9, 4));
        flushMicrotasks();
        const std::uint64_t visited = renderer->visitedNodes();
        const std::uint64_t passes = renderer->paintPasses();
        expectLikeReference("dragging");
        if (i >= 2) {
            EXPECT_TRUE(renderer->hasInteractionLayers()) << i;
            // Each pass looks at the nodes about the dragged one, not at the whole page.
            ASSERT_GT(renderer->paintPasses(), passes);
            EXPECT_LT(renderer->visitedNodes() - visited, (renderer->paintPasses() - passes) * nodes / 4) << "frame " << i;
        }
    }
    for (int i = 0; i < 4; ++i)
        shown();
    EXPECT_FALSE(renderer->hasInteractionLayers());
    expectLikeReference("settled");
}

TEST_F(PaintingFixture, ReleasedSurfacesAreRenderedAgainOnTheNextPaint)
{
    shown();
    ASSERT_EQ(renderer->surfaceCount(), 1u);
    ASSERT_EQ(renderer->nodeLayerCount(), 1u);
    renderer->releaseSurfaces();
    EXPECT_EQ(renderer->surfaceCount(), 0u);
    EXPECT_EQ(renderer->nodeLayerCount(), 0u);
    expectLikeReference("rendered again");
    EXPECT_EQ(renderer->surfaceCount(), 1u);

    // In the middle of a drag: its layers go too, and the drag goes on from a full paint.
    for (int i = 0; i < 3; ++i) {
        b->setPosition(b->position() + Pt(7, 3));
        flushMicrotasks();
        shown();
    }
    ASSERT_TRUE(renderer->hasInteractionLayers());
    renderer->releaseSurfaces();
    EXPECT_FALSE(renderer->hasInteractionLayers());
    EXPECT_EQ(renderer->surfaceCount(), 0u);
    b->setPosition(b->position() + Pt(7, 3));
    flushMicrotasks();
    expectLikeReference("dragged on");
}

// Shown again (the window restored), the canvas shows at once what it showed before, however
// little of it one frame's budget would render: never a frame with part of the drawing missing.
TEST_F(PaintingFixture, TheFirstPaintAfterAReleaseShowsEverything)
{
    shown();
    renderer->releaseSurfaces();
    QImage image(640, 480, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        EXPECT_FALSE(renderer->paint(painter, QRect(0, 0, 640, 480), 0.0)) << "nothing left for later";
    }
    EXPECT_LE(compare(image, reference()).pixels, 40);

    // Later frames keep their budget: a change renders a band at a time again.
    controller.viewer().setPosition(controller.viewer().position() + Pt(0.5, 0.5));
    frames.runUntilIdle();
    QPainter painter(&image);
    EXPECT_TRUE(renderer->paint(painter, QRect(0, 0, 640, 480), 0.0)) << "more to render later";
}

// A rectangle that counts how often it is painted, and whose painting takes `cost` (a node of
// heavy effects) if given.
class CountedRectangle final : public RectangleShapeDrawable {
public:
    using RectangleShapeDrawable::RectangleShapeDrawable;
    void draw(DrawCanvas& canvas) override
    {
        ++*paints;
        const auto until = std::chrono::steady_clock::now() + cost;
        while (std::chrono::steady_clock::now() < until) {
        }
        RectangleShapeDrawable::draw(canvas);
    }
    int* paints = nullptr;
    std::chrono::milliseconds cost{0};
};

// A band holding more nodes than a frame's budget paints (a large drawing's crowd across the
// middle of the view): each frame paints a part of it and the next goes on from there, so no frame
// holds the window for the whole band, and the view ends as a full paint shows it, also when nodes
// change or come meanwhile.
TEST_F(PaintingFixture, ACrowdedBandGoesOnFrameByFrame)
{
    int paints = 0;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    DrawableList crowd;
    for (int i = 0; i < 300; ++i) {
        RectangleArgs args;
        args.fillPainter = std::make_shared<FillPainter>(
            std::make_shared<ColorBrush>(Color::rgb(unit(random), unit(random), unit(random), 0.5)));
        auto node = Drawable::make<CountedRectangle>(args);
        node->paints = &paints;
        node->setSize({12, 8});
        node->setPosition(Pt(580 * unit(random), 196 + 4 * unit(random)));
        crowd.push_back(node);
    }
    controller.addDrawables(crowd);
    shown();
    // Half a pixel over: the view is rendered anew.
    controller.viewer().setPosition(controller.viewer().position() + Pt(0.5, 0.5));
    frames.runUntilIdle();

    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    const auto paintFrames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            const int before = paints;
            if (!renderer->paint(painter, QRect(0, 0, 640, 480), 0.0))
                return false;
            EXPECT_LE(paints - before, 2) << "frame " << frame << " painted past its budget";
        }
        return true;
    };
    ASSERT_TRUE(paintFrames(60)) << "the view is still being rendered";
    // A node painted already changes, and one comes on top: both show once the view is done.
    std::dynamic_pointer_cast<ColorBrush>(crowd.front()->fillPainter()->brush())->setColor(Color::rgb(0, 0, 0));
    controller.addDrawables({rectangle(40, 20, Pt(300, 190), Color::rgb(0.2, 0.8, 0.2, 0.7))});
    flushMicrotasks();
    ASSERT_TRUE(paintFrames(60));
    int rounds = 0;
    while (paintFrames(100))
        ASSERT_LT(++rounds, 50) << "the view is never done";
    painter.end();
    EXPECT_LE(compare(image, reference()).pixels, 40);
}

// A view shown for the first time (a large drawing's first paint) is rendered frame by frame, a
// band of a crowd of nodes ending with its frame's budget, rather than running several frames'
// budgets as a band where the view showed the drawing before a change does (Edits/ZoomedCanvas);
// the view ends as a full paint shows it.
TEST_F(PaintingFixture, AViewShownForTheFirstTimeIsRenderedWithinEachFramesBudget)
{
    int paints = 0;
    DrawableList heavy;
    for (int i = 0; i < 160; ++i) {
        RectangleArgs args;
        args.fillPainter = std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::rgb(0.1 * (i % 10), 0.5, 0.2)));
        auto node = Drawable::make<CountedRectangle>(args);
        node->paints = &paints;
        node->cost = std::chrono::milliseconds(1);
        node->setSize({12, 10});
        node->setPosition(Pt(i % 16 * 36 + 10, i / 16 * 36 + 20));
        heavy.push_back(node);
    }
    controller.addDrawables(heavy);
    flushMicrotasks();

    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    int frames = 0;
    for (bool more = true; more; ++frames) {
        ASSERT_LT(frames, 500) << "the view is never done";
        const int before = paints;
        more = renderer->paint(painter, QRect(0, 0, 640, 480), 10.0);
        // A crowd (16 nodes) of 1 ms each outlasts the budget of 10 ms: the frame ends with it,
        // not after the 40 nodes of four budgets.
        EXPECT_LE(paints - before, 20) << "frame " << frames << " ran past its budget";
    }
    painter.end();
    EXPECT_GE(paints, 160);
    EXPECT_LE(compare(image, reference()).pixels, 40);
}

TEST_F(PaintingFixture, ANewPageShowsWhole)
{
    shown();
    auto frame = Drawable::make<FrameDrawable>();
    frame->setSize(QSizeF(300, 200));
    frame->addChildren({rectangle(50, 50, Pt(10, 10), Color::rgb(0.5, 0, 0.5))});
    ASSERT_TRUE(controller.fromJson(documentToJson({std::make_shared<DrawPage>(frame, "Two")})).isSuccess());
    flushMicrotasks();
    controller.zoomTo(root());
    frames.runUntilIdle();
    expectLikeReference("second page");
}

// --- the widget ----------------------------------------------------------------------------------------

TEST(CanvasWidget, ShowsThePageAndFeedsTheMode)
{
    ManualClock clock;
    DrawController controller(&clock);
    controller.clearAll();
    controller.drawableController().root()->setSize(QSizeF(300, 200));
    auto mode = std::make_shared<test::RecordingMode>(controller);
    controller.setMode(mode);
    DrawCanvasWidget widget(controller, test::canvasTheme());
    widget.resize(400, 300);
    widget.show();
    controller.zoomTo(controller.drawableController().root());
    flushMicrotasks();
    EXPECT_EQ(controller.viewer().viewportSize(), QSizeF(400, 300));
    const QImage image = widget.grab().toImage();
    // The page sits in the middle, its checkerboard showing; outside it the shadow dims the canvas.
    const QRgb middle = image.pixel(200, 150) | 0xFF000000;
    EXPECT_TRUE(middle == TransparencyShader::kLight || middle == TransparencyShader::kDark) << std::hex << middle;
    EXPECT_LT(qGray(image.pixel(2, 2)), qGray(test::canvasTheme().backgroundColor.toQColor().rgb()) + 20);
    EXPECT_NE(image.pixel(2, 2) | 0xFF000000, TransparencyShader::kLight);

    // A middle drag that adds and drops the primary button.
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseMove, {120, 100}, Qt::NoButton, Qt::MiddleButton);
    send(QEvent::MouseButtonPress, {130, 100}, Qt::LeftButton, Qt::MiddleButton | Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {140, 100}, Qt::LeftButton, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, {140, 100}, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(mode->log, (std::vector<std::string>{"start 4", "move 4", "move 5", "move 4", "end 4"}));

    const double fitted = controller.viewer().targetZoom();
    QWheelEvent wheel({200, 150}, widget.mapToGlobal(QPointF(200, 150)), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &wheel);
    EXPECT_NEAR(controller.viewer().targetZoom(), fitted * 1.1, 1e-9) << "a notch away from the user zooms in";
}

// Out of sight, the canvas holds no surface; shown again, it shows what it showed.
TEST(CanvasWidget, HidingReleasesTheSurfaces)
{
    ManualClock clock;
    DrawController controller(&clock);
    controller.clearAll();
    controller.drawableController().root()->setSize(QSizeF(300, 200));
    controller.addDrawables({rectangle(120, 80, Pt(40, 30), Color::rgb(1, 0, 0, 0.8))});
    QWidget window;
    auto* widget = new DrawCanvasWidget(controller, test::canvasTheme(), &window);
    widget->resize(400, 300);
    window.resize(400, 300);
    window.show();
    controller.zoomTo(controller.drawableController().root());
    flushMicrotasks();
    const QImage before = widget->grab().toImage();
    EXPECT_EQ(widget->renderer().surfaceCount(), 1u);

    window.hide();
    EXPECT_EQ(widget->renderer().surfaceCount(), 0u) << "the window hidden";
    window.show();
    EXPECT_EQ(widget->grab().toImage(), before);
    widget->hide();
    EXPECT_EQ(widget->renderer().surfaceCount(), 0u) << "the canvas hidden in its window";
}

// A decoration repaints the canvas whenever its source notifies, until it is taken away.
TEST(CanvasWidget, DecorationsRepaintFromTheirSourceUntilRemoved)
{
    struct CountingDecoration final : ICanvasDecoration {
        void paint(QPainter&, const CanvasPaintContext&) override { ++paints; }
        IObservableBase* repaintSource() override { return &changed; }
        Notifier changed;
        int paints = 0;
    };
    ManualClock clock;
    DrawController controller(&clock);
    DrawCanvasWidget widget(controller, test::canvasTheme());
    widget.resize(200, 150);
    widget.show();
    auto first = std::make_shared<CountingDecoration>();
    auto second = std::make_shared<CountingDecoration>();
    widget.addDecoration(first);
    widget.addDecoration(second);
    ASSERT_TRUE(test::waitFor([&] { return first->paints > 0 && second->paints > 0; }));

    const int before = second->paints;
    second->changed.notify();
    ASSERT_TRUE(test::waitFor([&] { return second->paints > before; })) << "its source repaints the canvas";

    widget.removeDecoration(second);
    test::runEventsFor(50);
    const int painted = first->paints;
    second->changed.notify();
    test::runEventsFor(100);
    EXPECT_EQ(first->paints, painted) << "a removed decoration's source no longer repaints";
    first->changed.notify();
    EXPECT_TRUE(test::waitFor([&] { return first->paints > painted; }));
}

// --- painting a tree node by node ----------------------------------------------------------------------

// Paints the node on a 300 x 200 transparent image at one pixel per unit.
QImage painted(Drawable& node)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawCanvas canvas(painter);
    paintDrawable(canvas, node);
    return image;
}

// Writes what runs around the node's own painting into a log, with the red channel of the pixel
// at the node's centre at that moment.
class LoggingEffect final : public DrawEffect {
public:
    LoggingEffect(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    DrawEffectType effectType() const override { return DrawEffectType::unknown; }
    void paintBefore(DrawCanvas& canvas) override { log_.push_back(name_ + " before " + probe(canvas)); }
    void paintAfter(DrawCanvas& canvas) override { log_.push_back(name_ + " after " + probe(canvas)); }

private:
    static std::string probe(DrawCanvas& canvas)
    {
        // The canvas is in the node's frame: its centre (20, 10) is where the node paints red.
        const QPoint at = canvas.transform().map(QPointF(20, 10)).toPoint();
        const auto* image = static_cast<const QImage*>(canvas.painter().device());
        return qRed(image->pixel(at)) > 128 ? "red" : "clear";
    }

    std::string name_;
    std::vector<std::string>& log_;
};

TEST(DrawPainter, EffectsWrapTheNodesOwnPaintingInListOrder)
{
    std::vector<std::string> log;
    auto node = rectangle(40, 20, Pt(100, 100), Color::rgb(1, 0, 0));
    node->setEffects({std::make_shared<LoggingEffect>("one", log), std::make_shared<LoggingEffect>("two", log)});
    painted(*node);
    EXPECT_EQ(log, (std::vector<std::string>{"one before clear", "two before clear", "one after red", "two after red"}));
}

TEST(DrawPainter, AnchorShiftAndHiddenNodes)
{
    // A centre anchor puts the node's middle at its position: (100, 50) paints from (50, 25).
    auto centred = rectangle(100, 50, Pt(), Color::rgb(1, 0, 0));
    centred->setAnchorPoint(Alignment::center());
    centred->setPosition(Pt(100, 50));
    QImage image = painted(*centred);
    EXPECT_EQ(qRed(image.pixel(52, 27)), 255);
    EXPECT_EQ(qAlpha(image.pixel(48, 27)), 0);
    EXPECT_EQ(qAlpha(image.pixel(152, 27)), 0);

    auto g = test::group(200, 150, Pt(10, 10));
    g->setDecoration(rectangle(200, 150, Pt(), Color::rgb(0, 0, 1)));
    auto shown = rectangle(20, 20, Pt(10, 10), Color::rgb(0, 1, 0));
    auto hidden = rectangle(20, 20, Pt(50, 10), Color::rgb(1, 0, 0));
    g->addChildren({shown, hidden}); // each keeps its place on the page
    hidden->setVisible(false);
    image = painted(*g);
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 255, 0)) << "a visible child over the decoration";
    EXPECT_EQ(image.pixel(60, 20), qRgb(0, 0, 255)) << "a hidden child leaves the decoration showing";
    g->setVisible(false);
    image = painted(*g);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
    EXPECT_EQ(qAlpha(image.pixel(150, 100)), 0) << "a hidden group hides its decoration too";
}

// --- the crop image ------------------------------------------------------------------------------------

// An image of 40 x 20 in two colours, painted at 200 x 100 while its left half is kept.
TEST(CropImage, TheKeptPartIsBrightAndTheRestDark)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(qRgb(200, 100, 50));
    const QRgb dark = ImageCustomPainter::dim(qRgb(200, 100, 50));
    EXPECT_NEAR(qRed(dark), 0.4 * 0.95 * 200 + 0.05 * 200, 1.0) << "multiplied by the grey, then a little of the pixel";
    EXPECT_EQ(qAlpha(dark), 255);

    struct Case {
        const char* name;
        CropRect frame;
        CropRect edited;
        QPoint bright;
        QPoint dim;
    };
    const Case cases[] = {
        {"the whole image, its left half kept", CropRect::whole(), CropRect::fromLTRB(0, 0, 0.5, 1), {50, 50}, {150, 50}},
        {"edges given right to left", CropRect::whole(), CropRect::fromLTRB(0.5, 1, 0, 0), {50, 50}, {150, 50}},
        // The frame shows the right half: the image is twice the box, its left half off to the left.
        {"the frame's crop fills the box", CropRect::fromLTRB(0.5, 0, 1, 1), CropRect::fromLTRB(0.75, 0, 1, 1),
         {150, 50}, {50, 50}},
        {"an empty frame crop shows the whole image", CropRect::zero(), CropRect::fromLTRB(0, 0, 1, 0.5), {100, 20},
         {100, 80}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QImage out(200, 100, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        {
            QPainter painter(&out);
            ImageCustomPainter(image, test.frame, test.edited).paint(painter, QSizeF(200, 100));
        }
        EXPECT_EQ(out.pixel(test.bright), qRgb(200, 100, 50));
        EXPECT_EQ(out.pixel(test.dim), dark);
    }
}

} // namespace
} // namespace vandrel
