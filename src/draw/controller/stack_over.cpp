/*
 * Sizes, paints and hit tests a pile of painters that share one top-left corner, and supplies the
 * answers of a painter that overrides nothing. layout has to run before paint and hitTest, because
 * it records the child sizes both of them look up by index. Questions about intrinsic sizes and
 * baselines go to the children, and two templates fold the answers into one.
 */
#include "draw/controller/stack_over.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vandrel {

QSizeF BoxConstraints::constrain(const QSizeF& size) const
{
    // std::clamp is undefined when its lower limit exceeds the upper, so the upper is raised first
    // and the minimum wins: minWidth 50 with maxWidth 30 gives 50.
    return {std::clamp(size.width(), minWidth, std::max(minWidth, maxWidth)),
            std::clamp(size.height(), minHeight, std::max(minHeight, maxHeight))};
}

bool IOverlayPainter::hitTest(const QPointF&, const QSizeF&) const
{
    return false;
}

double IOverlayPainter::minIntrinsicWidth(double) const
{
    return 0.0;
}

double IOverlayPainter::maxIntrinsicWidth(double) const
{
    return 0.0;
}

double IOverlayPainter::minIntrinsicHeight(double) const
{
    return 0.0;
}

double IOverlayPainter::maxIntrinsicHeight(double) const
{
    return 0.0;
}

std::optional<double> IOverlayPainter::baseline() const
{
    return std::nullopt;
}

std::optional<double> IOverlayPainter::dryBaseline(const BoxConstraints&) const
{
    return std::nullopt;
}

QSizeF StackOver::dryLayout(const BoxConstraints& constraints) const
{
    // With children the stack takes the largest size allowed; without, the largest when it is
    // finite and the smallest otherwise.
    if (children_.empty() && !constraints.isBounded())
        return constraints.smallest();
    return constraints.biggest();
}

QSizeF StackOver::layout(const BoxConstraints& constraints)
{
    // Rebuilt in child order, so that entry i belongs to children_[i].
    childSizes_.clear();
    for (const auto& child : children_)
        childSizes_.push_back(child->layout(constraints));
    size_ = dryLayout(constraints);
    return size_;
}

void StackOver::paint(QPainter& painter, const QSizeF&)
{
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // Keeps one child's pen, transform or clip from leaking into the next.
        painter.save();
        // setChildren leaves the recorded sizes alone, so a child beyond their end falls back to
        // the stack's own size.
        children_[i]->paint(painter, i < childSizes_.size() ? childSizes_[i] : size_);
        painter.restore();
    }
}

bool StackOver::hitTest(const QPointF& position, const QSizeF&) const
{
    // The test comes before the decrement, so three children are asked as 2, 1, 0 and the unsigned
    // index stops without wrapping.
    for (std::size_t i = children_.size(); i-- > 0;)
        if (children_[i]->hitTest(position, i < childSizes_.size() ? childSizes_[i] : size_))
            return true;
    return false;
}

namespace {

template <class Read>
double largest(const std::vector<std::shared_ptr<IOverlayPainter>>& children, Read read)
{
    // Starting at zero makes an empty stack answer 0 and keeps the result from going negative.
    double result = 0.0;
    for (const auto& child : children)
        result = std::max(result, read(*child));
    return result;
}

template <class Read>
std::optional<double> smallestBaseline(const std::vector<std::shared_ptr<IOverlayPainter>>& children, Read read)
{
    // Stays empty until a child has a baseline; answers of 12, none and 9 give 9.
    std::optional<double> result;
    for (const auto& child : children)
        if (const std::optional<double> b = read(*child))
            result = result ? std::min(*result, *b) : *b;
    return result;
}

} // namespace

double StackOver::minIntrinsicWidth(double height) const
{
    return largest(children_, [height](const IOverlayPainter& c) { return c.minIntrinsicWidth(height); });
}

double StackOver::maxIntrinsicWidth(double height) const
{
    return largest(children_, [height](const IOverlayPainter& c) { return c.maxIntrinsicWidth(height); });
}

double StackOver::minIntrinsicHeight(double width) const
{
    return largest(children_, [width](const IOverlayPainter& c) { return c.minIntrinsicHeight(width); });
}

double StackOver::maxIntrinsicHeight(double width) const
{
    return largest(children_, [width](const IOverlayPainter& c) { return c.maxIntrinsicHeight(width); });
}

std::optional<double> StackOver::baseline() const
{
    return smallestBaseline(children_, [](const IOverlayPainter& c) { return c.baseline(); });
}

std::optional<double> StackOver::dryBaseline(const BoxConstraints& constraints) const
{
    return smallestBaseline(children_, [&constraints](const IOverlayPainter& c) { return c.dryBaseline(constraints); });
}

} // namespace vandrel
