#pragma once

#include "presentation/screens/capture/capture_screen_state.h"
#include "entities/rect_int.h"
#include "presentation/screens/capture/controller/crop_item_base.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vandrel {

class Screenshot;

// A pointer event as the capture screen hands it on: the position in screenshot pixels (device
// pixels of the window, whatever its scale) and the buttons held after the event, plus the button
// that changed for a press or release.
struct CapturePointerEvent {
    QPointF position;
    Qt::MouseButtons buttons = Qt::NoButton;
    Qt::MouseButton button = Qt::NoButton;
};

// The screenshot pixel a position lies in: each coordinate truncated toward zero.
PointInt toPosition(const QPointF& position);

// What the controller changes through the screen (it owns the item list and the cursor).
class CropItemHost {
public:
    virtual ~CropItemHost() = default;
    virtual void addCropItem(CropItemPtr item) = 0;
    // Marks the item removed; it leaves the list a little later.
    virtual void removeCropItem(CropItemPtr item) = 0;
    // Takes the item out of the list and appends it again.
    virtual void moveItemToForeground(CropItemPtr item) = 0;
    virtual void setCursorType(std::optional<CaptureCursorKind> kind) = 0;
};

// Turns the capture screen's pointer into item operations: finds the handle under the pointer,
// creates items, drags handles, removes items, keeps the hover state and the cursor kind, and
// turns the wheel into lens zoom steps.
class CropItemController {
public:
    // The hit radius: a handle is a candidate while its distance is below it.
    static constexpr double kHitRadius = 20.0;

    // `modifiers` tells which modifier keys are held now.
    CropItemController(CropItemHost& host, CaptureScreenState& state, std::function<Qt::KeyboardModifiers()> modifiers);

    void onPointerDown(const CapturePointerEvent& event);
    void onPointerMove(const CapturePointerEvent& event);
    void onPointerUp(const CapturePointerEvent& event);
    // One wheel step; `scrollDown` is true for a step that moves the content up (toward more
    // pixels in the lens).
    void onPointerScroll(bool scrollDown);

    // For the item kinds.
    const PointInt& downPosition() const { return downPosition_; }
    const PointInt& pointerPosition() const { return pointerPosition_; }
    const Screenshot* screenshot() const { return state_.currentScreenshot(); }
    const std::vector<CropItemPtr>& cropItemList() const { return state_.cropItems.peek(); }
    bool isAltPressed() const { return modifiers_().testFlag(Qt::AltModifier); }
    bool isShiftPressed() const { return modifiers_().testFlag(Qt::ShiftModifier); }
    bool isControlPressed() const { return modifiers_().testFlag(Qt::ControlModifier); }
    bool isMetaPressed() const { return modifiers_().testFlag(Qt::MetaModifier); }
    bool isAnyModifierKeyPressed() const
    {
        return isAltPressed() || isShiftPressed() || isControlPressed() || isMetaPressed();
    }

    CropItemType cropItemType() const { return cropItemType_; }
    void setCropItemType(CropItemType type) { cropItemType_ = type; }
    const CropItemPtr& activeCropItem() const { return activeCropItem_; }
    const CropItemControlPtr& activeControl() const { return activeControl_; }
    const CropItemControlPtr& hoveredControl() const { return hoveredControl_; }
    bool isNewCropItem() const { return isNewCropItem_; }

    // The handle a press at the position would grab, and its item.
    std::optional<std::pair<CropItemPtr, CropItemControlPtr>> getCropControl(const PointInt& position) const;

    // A region as a drag leaves it. Its right and bottom edges are exclusive and the pointer cannot
    // pass the screen's last pixel, so a far edge on the last column (row) of the screenshot moves
    // past it and the region takes that pixel in: a corner-to-corner drag takes the whole screen.
    // The last column of a monitor that another one continues is no end: the pointer goes on.
    RectInt reachingScreenEnd(const RectInt& rect) const;

private:
    void createOrUpdateCropItem(CropItemType type);
    void activateControl(const CropItemPtr& item, const CropItemControlPtr& control);
    void deactivateControl();
    void checkPointerHover();
    void hoverControl(const CropItemControlPtr& control);
    void unhoverControl();

    CropItemHost& host_;
    CaptureScreenState& state_;
    std::function<Qt::KeyboardModifiers()> modifiers_;
    PointInt downPosition_;
    PointInt pointerPosition_;
    CropItemType cropItemType_ = CropItemType::rect;
    CropItemPtr activeCropItem_;
    CropItemControlPtr activeControl_;
    bool isNewCropItem_ = false;
    CropItemControlPtr hoveredControl_;
};

} // namespace vandrel
