#pragma once

#include "draw/models/image_brush.h"
#include "presentation/widgets/driver_edits.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

class ImageBrushField;

// Makes the view of one driver inside a parent (the inspector's factory); none for a driver it has
// no view for.
using DriverViewBuilder =
    std::function<QWidget*(const std::shared_ptr<DriverBase>& driver, DrawController* controller, QWidget* parent)>;

// The views this kit has for drivers of its own: the titled fit-mode drop-down of an image brush.
QWidget* brushDriverView(const std::shared_ptr<DriverBase>& driver, DrawController* controller, QWidget* parent);

// The editor of an image brush in the brush panel, a column with 8 pixels between its parts: the
// square image field (its preview, and the button that picks a new image, written as an undoable
// edit), then one view per driver of the brush (its fit mode), each given the controller.
class ImageBrushEditor : public QWidget {
public:
    static constexpr int kSpacing = 8;

    ImageBrushEditor(std::shared_ptr<ImageBrush> brush, DrawController* controller, QWidget* parent = nullptr,
                     DriverViewBuilder views = brushDriverView);

    ImageBrushField* field() const { return field_; }
    // The views of the brush's drivers, in the drivers' order.
    const std::vector<QWidget*>& driverViews() const { return views_; }
    const std::shared_ptr<ImageBrush>& brush() const { return brush_; }

private:
    std::shared_ptr<ImageBrush> brush_;
    DriverEdits edits_;
    ImageBrushField* field_;
    std::vector<QWidget*> views_;
};

} // namespace vandrel
