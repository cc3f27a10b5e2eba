/*
 * Implements the bookkeeping shared by capture items and their handles: names, serial numbers,
 * flags and change notices. A handle reports hover and active changes to its own listeners, and
 * addControl() links it to its item so that the item's listeners hear them too. Items and handles
 * draw from separate counters.
 */
#include "presentation/screens/capture/controller/crop_item_base.h"

namespace vandrel {

const char* name(CropItemType type)
{
    switch (type) {
    case CropItemType::rect: return "rect";
    case CropItemType::measure: return "measure";
    case CropItemType::color: return "color";
    }
    return "rect";
}

std::string toString(CropItemType type)
{
    return std::string("CropItemType.") + name(type);
}

const char* name(CropItemState state)
{
    return state == CropItemState::removed ? "removed" : "normal";
}

std::string toString(CropItemState state)
{
    return std::string("CropItemState.") + name(state);
}

CropItemControl::CropItemControl(CropItemCounters& counters, Distance distance, Step update, Step start, int priority)
    : distance_(std::move(distance)), update_(std::move(update)), start_(std::move(start)), priority_(priority),
      id_(counters.nextControl++)
{
}

void CropItemControl::setHover(bool value)
{
    // Setting the same value again returns early, so repeated pointer moves over a handle wake no
    // listeners.
    if (hover_ == value)
        return;
    hover_ = value;
    notifyListeners();
}

void CropItemControl::setActive(bool value)
{
    if (active_ == value)
        return;
    active_ = value;
    notifyListeners();
}

std::string CropItemControl::toString() const
{
    return "CropItemControl(" + std::to_string(id_) + ")";
}

// With nextItem at 7, the class name "RectCropItem" gives "RectCropItem/7" and leaves the counter
// at 8. The counters are kept by reference and must outlive the item.
CropItemBase::CropItemBase(CropItemCounters& counters, const std::string& className)
    : counters_(counters), id_(className + "/" + std::to_string(counters.nextItem++))
{
}

bool CropItemBase::active() const
{
    for (const CropItemControlPtr& control : controls_)
        if (control->active())
            return true;
    return false;
}

// Repeating the call leaves the state as it is but notifies again.
void CropItemBase::setState()
{
    state_ = CropItemState::removed;
    notifyListeners();
}

std::string CropItemBase::toString() const
{
    return id_;
}

CropItemControl& CropItemBase::addControl(CropItemControl::Distance distance, CropItemControl::Step update,
                                          CropItemControl::Step start, int priority)
{
    auto control = std::make_shared<CropItemControl>(counters_, std::move(distance), std::move(update),
                                                     std::move(start), priority);
    follow(*control);
    controls_.push_back(control);
    // The reference stays valid as the list grows, because the list holds shared pointers and not
    // the handles themselves.
    return *control;
}

} // namespace vandrel
