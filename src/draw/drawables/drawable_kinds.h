#pragma once

#include "draw/drawables/drawable.h"

#include <array>
#include <functional>

namespace vandrel {

// The node kinds the JSON reader can build, by type: each factory makes a node with the kind's
// default construction, ready to be restored. Built once from every kind's registration and never
// changed afterwards.
class DrawableKinds {
public:
    using Factory = std::function<DrawablePtr()>;

    static const DrawableKinds& all();

    // None when no kind of that type is known.
    DrawablePtr create(DrawableType type) const;
    void add(DrawableType type, Factory factory);

private:
    std::array<Factory, EnumTable<DrawableType>::names.size()> factories_;
};

// Registrations of the kind families.
void registerGroupKinds(DrawableKinds& kinds);
void registerShapeKinds(DrawableKinds& kinds);
void registerLineKinds(DrawableKinds& kinds);
void registerTextKinds(DrawableKinds& kinds);

} // namespace vandrel
