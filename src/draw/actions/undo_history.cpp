#include "draw/actions/undo_history.h"

namespace vandrel {

namespace {

bool hasEntries(const std::vector<DrawActionPtr>& list)
{
    return !list.empty();
}

} // namespace

UndoHistory::UndoHistory() : canUndo_(undoList_.transform(&hasEntries)), canRedo_(redoList_.transform(&hasEntries)) {}

bool UndoHistory::perform(const DrawActionPtr& action, IDrawableController& controller)
{
    if (!action)
        return false;
    DrawActionPtr ready = action->init(controller);
    if (!ready) {
        if (action->isCommitted())
            commit();
        return false;
    }
    DrawActionPtr entry = ready->perform(controller);
    if (!redoList_.peek().empty())
        redoList_.clear();
    if (!undoList_.peek().empty()) {
        DrawAction& top = *undoList_.peek().back();
        if (!top.isCommitted() && entry->mergeId() != DrawMergeId::none && top.mergeId() == entry->mergeId() &&
            top.mergeWith(*entry)) {
            if (entry->isCommitted())
                top.commit();
            if (top.isNoOp())
                undoList_.removeLast();
            return true;
        }
        top.commit();
    }
    undoList_.add(std::move(entry));
    return true;
}

void UndoHistory::commit()
{
    if (!undoList_.peek().empty())
        undoList_.peek().back()->commit();
}

bool UndoHistory::undo(IDrawableController& controller)
{
    if (undoList_.peek().empty())
        return false;
    DrawActionPtr last = undoList_.removeLast();
    last->commit();
    redoList_.add(last->undo(controller));
    return true;
}

bool UndoHistory::redo(IDrawableController& controller)
{
    if (redoList_.peek().empty())
        return false;
    DrawActionPtr last = redoList_.removeLast();
    commit();
    undoList_.add(last->redo(controller));
    return true;
}

void UndoHistory::clear()
{
    undoList_.clear();
    redoList_.clear();
}

} // namespace vandrel
