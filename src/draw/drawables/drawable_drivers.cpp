/*
 * Connects a node's properties to the inspector's drivers. Each constructor hands Driver a getter,
 * the observable that announces changes and a setter, and the geometry ones add an activity
 * observable. Position, scale, rotation, skew and flips share the matrix's observable, because
 * their values are all read from the one matrix. Where acceptOnly is used, the check tries the new
 * value on a copy of the matrix, or a new size against the current one.
 */
#include "draw/drawables/drawable_drivers.h"

#include "draw/drawables/driver_effects_group.h"

namespace vandrel {

namespace {

// Whether the node keeps to finite numbers with its matrix changed by `change`.
template <class Change>
bool finiteWith(const Drawable& node, Change change)
{
    // Works on a copy, so a refused value leaves the node untouched.
    Matrix2D next = node.matrix();
    change(next);
    return node.placementFinite(next, node.size());
}

// Keeps the node's matrix to put back exactly: a rotation or scale written back is rebuilt from
// what the matrix reads, which can miss the old entries by a rounding.
std::function<std::function<void()>()> matrixKeeper(const DrawablePtr& node)
{
    const std::weak_ptr<Drawable> weak = node;
    // Two stages: the outer function holds the node weakly and reads the matrix when called; the
    // inner one holds the node and that copy until it is dropped. A node already gone yields an
    // empty function, which must be tested before it is called.
    return [weak]() -> std::function<void()> {
        DrawablePtr n = weak.lock();
        if (!n)
            return {};
        return [n, kept = n->matrix()] { n->matrix().setTo(kept); };
    };
}

} // namespace

std::shared_ptr<Observable<bool>> whileParented(Drawable& node)
{
    // The parent is only compared with null, never followed.
    return node.parentObs().transform([](Drawable* const& parent) { return parent != nullptr; });
}

std::vector<std::shared_ptr<DriverBase>> baseDrivers(const DrawablePtr& node)
{
    return {std::make_shared<PositionDriver>(node), std::make_shared<FillPainterDriver>(node),
            std::make_shared<ScaleDriver>(node),    std::make_shared<SizeDriver>(node),
            std::make_shared<FlipXDriver>(node),    std::make_shared<FlipYDriver>(node),
            std::make_shared<RotationDriver>(node), std::make_shared<SkewDriver>(node),
            std::make_shared<DriverEffectsGroup>(node)};
}

// The anchor is kept outside the matrix, so it has an observable of its own.
AnchorPointDriver::AnchorPointDriver(const DrawablePtr& node)
    : Driver<Alignment>(
          node, [](Drawable& n) { return n.anchorPoint(); }, node->anchorPointObs(),
          [](Drawable& n, Alignment anchor) { n.setAnchorPoint(anchor); })
{
}

PositionDriver::PositionDriver(const DrawablePtr& node)
    : Driver<Pt>(
          node, [](Drawable& n) { return n.position(); }, node->matrix().observable(),
          [](Drawable& n, Pt p) { n.setPosition(p); }, whileParented(*node)),
      anchor_(std::make_shared<AnchorPointDriver>(node))
{
    // The inner lambda may capture `p` by reference because finiteWith runs it before returning.
    acceptOnly(node, [](Drawable& n, const Pt& p) { return finiteWith(n, [&](Matrix2D& m) { m.setPosition(p); }); });
}

FillPainterDriver::FillPainterDriver(const DrawablePtr& node)
    : PainterDriver<FillPainter>(
          node, [](Drawable& n) { return n.fillPainter(); }, node->fillPainterObs(),
          [](Drawable& n, std::shared_ptr<FillPainter> p) { n.setFillPainter(std::move(p)); })
{
}

ScaleDriver::ScaleDriver(const DrawablePtr& node)
    : Driver<Pts>(
          node, [](Drawable& n) { return n.scale(); }, node->matrix().observable(),
          [](Drawable& n, Pts s) { n.setScale(s); }, whileParented(*node))
{
    acceptOnly(node, [](Drawable& n, const Pts& s) { return finiteWith(n, [&](Matrix2D& m) { m.setScaling(s); }); });
    setStateKeeper(matrixKeeper(node));
}

// Delegates so that a derived driver can pass another activity rule to the protected constructor.
SizeDriver::SizeDriver(const DrawablePtr& node) : SizeDriver(node, whileParented(*node)) {}

SizeDriver::SizeDriver(const DrawablePtr& node, std::shared_ptr<Observable<bool>> activeObs)
    : Driver<QSizeF>(
          node, [](Drawable& n) { return n.size(); }, node->reportedSizeObs(),
          [](Drawable& n, QSizeF s) { n.setSize(s); },
          std::move(activeObs)),
      node_(node)
{
    // The size is not part of the matrix, so the new one is checked against the matrix as it
    // stands.
    acceptOnly(node, [](Drawable& n, const QSizeF& s) { return n.placementFinite(n.matrix(), s); });
}

// A flip has two states and brings in no number, so no finite check is attached.
FlipXDriver::FlipXDriver(const DrawablePtr& node)
    : FlipDriver(
          node, [](Drawable& n) { return n.flipX(); }, node->matrix().observable(),
          [](Drawable& n, Flip f) { n.setFlipX(f); }, whileParented(*node))
{
}

FlipYDriver::FlipYDriver(const DrawablePtr& node)
    : FlipDriver(
          node, [](Drawable& n) { return n.flipY(); }, node->matrix().observable(),
          [](Drawable& n, Flip f) { n.setFlipY(f); }, whileParented(*node))
{
}

RotationDriver::RotationDriver(const DrawablePtr& node)
    : Driver<double>(
          node, [](Drawable& n) { return n.rotation(); }, node->matrix().observable(),
          [](Drawable& n, double r) { n.setRotation(r); }, whileParented(*node))
{
    acceptOnly(node, [](Drawable& n, double r) { return finiteWith(n, [&](Matrix2D& m) { m.setRotation(r); }); });
    setStateKeeper(matrixKeeper(node));
}

SkewDriver::SkewDriver(const DrawablePtr& node)
    : Driver<Pt>(
          node, [](Drawable& n) { return n.skew(); }, node->matrix().observable(),
          [](Drawable& n, Pt k) { n.setSkew(k); }, whileParented(*node))
{
    acceptOnly(node, [](Drawable& n, const Pt& k) { return finiteWith(n, [&](Matrix2D& m) { m.setSkew(k); }); });
    setStateKeeper(matrixKeeper(node));
}

} // namespace vandrel
