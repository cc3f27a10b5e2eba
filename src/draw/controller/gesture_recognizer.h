#pragma once

#include "draw/controller/gesture_arena.h"
#include "draw/controller/pointer_events.h"

#include <set>

namespace vandrel {

// What the canvas's recognisers share: the pointers they follow, their places in the arena, and
// the device kinds they accept (none given: every kind).
class GestureRecognizer : public IGestureArenaMember {
public:
    GestureRecognizer(GestureArena& arena, std::set<PointerDeviceKind> supportedKinds);
    ~GestureRecognizer() override;

    bool acceptsKind(PointerDeviceKind kind) const;
    bool isTracking(int pointer) const { return tracked_.count(pointer) != 0; }
    // Receives every event of a pointer it tracks.
    virtual void handleEvent(const RawPointerEvent& event) = 0;

    void acceptGesture(int) override {}
    void rejectGesture(int) override {}

protected:
    // Follows the pointer's events and joins its arena.
    void startTrackingPointer(int pointer);
    void stopTrackingPointer(int pointer);
    void stopTrackingIfPointerNoLongerDown(const RawPointerEvent& event);
    // Claims or gives up every pointer it still competes for.
    void resolve(GestureDisposition disposition);
    void resolvePointer(int pointer, GestureDisposition disposition);
    virtual void didStopTrackingLastPointer(int pointer) = 0;
    GestureArena& arena() { return arena_; }

private:
    GestureArena& arena_;
    std::set<PointerDeviceKind> supportedKinds_;
    std::set<int> tracked_;
    std::set<int> entries_;
};

} // namespace vandrel
