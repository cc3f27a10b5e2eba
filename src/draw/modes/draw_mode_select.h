#pragma once

#include "core/observable_list.h"
#include "draw/controller/draw_mode_base.h"
#include "draw/controller/hover_overlay.h"
#include "draw/models/driver.h"
#include "draw/modes/selection_overlay.h"

#include <cstdint>
#include <optional>

namespace vandrel {

// Selecting: a tap selects the drawable under it (Shift adds it), a tap on empty canvas clears the
// selection, a primary drag that grabs no handle draws a rubber band that selects what it touches,
// and a double tap on a selected text or image opens its editing mode. It shows the hover outlines,
// the selection frame with its handles and the rubber band, and keeps the drivers of the current
// selection for the inspector.
class DrawModeSelect : public DrawModeBase {
public:
    // Two primary taps closer than this (milliseconds) are a double tap.
    static constexpr std::int64_t kDoubleTapMs = 300;

    explicit DrawModeSelect(DrawController& controller);
    ~DrawModeSelect() override;

    bool onHover(const DrawPointerHoverEvent& event) override;
    bool onPointerTap(const DrawPointerTapEvent& event) override;
    bool onPanZoomStart(const DrawPointerPanZoomStartEvent& event) override;
    bool onPanZoomMove(const DrawPointerPanZoomMoveEvent& event) override;
    bool onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event) override;
    std::shared_ptr<ICursorPainter> defaultCursor() override;
    void paintOverlay(QPainter& painter, const CanvasPaintContext& context) override;
    void dispose() override;

    // The drivers of the current selection frame.
    ObservableList<std::shared_ptr<DriverBase>>& selectionDrivers() { return drivers_; }
    bool isRubberBand() const { return rubberBand_; }

private:
    void onTransformRectChanged();
    // The hovered handle edits one selected text or image: open its editing mode.
    void onDoubleClick();

    HoverOverlay hover_;
    SelectRectPainter frame_;
    ObservableList<std::shared_ptr<DriverBase>> drivers_;
    TransformRectPtr followed_;
    bool rubberBand_ = false;
    Pt rubberStart_;
    std::optional<std::int64_t> lastTapTime_;
    bool listening_ = false;
};

} // namespace vandrel
