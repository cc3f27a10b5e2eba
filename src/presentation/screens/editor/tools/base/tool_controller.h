#pragma once

#include "draw/controller/draw_mode.h"
#include "draw/models/driver.h"
#include "presentation/common/app_assets.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

struct Color;
class DrawController;
struct Translation;

// What every tool of one editor window shares: the window's draw controller, the colour the colour
// picker holds now, and the window's bullet counter (the last number a bullet without a template
// was given). The draw controller outlives the tools.
struct ToolContext {
    DrawController& controller;
    std::function<Color()> currentColor;
    std::shared_ptr<std::int64_t> bulletCounter = std::make_shared<std::int64_t>(0);
};

class ToolController;

// A canvas mode together with the tool that recognised it as its own.
struct ModeTool {
    std::shared_ptr<IDrawMode> mode;
    ToolController* controller = nullptr;
};

using DriverList = std::vector<std::shared_ptr<DriverBase>>;

// One tool of the editor's toolbar: its icon and tooltip, what picking it does to the canvas, which
// canvas modes are its own, and the drivers its options panel shows for such a mode.
class ToolController : public std::enable_shared_from_this<ToolController> {
public:
    explicit ToolController(std::shared_ptr<ToolContext> context) : context_(std::move(context)) {}
    virtual ~ToolController() = default;
    ToolController(const ToolController&) = delete;
    ToolController& operator=(const ToolController&) = delete;

    virtual AppVectorAsset toolIconAsset() const = 0;
    virtual const QString& tooltip(const Translation& texts) const = 0;
    // The toolbar press: switches the canvas to the tool's mode.
    virtual void onToolSelected() = 0;
    // The canvas switched to a mode of this tool by other means (or by the tool itself).
    virtual void onToolActivated() {}
    // This tool and the mode when the mode is one of the tool's, else none.
    virtual std::optional<ModeTool> getModeTool(const std::shared_ptr<IDrawMode>& mode) = 0;
    // What the options panel shows for a mode of this tool.
    virtual DriverList toolOptions(const std::shared_ptr<IDrawMode>& mode) = 0;

protected:
    DrawController& controller() const { return context_->controller; }
    ToolContext& context() const { return *context_; }

    // A weak handle on this tool for the callbacks a mode keeps.
    template <class T>
    std::weak_ptr<T> weakSelf()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    std::shared_ptr<ToolContext> context_;
};

} // namespace vandrel
