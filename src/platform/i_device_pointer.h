#pragma once

#include <QPointF>
#include <qwindowdefs.h>

#include <cstdint>
#include <optional>

namespace vandrel {

// Where the pointer of a mouse event was, in device pixels. Qt hands widgets the pointer in logical
// pixels rounded to whole ones, so above a scale of 1 one logical position stands for several
// device pixels (at 2, a device pixel and its right or lower neighbour look alike). Where the
// platform's own events carry the device pixel, this finds the one a mouse event came from.
class IDevicePointer {
public:
    enum class Kind { press, release, move };

    virtual ~IDevicePointer() = default;

    // The device position, in the native window `window`, of the platform event that Qt delivered
    // as the mouse event of this kind and time at `logical` (logical pixels of the same window,
    // `ratio` device pixels each); none when no such event is known (a move Qt made up itself, or a
    // platform without this knowledge). Events older than the one found are forgotten.
    virtual std::optional<QPointF> devicePosition(Kind kind, std::uint64_t time, WId window, const QPointF& logical,
                                                  double ratio) = 0;
};

} // namespace vandrel
