#pragma once

#include "draw/drawables/drawable.h"

#include <algorithm>
#include <memory>

namespace vandrel {

// What an edit action reads of the document controller: the flat list of the current page's
// drawables and the selected ones among them.
class IDrawableController {
public:
    virtual ~IDrawableController() = default;
    virtual const DrawableList& pageDrawables() const = 0;
    virtual DrawableList selectedDrawables() const = 0;
};

// One undoable change of a document. init prepares it (none: there is nothing to do, and nothing
// is recorded); perform applies it and answers the entry for the undo list; undo takes it back and
// answers the entry for the redo list; redo performs it again with the redoing flag set. Actions
// are held by shared pointers: the history keeps them, and they keep the drawables they act on.
class DrawAction : public std::enable_shared_from_this<DrawAction> {
public:
    virtual ~DrawAction() = default;

    virtual std::shared_ptr<DrawAction> init(IDrawableController& controller) = 0;
    virtual std::shared_ptr<DrawAction> perform(IDrawableController& controller) = 0;
    virtual std::shared_ptr<DrawAction> undo(IDrawableController& controller) = 0;
    std::shared_ptr<DrawAction> redo(IDrawableController& controller)
    {
        redoing_ = true;
        auto result = perform(controller);
        redoing_ = false;
        return result;
    }
    bool isRedoing() const { return redoing_; }

protected:
    std::shared_ptr<DrawAction> self() { return shared_from_this(); }

private:
    bool redoing_ = false;
};

using DrawActionPtr = std::shared_ptr<DrawAction>;

inline bool containsDrawable(const DrawableList& list, const DrawablePtr& node)
{
    return std::find(list.begin(), list.end(), node) != list.end();
}

// Clears the selection of every page drawable, then selects the given ones.
inline void restoreSelection(IDrawableController& controller, const DrawableList& selected)
{
    for (const DrawablePtr& node : controller.pageDrawables())
        node->setSelected(false);
    for (const DrawablePtr& node : selected)
        node->setSelected(true);
}

} // namespace vandrel
