/*
 * Keeps two sets of pointers for a recogniser: those whose events it follows, and those it may
 * still claim or give up in the arena. Joining fills both, but they empty separately, so a pointer
 * that has been claimed can still be followed until it lifts.
 */
#include "draw/controller/gesture_recognizer.h"

#include <vector>

namespace vandrel {

GestureRecognizer::GestureRecognizer(GestureArena& arena, std::set<PointerDeviceKind> supportedKinds)
    : arena_(arena), supportedKinds_(std::move(supportedKinds))
{
}

GestureRecognizer::~GestureRecognizer()
{
    // Leave every arena this recogniser is still in, so none names it afterwards.
    const std::set<int> entries = entries_;
    entries_.clear();
    // The derived part is already destroyed here, so the rejectGesture that the arena calls back
    // is the empty one of this class.
    for (int pointer : entries)
        arena_.resolve(pointer, this, GestureDisposition::rejected);
}

bool GestureRecognizer::acceptsKind(PointerDeviceKind kind) const
{
    return supportedKinds_.empty() || supportedKinds_.count(kind) != 0;
}

void GestureRecognizer::startTrackingPointer(int pointer)
{
    tracked_.insert(pointer);
    entries_.insert(pointer);
    arena_.add(pointer, this);
}

void GestureRecognizer::stopTrackingPointer(int pointer)
{
    // A second stop for the same pointer, as when it is rejected while its last event is handled,
    // must not report the last pointer again.
    if (tracked_.erase(pointer) == 0)
        return;
    if (tracked_.empty())
        didStopTrackingLastPointer(pointer);
}

void GestureRecognizer::stopTrackingIfPointerNoLongerDown(const RawPointerEvent& event)
{
    if (event.type == RawPointerType::up || event.type == RawPointerType::cancel ||
        event.type == RawPointerType::panZoomEnd)
        stopTrackingPointer(event.pointer);
}

void GestureRecognizer::resolve(GestureDisposition disposition)
{
    const std::vector<int> entries(entries_.begin(), entries_.end());
    // Cleared before the arena calls back, so a nested resolve finds no entry to settle twice.
    entries_.clear();
    for (int pointer : entries)
        arena_.resolve(pointer, this, disposition);
}

void GestureRecognizer::resolvePointer(int pointer, GestureDisposition disposition)
{
    if (entries_.erase(pointer) != 0)
        arena_.resolve(pointer, this, disposition);
}

} // namespace vandrel
