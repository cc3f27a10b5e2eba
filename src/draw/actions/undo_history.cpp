#include "draw/actions/undo_history.h"

namespace vandrel {

bool UndoHistory::perform(const DrawActionPtr& action, IDrawableController& controller)
{
    DrawActionPtr ready = action->init(controller);
    if (!ready) {
        if (action->isCommitted())
            commit();
        return false;
    }
    DrawActionPtr entry = ready->perform(controller);
    redo_.clear();
    if (!undo_.empty()) {
        DrawAction& top = *undo_.back();
        if (!top.isCommitted() && entry->mergeId() != DrawMergeId::none && top.mergeId() == entry->mergeId() &&
            top.mergeWith(*entry)) {
            if (entry->isCommitted())
                top.commit();
            if (top.isNoOp())
                undo_.pop_back();
            return true;
        }
        top.commit();
    }
    undo_.push_back(std::move(entry));
    return true;
}

void UndoHistory::commit()
{
    if (!undo_.empty())
        undo_.back()->commit();
}

bool UndoHistory::undo(IDrawableController& controller)
{
    if (undo_.empty())
        return false;
    DrawActionPtr last = std::move(undo_.back());
    undo_.pop_back();
    last->commit();
    redo_.push_back(last->undo(controller));
    return true;
}

bool UndoHistory::redo(IDrawableController& controller)
{
    if (redo_.empty())
        return false;
    DrawActionPtr last = std::move(redo_.back());
    redo_.pop_back();
    if (!undo_.empty())
        undo_.back()->commit();
    undo_.push_back(last->redo(controller));
    return true;
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

} // namespace vandrel
