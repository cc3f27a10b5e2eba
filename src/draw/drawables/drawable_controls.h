#pragma once

#include "draw/common/alignment.h"
#include "draw/drawables/control.h"
#include "draw/drawables/drawable.h"

#include <optional>

namespace vandrel {

// The handles every node offers when it is the one selected node (its base list, in this order):
// four corners that resize (radius 10), four edges that resize one side (radius 10, priority -1),
// four rotation zones around the corners (radius 20, priority -3), the body that moves (radius 0)
// and the anchor point's marker (radius 0, priority -2). Kinds replace the list where they edit
// otherwise (lines, bullets).
ControlList baseControls(const DrawablePtr& node);

// A corner handle that resizes the node from `corner` (the bullet passes aspect 1 to keep its
// proportion), painted as a circle at that corner of the frame.
ControlPtr cornerControl(const DrawablePtr& node, const Alignment& corner, double cursorAngle,
                         std::optional<double> aspect = std::nullopt);
// The body handle: a press on or inside the node's box moves it (`priority` -2 for a bullet).
ControlPtr moveControl(const DrawablePtr& node, int priority = 0);

// Distances, in the frame the arguments are given in.
double distanceToRect(const Recto& rect, const Pt& point);
double distanceToSegment(const Pt& a, const Pt& b, const Pt& point);

// The 10 x 10 box a handle at a corner of the frame rectangle is drawn in: the corner that is
// visually at the alignment's place (left and right exchange with a horizontal flip, top and bottom
// with a vertical one).
Recto cornerBox(const Recto& rect, const Alignment& corner, bool flipX, bool flipY);

// The resize cursor angles of the corners: bottom-right, top-right, top-left, bottom-left.
inline constexpr double kCornerCursorAngles[4] = {-0.7853981633974483, 0.7853981633974483, 2.356194490192345,
                                                  3.9269908169872414};

} // namespace vandrel
