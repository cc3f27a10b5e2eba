#pragma once

#include "core/observable.h"
#include "presentation/screens/editor/tools/base/tool_controller.h"

#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

class ArrowToolController;
class BulletToolController;
class CropToolController;
class DrawToolController;
class EllipseToolController;
class MeasureToolController;
class PolygonToolController;
class RectangleToolController;
class SelectToolController;
class TextToolController;

// The editor window's tools, in toolbar order (also the order in which a canvas mode finds its
// tool): Select, Text, Measure, Crop, Draw, Bullet, Arrow, Polygon, Ellipse, Rectangle. It follows
// the draw controller's mode and shows which tool is active: the first whose mode it is, activated
// on every change; none when no tool owns the mode. Made once per window, with its editor.
class ToolSet {
public:
    explicit ToolSet(std::shared_ptr<ToolContext> context);
    ~ToolSet();
    ToolSet(const ToolSet&) = delete;
    ToolSet& operator=(const ToolSet&) = delete;

    const std::vector<std::shared_ptr<ToolController>>& tools() const { return tools_; }
    // The first tool whose mode it is, none when no tool owns it.
    std::optional<ModeTool> findModeTool(const std::shared_ptr<IDrawMode>& mode) const;
    // The tool of the canvas's current mode.
    Observable<std::optional<ModeTool>, NeverEqual<std::optional<ModeTool>>>& activeTool() { return activeTool_; }
    // What the options panel shows now: the active tool's drivers for its mode, none without one.
    DriverList activeToolOptions() const;

    const std::shared_ptr<SelectToolController>& select() const { return select_; }
    const std::shared_ptr<TextToolController>& text() const { return text_; }
    const std::shared_ptr<MeasureToolController>& measure() const { return measure_; }
    const std::shared_ptr<CropToolController>& crop() const { return crop_; }
    const std::shared_ptr<DrawToolController>& draw() const { return draw_; }
    const std::shared_ptr<BulletToolController>& bullet() const { return bullet_; }
    const std::shared_ptr<ArrowToolController>& arrow() const { return arrow_; }
    const std::shared_ptr<PolygonToolController>& polygon() const { return polygon_; }
    const std::shared_ptr<EllipseToolController>& ellipse() const { return ellipse_; }
    const std::shared_ptr<RectangleToolController>& rectangle() const { return rectangle_; }

private:
    void onModeChanged();

    std::shared_ptr<ToolContext> context_;
    std::shared_ptr<SelectToolController> select_;
    std::shared_ptr<TextToolController> text_;
    std::shared_ptr<MeasureToolController> measure_;
    std::shared_ptr<CropToolController> crop_;
    std::shared_ptr<DrawToolController> draw_;
    std::shared_ptr<BulletToolController> bullet_;
    std::shared_ptr<ArrowToolController> arrow_;
    std::shared_ptr<PolygonToolController> polygon_;
    std::shared_ptr<EllipseToolController> ellipse_;
    std::shared_ptr<RectangleToolController> rectangle_;
    std::vector<std::shared_ptr<ToolController>> tools_;
    Observable<std::optional<ModeTool>, NeverEqual<std::optional<ModeTool>>> activeTool_;
    ScopedSubscription modeSubscription_;
};

} // namespace vandrel
