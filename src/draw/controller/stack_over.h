#pragma once

#include <QPointF>
#include <QSizeF>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vandrel {

// The sizes a box may take: each side between a minimum and a maximum (infinite: unbounded).
struct BoxConstraints {
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    double minWidth = 0.0;
    double maxWidth = kInfinity;
    double minHeight = 0.0;
    double maxHeight = kInfinity;

    static BoxConstraints tight(const QSizeF& size) { return {size.width(), size.width(), size.height(), size.height()}; }
    static BoxConstraints loose(const QSizeF& size) { return {0.0, size.width(), 0.0, size.height()}; }

    QSizeF biggest() const { return {maxWidth, maxHeight}; }
    QSizeF smallest() const { return {minWidth, minHeight}; }
    bool isBounded() const { return maxWidth < kInfinity && maxHeight < kInfinity; }
    // The size limited to the constraints.
    QSizeF constrain(const QSizeF& size) const;
};

// A painter laid out in a box over the canvas: an overlay piece of a mode (a crop image, a handle).
class IOverlayPainter {
public:
    virtual ~IOverlayPainter() = default;
    // Takes a size within the constraints and answers it.
    virtual QSizeF layout(const BoxConstraints& constraints) = 0;
    // Paints into (0, 0, size); it may paint past it.
    virtual void paint(QPainter& painter, const QSizeF& size) = 0;
    virtual bool hitTest(const QPointF& position, const QSizeF& size) const;
    virtual double minIntrinsicWidth(double height) const;
    virtual double maxIntrinsicWidth(double height) const;
    virtual double minIntrinsicHeight(double width) const;
    virtual double maxIntrinsicHeight(double width) const;
    // The distance from the top to the first baseline, if the painter has text.
    virtual std::optional<double> baseline() const;
    virtual std::optional<double> dryBaseline(const BoxConstraints& constraints) const;
};

// Lays its children over one another at its top-left corner, each with the stack's own constraints,
// and makes itself as large as the constraints allow. Nothing is clipped; the last child is on top
// and is asked first in hit tests.
class StackOver final : public IOverlayPainter {
public:
    StackOver() = default;
    explicit StackOver(std::vector<std::shared_ptr<IOverlayPainter>> children) : children_(std::move(children)) {}

    const std::vector<std::shared_ptr<IOverlayPainter>>& children() const { return children_; }
    void setChildren(std::vector<std::shared_ptr<IOverlayPainter>> children) { children_ = std::move(children); }
    // The size each child took at the last layout.
    const std::vector<QSizeF>& childSizes() const { return childSizes_; }
    const QSizeF& size() const { return size_; }

    // The size the constraints give, without laying the children out.
    QSizeF dryLayout(const BoxConstraints& constraints) const;
    QSizeF layout(const BoxConstraints& constraints) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    bool hitTest(const QPointF& position, const QSizeF& size) const override;
    double minIntrinsicWidth(double height) const override;
    double maxIntrinsicWidth(double height) const override;
    double minIntrinsicHeight(double width) const override;
    double maxIntrinsicHeight(double width) const override;
    std::optional<double> baseline() const override;
    std::optional<double> dryBaseline(const BoxConstraints& constraints) const override;

private:
    std::vector<std::shared_ptr<IOverlayPainter>> children_;
    std::vector<QSizeF> childSizes_;
    QSizeF size_;
};

} // namespace vandrel
