// Edits after a change of zoom reach the screen. The view eases to the zoom asked for and comes to
// rest a hair off it (it is never snapped to its target), so the canvas's cached surface and the
// view it shows are not on one grid of device pixels: every frame of an edit made then, and every
// frame after it, must still show the document as it is.
#include "canvas_picture_support.h"
#include "canvas_test_support.h"
#include "drawable_test_support.h"

#include "draw/common/cursor_painter.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_select.h"
#include "draw/modes/draw_mode_text.h"
#include "draw/views/canvas_renderer.h"
#include "draw/views/draw_canvas_widget.h"
#include "platform/microtask_queue.h"

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

namespace vandrel {
namespace {

// A canvas on a screen of the given density, which the widget reports as a window there does.
class CanvasAtDensity final : public DrawCanvasWidget {
public:
    CanvasAtDensity(DrawController& controller, int ratio)
        : DrawCanvasWidget(controller, test::canvasTheme()), ratio_(ratio)
    {
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        if (metric == PdmDevicePixelRatio)
            return ratio_;
        if (metric == PdmDevicePixelRatioScaled)
            return static_cast<int>(ratio_ * devicePixelRatioFScale());
        return DrawCanvasWidget::metric(metric);
    }

private:
    int ratio_;
};

struct ZoomedCanvas;

// An edit as a user makes it, step by step: each step is followed by one frame of the canvas.
struct Edit {
    const char* name;
    // What comes before, at the fitted zoom.
    std::function<void(ZoomedCanvas&)> before;
    std::function<void(ZoomedCanvas&)> steps;
};

void PrintTo(const Edit& edit, std::ostream* out)
{
    *out << edit.name;
}

// Wheel notches, away from the user (zooming in) when positive; the screen's density.
using Setting = std::tuple<Edit, int, int>;

// A canvas of 400 x 300 over a white page of as much with a blue box and a text, fitted, in the
// select mode; frames come by hand, one paint each.
struct ZoomedCanvas : ::testing::TestWithParam<Setting> {
    static constexpr QSize kSize{400, 300};

    ZoomedCanvas()
    {
        controller.clearAll();
        root()->setSize(QSizeF(400, 300));
        root()->background()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::white())));
        box = test::rectangle(100, 70, Pt(60, 60), Color::rgb(0.1, 0.2, 0.9));
        text = Drawable::make<TextDrawable>(
            TextArgs{.text = DrawText(QStringLiteral("Hi"), DrawTextStyle().copyWith({.fontSize = 40.0}))});
        text->setPosition(Pt(230, 170));
        controller.addDrawables({box, text});
        controller.setMode(DrawModeBuilder(controller).select());
        widget = std::make_unique<CanvasAtDensity>(controller, ratio());
        controller.viewer().setFrameScheduler(&frames);
        widget->resize(kSize);
        widget->show();
        controller.viewer().zoomTo(root(), false);
        flushMicrotasks();
        renderWhole();
    }

    const std::shared_ptr<FrameDrawable>& root() { return controller.drawableController().root(); }
    CanvasViewerController& viewer() { return controller.viewer(); }
    int ratio() const { return std::get<2>(GetParam()); }

    // The view point where a page point shows now.
    QPoint at(double x, double y) { return viewer().sceneToWorld(Pt(x, y)).toPoint(); }

    // Frames until the renderer has rendered all the view shows.
    void renderWhole()
    {
        for (int i = 0; i < 100 && widget->renderer().hasPendingWork(); ++i)
            widget->grab();
    }

    // Ctrl and the wheel over the middle of the canvas, then the frames of the easing until the
    // view comes to rest (the canvas paints one in four: what it shows meanwhile is not looked at).
    void zoomBy(int notches)
    {
        const QPointF middle(kSize.width() / 2.0, kSize.height() / 2.0);
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent wheel(middle, widget->mapToGlobal(middle), {}, {0, notches > 0 ? 120 : -120}, Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(widget.get(), &wheel);
        }
        flushMicrotasks();
        ASSERT_FALSE(viewer().isAtRest());
        for (int i = 0; i < 1000 && !viewer().isAtRest(); ++i) {
            if (i % 4 == 0)
                widget->grab();
            frames.runFrame();
        }
        ASSERT_TRUE(viewer().isAtRest());
        renderWhole();
        zoomed = true;
    }

    // What the mode and the cursor paint over the document now.
    QImage overlay()
    {
        QImage image(kSize * ratio(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio());
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const Pt p = viewer().position();
        const double z = viewer().zoom();
        const CanvasPaintContext context{viewer(), widget->theme(),
                                         QTransform(z, 0, 0, z, p.x() + kSize.width() / 2.0, p.y() + kSize.height() / 2.0),
                                         QRectF(QPointF(), QSizeF(kSize))};
        controller.mode().paintOverlay(painter, context);
        const auto& cursor = controller.cursorPainter().peek();
        if (const auto& pointer = controller.eventHandler().pointerPosition(); cursor && pointer)
            cursor->paint(painter, *pointer);
        return image;
    }

    // One frame: the canvas paints, then what waits for the frame runs. Once the zoom has changed,
    // what it shows, apart from the mode's overlay, is the document painted afresh under the same
    // view.
    void frame(const std::string& what)
    {
        flushMicrotasks();
        if (!zoomed) {
            widget->grab();
            frames.runFrame();
            return;
        }
        const QImage shown = widget->grab().toImage();
        const QImage expected = test::freshPaint(viewer(), *root(), widget->theme(), kSize, ratio());
        const QImage over = overlay();
        frames.runFrame();
        const test::ImageDiff diff = test::compareImages(shown, expected, 48, &over);
        EXPECT_LE(diff.pixels, 24 * ratio() * ratio()) << what << ": largest difference " << diff.largest;
    }

    // The pointer comes to the point, then presses.
    void press(QPoint at)
    {
        QMouseEvent hover(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(widget.get(), &hover);
        QTest::mousePress(widget.get(), Qt::LeftButton, {}, at);
        frame("pressed");
    }
    void moveTo(QPoint at)
    {
        QTest::mouseMove(widget.get(), at);
        frame("moved");
    }
    void release(QPoint at)
    {
        QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, at);
        frame("released");
    }
    // Pressed, dragged in a few moves (one a frame), released, and the frames after it until the
    // canvas has settled.
    void drag(QPoint from, QPoint to)
    {
        press(from);
        for (int i = 1; i <= 4; ++i)
            moveTo(from + (to - from) * i / 4);
        release(to);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            frame("after");
    }

    test::ManualClock clock;
    test::ManualFrames frames;
    DrawController controller{&clock};
    std::unique_ptr<CanvasAtDensity> widget;
    DrawablePtr box;
    std::shared_ptr<TextDrawable> text;
    bool zoomed = false;
};

const Edit kEdits[] = {
    {"ARectangle", nullptr,
     [](ZoomedCanvas& c) {
         auto prototype = test::rectangle(0, 0, Pt(), Color::rgb(0.9, 0.1, 0.1));
         c.controller.setMode(DrawModeBuilder(c.controller).create(prototype));
         c.drag(c.at(180, 40), c.at(340, 140));
     }},
    {"APenStroke", nullptr,
     [](ZoomedCanvas& c) {
         auto ink = std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::black()),
                                                    StrokeSettings{.strokeWidth = 4.0});
         c.controller.setMode(DrawModeBuilder(c.controller).create(Drawable::make<PenLineDrawable>(ink)));
         c.press(c.at(60, 200));
         for (int i = 1; i <= 8; ++i)
             c.moveTo(c.at(60 + 20 * i, i % 2 == 0 ? 200 : 250));
         c.release(c.at(220, 200));
         c.settle();
     }},
    {"MovingAShape", nullptr, [](ZoomedCanvas& c) { c.drag(c.at(110, 95), c.at(250, 160)); }},
    {"TypingIntoAText", nullptr,
     [](ZoomedCanvas& c) {
         // A press selects the text; its editor takes the keys.
         c.press(c.at(245, 195));
         c.release(c.at(245, 195));
         ASSERT_TRUE(c.text->isSelected());
         c.controller.setMode(DrawModeBuilder(c.controller).editorFor(c.text));
         ASSERT_NE(std::dynamic_pointer_cast<DrawModeText>(c.controller.drawModeObs().peek()), nullptr);
         for (const char* typed : {"a", "b", "c", "d"}) {
             QTest::keyClicks(c.widget.get(), typed);
             c.frame(std::string("typed ") + typed);
         }
         ASSERT_EQ(c.text->text().text(), QStringLiteral("Hiabcd"));
         QTest::keyClick(c.widget.get(), Qt::Key_Escape);
         c.frame("editing ended");
         c.press(c.at(100, 250));
         c.release(c.at(100, 250));
         c.settle();
     }},
    {"UndoAndRedo",
     [](ZoomedCanvas& c) {
         for (int i = 1; i <= 3; ++i)
             c.drag(c.at(90 + 30 * i, 95), c.at(120 + 30 * i, 105));
     },
     [](ZoomedCanvas& c) {
         for (int i = 0; i < 3; ++i) {
             c.controller.undo();
             c.frame("undone");
         }
         for (int i = 0; i < 3; ++i) {
             c.controller.redo();
             c.frame("redone");
         }
         c.settle();
     }},
};

TEST_P(ZoomedCanvas, EveryFrameOfAnEditShowsTheDocument)
{
    const Edit& edit = std::get<0>(GetParam());
    if (edit.before)
        edit.before(*this);
    zoomBy(std::get<1>(GetParam()));
    edit.steps(*this);
}

INSTANTIATE_TEST_SUITE_P(Edits, ZoomedCanvas,
                         ::testing::Combine(::testing::ValuesIn(kEdits), ::testing::Values(3, -3), ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) > 0 ? "ZoomedIn" : "ZoomedOut") + "AtDensity" +
                                    std::to_string(std::get<2>(info.param));
                         });

} // namespace
} // namespace vandrel
