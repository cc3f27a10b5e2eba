/*
 * Keeps what the stack last told a panel about its place, and turns mouse events on the panel's
 * drag handle into a drag that the enclosing stack carries out. setLayoutPlacement stores the item
 * and rectangle and signals a change. setDragHandle routes the handle's events through
 * eventFilter, where a press is remembered, a move far enough from it starts the drag, further
 * moves feed it and the release drops the panel.
 */
#include "layout/views/layout_widget.h"

#include "core/views/focus_home.h"
#include "layout/views/layout_stack.h"

#include <QApplication>
#include <QMouseEvent>

namespace vandrel {

LayoutWidget::LayoutWidget(std::string id, LayoutConstraints constraints, LayoutOrientation orientation,
                           QWidget* parent)
    : QWidget(parent), id_(std::move(id)), constraints_(constraints), orientation_(orientation)
{
}

LayoutWidget::~LayoutWidget() = default;

LayoutConstraints LayoutWidget::getConstraints(Axis axis) const
{
    return axis == Axis::vertical ? constraints_ : constraints_.invert();
}

MainAxisAlignment LayoutWidget::alignment() const
{
    return item_ ? item_->mainAxisAlignment : MainAxisAlignment::start;
}

Axis LayoutWidget::axis() const
{
    return item_ ? item_->axis : Axis::vertical;
}

void LayoutWidget::setLayoutPlacement(const LayoutItemPtr& item, QRect rect)
{
    const Axis axis = item ? item->axis : Axis::vertical;
    const MainAxisAlignment alignment = item ? item->mainAxisAlignment : MainAxisAlignment::start;
    // An item edited in place keeps its pointer, so its axis and alignment are compared with the
    // copies taken at the last change; comparing item and rectangle alone would miss such an edit.
    if (item == item_ && rect == rect_ && axis == placedAxis_ && alignment == placedAlignment_)
        return;
    item_ = item;
    rect_ = rect;
    placedAxis_ = axis;
    placedAlignment_ = alignment;
    // Emitted last, so a slot that reads the item or the rectangle gets the new ones.
    emit layoutPlacementChanged();
}

void LayoutWidget::setDragHandle(QWidget* handle)
{
    if (handle_)
        handle_->removeEventFilter(this);
    handle_ = handle;
    if (handle_)
        handle_->installEventFilter(this);
}

LayoutStack* LayoutWidget::stack() const
{
    return LayoutStack::of(this);
}

bool LayoutWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != handle_.data())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            pressPosition_ = mouse->globalPosition().toPoint();
        }
        // A press on the header is no use of the keyboard: a field that had it is done with it, and
        // the screen's keys act on the drawing again.
        handKeyboardHome(this);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        LayoutStack* owner = stack();
        // Only moves with the button held: Qt also sends moves of its own (a widget appearing
        // under the pointer), which carry no buttons.
        if (!pressed_ || !owner || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint global = mouse->globalPosition().toPoint();
        // The distance is the sum of both offsets: with a start distance of 10, a move of 6 across
        // and 4 down is enough. The drag begins at the press position, not the current one. If the
        // stack refuses, dragging_ stays false and the next move asks again.
        if (!dragging_ && (global - pressPosition_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = owner->beginPanelDrag(this, owner->mapFromGlobal(pressPosition_));
        if (dragging_)
            owner->updatePanelDrag(owner->mapFromGlobal(global));
        // Until a drag runs, the handle still gets its moves.
        return dragging_;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        pressed_ = false;
        if (dragging_) {
            dragging_ = false;
            if (LayoutStack* owner = stack())
                owner->endPanelDrag(true);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vandrel
