#include "presentation/screens/capture/controller/crop_item_controller.h"

#include "entities/int_cast.h"
#include "entities/screenshot.h"
#include "presentation/screens/capture/items/color_crop_item.h"
#include "presentation/screens/capture/items/measure_crop_item.h"
#include "presentation/screens/capture/items/rect_crop_item.h"

#include <cmath>

namespace vandrel {

PointInt toPosition(const QPointF& position)
{
    return PointInt(truncateToInt64(position.x()), truncateToInt64(position.y()));
}

CropItemController::CropItemController(CropItemHost& host, CaptureScreenState& state,
                                       std::function<Qt::KeyboardModifiers()> modifiers)
    : host_(host), state_(state), modifiers_(std::move(modifiers))
{
}

std::optional<std::pair<CropItemPtr, CropItemControlPtr>> CropItemController::getCropControl(const PointInt& position) const
{
    std::optional<std::pair<CropItemPtr, CropItemControlPtr>> best;
    double bestDistance = 0.0;
    for (const CropItemPtr& item : state_.cropItems.peek()) {
        if (item->isRemoved())
            continue;
        for (const CropItemControlPtr& control : item->controls()) {
            const double distance = control->distanceTo(position);
            // Not a number is out as well.
            if (!(distance < kHitRadius))
                continue;
            // Higher priority wins; with equal priority the later one, unless the best is nearer.
            if (!best || control->priority() > best->second->priority() ||
                (control->priority() == best->second->priority() && !(bestDistance < distance))) {
                best.emplace(item, control);
                bestDistance = distance;
            }
        }
    }
    return best;
}

RectInt CropItemController::reachingScreenEnd(const RectInt& rect) const
{
    const Screenshot* shot = screenshot();
    if (!shot)
        return rect.copy();
    const auto reach = [](std::int64_t edge, std::int64_t size) { return edge == size - 1 ? size : edge; };
    return RectInt(rect.left(), rect.top(), reach(rect.right(), shot->width()), reach(rect.bottom(), shot->height()));
}

void CropItemController::onPointerDown(const CapturePointerEvent& event)
{
    const PointInt position = toPosition(event.position);
    if (event.button == Qt::RightButton) {
        if (const auto hit = getCropControl(position))
            host_.removeCropItem(hit->first);
        return;
    }
    if (event.button != Qt::LeftButton)
        return;
    const auto hit = getCropControl(position);
    downPosition_.set(position);
    pointerPosition_.set(position);
    if (!hit || isAnyModifierKeyPressed()) {
        isNewCropItem_ = true;
        createOrUpdateCropItem(cropItemType_);
    } else {
        isNewCropItem_ = false;
        activateControl(hit->first, hit->second);
    }
    if (CropItemControlPtr control = activeControl_) {
        control->onStart(*this);
        control->onUpdate(*this);
    }
}

void CropItemController::onPointerMove(const CapturePointerEvent& event)
{
    pointerPosition_.set(toPosition(event.position));
    if (event.buttons.testFlag(Qt::LeftButton)) {
        if (CropItemControlPtr control = activeControl_)
            control->onUpdate(*this);
    } else if (event.buttons == Qt::NoButton && !activeControl_) {
        checkPointerHover();
    }
}

void CropItemController::onPointerUp(const CapturePointerEvent& event)
{
    pointerPosition_.set(toPosition(event.position));
    if (event.button != Qt::LeftButton || !activeControl_)
        return;
    if (isNewCropItem_ && activeCropItem_ && activeCropItem_->type() != CropItemType::color) {
        if (pointerPosition_ == downPosition_) {
            // A plain click picks a colour, whatever the current kind.
            createOrUpdateCropItem(CropItemType::color);
            if (CropItemControlPtr control = activeControl_) {
                control->onStart(*this);
                control->onUpdate(*this);
            }
        } else if (downPosition_.distance(pointerPosition_) < 3.0) {
            // A tiny drag leaves nothing.
            host_.removeCropItem(activeCropItem_);
        }
    }
    deactivateControl();
    checkPointerHover();
}

void CropItemController::onPointerScroll(bool scrollDown)
{
    state_.lens.setZoom(scrollDown ? 1 : -1);
}

void CropItemController::createOrUpdateCropItem(CropItemType type)
{
    if (activeCropItem_)
        host_.removeCropItem(activeCropItem_);
    CropItemPtr item;
    CropItemControlPtr control;
    switch (type) {
    case CropItemType::rect: {
        auto rect = std::make_shared<RectCropItem>(state_.counters, RectInt::fromPointsInclude(downPosition_, pointerPosition_));
        control = rect->controls()[3]; // bottom right
        item = rect;
        break;
    }
    case CropItemType::measure: {
        auto measure = std::make_shared<MeasureCropItem>(state_.counters, downPosition_, pointerPosition_);
        control = measure->controls()[1]; // end b
        item = measure;
        break;
    }
    case CropItemType::color: {
        auto color = std::make_shared<ColorCropItem>(state_.counters, pointerPosition_);
        control = color->controls()[0];
        item = color;
        break;
    }
    }
    host_.addCropItem(item);
    activateControl(item, control);
}

void CropItemController::activateControl(const CropItemPtr& item, const CropItemControlPtr& control)
{
    host_.moveItemToForeground(item);
    activeCropItem_ = item;
    activeControl_ = control;
    control->setActive(true);
    host_.setCursorType(CaptureCursorKind::move);
}

void CropItemController::deactivateControl()
{
    if (activeControl_)
        activeControl_->setActive(false);
    activeControl_.reset();
    activeCropItem_.reset();
    host_.setCursorType(CaptureCursorKind::none);
}

void CropItemController::checkPointerHover()
{
    const auto hit = getCropControl(pointerPosition_);
    if (!hit || isAnyModifierKeyPressed()) {
        unhoverControl();
        return;
    }
    if (hit->second != hoveredControl_) {
        unhoverControl();
        hoverControl(hit->second);
    }
}

void CropItemController::hoverControl(const CropItemControlPtr& control)
{
    hoveredControl_ = control;
    control->setHover(true);
    host_.setCursorType(CaptureCursorKind::move);
}

void CropItemController::unhoverControl()
{
    if (hoveredControl_ && hoveredControl_->hover())
        hoveredControl_->setHover(false);
    hoveredControl_.reset();
    host_.setCursorType(CaptureCursorKind::none);
}

} // namespace vandrel
