#pragma once

#include "core/async/reply_channel.h"
#include "core/observable.h"
#include "core/observable_list.h"
#include "core/result.h"
#include "draw/actions/draw_action.h"
#include "draw/actions/undo_history.h"
#include "draw/controller/pointer_events.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/tree_walk_in_slices.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace vandrel {

using DrawableListObservable = Observable<DrawableList, NeverEqual<DrawableList>>;

// The document the canvas shows and edits: the pages, the page shown, and the undo and redo
// histories. It keeps a flat list of every node of the current page by listening to the tree, and
// from it the hovered and selected nodes; every change of the document (selection included) runs as
// an undoable action.
//
// The tree and the flags tell their changes through queued deliveries. An action may change them
// and the next one, or a caller, read the lists in the same turn: so reads made while an action
// runs, and the first read after one ran, bring the lists up to date first (walking the tree only
// after an action that may change it, the flags after any). Other reads cost a copy of the
// selection, whatever the size of the page.
//
// Until the first clearAll or loadFromJson it shows an 800 x 600 placeholder page that belongs to
// no document: saveAsJson answers none then, so the placeholder is never stored over a drawing.
class DrawableController final : public IDrawableController, public LifeTracked {
public:
    DrawableController();
    ~DrawableController() override;
    DrawableController(const DrawableController&) = delete;
    DrawableController& operator=(const DrawableController&) = delete;

    ObservableList<std::shared_ptr<DrawPage>>& pages() { return pages_; }
    Observable<std::shared_ptr<DrawPage>>& currentPage() { return currentPage_; }
    // The current page's root.
    const std::shared_ptr<FrameDrawable>& root() const { return currentPage_.peek()->content(); }
    ObservableList<DrawActionPtr>& undoList() { return history_.undoList(); }
    ObservableList<DrawActionPtr>& redoList() { return history_.redoList(); }
    Observable<bool>& canUndoObs() { return history_.canUndoObs(); }
    Observable<bool>& canRedoObs() { return history_.canRedoObs(); }
    DrawableListObservable& hoveredDrawablesObs() { return hovered_; }
    DrawableListObservable& selectedDrawablesObs() { return selected_; }

    // Every node of the current page but its root, in the order they were registered (read-only).
    const DrawableList& pageDrawables() override;
    // A copy of the selected nodes, in the order of pageDrawables.
    DrawableList selectedDrawables() override;

    // --- history (UndoHistory: edits of one gesture merge into one step) ---
    // Runs a new action and records it: false (nothing recorded, the redo history kept) when its
    // init finds nothing to do. A recorded step empties the redo history (see UndoHistory::perform).
    bool perform(const DrawActionPtr& action)
    {
        const ActionScope scope(*this, action.get());
        return history_.perform(action, *this);
    }
    // Closes the open step: the gesture that sent its edits has ended.
    void commitStep() { history_.commit(); }
    // A change that records no step is about to be made: undoing the step before it leaves it.
    void settleStep()
    {
        touch();
        history_.settle();
    }
    // False when there was nothing to undo (redo).
    bool undo()
    {
        const ActionScope scope(*this, newest(history_.undoList()));
        return history_.undo(*this);
    }
    bool redo()
    {
        const ActionScope scope(*this, newest(history_.redoList()));
        return history_.redo(*this);
    }

    // --- the document ---
    // {"pages": [...]}; none while the placeholder page is shown.
    std::optional<std::string> saveAsJson() const;
    // Reads the whole text first; only a readable document replaces the pages, empties both
    // histories and shows its first page. On an error nothing changes.
    Result<Unit> loadFromJson(const std::string& text);
    // The pages of a document read elsewhere (readDocument) replace the pages, as loadFromJson.
    void loadPages(DrawPageList pages);
    // Empties both histories and the pages, then shows one new empty page.
    void clearAll();
    // Shows a page that belongs to no document, as the placeholder at the start (saveAsJson answers
    // none): what the canvas shows while a document is read elsewhere.
    void showPlaceholder(std::shared_ptr<DrawPage> page);
    bool hasDocument() const { return hasDocument_; }
    // The placeholder page becomes the document as it stands, with its histories: saveAsJson writes
    // it from now on (what was drawn on it is kept as a record of its own).
    void adoptPlaceholder();
    // The placeholder page as a document text ({"pages": [it]}) once it holds more than a new one
    // does: what was drawn on it before any document came. None when it is as new, and once a
    // document is loaded or cleared.
    std::optional<std::string> placeholderWork() const;
    // Moves on whenever the document may have changed: an action run, undone or redone, the pages
    // replaced, anything on the current page changed (its root's tree-repaint, record and
    // hierarchy signals), or a change that records no step. The same revision
    // twice: the same document, as the text it writes.
    std::uint64_t revision() const { return revision_; }
    // Moves on each time the document is replaced (loaded, cleared, a placeholder shown): the pages
    // of an earlier one are no longer edited here.
    std::uint64_t documentNumber() const { return documentNumber_; }
    // Takes pages that left the canvas down a slice of nodes per turn of the event loop, parents
    // before children (each node then frees only itself): tens of thousands of nodes freed at once
    // hold the window for a third of a second. The document replaced is taken down so; so are the
    // pages a store held on to (DrawingStore).
    void retire(const DrawPageList& pages);
    std::size_t nodesToRetire() const { return retired_.size() - retiredFrom_; }
    // The nodes of the page shown still to be taken into the flat list and followed. A page put on
    // the canvas is taken a slice of nodes per turn of the event loop (tens of thousands taken at
    // once hold the window for tens of milliseconds); a read of the lists meanwhile takes the rest
    // at once.
    std::size_t nodesToRegister() const { return registering_.left(); }

    // --- hit testing (the one result list, refilled by every call: copy what you keep) ---
    const DrawableList& hitTest(const Pt& point);
    const DrawableList& hitTestRect(const Recto& rect);
    // Hovers the topmost node under the point and clears every other hover flag; false.
    bool onPointerHover(const DrawPointerHoverEvent& event);

private:
    // Marks the time an action runs; whatever it changed is read up to date afterwards.
    class ActionScope {
    public:
        ActionScope(DrawableController& owner, const DrawAction* action)
            : owner_(owner), tree_(action && action->changesTree())
        {
            ++owner_.acting_;
            owner_.treeActing_ += tree_ ? 1 : 0;
        }
        ~ActionScope()
        {
            owner_.touch();
            --owner_.acting_;
            owner_.treeActing_ -= tree_ ? 1 : 0;
            owner_.flagsStale_ = true;
            owner_.treeStale_ = owner_.treeStale_ || tree_;
        }
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        DrawableController& owner_;
        bool tree_;
    };

    static const DrawAction* newest(ObservableList<DrawActionPtr>& list)
    {
        return list.peek().empty() ? nullptr : list.peek().back().get();
    }
    // The flat list agrees with the tree, and with `flags` the selected and hovered lists with
    // the flags.
    void bringUpToDate(bool flags);
    void syncWithTree();
    void registerFromTree(const DrawablePtr& node, std::size_t& count);
    void updateFlagLists();
    void onPageChanged();
    void onChildAdded(const DrawablePtr& node);
    void onChildRemoved(const DrawablePtr& node);
    void onChildrenChanged(const ListChange<DrawablePtr>& change);
    void onFlagChanged();
    void refreshFlagLists();
    void setCurrentPage(std::shared_ptr<DrawPage> page);
    bool isInPage(const DrawablePtr& node) const;
    void subscribe(Drawable& node);
    void unsubscribe(Drawable& node);
    void touch() { ++revision_; }
    // The pages take the place of the document's, emptying both histories; `document`: whether
    // they are a document (else a placeholder, never stored).
    void replaceDocument(DrawPageList pages, bool document);
    void watchRoot();
    void unwatchRoot();
    // Frees a slice of the retired nodes; true once all are.
    bool retireSlice();
    // Takes a slice of the page's nodes still unregistered; true once all are.
    bool registerSlice();

    ObservableList<std::shared_ptr<DrawPage>> pages_;
    Observable<std::shared_ptr<DrawPage>> currentPage_;
    UndoHistory history_;
    DrawableList pageDrawables_;
    // The nodes whose signals the controller follows (the page's root included).
    std::unordered_map<const Drawable*, DrawablePtr> registered_;
    DrawableListObservable hovered_;
    DrawableListObservable selected_;
    DrawableList hitResults_;
    bool flagsScheduled_ = false;
    bool hasDocument_ = false;
    // Actions running now (a step may run another), and those among them that may change the tree.
    int acting_ = 0;
    int treeActing_ = 0;
    // The tree, or the flags, may have changed since the lists were last brought up to date.
    bool treeStale_ = false;
    bool flagsStale_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t documentNumber_ = 0;
    // Nodes of pages that left the canvas, parents first; those before retiredFrom_ are let go.
    std::vector<DrawablePtr> retired_;
    std::size_t retiredFrom_ = 0;
    ReplyChannelOwner retiring_;
    // Nodes of the page still to be registered, each after its parent.
    TreeWalkInSlices registering_;
    ReplyChannelOwner registerTurns_;
    bool registerRuns_ = false;
    // The root whose tree signals move the revision on.
    std::shared_ptr<FrameDrawable> watchedRoot_;
};

} // namespace vandrel
