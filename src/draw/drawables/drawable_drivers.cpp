#include "draw/drawables/drawable_drivers.h"

#include "draw/drawables/driver_effects_group.h"

namespace vandrel {

std::shared_ptr<Observable<bool>> whileParented(Drawable& node)
{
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
}

SizeDriver::SizeDriver(const DrawablePtr& node) : SizeDriver(node, whileParented(*node)) {}

SizeDriver::SizeDriver(const DrawablePtr& node, std::shared_ptr<Observable<bool>> activeObs)
    : Driver<QSizeF>(
          node, [](Drawable& n) { return n.size(); }, node->reportedSizeObs(),
          [](Drawable& n, QSizeF s) { n.setSize(s); },
          std::move(activeObs)),
      node_(node)
{
}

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
}

SkewDriver::SkewDriver(const DrawablePtr& node)
    : Driver<Pt>(
          node, [](Drawable& n) { return n.skew(); }, node->matrix().observable(),
          [](Drawable& n, Pt k) { n.setSkew(k); }, whileParented(*node))
{
}

} // namespace vandrel
