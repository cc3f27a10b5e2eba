/*
 * Puts one number box over a driver for each simple number in the inspector. Text typed into a box
 * goes through the parser of its options to a number, then through their setter, which converts it
 * or holds it to a range before it becomes the driver's value; the text function works the other
 * way and makes what the box shows. The constructors do all the work by handing a ready box to the
 * DriverGroup base, so the views here add no state of their own. The helpers at the top hold the
 * limits that more than one view uses.
 */
#include "presentation/screens/editor/inspector/number_driver_views.h"

#include "presentation/common/translation.h"
#include "presentation/screens/editor/inspector/driver_numbers.h"
#include "presentation/widgets/control_support.h"

#include <algorithm>
#include <numbers>

namespace vandrel {

namespace dn = driver_numbers;

namespace {

// A box of a real number held at 0 from below.
DriverFieldOptions<double, double> atLeastZero(DrawController* controller)
{
    // The current value plays no part: an entered -5 gives 0 whatever was stored before. The order
    // of the arguments matters for a NaN, which std::max turns into 0 here because it returns its
    // first argument when the comparison is false.
    return decimalOptions<double>(controller, [](const double&, const double& p) { return std::max(0.0, p); });
}

// A corner radius: at least 0, two decimals.
QWidget* cornerRadiusBox(std::shared_ptr<Driver<double>> driver, DrawController* controller)
{
    // The template arguments are spelled out in these calls because they could not be deduced from
    // a pointer to a derived driver.
    return numberField<double, double>(std::move(driver), dn::twoDecimals, AppVectorAsset::cornerRadius,
                                       atLeastZero(controller));
}

// A box of a whole number held at `least` from below, one step per scrub update.
DriverFieldOptions<std::int64_t, std::int64_t> wholeAtLeast(DrawController* controller, std::int64_t least)
{
    // Filled by hand since decimalOptions is made for boxes whose entered number is a double.
    DriverFieldOptions<std::int64_t, std::int64_t> o;
    o.drawController = controller;
    o.parser = dn::parseInteger;
    // `least` is captured by value, as the setter is called long after this function has returned.
    // With a least of 3 an entered 2 becomes 3 and is not refused.
    o.setter = [least](const std::int64_t&, const std::int64_t& p) { return std::max(least, p); };
    o.dragChangeStep = [](const std::int64_t& v, double dx) { return dn::unit(v, dx); };
    return o;
}


} // namespace

// The text function and the setter must stay exact inverses: a stored pi / 2 shows as 90, and an
// entered 90 stores pi / 2 again. An entered 450 stores 2.5 pi and still shows as 450.
RotationDriverView::RotationDriverView(std::shared_ptr<RotationDriver> driver, DrawController* controller,
                                       QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.rotation,
                  numberField<double, double>(
                      driver, [](const double& radians) { return dn::trimmed(radians * 180.0 / std::numbers::pi); },
                      AppVectorAsset::rotation,
                      decimalOptions<double>(controller,
                                             [](const double&, const double& degrees) {
                                                 return degrees * std::numbers::pi / 180.0;
                                             })),
                  parent)
{
}

LengthDriverView::LengthDriverView(std::shared_ptr<LengthDriver> driver, DrawController* controller,
                                   QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.length,
                  numberField<double, double>(driver, dn::twoDecimals, AppVectorAsset::length, atLeastZero(controller)),
                  parent)
{
}

BorderRadiusDriverView::BorderRadiusDriverView(std::shared_ptr<BorderRadiusDriver> driver,
                                               DrawController* controller, QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.cornerRadius, cornerRadiusBox(driver, controller), parent)
{
}

BackgroundBorderRadiusDriverView::BackgroundBorderRadiusDriverView(std::shared_ptr<BackgroundBorderRadiusDriver> driver,
                                                                   DrawController* controller, QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.backgroundCornerRadius, cornerRadiusBox(driver, controller), parent)
{
}

// The lower limit of 3 corrects a typed number and a scrubbed one alike, as both pass the setter.
PointsDriverView::PointsDriverView(std::shared_ptr<PointsDriver> driver, DrawController* controller,
                                   QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.points,
                  numberField<std::int64_t, std::int64_t>(driver, dn::integer, AppVectorAsset::points,
                                                          wholeAtLeast(controller, 3)),
                  parent)
{
}

// Has its own step because the default of one unit per pixel would cross the whole range from 0 to
// 1 in a single pixel. An entered 1.2 is held at 1, a -0.1 at 0.
PointsAngleDriverView::PointsAngleDriverView(std::shared_ptr<PointsAngleDriver> driver, DrawController* controller,
                                             QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.angle,
                  numberField<double, double>(
                      driver, dn::twoDecimals, AppVectorAsset::pointsAngle,
                      decimalOptions<double>(
                          controller, [](const double&, const double& p) { return std::clamp(p, 0.0, 1.0); },
                          [](const double& v, double dx) { return dn::hundredth(v, dx); })),
                  parent)
{
}

// An entered 0 or a negative number becomes 1; there is no upper limit.
BulletNumberDriverView::BulletNumberDriverView(std::shared_ptr<BulletNumberDriver> driver,
                                               DrawController* controller, QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.bulletNumber,
                  numberField<std::int64_t, std::int64_t>(driver, dn::integer, AppVectorAsset::points,
                                                          wholeAtLeast(controller, 1)),
                  parent)
{
}

} // namespace vandrel
