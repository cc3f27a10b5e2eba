#pragma once

#include "core/async/reply_channel.h"
#include "core/async/thread_reply.h"
#include "core/observable.h"
#include "core/result.h"
#include "draw/common/recto.h"
#include "draw/controller/canvas_viewer_controller.h"
#include "draw/controller/control_controller.h"
#include "draw/controller/draw_mode.h"
#include "draw/controller/drawable_controller.h"
#include "draw/controller/event_handler.h"
#include "draw/controller/gesture_clock.h"
#include "draw/drawables/transform_rect.h"
#include "platform/clipboard.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vandrel {

// The rubber band being drawn: the rectangle (normalised, without flips) from where the drag began
// to the pointer, and that start point.
struct SelectionRect {
    Recto rect;
    Pt start;

    static SelectionRect fromPoints(const Pt& start, const Pt& end) { return {Recto::fromPoints(start, end), start}; }
    bool operator==(const SelectionRect& other) const { return rect == other.rect && start == other.start; }
};

// The one object through which everything outside the canvas works on a drawing: the editor, its
// panels and tools, the canvas view, the modes, handles and drivers. It owns the view transform, the
// input translator, the document with its undo history and the current mode. Every change of the
// document, the selection, a node's visibility or lock goes through it as one undoable action;
// each answers whether an action was recorded.
//
// A drag on the canvas is one undo step. A change that does not come from the drag itself (a key,
// a button, the clipboard, undo and redo) ends a drag under way first, as its own step: the drag
// must not go on editing, outside the history, what the change undid, removed or selected.
//
// A canvas view shows it (DrawCanvasWidget); the view gives the view transform its frames and
// viewport size and feeds the input translator. A mode plugs in through setMode.
class DrawController : public LifeTracked {
public:
    // Gestures read `clock` (tests pass their own); without one the UI thread's steady clock.
    explicit DrawController(IGestureClock* clock = nullptr);
    ~DrawController();
    DrawController(const DrawController&) = delete;
    DrawController& operator=(const DrawController&) = delete;

    CanvasViewerController& viewer() { return *viewer_; }
    EventHandler& eventHandler() { return *eventHandler_; }
    DrawableController& drawableController() { return *drawableController_; }
    // The rubber band, none while none is drawn.
    Observable<std::optional<SelectionRect>>& selectionRect() { return selectionRect_; }
    // The cursor painted over the canvas, none for the system cursor.
    Observable<std::shared_ptr<ICursorPainter>>& cursorPainter() { return cursorPainter_; }
    // The selection frame: replaced (the old one disposed) on every change of the selection.
    Observable<TransformRectPtr>& transformRect() { return transformRect_; }
    // Makes the frame stand for the current selection now, not when the selection's change is
    // delivered (a frame that already does is kept).
    void refreshTransformRect();
    // The handles of the current mode: hover, drag and their cursors.
    ControlController& controlController() { return *controlController_; }
    // The modifier keys held, as the canvas last saw them (handles are off while any is held).
    Qt::KeyboardModifiers keyboardModifiers() const { return modifiers_; }
    void setKeyboardModifiers(Qt::KeyboardModifiers modifiers) { modifiers_ = modifiers; }

    // --- modes ---
    Observable<std::shared_ptr<IDrawMode>>& drawModeObs() { return drawMode_; }
    IDrawMode& mode() { return *drawMode_.peek(); }
    // Makes the mode current: the one it replaces is disposed and the mode's cursor shows. The
    // current mode again changes nothing.
    void setMode(std::shared_ptr<IDrawMode> mode);

    // --- document changes (each one undoable action; true when it was recorded) ---
    // Without a parent: under the current page's root.
    bool addDrawables(const DrawableList& drawables, DrawablePtr parent = nullptr);
    bool addDrawable(const DrawablePtr& drawable, DrawablePtr parent = nullptr);
    bool removeDrawables(const DrawableList& drawables);
    bool removeDrawable(const DrawablePtr& drawable);
    // Nodes without a parent are left out; nothing left to move records nothing.
    bool moveDrawable(const DrawableList& drawables, const DrawablePtr& parent, std::size_t index);
    // Called before the caller changes the nodes: records their state before the edit.
    bool updateDrawables(const DrawableList& drawables);
    bool updateDrawable(const DrawablePtr& drawable);
    // The list is copied (a hit-test result may be handed in). A gesture that selects move after
    // move (a rubber band) passes commit false for all but its last selection, or calls commitStep
    // when it ends: its selections are one undo step.
    bool selectDrawables(const DrawableList& drawables, bool unselectOthers, bool commit = true);
    bool selectDrawable(const DrawablePtr& drawable, bool unselectOthers = false);
    bool selectAll();
    bool unselectAll();
    bool setVisible(const DrawablePtr& drawable, bool value);
    bool setLocked(const DrawablePtr& drawable, bool value);
    // A property edit a driver prepared.
    bool registerUndo(const DrawActionPtr& action);

    // Closes the open undo step: the gesture that sent its edits has ended.
    void commitStep() { drawableController_->commitStep(); }
    // A step undone or redone is told to the current mode (IDrawMode::onUndoRedo).
    void undo();
    void redo();
    Observable<bool>& canUndoObs() { return drawableController_->canUndoObs(); }
    Observable<bool>& canRedoObs() { return drawableController_->canRedoObs(); }

    // --- the document as a whole ---
    // None while no document was loaded or cleared (the placeholder page is never saved).
    std::optional<std::string> toJson() const { return drawableController_->saveAsJson(); }
    // What was drawn on the placeholder page, as a document text; none while it is as new or once
    // a document is shown.
    std::optional<std::string> placeholderWork() const { return drawableController_->placeholderWork(); }
    Result<Unit> fromJson(const std::string& text);
    // The pages of a document read elsewhere (readDocument) take the canvas, as fromJson's.
    void loadPages(DrawPageList pages);
    // A page of no document (never stored) on the canvas while a document is read elsewhere.
    void showPlaceholder(std::shared_ptr<DrawPage> page);
    void clearAll();
    ObservableList<std::shared_ptr<DrawPage>>& pagesObsList() { return drawableController_->pages(); }
    // A copy of the selection, safe to change the document while walking it.
    DrawableList getSelectedDrawables() const { return drawableController_->selectedDrawables(); }

    // --- the view ---
    // Fits the node into the view at once.
    void zoomTo(const DrawablePtr& drawable, bool animated = true);
    // Zooms about the centre of the view, easing.
    void setZoom(double z);
    Observable<double>& zoomObs() { return viewer_->zoomObs(); }
    const QSizeF& viewportSize() const { return viewer_->viewportSize(); }
    // The scene point under a point of the canvas view.
    Pt worldToScreen(const QPointF& offset) const { return viewer_->worldToScene(offset); }

    // --- capture ---
    // The node in its own size frame at one pixel per scene unit, whatever the view.
    Result<QImage> captureImage(const DrawablePtr& drawable) const;
    // The same as PNG bytes: painted at once, encoded off the UI thread. The reply completes on the
    // UI thread (an empty or oversized node, or a failed encoding, fails it) and is dropped when
    // the controller goes first.
    ThreadReply<QByteArray> capture(const DrawablePtr& drawable) const;
    // The same picture as captureImage, painted a few milliseconds at a time on the UI thread, which
    // goes on answering meanwhile. A change to the page while it is shown here starts the picture
    // over, so that it shows one moment of the page. Fails as captureImage does, or with
    // CaptureExcept once `wanted` answers false; dropped when the controller goes first.
    ThreadReply<QImage> captureImageInSlices(const DrawablePtr& drawable, std::function<bool()> wanted = nullptr) const;

    // --- the clipboard ---
    // What a text being edited pastes from: the system's, unless another is given.
    IClipboard& clipboard() { return *clipboard_; }
    void setClipboard(std::shared_ptr<IClipboard> clipboard) { clipboard_ = std::move(clipboard); }

private:
    // Every change of the document and its history passes here (see the class comment).
    void endGestureFromElsewhere();
    bool perform(const DrawActionPtr& action);
    void modeAfterUndoRedo();
    void onViewerMatrixChanged();

    std::unique_ptr<IGestureClock> ownClock_;
    std::unique_ptr<CanvasViewerController> viewer_;
    std::unique_ptr<DrawableController> drawableController_;
    std::unique_ptr<EventHandler> eventHandler_;
    Observable<std::optional<SelectionRect>> selectionRect_;
    Observable<std::shared_ptr<ICursorPainter>> cursorPainter_;
    Observable<std::shared_ptr<IDrawMode>> drawMode_;
    Observable<TransformRectPtr> transformRect_;
    std::unique_ptr<ControlController> controlController_;
    Qt::KeyboardModifiers modifiers_;
    std::shared_ptr<IClipboard> clipboard_ = std::make_shared<SystemClipboard>();
    ReplyChannelOwner replies_;
};

} // namespace vandrel
