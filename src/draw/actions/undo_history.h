#pragma once

#include "draw/actions/draw_action.h"

#include <cstddef>
#include <vector>

namespace vandrel {

// The undo and redo lists of one document, and the one place where edit actions merge into steps
// (see DrawAction). Unlimited; cleared when a document is loaded or cleared.
class UndoHistory {
public:
    // Runs a new action: init, perform, then either folds it into the open step on top (same merge
    // id, mergeWith agrees) or pushes it as a new step, closing the one below. False when init
    // refuses: nothing changes, except that a refused action with the commit flag still closes the
    // open step (a gesture that ends where its last edit left the value). The redo list is cleared
    // whenever something was performed.
    bool perform(const DrawActionPtr& action, IDrawableController& controller);
    // Closes the step on top to further merges (a gesture ended without a last edit).
    void commit();

    // False when there is nothing to undo or redo.
    bool undo(IDrawableController& controller);
    bool redo(IDrawableController& controller);
    void clear();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

private:
    std::vector<DrawActionPtr> undo_;
    std::vector<DrawActionPtr> redo_;
};

} // namespace vandrel
