#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/modes/draw_mode_builder.h"
#include "presentation/screens/editor/tools/base/tool_controller.h"

#include <typeinfo>

namespace vandrel {

class FillPainter;
class StrokePainter;

// The base of the tools that draw a new drawable. A creation mode (or the text editing mode) is a
// tool's own when the drawable it works on is of the tool's kind; the options panel shows the
// creation mode's drivers.
class CreateToolController : public ToolController {
public:
    using ToolController::ToolController;

    std::optional<ModeTool> getModeTool(const std::shared_ptr<IDrawMode>& mode) override;
    DriverList toolOptions(const std::shared_ptr<IDrawMode>& mode) override;
    void onToolSelected() override { select(true); }

    // Picks the tool. Tools that forget their style template on a pick do so when
    // `clearStyleTemplate` holds, after the first prototype took its style from it.
    virtual void select(bool clearStyleTemplate) = 0;
    // Whether a drawable is of the tool's kind.
    virtual bool accepts(const Drawable& drawable) const = 0;

protected:
    // Fresh copies, so the new drawable never shares a painter or brush with its template.
    static std::shared_ptr<FillPainter> copyOf(const std::shared_ptr<FillPainter>& painter);
    static std::shared_ptr<StrokePainter> copyOf(const std::shared_ptr<StrokePainter>& painter);
    // A fill painter over a colour brush of the colour picked now.
    std::shared_ptr<FillPainter> currentColorFill() const;
};

// How a creation tool matches its kind: the class itself only, or any subclass too.
enum class KindMatch { exact, orSubclass };

// A creation tool for drawables of class D. It remembers the last drawable it finished as its style
// template: the next prototype is styled like it, and the style it has when the new drawable enters
// the document is copied into that drawable once more.
template <class D, KindMatch match>
class CreateToolFor : public CreateToolController {
public:
    using CreateToolController::CreateToolController;

    const std::shared_ptr<D>& styleTemplate() const { return styleTemplate_; }

    bool accepts(const Drawable& drawable) const override
    {
        if constexpr (match == KindMatch::exact)
            return typeid(drawable) == typeid(D);
        else
            return dynamic_cast<const D*>(&drawable) != nullptr;
    }

    void select(bool clearStyleTemplate) override
    {
        auto prototype = buildPrototype();
        if (clearStyleTemplate && forgetsTemplateOnPick())
            styleTemplate_.reset();
        const auto created = [tool = this->template weakSelf<CreateToolFor>()](const DrawablePtr& drawable) {
            if (const auto self = tool.lock())
                self->onCreated(drawable);
        };
        const auto finished = [tool = this->template weakSelf<CreateToolFor>()](const DrawablePtr& drawable) {
            if (const auto self = tool.lock())
                self->onFinished(drawable);
        };
        controller().setMode(DrawModeBuilder(controller()).create(std::move(prototype), created, finished));
    }

protected:
    // A new drawable of the kind, styled from the template when there is one, else by default.
    virtual std::shared_ptr<D> buildPrototype() = 0;
    // Writes the template's style into a drawable that has just entered the document.
    virtual void copyStyle(const D& from, D& to) const = 0;
    // Whether a toolbar pick forgets the template (after styling the first prototype from it).
    virtual bool forgetsTemplateOnPick() const = 0;
    // Whether the tool picks itself again when a drawable is finished.
    virtual bool reselectsWhenFinished() const { return true; }

private:
    std::shared_ptr<D> ofKind(const DrawablePtr& drawable) const
    {
        return drawable && accepts(*drawable) ? std::static_pointer_cast<D>(drawable) : nullptr;
    }

    void onCreated(const DrawablePtr& drawable)
    {
        if (const auto node = ofKind(drawable); node && styleTemplate_)
            copyStyle(*styleTemplate_, *node);
    }

    void onFinished(const DrawablePtr& drawable)
    {
        const auto node = ofKind(drawable);
        if (!node)
            return;
        styleTemplate_ = node;
        if (reselectsWhenFinished())
            select(false);
    }

    std::shared_ptr<D> styleTemplate_;
};

} // namespace vandrel
