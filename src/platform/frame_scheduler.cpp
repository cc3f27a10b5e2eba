/*
 * Holds callbacks until the view has painted, by filtering the view's events. A paint or hide
 * event, or a callback added while the window cannot paint, queues one run on the event loop, and
 * that run takes the whole pending list.
 */
#include "platform/frame_scheduler.h"

#include <QEvent>
#include <QWidget>
#include <QMetaObject>
#include <QWindow>
#include <QtGlobal>

#include <exception>

namespace vandrel {

FrameScheduler::FrameScheduler(QWidget* view) : view_(view)
{
    if (view)
        view->installEventFilter(this);
}

FrameScheduler::~FrameScheduler()
{
    if (view_)
        view_->removeEventFilter(this);
}

void FrameScheduler::requestFrame()
{
    if (view_)
        view_->update();
}

void FrameScheduler::scheduleAfterNextFrame(std::function<void()> callback)
{
    pending_.push_back(std::move(callback));
    if (canPaint())
        requestFrame();
    else
        runSoon();
}

bool FrameScheduler::canPaint() const
{
    if (!view_ || !view_->isVisible())
        return false;
    // A top-level widget has no window handle until its native window is created, hence the null
    // test below.
    const QWindow* window = view_->window()->windowHandle();
    return window != nullptr && window->isExposed();
}

bool FrameScheduler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && !pending_.empty()) {
        // After a paint, or when the window stops being able to paint, the pending callbacks go.
        if (event->type() == QEvent::Paint || event->type() == QEvent::Hide)
            runSoon();
    }
    // False lets the view handle the event itself; the filter sees a paint before it is drawn.
    return false;
}

void FrameScheduler::runSoon()
{
    if (runQueued_)
        return;
    runQueued_ = true;
    // Queued, so a paint has finished (and its backing store been flushed) before they run.
    QMetaObject::invokeMethod(this, [this] { runPending(); }, Qt::QueuedConnection);
}

void FrameScheduler::runPending()
{
    // Cleared before the callbacks run, and the list swapped out, so a callback that schedules
    // another starts a new round: the new one waits for its own frame instead of growing this
    // loop.
    runQueued_ = false;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(pending_);
    for (auto& callback : callbacks) {
        try {
            callback();
        } catch (const std::exception& e) {
            qWarning("An after-frame callback failed: %s", e.what());
        } catch (...) {
            qWarning("An after-frame callback failed");
        }
    }
}

} // namespace vandrel
