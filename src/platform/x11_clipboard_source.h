#pragma once

#include "platform/clipboard.h"

#include <QByteArray>

#include <memory>

namespace vandrel {

// How long another program that holds the clipboard may take over each answer of a read (each part
// of a value that comes in parts); then the read gives up on it.
inline constexpr int kClipAnswerMs = 3000;

// The CLIPBOARD selection of the X server at `display` (empty: $DISPLAY), read on a connection of
// its own: the requests go out at once and their answers are taken on the event loop of the thread
// that made the source, so that thread never waits for the owner. Large values come in parts (the
// INCR protocol). Without a connection every read fails with noAnswer.
std::shared_ptr<IClipSource> openX11ClipSource(const QByteArray& display);

} // namespace vandrel
