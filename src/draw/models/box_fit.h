#pragma once

#include "draw/common/draw_enums.h"

#include <QSizeF>

namespace vandrel {

// The size an image of `source` takes in a box of `box` under the fit: fill stretches to the box,
// contain and cover scale evenly to the smaller and the larger ratio, fitWidth and fitHeight to one
// side, none keeps the image size and scaleDown contains without enlarging. The result may overflow
// the box (cover, fitWidth, fitHeight, none); it is placed in the box by an alignment.
QSizeF fittedImageSize(BoxFit fit, const QSizeF& source, const QSizeF& box);

} // namespace vandrel
