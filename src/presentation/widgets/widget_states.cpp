/*
 * Keeps a control's interaction states and withdraws the hovered one when the control is no longer
 * under the pointer. updateState() writes the differences into the controller, which signals each
 * of them, and then creates or drops the PointerWatch to match the hovered state. The watch turns
 * events of the control and its window into a delayed checkPointer(), which may call updateState()
 * again and so end the watch.
 */
#include "presentation/widgets/widget_states.h"

#include "platform/microtask_queue.h"

#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace vandrel {

bool WidgetStatesController::update(WidgetState state, bool on)
{
    if (!states_.set(state, on))
        return false;
    emit changed();
    return true;
}

// Watches a hovered control and its window; each burst of changes asks for one check once the
// layouts have followed it.
class WidgetStatesMixin::PointerWatch : public QObject {
public:
    PointerWatch(WidgetStatesMixin* owner, QWidget* control) : owner_(owner), control_(control)
    {
        control_->installEventFilter(this);
        watchWindow();
    }

    ~PointerWatch() override
    {
        // The control is held by a plain pointer and must still exist here; the window may be gone
        // already, hence its QPointer.
        control_->removeEventFilter(this);
        if (window_)
            window_->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::ParentChange:
            if (watched == control_ && event->type() == QEvent::ParentChange)
                watchWindow();
            scheduleCheck();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watchWindow()
    {
        QWidget* window = control_->window();
        if (window == window_)
            return;
        if (window_)
            window_->removeEventFilter(this);
        window_ = window;
        if (window_ != control_)
            window_->installEventFilter(this);
    }

    void scheduleCheck()
    {
        if (scheduled_)
            return;
        scheduled_ = true;
        // Only after the event: the layouts have not yet moved the control when its window resizes.
        scheduleMicrotask([self = QPointer<PointerWatch>(this)] {
            // Gone with the hovered state (or the control): nothing left to check.
            if (!self)
                return;
            // Cleared before the check, which may drop the hovered state and with it destroy this
            // watch; no member may be touched after that call.
            self->scheduled_ = false;
            self->owner_->checkPointer();
        });
    }

    WidgetStatesMixin* owner_;
    QWidget* control_;
    QPointer<QWidget> window_;
    bool scheduled_ = false;
};

WidgetStatesMixin::WidgetStatesMixin(QWidget* control) : control_(control) {}

WidgetStatesMixin::~WidgetStatesMixin() = default;

bool WidgetStatesMixin::updateState(const StateUpdate& update)
{
    WidgetStatesController& controller = statesController();
    bool changed = false;
    const auto apply = [&](const std::optional<bool>& value, WidgetState state) {
        // update() stands to the left of || so that it still runs when an earlier state has
        // already changed.
        if (value && controller.has(state) != *value)
            changed = controller.update(state, *value) || changed;
    };
    apply(update.focused, WidgetState::focused);
    apply(update.hovered, WidgetState::hovered);
    apply(update.pressed, WidgetState::pressed);
    if (update.enabled)
        apply(!*update.enabled, WidgetState::disabled);
    apply(update.selected, WidgetState::selected);
    // Done even when nothing changed here, since the controller can also be updated by whoever
    // supplied it.
    followPointer();
    return changed;
}

void WidgetStatesMixin::followPointer()
{
    // Dropping the watch also voids a check still queued, which then finds its QPointer null.
    if (!statesController().isHovered())
        pointerWatch_.reset();
    else if (!pointerWatch_)
        pointerWatch_ = std::make_unique<PointerWatch>(this, control_);
}

void WidgetStatesMixin::checkPointer()
{
    // A hidden control keeps its rectangle, so the position alone would still count the pointer as
    // over it.
    const bool over = control_->isVisible() && control_->rect().contains(control_->mapFromGlobal(QCursor::pos()));
    // Some controls repaint only when told that their states changed.
    if (!over && updateState({.hovered = false}))
        control_->update();
}

} // namespace vandrel
