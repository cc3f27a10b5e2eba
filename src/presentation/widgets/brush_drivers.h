#pragma once

#include "draw/models/color_brush.h"
#include "draw/models/driver.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"

#include <QString>

#include <memory>
#include <optional>

namespace vandrel {

// The drivers through which the brush controls write, so that each change is an undoable edit.
// Each belongs to the object it edits; a control keeps the one it made for as long as it shows that
// object, so that the edits of one gesture go through one driver and merge into one step.

// The painter's brush (replacing it: another kind, the brush from before).
std::shared_ptr<Driver<std::shared_ptr<Brush>>> painterBrushDriver(const std::shared_ptr<Painter>& painter);
// A colour brush's colour.
std::shared_ptr<Driver<Color>> brushColorDriver(const std::shared_ptr<ColorBrush>& brush);
// An image brush's image file; a new path loads the image.
std::shared_ptr<Driver<std::optional<QString>>> imagePathDriver(const std::shared_ptr<ImageBrush>& brush);

} // namespace vandrel
