#pragma once

#include "canvas_test_support.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_select.h"
#include "platform/microtask_queue.h"

#include <QRectF>

#include <memory>

namespace vandrel::test {

// A draw controller in the select mode with a 400 x 300 view at zoom 1 whose scene origin is the
// view's top-left corner (a scene point shows at the same view point), driven by scripted pointer
// events on a manual clock.
struct EditingFixture {
    EditingFixture()
    {
        controller.clearAll();
        controller.viewer().setViewportSize(QSizeF(400, 300));
        showAt(1.0);
        controller.setMode(DrawModeBuilder(controller).select());
        flushMicrotasks();
    }

    // Zoom z with the scene origin still at the view's top-left corner.
    void showAt(double z)
    {
        controller.viewer().setZoom(z);
        controller.viewer().setPosition(Pt(-200.0, -150.0));
        flushMicrotasks();
    }

    std::shared_ptr<RectangleShapeDrawable> addRect(const QRectF& r, QRgb fill = 0xFF20A040,
                                                    DrawablePtr parent = nullptr)
    {
        auto node = Drawable::make<RectangleShapeDrawable>(
            RectangleArgs{.fillPainter = std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::fromArgb32(fill)))});
        node->setSize(r.size());
        node->setPosition(Pt(r.x(), r.y()));
        controller.addDrawable(node, std::move(parent));
        flushMicrotasks();
        return node;
    }

    void select(const DrawableList& nodes)
    {
        controller.selectDrawables(nodes, true);
        flushMicrotasks();
    }

    // A primary (or other) drag in view pixels, in a few steps.
    void drag(QPointF from, QPointF to, int buttons = PointerButton::kPrimary)
    {
        mouse.press(from, buttons);
        for (int i = 1; i <= 4; ++i)
            mouse.move(from + (to - from) * (i / 4.0), buttons);
        mouse.release(to);
        flushMicrotasks();
    }

    void click(QPointF at)
    {
        mouse.press(at, PointerButton::kPrimary);
        mouse.release(at);
        flushMicrotasks();
    }

    std::size_t undoSteps() { return controller.drawableController().undoList().peek().size(); }

    ManualClock clock;
    DrawController controller{&clock};
    MouseScript mouse{controller.eventHandler(), clock};
};

} // namespace vandrel::test
