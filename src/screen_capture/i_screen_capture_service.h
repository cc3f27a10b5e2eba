#pragma once

#include "entities/point_num.h"

namespace vandrel {

// What the domain reads of the screen-capture service: the pointer, for the mouse-position
// actions.
class IScreenCaptureService {
public:
    virtual ~IScreenCaptureService() = default;
    // The pointer position in physical pixels, as a new point without listeners.
    virtual PointInt getMousePosition() = 0;
};

} // namespace vandrel
