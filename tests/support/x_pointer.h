#pragma once

// Pointer steps for a test's X server, taken in the order they are given.
//
// A window manager holds each press on a window it manages (a synchronous grab, to focus or raise
// the window on a click) until it has looked at it; meanwhile the server keeps the pointer's further
// events waiting, and lets them go on with the pointer's latest place: on a busy machine the next
// step's move came before a click's or a drag's release was let go, and the release was taken where
// that move had put the pointer (outside the button, so the click did nothing). Here every press and
// release (of a click, a double click, a wheel step or a drag) waits until the server has taken it
// (the button shows down or up) before anything else is sent.
#include <QStringList>

namespace vandrel::test {

class XvfbServer;

// Runs the steps, written as for xdotool: "mousedown B", "mouseup B" and "click [--repeat N]
// [--delay MS] B" as above (a click's presses follow each other as soon as the server has taken the
// one before, so the delay is not needed and is left out), everything else (moves, keys) through
// xdotool as it stands, in its place among them. True when every step was taken; a step that was
// not is reported as a failure of the running test, and the steps after it still run.
bool drivePointer(const XvfbServer& x, const QStringList& steps);

} // namespace vandrel::test
