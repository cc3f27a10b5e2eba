#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable_list.h"
#include "entities/color_formatter.h"
#include "entities/point_num.h"
#include "entities/screenshot.h"
#include "presentation/screens/capture/controller/crop_item_base.h"
#include "presentation/screens/capture/widget/lens_drawer_controller.h"

#include <memory>
#include <optional>

namespace vandrel {

// What the capture screen shows in place of the system pointer: the painted cross while it holds a
// kind (none at rest, move over or on a handle), nothing while empty (over a colour label).
enum class CaptureCursorKind { none, move };

// The capture screen's state. Positions are whole physical pixels of the screenshot, origin at the
// top-left corner of the union of the displays.
class CaptureScreenState : public SviperState {
public:
    // The colour text format and the window's focus flag are the repositories' own observables.
    CaptureScreenState(Observable<ColorFormatType>& colorFormat, Observable<bool>& focus)
        : colorFormat(colorFormat), focus(focus)
    {
    }

    // Serial numbers of the window's items and handles.
    CropItemCounters counters;
    // Set once, when the screen has been grabbed.
    Observable<std::shared_ptr<const Screenshot>> screenshot;
    PointInt pointerPosition;
    // In drawing order: the last item is in front and last in the output.
    ObservableList<CropItemPtr> cropItems;
    Observable<std::optional<CaptureCursorKind>> cursor{CaptureCursorKind::none};
    LensDrawerController lens;
    Observable<ColorFormatType>& colorFormat;
    Observable<bool>& focus;

    // The screenshot, or none before the grab.
    const Screenshot* currentScreenshot() const { return screenshot.peek().get(); }

    void dispose() override
    {
        screenshot.dispose();
        pointerPosition.dispose();
        cropItems.dispose();
        cursor.dispose();
        lens.dispose();
    }
};

} // namespace vandrel
