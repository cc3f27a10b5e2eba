/*
 * Builds nodes by type from two factory arrays indexed by the enum's value, which are filled once
 * on the first call of all() and only read afterwards.
 */
#include "draw/drawables/drawable_kinds.h"

namespace vandrel {

const DrawableKinds& DrawableKinds::all()
{
    static const DrawableKinds kinds = [] {
        DrawableKinds k;
        registerGroupKinds(k);
        registerShapeKinds(k);
        registerLineKinds(k);
        registerTextKinds(k);
        return k;
    }();
    return kinds;
}

DrawablePtr DrawableKinds::create(DrawableType type) const
{
    const auto index = static_cast<std::size_t>(type);
    // The range check comes first, or a type value past the table would index outside the array;
    // an empty slot would throw when called.
    if (index >= factories_.size() || !factories_[index])
        return nullptr;
    return factories_[index]();
}

DrawablePtr DrawableKinds::createPainted(DrawableType type, const JsonRecord& record) const
{
    const auto index = static_cast<std::size_t>(type);
    if (index >= paintedFactories_.size() || !paintedFactories_[index])
        return nullptr;
    return paintedFactories_[index](record);
}

void DrawableKinds::add(DrawableType type, Factory factory, PaintedFactory painted)
{
    const auto index = static_cast<std::size_t>(type);
    if (index < factories_.size()) {
        // Registering a type again replaces both entries, so leaving out the painted factory
        // clears an earlier one.
        factories_[index] = std::move(factory);
        paintedFactories_[index] = std::move(painted);
    }
}

} // namespace vandrel
