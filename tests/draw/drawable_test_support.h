#pragma once

#include "draw/actions/draw_action.h"
#include "draw/actions/undo_history.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "platform/microtask_queue.h"
#include "support/test_support.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vandrel {
// Test failures name the drawables instead of dumping their bytes.
inline void PrintTo(const DrawablePtr& node, std::ostream* os)
{
    *os << (node ? node->name().toStdString() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(node.get()) % 100000)
                 : std::string("null"));
}
} // namespace vandrel

namespace vandrel::test {

// The node's first driver of kind D, none when it has none.
template <class D>
std::shared_ptr<D> driverOf(Drawable& node)
{
    for (const auto& d : node.drivers())
        if (auto typed = std::dynamic_pointer_cast<D>(d))
            return typed;
    return nullptr;
}

// A rectangle of the given size at a position, optionally filled with a colour.
inline std::shared_ptr<RectangleShapeDrawable> rectangle(double w, double h, Pt position = Pt(),
                                                         std::optional<Color> fill = std::nullopt)
{
    RectangleArgs args;
    if (fill)
        args.fillPainter = std::make_shared<FillPainter>(std::make_shared<ColorBrush>(*fill));
    auto node = Drawable::make<RectangleShapeDrawable>(args);
    node->setSize({w, h});
    node->setPosition(position);
    flushMicrotasks();
    return node;
}

inline std::shared_ptr<FrameDrawable> frame(double w, double h)
{
    auto root = Drawable::make<FrameDrawable>();
    root->setSize({w, h});
    return root;
}

inline std::shared_ptr<GroupDrawable> group(double w, double h, Pt position = Pt())
{
    auto node = Drawable::make<GroupDrawable>();
    node->setSize({w, h});
    node->setPosition(position);
    return node;
}

// Whether a point in the node's parent's frame hits the node (or a node below it).
inline bool hits(Drawable& node, Pt point)
{
    DrawableList results;
    node.hitTest(point, results);
    return !results.empty();
}

// Every node below the root, depth first, parents before their children.
inline void collect(const Drawable& node, DrawableList& out)
{
    for (const DrawablePtr& child : node.children().peek()) {
        out.push_back(child);
        collect(*child, out);
    }
}

// The document controller's view of one page, with an undo history: enough to run edit actions.
class PageController : public IDrawableController {
public:
    explicit PageController(std::shared_ptr<FrameDrawable> root) : root_(std::move(root)) {}

    const DrawableList& pageDrawables() override
    {
        flat_.clear();
        collect(*root_, flat_);
        return flat_;
    }
    DrawableList selectedDrawables() override
    {
        DrawableList out;
        for (const DrawablePtr& node : pageDrawables())
            if (node->isSelected())
                out.push_back(node);
        return out;
    }

    // Runs a new action: false (and no history entry) when init refuses.
    bool perform(const DrawActionPtr& action) { return history_.perform(action, *this); }
    void undo() { history_.undo(*this); }
    void redo() { history_.redo(*this); }
    std::size_t undoCount() const { return history_.undoCount(); }
    std::size_t redoCount() const { return history_.redoCount(); }
    UndoHistory& history() { return history_; }
    const std::shared_ptr<FrameDrawable>& root() const { return root_; }

private:
    std::shared_ptr<FrameDrawable> root_;
    DrawableList flat_;
    UndoHistory history_;
};

} // namespace vandrel::test
