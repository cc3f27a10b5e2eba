#pragma once

#include "core/observable.h"
#include "core/observable_core.h"
#include "presentation/widgets/app_drop_down_field.h"

#include <functional>
#include <vector>

namespace vandrel {

// The canvas bar's zoom: a drop-down of percentages of physical pixels. It shows the zoom as it
// changes; choosing an entry n asks for the zoom n / 100 / device pixel ratio.
class ZoomField : public AppDropDownField<int> {
public:
    static constexpr int kWidth = 80;

    // The zoom in whole percent of physical pixels, halves away from zero.
    static int percentOf(double zoom, double devicePixelRatio);
    // The current value first, then 25, 50, 75, 100, 150 and 200, each once.
    static std::vector<int> entriesFor(int current);
    static QString textOf(int percent) { return QStringLiteral("%1%").arg(percent); }

    ZoomField(Observable<double>& zoom, std::function<void(double)> onZoomChanged, QWidget* parent = nullptr);

    // Shows the zoom (the canvas's device pixel ratio read now).
    void showZoom(double zoom);

private:
    double pixelRatio() const;

    ScopedSubscription follows_;
};

} // namespace vandrel
