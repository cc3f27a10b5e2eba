#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/drawables/kind_drivers.h"
#include "presentation/common/app_assets.h"
#include "presentation/widgets/driver_group.h"
#include "presentation/screens/editor/tools/page_frame_drivers.h"
#include "presentation/widgets/driver_field.h"

#include <memory>

namespace vandrel {

// A number box over a driver, with its icon as the scrub handle, for the inspector's views.
template <class V, class T>
DriverField<V, T>* numberField(std::shared_ptr<Driver<V>> driver, typename DriverField<V, T>::TextOf text,
                               AppVectorAsset icon, DriverFieldOptions<V, T> options, QWidget* parent = nullptr);

// The options of a box of a real number: the decimal parser, the setter given and one unit per
// pixel scrubbed unless another step is given.
template <class V>
DriverFieldOptions<V, double> decimalOptions(DrawController* controller,
                                             std::function<std::optional<V>(const V&, const double&)> setter,
                                             std::function<std::optional<double>(const double&, double)> step = {});

// The views of one number each: a group titled with the property over one box. Each setter holds
// the number to its range (see the .cpp); the box's parser refuses text that is no number.

// Degrees shown and typed, radians stored; any angle, no wrap.
class RotationDriverView : public DriverGroup {
public:
    RotationDriverView(std::shared_ptr<RotationDriver> driver, DrawController* controller, QWidget* parent = nullptr);
};

class LengthDriverView : public DriverGroup {
public:
    LengthDriverView(std::shared_ptr<LengthDriver> driver, DrawController* controller, QWidget* parent = nullptr);
};

class BorderRadiusDriverView : public DriverGroup {
public:
    BorderRadiusDriverView(std::shared_ptr<BorderRadiusDriver> driver, DrawController* controller,
                           QWidget* parent = nullptr);
};

// The corner radius of the page frame's background.
class BackgroundBorderRadiusDriverView : public DriverGroup {
public:
    BackgroundBorderRadiusDriverView(std::shared_ptr<BackgroundBorderRadiusDriver> driver, DrawController* controller,
                                     QWidget* parent = nullptr);
};

// A polygon's sides: at least 3; each scrub update one side more or less.
class PointsDriverView : public DriverGroup {
public:
    PointsDriverView(std::shared_ptr<PointsDriver> driver, DrawController* controller, QWidget* parent = nullptr);
};

// The side skew, 0 to 1, a hundredth per pixel scrubbed.
class PointsAngleDriverView : public DriverGroup {
public:
    PointsAngleDriverView(std::shared_ptr<PointsAngleDriver> driver, DrawController* controller,
                          QWidget* parent = nullptr);
};

// A bullet's number: at least 1.
class BulletNumberDriverView : public DriverGroup {
public:
    BulletNumberDriverView(std::shared_ptr<BulletNumberDriver> driver, DrawController* controller,
                           QWidget* parent = nullptr);
};

} // namespace vandrel

#include "presentation/screens/editor/inspector/driver_numbers.h"
#include "presentation/widgets/app_vector.h"

namespace vandrel {

template <class V>
DriverFieldOptions<V, double> decimalOptions(DrawController* controller,
                                             std::function<std::optional<V>(const V&, const double&)> setter,
                                             std::function<std::optional<double>(const double&, double)> step)
{
    DriverFieldOptions<V, double> o;
    o.drawController = controller;
    o.parser = [](const QString& text) { return driver_numbers::parseDecimal(text); };
    o.setter = std::move(setter);
    o.dragChangeStep = step ? std::move(step) : [](const double& v, double dx) { return driver_numbers::perPixel(v, dx); };
    return o;
}

template <class V, class T>
DriverField<V, T>* numberField(std::shared_ptr<Driver<V>> driver, typename DriverField<V, T>::TextOf text,
                               AppVectorAsset icon, DriverFieldOptions<V, T> options, QWidget* parent)
{
    return new DriverField<V, T>(std::move(driver), std::move(text), new AppVector(icon), std::move(options),
                                 parent);
}

} // namespace vandrel
