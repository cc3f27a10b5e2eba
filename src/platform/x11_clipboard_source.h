#pragma once

#include "platform/clipboard.h"

#include <QByteArray>

#include <memory>

namespace vandrel {

// How long another program that holds the clipboard may take over each answer of a read (each part
// of a value that comes in parts); then the read gives up on it (noAnswer).
inline constexpr int kClipAnswerMs = 3000;
// How long one value may take to come whole, all its parts together: an owner that answers each
// request in time but sends a byte at a time is given up on too (tooSlow). A value at the largest
// size a paste takes comes in a few seconds.
inline constexpr int kClipValueMs = 30000;

// How long a read waits for its owner.
struct ClipWaits {
    int answerMs = kClipAnswerMs;
    int valueMs = kClipValueMs;
};

// The CLIPBOARD selection of the X server at `display` (empty: $DISPLAY), read on a connection of
// its own: the requests go out at once and their answers are taken on the event loop of the thread
// that made the source, so that thread never waits for the owner. Large values come in parts (the
// INCR protocol); a value is held in memory only up to the read's limit, and the thread runs its
// events between parts. Without a connection every read fails with noAnswer.
std::shared_ptr<IClipSource> openX11ClipSource(const QByteArray& display, ClipWaits waits = {});

} // namespace vandrel
