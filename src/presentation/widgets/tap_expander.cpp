/*
 * Lets a small control take mouse input over a larger box. The four mouse handlers all go through
 * forward(), which sends the child a rebuilt event and copies its answer back, while forwarding_
 * marks that such an event is under way. The event filter listens for the child's layout requests,
 * so that the layout around the box asks for its size again.
 */
#include "presentation/widgets/tap_expander.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

namespace vandrel {

TapExpander::TapExpander(QSizeF minSize, QWidget* child, QWidget* parent)
    : QWidget(parent), minSize_(minSize), child_(child)
{
    if (child_) {
        child_->setParent(this);
        child_->installEventFilter(this);
        child_->show();
    }
    resize(sizeHint());
}

QSize TapExpander::sizeHint() const
{
    if (!child_)
        return QSize(0, 0);
    const QSize own = child_->sizeHint().expandedTo(child_->minimumSize());
    // Rounded up so that the box never falls short of a fractional minimum: a 20 × 16 child with a
    // minimum of 24.5 × 24.5 gives 25 × 25.
    return QSize(std::max(own.width(), static_cast<int>(std::ceil(minSize_.width()))),
                 std::max(own.height(), static_cast<int>(std::ceil(minSize_.height()))));
}

void TapExpander::resizeEvent(QResizeEvent*)
{
    if (!child_)
        return;
    // Cut to the box: a box smaller than the child shrinks the child instead of giving it negative
    // offsets.
    const QSize own = child_->sizeHint().expandedTo(child_->minimumSize()).boundedTo(size());
    child_->setGeometry((width() - own.width()) / 2, (height() - own.height()) / 2, own.width(), own.height());
}

bool TapExpander::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == child_ && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return false;
}

void TapExpander::forward(QMouseEvent* event)
{
    // An event the child ignores travels back up to its parent, this expander: pass it on upward.
    if (!child_ || forwarding_) {
        event->ignore();
        return;
    }
    forwarding_ = true;
    const QPointF centre(child_->width() / 2.0, child_->height() / 2.0);
    QMouseEvent moved(event->type(), centre, child_->mapToGlobal(centre), event->button(), event->buttons(),
                      event->modifiers());
    QApplication::sendEvent(child_, &moved);
    forwarding_ = false;
    event->setAccepted(moved.isAccepted());
}

void TapExpander::mousePressEvent(QMouseEvent* event)
{
    forward(event);
}

void TapExpander::mouseReleaseEvent(QMouseEvent* event)
{
    forward(event);
}

void TapExpander::mouseDoubleClickEvent(QMouseEvent* event)
{
    forward(event);
}

void TapExpander::mouseMoveEvent(QMouseEvent* event)
{
    forward(event);
}

} // namespace vandrel
