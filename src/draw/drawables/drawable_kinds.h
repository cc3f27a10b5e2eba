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
    // Makes a node of the kind with the painters its record gives, so that reading the record
    // builds none only to replace it; the node then reads the rest of the record.
    using PaintedFactory = std::function<DrawablePtr(const JsonRecord& record)>;

    static const DrawableKinds& all();

    // None when no kind of that type is known.
    DrawablePtr create(DrawableType type) const;
    // None when the kind has no painted factory.
    DrawablePtr createPainted(DrawableType type, const JsonRecord& record) const;
    void add(DrawableType type, Factory factory, PaintedFactory painted = nullptr);

private:
    std::array<Factory, EnumTable<DrawableType>::names.size()> factories_;
    std::array<PaintedFactory, EnumTable<DrawableType>::names.size()> paintedFactories_;
};

// Registrations of the kind families.
void registerGroupKinds(DrawableKinds& kinds);
void registerShapeKinds(DrawableKinds& kinds);
void registerLineKinds(DrawableKinds& kinds);
void registerTextKinds(DrawableKinds& kinds);

} // namespace vandrel
