#include "draw/drawables/driver_effects_group.h"

#include "draw/drawables/drawable.h"

namespace vandrel {

DriverEffectsGroup::DriverEffectsGroup(const std::shared_ptr<Drawable>& node)
    : Driver<DrawEffectList>(
          node, [](Drawable& owner) { return owner.effects().peek(); }, node->effectsObs(),
          [](Drawable& owner, DrawEffectList list) { owner.setEffects(list); }, hasParent(*node))
{
}

std::shared_ptr<Observable<bool>> DriverEffectsGroup::hasParent(Drawable& node)
{
    return node.parentObs().transform([](Drawable* const& parent) { return parent != nullptr; });
}

} // namespace vandrel
