#include "draw/drawables/driver_effects_group.h"

#include "draw/drawables/drawable.h"

namespace vandrel {

DriverEffectsGroup::DriverEffectsGroup(Drawable& node)
    : Driver<DrawEffectList>([&node] { return node.effects().peek(); }, node.effectsObs(),
                             [&node](DrawEffectList list) { node.setEffects(list); }, hasParent(node))
{
}

std::shared_ptr<Observable<bool>> DriverEffectsGroup::hasParent(Drawable& node)
{
    return node.parentObs().transform([](Drawable* const& parent) { return parent != nullptr; });
}

} // namespace vandrel
