/*
 * Binds one inspector value to a node's effect list: it reads the current list, watches its
 * observable and writes through setEffects.
 */
#include "draw/drawables/driver_effects_group.h"

#include "draw/drawables/drawable.h"
#include "draw/drawables/drawable_drivers.h"

namespace vandrel {

DriverEffectsGroup::DriverEffectsGroup(const std::shared_ptr<Drawable>& node)
    : Driver<DrawEffectList>(
          node, [](Drawable& owner) { return owner.effects().peek(); }, node->effectsObs(),
          [](Drawable& owner, DrawEffectList list) { owner.setEffects(list); }, whileParented(*node))
{
}

} // namespace vandrel
