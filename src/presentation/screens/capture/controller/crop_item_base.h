#pragma once

#include "core/observable.h"
#include "entities/point_num.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vandrel {

class CropItemController;

// The kinds of capture item, in the order the kind keys 1, 2 and 3 do not follow (1 rectangle,
// 2 colour, 3 measure).
enum class CropItemType { rect, measure, color };
const char* name(CropItemType type);
// "CropItemType.rect"
std::string toString(CropItemType type);

enum class CropItemState { normal, removed };
const char* name(CropItemState state);
// "CropItemState.removed"
std::string toString(CropItemState state);

// The serial numbers of the items and handles of one capture window.
struct CropItemCounters {
    std::int64_t nextItem = 1;
    std::int64_t nextControl = 1;
};

// A draggable handle of a capture item. The pointer controller asks every handle how far a press
// is from it and drags the winner: onStart when the drag begins, onUpdate on the press and on every
// move. Hover and active are observable; their setters notify only on a change.
class CropItemControl : public ObservableModel<CropItemControl> {
public:
    using Distance = std::function<double(const PointInt& position)>;
    using Step = std::function<void(CropItemController& controller)>;

    CropItemControl(CropItemCounters& counters, Distance distance, Step update, Step start, int priority = 0);

    double distanceTo(const PointInt& position) const { return distance_(position); }
    void onUpdate(CropItemController& controller) const { update_(controller); }
    void onStart(CropItemController& controller) const { start_(controller); }

    int priority() const { return priority_; }
    // The handle's serial number; views key their state by it.
    std::int64_t id() const { return id_; }

    bool hover() const { return hover_; }
    void setHover(bool value);
    bool active() const { return active_; }
    void setActive(bool value);

    // "CropItemControl(3)"
    std::string toString() const override;

private:
    Distance distance_;
    Step update_;
    Step start_;
    int priority_;
    std::int64_t id_;
    bool hover_ = false;
    bool active_ = false;
};

using CropItemControlPtr = std::shared_ptr<CropItemControl>;

// One item of the capture screen: a rectangle, a colour pick or a measuring line. Its listeners
// hear every change of its geometry and of its handles' hover and active flags.
class CropItemBase : public ObservableModel<CropItemBase> {
public:
    virtual CropItemType type() const = 0;
    // The handles in hit-test order (on an exact tie the later one wins); fixed for the item's life.
    const std::vector<CropItemControlPtr>& controls() const { return controls_; }

    // "RectCropItem/7": the class name and a number unique in the window.
    const std::string& id() const { return id_; }
    CropItemState state() const { return state_; }
    bool isRemoved() const { return state_ == CropItemState::removed; }
    // Whether one of its handles is being dragged.
    bool active() const;

    // Marks the item removed (there is no way back) and tells its listeners.
    void setState();

    std::string toString() const override;

protected:
    CropItemBase(CropItemCounters& counters, const std::string& className);

    // Adds a handle; its hover and active changes reach the item's listeners.
    CropItemControl& addControl(CropItemControl::Distance distance, CropItemControl::Step update,
                                CropItemControl::Step start, int priority = 0);
    // Changes of the observable (one the item owns) reach the item's listeners.
    void follow(ObservableCore& observable) { attachObservable(observable); }

    CropItemCounters& counters() const { return counters_; }

private:
    CropItemCounters& counters_;
    std::string id_;
    CropItemState state_ = CropItemState::normal;
    std::vector<CropItemControlPtr> controls_;
};

using CropItemPtr = std::shared_ptr<CropItemBase>;

} // namespace vandrel
