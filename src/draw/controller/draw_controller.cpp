/*
 * Turns calls from outside the canvas into undoable actions on one document, and keeps the mode,
 * the selection frame and the rubber band in step with it. An edit becomes an action and goes
 * through perform, which closes a drag under way before the drawable controller receives it; undo,
 * redo and loading close the drag the same way. Selection and view matrix changes come back
 * through listeners that refresh the frame and the band. Captures paint on the calling thread, and
 * the asynchronous ones answer over one reply channel.
 */
#include "draw/controller/draw_controller.h"

#include "core/async/run_in_pool.h"
#include "core/async/run_in_slices.h"

#include "draw/actions/selection_actions.h"
#include "draw/actions/tree_actions.h"
#include "draw/controller/draw_mode_base.h"
#include "draw/controller/offstage_capture.h"

#include <chrono>
#include <cstdint>
#include <exception>

namespace vandrel {

// The event handler and the control controller are handed this object while it is still being
// built, and the first mode is set only in the body, so their constructors must not ask for the
// mode.
DrawController::DrawController(IGestureClock* clock)
    : ownClock_(clock ? nullptr : std::make_unique<SteadyGestureClock>()),
      viewer_(std::make_unique<CanvasViewerController>()), drawableController_(std::make_unique<DrawableController>()),
      eventHandler_(std::make_unique<EventHandler>(*this, clock ? *clock : *ownClock_)),
      transformRect_(std::make_shared<TransformRectNone>()),
      controlController_(std::make_unique<ControlController>(*this))
{
    drawMode_.setValue(std::make_shared<DrawModeBase>(*this));
    drawableController_->selectedDrawablesObs().addListener(
        VoidCallback::bind<&DrawController::refreshTransformRect>(this));
    viewer_->shownMatrix().addListener(VoidCallback::bind<&DrawController::onViewerMatrixChanged>(this));
    // The viewport is still empty: the fit waits for the canvas's first layout.
    viewer_->zoomTo(drawableController_->root());
}

DrawController::~DrawController()
{
    // The mode goes first, while the members it can reach through the controller are still alive.
    // The frame goes last, once the listener that could replace it is removed.
    if (auto mode = drawMode_.peek())
        mode->dispose();
    drawableController_->selectedDrawablesObs().removeListener(
        VoidCallback::bind<&DrawController::refreshTransformRect>(this));
    if (auto frame = transformRect_.peek())
        frame->dispose();
}

void DrawController::refreshTransformRect()
{
    const DrawableList selected = drawableController_->selectedDrawables();
    if (auto old = transformRect_.peek()) {
        // When a direct call has already built the frame, the listener's later delivery of the
        // same selection stops here instead of building a second one.
        if (old->drawables() == selected)
            return;
        // A frame is never reused: the old one stops following its drawables first.
        old->dispose();
    }
    transformRect_.setValue(TransformRect::from(selected));
}

// --- modes -----------------------------------------------------------------------------------------

void DrawController::setMode(std::shared_ptr<IDrawMode> mode)
{
    if (!mode || mode == drawMode_.peek())
        return;
    if (auto current = drawMode_.peek())
        current->dispose();
    // Read before the move below empties mode. The cursor is published after the mode, so a cursor
    // listener that asks for the current mode finds the new one.
    auto cursor = mode->defaultCursor();
    drawMode_.setValue(std::move(mode));
    cursorPainter_.setValue(std::move(cursor));
}

// --- document changes ------------------------------------------------------------------------------

void DrawController::endGestureFromElsewhere()
{
    // The open step is closed only when endGesture answers true; without that, the caller's next
    // action could join the drag's step.
    if (eventHandler_->endGesture())
        drawableController_->commitStep();
}

bool DrawController::perform(const DrawActionPtr& action)
{
    endGestureFromElsewhere();
    return drawableController_->perform(action);
}

void DrawController::undo()
{
    // Edits a drag has already made become a finished step first, so they are what this undo takes
    // back.
    endGestureFromElsewhere();
    if (drawableController_->undo())
        modeAfterUndoRedo();
}

void DrawController::redo()
{
    endGestureFromElsewhere();
    if (drawableController_->redo())
        modeAfterUndoRedo();
}

void DrawController::modeAfterUndoRedo()
{
    // Held here: the mode may replace itself.
    if (const std::shared_ptr<IDrawMode> mode = drawMode_.peek())
        mode->onUndoRedo();
}

Result<Unit> DrawController::fromJson(const std::string& text)
{
    endGestureFromElsewhere();
    return drawableController_->loadFromJson(text);
}

void DrawController::loadPages(DrawPageList pages)
{
    endGestureFromElsewhere();
    drawableController_->loadPages(std::move(pages));
}

void DrawController::showPlaceholder(std::shared_ptr<DrawPage> page)
{
    endGestureFromElsewhere();
    drawableController_->showPlaceholder(std::move(page));
}

void DrawController::clearAll()
{
    endGestureFromElsewhere();
    drawableController_->clearAll();
}

bool DrawController::addDrawables(const DrawableList& drawables, DrawablePtr parent)
{
    if (!parent)
        parent = drawableController_->root();
    return perform(std::make_shared<AddDrawableAction>(std::move(parent), drawables));
}

bool DrawController::addDrawable(const DrawablePtr& drawable, DrawablePtr parent)
{
    return addDrawables({drawable}, std::move(parent));
}

bool DrawController::removeDrawables(const DrawableList& drawables)
{
    return perform(std::make_shared<RemoveDrawableAction>(drawables));
}

bool DrawController::removeDrawable(const DrawablePtr& drawable)
{
    return removeDrawables({drawable});
}

bool DrawController::moveDrawable(const DrawableList& drawables, const DrawablePtr& parent, std::size_t index)
{
    // Given A, a null and a parentless B, only A is moved, and index is passed on unchanged. If
    // nothing remains, the return comes before perform, so a drag under way is not ended.
    DrawableList placed;
    for (const DrawablePtr& node : drawables)
        if (node && node->parent())
            placed.push_back(node);
    if (placed.empty() || !parent)
        return false;
    return perform(std::make_shared<MoveDrawableAction>(std::move(placed), parent, index));
}

bool DrawController::updateDrawables(const DrawableList& drawables)
{
    return perform(std::make_shared<UpdateDrawableAction>(drawables));
}

bool DrawController::updateDrawable(const DrawablePtr& drawable)
{
    return updateDrawables({drawable});
}

bool DrawController::selectDrawables(const DrawableList& drawables, bool unselectOthers, bool commit)
{
    return perform(std::make_shared<SelectDrawablesAction>(drawables, unselectOthers, commit));
}

bool DrawController::selectDrawable(const DrawablePtr& drawable, bool unselectOthers)
{
    return selectDrawables({drawable}, unselectOthers);
}

bool DrawController::selectAll()
{
    return perform(std::make_shared<SelectAllAction>());
}

bool DrawController::unselectAll()
{
    return perform(std::make_shared<UnselectAllAction>());
}

bool DrawController::setVisible(const DrawablePtr& drawable, bool value)
{
    return perform(std::make_shared<SetVisibleAction>(drawable, value));
}

bool DrawController::setLocked(const DrawablePtr& drawable, bool value)
{
    return perform(std::make_shared<SetLockedAction>(drawable, value));
}

bool DrawController::registerUndo(const DrawActionPtr& action)
{
    return perform(action);
}

// --- the view --------------------------------------------------------------------------------------

void DrawController::zoomTo(const DrawablePtr& drawable, bool)
{
    viewer_->zoomTo(drawable, false);
}

void DrawController::setZoom(double z)
{
    const QSizeF& size = viewer_->viewportSize();
    const Pt centre = viewer_->worldToScene(QPointF(size.width() / 2.0, size.height() / 2.0));
    viewer_->setTargetZoom(z);
    // The position must use the zoom the viewer allows, not the one requested. With the centre at
    // (100, 50), a request of 8 and a limit of 4, the target is (-400, -200); using 8 would give
    // (-800, -400) and lose the centre.
    const double limited = viewer_->limitZoom(z);
    viewer_->setTargetPosition(Pt(-centre.x() * limited, -centre.y() * limited, 0.0));
}

void DrawController::onViewerMatrixChanged()
{
    // A rubber band stays attached to the pointer while the view scrolls or zooms under it.
    const std::optional<SelectionRect>& band = selectionRect_.peek();
    const std::optional<QPointF>& pointer = eventHandler_->pointerPosition();
    if (!band || !pointer)
        return;
    // The start is in scene coordinates and stays put; the pointer is a view position converted
    // again through the viewer, so only the band's far corner moves.
    selectionRect_.setValue(SelectionRect::fromPoints(band->start, viewer_->worldToScene(*pointer)));
}

// --- capture ---------------------------------------------------------------------------------------

Result<QImage> DrawController::captureImage(const DrawablePtr& drawable) const
{
    if (!drawable)
        return Result<QImage>::error(CaptureExcept("Nothing to capture"));
    return OffStageCapture::render(*drawable);
}

ThreadReply<QByteArray> DrawController::capture(const DrawablePtr& drawable) const
{
    // The drawable is read only here, on the calling thread. The pool job gets its own QImage, so
    // later edits of the node cannot reach the encoding.
    const Result<QImage> image = captureImage(drawable);
    if (!image.isSuccess())
        return ThreadReply<QByteArray>::failed(image.errorCase().error());
    return runInPool<QByteArray>(replies_.channel(), [pixels = *image.value()] {
        Result<QByteArray> png = OffStageCapture::encodePng(pixels);
        if (!png.isSuccess())
            std::rethrow_exception(png.errorCase().error());
        return *png.value();
    });
}

ThreadReply<QImage> DrawController::captureImageInSlices(const DrawablePtr& drawable, std::function<bool()> wanted) const
{
    // Kept alive between slices and shared with the completion callback: the void reply only tells
    // that painting ended, while the image travels in here.
    struct Run {
        std::shared_ptr<OffStagePainting> painting;
        std::uint64_t revision = 0;
        QImage image;
    };
    auto run = std::make_shared<Run>();
    const DrawableController& pages = *drawableController_;
    ThreadReply<void> painting = runInSlices(replies_.channel(), [&pages, drawable, wanted, run] {
        if (wanted && !wanted())
            throw CaptureExcept("The capture is no longer wanted");
        // The revision matters only while the drawable is the shown page's root; for another node,
        // a painting under way carries on. If a page was started at revision 7 and the next slice
        // finds 8, the partial picture is discarded and begun again at 8.
        const bool changed = drawable == pages.root() && pages.revision() != run->revision;
        if (!run->painting || changed) {
            Result<std::shared_ptr<OffStagePainting>> started = OffStagePainting::of(drawable);
            if (!started.isSuccess())
                std::rethrow_exception(started.errorCase().error());
            run->painting = *started.value();
            run->revision = pages.revision();
        }
        // False means the time budget ran out first: run->painting keeps its progress for the next
        // slice.
        if (!run->painting->paintUntil(std::chrono::steady_clock::now() + kSliceBudget))
            return false;
        run->image = run->painting->take();
        run->painting.reset();
        return true;
    });
    ThreadReply<QImage> painted;
    // A drop has to be passed on by hand, since painted is a separate reply that the slices know
    // nothing about.
    painting.onDropped([painted]() mutable { painted.drop(); });
    painting.onDone([painted, run](const ThreadReply<void>& done) mutable {
        if (done.isFailed())
            painted.fail(done.error());
        else
            painted.complete(std::move(run->image));
    });
    return painted;
}

} // namespace vandrel
