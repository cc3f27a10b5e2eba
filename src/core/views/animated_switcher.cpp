#include "core/views/animated_switcher.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStyle>

#include <algorithm>

namespace vandrel {

QRect AnimatedSwitcherLayoutBuilderCustom::place(const QRect& area, QWidget* child) const
{
    if (fit_ == StackFit::expand)
        return area;
    const QSize size = child->sizeHint().expandedTo(child->minimumSize()).boundedTo(area.size());
    return QStyle::alignedRect(Qt::LeftToRight, alignment_, size, area);
}

void AnimatedSwitcherLayoutBuilderCustom::layoutBuilder(QWidget* stack, QWidget* current,
                                                        const std::vector<QWidget*>& previous) const
{
    const QRect area = stack->rect();
    // Raising in order leaves the last one raised on top.
    for (QWidget* child : previous) {
        child->setGeometry(place(area, child));
        child->raise();
    }
    if (current) {
        current->setGeometry(place(area, current));
        current->raise();
    }
}

AnimatedSwitcher::AnimatedSwitcher(int durationMs, LayoutBuilder layout, QWidget* parent)
    : QWidget(parent), durationMs_(durationMs), layout_(std::move(layout))
{
    if (!layout_) {
        layout_ = [builder = AnimatedSwitcherLayoutBuilderCustom()](
                      QWidget* stack, QWidget* current, const std::vector<QWidget*>& previous) {
            builder.layoutBuilder(stack, current, previous);
        };
    }
}

AnimatedSwitcher::~AnimatedSwitcher() = default;

std::vector<QWidget*> AnimatedSwitcher::previous() const
{
    std::vector<QWidget*> widgets;
    for (const auto& p : previous_)
        if (p)
            widgets.push_back(p);
    return widgets;
}

QPropertyAnimation* AnimatedSwitcher::fade(QWidget* child, double from, double to)
{
    // A child switched away while still fading in turns around from where it is.
    for (auto* running : child->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
        running->stop();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(child->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(child);
        effect->setOpacity(from);
        child->setGraphicsEffect(effect);
    }
    auto* animation = new QPropertyAnimation(effect, "opacity", child);
    animation->setDuration(durationMs_);
    animation->setStartValue(effect->opacity());
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void AnimatedSwitcher::setChild(std::unique_ptr<QWidget> child)
{
    if (child && child.get() == current_) {
        // Already shown and owned by this switcher: nothing to switch, nothing to delete.
        (void)child.release();
        return;
    }
    if (QWidget* outgoing = current_) {
        current_ = nullptr;
        previous_.emplace_back(outgoing);
        QPointer<QWidget> guard(outgoing);
        QPropertyAnimation* out = fade(outgoing, 1.0, 0.0);
        connect(out, &QPropertyAnimation::finished, this, [this, guard] {
            std::erase(previous_, guard);
            if (guard) {
                guard->hide();
                guard->deleteLater();
            }
            relayout();
        });
    }
    if (child) {
        current_ = child.release();
        current_->setParent(this);
        QPointer<QWidget> incoming(current_);
        QPropertyAnimation* in = fade(current_, 0.0, 1.0);
        // Faded in, the child paints itself again. The effect keeps the picture it drew while
        // fading, in the window's coordinates, and draws that until something inside the child
        // changes: moved along with the switcher, the child would show at its old place only.
        connect(in, &QPropertyAnimation::finished, this, [this, incoming] {
            if (incoming && incoming == current_)
                incoming->setGraphicsEffect(nullptr);
        });
        current_->show();
    }
    std::erase_if(previous_, [](const QPointer<QWidget>& p) { return p.isNull(); });
    relayout();
    updateGeometry();
}

void AnimatedSwitcher::relayout()
{
    layout_(this, current_, previous());
}

QSize AnimatedSwitcher::sizeHint() const
{
    QSize hint(0, 0);
    if (current_)
        hint = hint.expandedTo(current_->sizeHint());
    for (QWidget* child : previous())
        hint = hint.expandedTo(child->sizeHint());
    return hint;
}

void AnimatedSwitcher::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

} // namespace vandrel
