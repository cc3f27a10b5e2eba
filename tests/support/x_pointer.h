#pragma once

// Pointer steps for a test's X server, taken in the order they are given.
//
// xdotool moves the pointer by warping it, which the server does at once, while its presses and
// releases (XTest) wait in the server's input queue until the server next reads that queue. On a
// busy machine a move can overtake them: a drag's press was taken where the drag's first move went,
// and its release where the test's next step had moved the pointer. Here a press or a release of a
// drag waits until the server has taken it (the button shows down or up) before anything else is
// sent.
#include <QStringList>

namespace vandrel::test {

class XvfbServer;

// Runs the steps, written as for xdotool: "mousedown B" and "mouseup B" as above, everything else
// (moves, clicks, keys, pauses) through xdotool as it stands, in its place among them. True when
// every step was taken; a step that was not is reported as a failure of the running test, and the
// steps after it still run.
bool drivePointer(const XvfbServer& x, const QStringList& steps);

} // namespace vandrel::test
