/*
 * Converts between the canvas zoom and whole percentages of physical pixels, and keeps the
 * drop-down's entries and value in step with the observed zoom.
 */
#include "presentation/screens/editor/panels/zoom_field.h"

#include "core/callback.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

int ZoomField::percentOf(double zoom, double devicePixelRatio)
{
    // A zoom of 0.5 on a screen of ratio 2 is 100 percent; choosing 100 gives back 100 / 100 / 2 =
    // 0.5.
    const double percent = zoom * 100.0 * devicePixelRatio;
    // Rounding an infinity or a NaN to an integer has no defined result, so these show as 100.
    if (!std::isfinite(percent))
        return 100;
    return static_cast<int>(std::lround(percent));
}

std::vector<int> ZoomField::entriesFor(int current)
{
    // For 75 the list is 75, 25, 50, 100, 150, 200; for 37 it is 37 and then all six fixed values.
    std::vector<int> entries{current};
    for (int fixed : {25, 50, 75, 100, 150, 200})
        if (fixed != current)
            entries.push_back(fixed);
    return entries;
}

ZoomField::ZoomField(Observable<double>& zoom, std::function<void(double)> onZoomChanged, QWidget* parent)
    : AppDropDownField<int>(
          {}, 0,
          [this, onZoomChanged = std::move(onZoomChanged)](const int& percent) {
              onZoomChanged(percent / 100.0 / pixelRatio());
          },
          [](const int& percent, bool) { return textOf(percent); }, parent)
{
    setFixedWidth(kWidth);
    showZoom(zoom.peek());
    follows_ = ScopedSubscription(zoom.addListenerValue(Callback<void(const double&)>([this](const double& value) {
        showZoom(value);
    })));
}

void ZoomField::showZoom(double zoom)
{
    const int percent = percentOf(zoom, pixelRatio());
    // The entries come first, so that the value set next is among them.
    setItems(entriesFor(percent));
    setValue(percent);
}

double ZoomField::pixelRatio() const
{
    const double ratio = devicePixelRatioF();
    // The ratio is a divisor when an entry is chosen, so zero or less is replaced by 1.
    return ratio > 0 ? ratio : 1.0;
}

} // namespace vandrel
