/*
 * Chooses the inspector widget for a driver by its run-time type. A table built on first use pairs
 * a type test with a function that makes the matching view. Both public functions walk that table
 * from the top and stop at the first entry that accepts the driver, so they agree on which drivers
 * have a view. A test for a base kind also accepts its derived kinds, so the order of entries
 * decides the result.
 */
#include "presentation/screens/editor/inspector/driver_widget.h"

#include "presentation/screens/editor/inspector/appearance_driver_views.h"
#include "presentation/screens/editor/inspector/layout_driver_views.h"
#include "presentation/screens/editor/inspector/number_driver_views.h"
#include "presentation/screens/editor/inspector/text_style_driver_view.h"

#include <QDebug>

#include <functional>
#include <typeinfo>

namespace vandrel {

namespace {

using Build = std::function<QWidget*(const std::shared_ptr<DriverBase>&, DrawController*, QWidget*)>;

// build may only be called with a driver that accepts returned true for, because it downcasts
// without checking.
struct ViewEntry {
    std::function<bool(const DriverBase&)> accepts;
    Build build;
};

// A view for drivers of kind D (or derived from it), made as View(driver, controller, parent).
template <class D, class View>
ViewEntry withController()
{
    return {[](const DriverBase& d) { return dynamic_cast<const D*>(&d) != nullptr; },
            [](const std::shared_ptr<DriverBase>& d, DrawController* c, QWidget* parent) -> QWidget* {
                return new View(std::static_pointer_cast<D>(d), c, parent);
            }};
}

// In this order: a derived kind before its base.
const std::vector<ViewEntry>& viewTable()
{
    // FrameSizeDriver stands before SizeDriver because it passes that test too; the other way
    // round it would get a plain SizeDriverView without the presets button.
    static const std::vector<ViewEntry> table = {
        withController<BackgroundBorderRadiusDriver, BackgroundBorderRadiusDriverView>(),
        withController<BackgroundFillPainterDriver, BackgroundFillPainterDriverView>(),
        withController<FrameSizeDriver, FrameSizeDriverView>(),
        withController<PositionDriver, PositionDriverView>(),
        withController<LineEndTypeDriver, LineEndDriverView>(),
        withController<StrokePainterDriver, StrokePaintDriverView>(),
        withController<TextColorDriver, TextColorDriverView>(),
        withController<FillPainterDriver, FillPainterDriverView>(),
        withController<MarginDriver, MarginDriverView>(),
        withController<TextAlignDriver, TextAlignDriverView>(),
        withController<TextAlignVerticalDriver, TextAlignmentDriverView>(),
        withController<BulletNumberDriver, BulletNumberDriverView>(),
        withController<TextStyleDriver, TextStyleDriverView>(),
        withController<BorderRadiusDriver, BorderRadiusDriverView>(),
        withController<PointsAngleDriver, PointsAngleDriverView>(),
        withController<PointsDriver, PointsDriverView>(),
        withController<LengthDriver, LengthDriverView>(),
        withController<ScaleDriver, ScaleDriverView>(),
        withController<FlipDriver, FlipDriverView>(),
        withController<SizeDriver, SizeDriverView>(),
        withController<RotationDriver, RotationDriverView>(),
    };
    return table;
}

} // namespace

bool hasDriverView(const DriverBase& driver)
{
    for (const ViewEntry& entry : viewTable())
        if (entry.accepts(driver))
            return true;
    return false;
}

QWidget* buildDriverView(const std::shared_ptr<DriverBase>& driver, DrawController* controller, QWidget* parent)
{
    if (driver) {
        for (const ViewEntry& entry : viewTable())
            if (entry.accepts(*driver))
                return entry.build(driver, controller, parent);
    }
    // The null test comes before typeid so that an empty pointer is not dereferenced.
    qDebug().noquote() << "Unknown driver: " + QString::fromLatin1(driver ? typeid(*driver).name() : "null");
    // Callers get a widget even for a null or unknown driver, so they can add it to a layout
    // without a check.
    return new QWidget(parent);
}

} // namespace vandrel
