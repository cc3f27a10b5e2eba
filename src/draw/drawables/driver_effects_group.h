#pragma once

#include "core/observable.h"
#include "draw/models/driver.h"
#include "draw/models/draw_effect.h"

#include <memory>
#include <vector>

namespace vandrel {

class Drawable;

// The node's effects as one inspector value. Setting a list makes it the node's effects through the
// node itself, so effects that come in are attached (their changes repaint the node) and effects
// that go are detached. Active while the node has a parent (and inert once it is gone).
class DriverEffectsGroup : public Driver<DrawEffectList> {
public:
    explicit DriverEffectsGroup(const std::shared_ptr<Drawable>& node);
};

} // namespace vandrel
