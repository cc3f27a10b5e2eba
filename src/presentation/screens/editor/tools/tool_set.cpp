/*
 * Creates the tools over one shared context and keeps the active tool in step with the canvas
 * mode. A mode change runs onModeChanged(), which asks the tools in list order whose mode it is,
 * publishes the answer and then activates that tool. The options are read on demand from the tool
 * and mode published last.
 */
#include "presentation/screens/editor/tools/tool_set.h"

#include "draw/controller/draw_controller.h"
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

namespace vandrel {

// The parameter is moved into context_, so the tools must be built from the member; it is declared
// first and thus initialised before them. tools_ copies their pointers and has to be declared
// after them.
ToolSet::ToolSet(std::shared_ptr<ToolContext> context)
    : context_(std::move(context)),
      select_(std::make_shared<SelectToolController>(context_)),
      text_(std::make_shared<TextToolController>(context_)),
      measure_(std::make_shared<MeasureToolController>(context_)),
      crop_(std::make_shared<CropToolController>(context_)),
      draw_(std::make_shared<DrawToolController>(context_)),
      bullet_(std::make_shared<BulletToolController>(context_)),
      arrow_(std::make_shared<ArrowToolController>(context_)),
      polygon_(std::make_shared<PolygonToolController>(context_)),
      ellipse_(std::make_shared<EllipseToolController>(context_)),
      rectangle_(std::make_shared<RectangleToolController>(context_)),
      // Measure before Arrow: a measure line is an arrow line too, and shows its own tool.
      tools_{select_, text_, measure_, crop_, draw_, bullet_, arrow_, polygon_, ellipse_, rectangle_}
{
    // The callback captures this. The subscription is the last member, so it is destroyed before
    // the tools and the observable that the callback uses.
    modeSubscription_ = ScopedSubscription(
        context_->controller.drawModeObs().addListener([this] { onModeChanged(); }));
    // Gives the mode already in force its tool, without waiting for a first change.
    onModeChanged();
}

ToolSet::~ToolSet() = default;

std::optional<ModeTool> ToolSet::findModeTool(const std::shared_ptr<IDrawMode>& mode) const
{
    if (!mode)
        return std::nullopt;
    for (const auto& tool : tools_)
        if (auto found = tool->getModeTool(mode))
            return found;
    return std::nullopt;
}

DriverList ToolSet::activeToolOptions() const
{
    const auto& active = activeTool_.peek();
    return active ? active->controller->toolOptions(active->mode) : DriverList{};
}

void ToolSet::onModeChanged()
{
    auto found = findModeTool(context_->controller.drawModeObs().peek());
    // Published before the activation, so activeTool_ already holds the new tool when
    // onToolActivated() runs. The local copy keeps the call independent of what listeners do to
    // the observable.
    activeTool_.setValue(found);
    if (found)
        found->controller->onToolActivated();
}

} // namespace vandrel
