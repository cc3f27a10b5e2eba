/*
 * Builds drivers that pair a getter, a change source and a setter for one property, so that
 * controls can edit it without knowing its owner's type.
 */
#include "presentation/widgets/brush_drivers.h"

namespace vandrel {

// The painter is dereferenced at once for its observable, so it must not be null; the same holds
// for the brushes below. The lambdas take the object as an argument and capture nothing.
std::shared_ptr<Driver<std::shared_ptr<Brush>>> painterBrushDriver(const std::shared_ptr<Painter>& painter)
{
    return std::make_shared<Driver<std::shared_ptr<Brush>>>(
        painter, [](Painter& p) { return p.brush(); }, painter->brushObs(),
        [](Painter& p, std::shared_ptr<Brush> brush) { p.setBrush(std::move(brush)); });
}

std::shared_ptr<Driver<Color>> brushColorDriver(const std::shared_ptr<ColorBrush>& brush)
{
    return std::make_shared<Driver<Color>>(
        brush, [](ColorBrush& b) { return b.color(); }, brush->colorObs(),
        [](ColorBrush& b, Color color) { b.setColor(color); });
}

std::shared_ptr<Driver<std::optional<QString>>> imagePathDriver(const std::shared_ptr<ImageBrush>& brush)
{
    // The brush notifies whenever one of its settings changes, the path among them.
    return std::make_shared<Driver<std::optional<QString>>>(
        brush, [](ImageBrush& b) { return b.imagePath(); }, *brush,
        [](ImageBrush& b, std::optional<QString> path) { b.setImagePath(std::move(path)); });
}

} // namespace vandrel
