#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/drawables/group_drawable.h"
#include "draw/editing_test_support.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "presentation/screens/editor/tools/arrow_tool_controller.h"
#include "presentation/screens/editor/tools/bullet_tool_controller.h"
#include "presentation/screens/editor/tools/crop_tool_controller.h"
#include "presentation/screens/editor/tools/draw_tool_controller.h"
#include "presentation/screens/editor/tools/ellipse_tool_controller.h"
#include "presentation/screens/editor/tools/measure_tool_controller.h"
#include "presentation/screens/editor/tools/polygon_tool_controller.h"
#include "presentation/screens/editor/tools/rectangle_tool_controller.h"
#include "presentation/screens/editor/tools/select_tool_controller.h"
#include "presentation/screens/editor/tools/text_tool_controller.h"
#include "presentation/screens/editor/tools/tool_set.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vandrel::test {

// A window's tools over a draw controller with a 400 x 300 view (scene points are view points), the
// colour picker holding `picked`.
struct ToolFixture : ::testing::Test, EditingFixture {
    ToolFixture() { flushMicrotasks(); }

    // A fill painter's colour; none for another brush.
    static std::optional<Color> colorOf(const std::shared_ptr<Painter>& painter)
    {
        const auto brush = painter ? std::dynamic_pointer_cast<ColorBrush>(painter->brush()) : nullptr;
        return brush ? std::optional<Color>(brush->color()) : std::nullopt;
    }

    // The drawables on the page, in order.
    DrawableList pageNodes() { return controller.drawableController().root()->children().peek(); }

    // What the document stores, read back into a fresh controller: its page's drawables.
    DrawableList storedNodes()
    {
        const auto text = controller.toJson();
        EXPECT_TRUE(text.has_value());
        stored = std::make_unique<DrawController>(&clock);
        EXPECT_TRUE(stored->fromJson(text.value_or("")).isSuccess());
        flushMicrotasks();
        return stored->drawableController().root()->children().peek();
    }

    std::shared_ptr<IDrawMode> mode() { return controller.drawModeObs().peek(); }

    // The tool shown as active, none for none.
    const ToolController* activeController()
    {
        const auto& active = tools.activeTool().peek();
        return active ? active->controller : nullptr;
    }
    static const ToolController* tool(const std::shared_ptr<ToolController>& controller) { return controller.get(); }

    Color picked = Color::fromArgb32(0xFF2080C0);
    std::shared_ptr<ToolContext> context =
        std::make_shared<ToolContext>(ToolContext{controller, [this] { return picked; }});
    ToolSet tools{context};
    std::unique_ptr<DrawController> stored;
};

} // namespace vandrel::test
