/*
 * Tells the nearest listening ancestor when a control's gesture starts and ends, and closes a
 * gesture's undo step.
 */
#include "presentation/widgets/driver_edits.h"

#include <QWidget>

namespace vandrel {

namespace {

EditGestureSink* sinkAbove(QWidget* control)
{
    // The search starts at the parent, so a control that is itself a sink is passed over.
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* sink = dynamic_cast<EditGestureSink*>(w))
            return sink;
    return nullptr;
}

} // namespace

void editGestureStarted(QWidget* control)
{
    if (EditGestureSink* sink = sinkAbove(control))
        sink->editGestureStarted();
}

void editGestureEnded(QWidget* control)
{
    if (EditGestureSink* sink = sinkAbove(control))
        sink->editGestureEnded();
}

void DriverEdits::endGesture()
{
    if (!gesture_)
        return;
    // Cleared even when the controller is gone; a repeated call then commits nothing.
    gesture_ = false;
    if (DrawController* c = controller())
        c->drawableController().commitStep();
}

} // namespace vandrel
