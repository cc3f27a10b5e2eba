/*
 * Watches the child's resize and show events and turns them into size reports made from a
 * zero-delay timer, with one pending check at a time, so a burst of resizes ends in a single
 * report.
 */
#include "presentation/widgets/measure_layout.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vandrel {

MeasureLayout::MeasureLayout(std::function<void(QSize)> onSizeChanged, QWidget* child, QWidget* parent)
    : QWidget(parent), onSizeChanged_(std::move(onSizeChanged)), child_(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child_) {
        layout->addWidget(child_);
        child_->installEventFilter(this);
    }
}

void MeasureLayout::setMeasureEnabled(bool enabled)
{
    enabled_ = enabled;
    if (enabled_)
        schedule();
}

bool MeasureLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == child_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        schedule();
    // The event is only observed, so the child still handles it.
    return false;
}

void MeasureLayout::schedule()
{
    if (queued_ || !enabled_)
        return;
    queued_ = true;
    // With `this` as context, the timer call is dropped if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] { check(); });
}

void MeasureLayout::check()
{
    // Cleared before the callback, so a resize the callback causes can queue another check.
    queued_ = false;
    if (!enabled_ || !child_)
        return;
    const QSize size = child_->size();
    if (last_ == size)
        return;
    last_ = size;
    if (onSizeChanged_)
        onSizeChanged_(size);
}

} // namespace vandrel
