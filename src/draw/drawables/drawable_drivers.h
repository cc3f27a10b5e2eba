#pragma once

#include "draw/drawables/drawable.h"
#include "draw/models/driver.h"
#include "draw/models/painter.h"

#include <memory>

namespace vandrel {

// The drivers every node offers the inspector (its base list, in this order): position (with the
// anchor), fill painter, scale, size, the two flips, rotation, skew and effects. The geometry ones
// are active while the node is placed in a document (has a parent): a create mode's prototype and
// a page's root show them greyed out.
std::vector<std::shared_ptr<DriverBase>> baseDrivers(const DrawablePtr& node);

// True while the node has a parent.
std::shared_ptr<Observable<bool>> whileParented(Drawable& node);

class AnchorPointDriver final : public Driver<Alignment> {
public:
    // Moving the anchor keeps the node in place on the page.
    explicit AnchorPointDriver(const DrawablePtr& node);
};

// A node's position, with its anchor. Other positions (a multiple selection's) derive from it, so
// the inspector shows any of them as a position.
class PositionDriver : public Driver<Pt> {
public:
    explicit PositionDriver(const DrawablePtr& node);
    // Shown beside the position.
    const std::shared_ptr<AnchorPointDriver>& anchorPointDriver() const { return anchor_; }

protected:
    // A position read and written by `get` and `set` on the owner, with the anchor given.
    template <class Owner, class Get, class Set>
    PositionDriver(const std::shared_ptr<Owner>& owner, Get get, IObservableBase& observable, Set set,
                   std::shared_ptr<AnchorPointDriver> anchor)
        : Driver<Pt>(owner, std::move(get), observable, std::move(set)), anchor_(std::move(anchor))
    {
    }

private:
    std::shared_ptr<AnchorPointDriver> anchor_;
};

// A painter of a node (its fill, a stroke, a text's colour), edited as a whole.
template <class P>
class PainterDriver : public Driver<std::shared_ptr<P>> {
public:
    using Driver<std::shared_ptr<P>>::Driver;
};

// The node's fill, through its own getter and setter (a bullet forwards them to its circle).
class FillPainterDriver : public PainterDriver<FillPainter> {
public:
    explicit FillPainterDriver(const DrawablePtr& node);
};

class ScaleDriver final : public Driver<Pts> {
public:
    explicit ScaleDriver(const DrawablePtr& node);
};

// The size through the node's setter; the field reaches the aspect lock through the node.
class SizeDriver : public Driver<QSizeF> {
public:
    explicit SizeDriver(const DrawablePtr& node);
    // None once the node is gone.
    DrawablePtr node() const { return node_.lock(); }

protected:
    // Active by the observable given (always when none).
    SizeDriver(const DrawablePtr& node, std::shared_ptr<Observable<bool>> activeObs);

private:
    std::weak_ptr<Drawable> node_;
};

class FlipDriver : public Driver<Flip> {
public:
    using Driver<Flip>::Driver;
};

class FlipXDriver final : public FlipDriver {
public:
    explicit FlipXDriver(const DrawablePtr& node);
};

class FlipYDriver final : public FlipDriver {
public:
    explicit FlipYDriver(const DrawablePtr& node);
};

// Radians.
class RotationDriver final : public Driver<double> {
public:
    explicit RotationDriver(const DrawablePtr& node);
};

class SkewDriver final : public Driver<Pt> {
public:
    explicit SkewDriver(const DrawablePtr& node);
};

} // namespace vandrel
