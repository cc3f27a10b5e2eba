/*
 * Registers the text and bullet kinds, each with just a factory that makes a default drawable of
 * it.
 */
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/drawable_kinds.h"
#include "draw/drawables/text_drawable.h"

namespace vandrel {

void registerTextKinds(DrawableKinds& kinds)
{
    kinds.add(DrawableType::text, [] { return Drawable::make<TextDrawable>(); });
    kinds.add(DrawableType::bullet, [] { return Drawable::make<BulletDrawable>(); });
}

} // namespace vandrel
