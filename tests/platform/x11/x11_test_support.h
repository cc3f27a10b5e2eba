#pragma once

#include "platform/x11/x11_connection.h"
#include "support/qt_printers.h"
#include "support/xvfb_server.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <ostream>

namespace vandrel::test {

// Options of a server with one screen of the given size.
XvfbServer::Options screenOptions(int width, int height);

// A picture in which nearly every pixel differs from its neighbours and from the pixels one
// 256-pixel tile away, so an offset, a swapped channel or a lost row shows.
QImage knownPattern(int width, int height);

// Counts the pixels that differ (-1 for another size); a capture must give the pattern exactly.
int differingPixels(const QImage& a, const QImage& b);

// Makes the pattern the root window's background, so the screen shows exactly these pixels.
void paintRootPattern(X11Connection& x, const QImage& pattern);

// Kilobytes of System V shared memory resident in this process's page tables.
long residentSharedSegmentsKb();

// Grabs the keysym the plain way another program would: on every keycode that carries it, with
// exactly these X modifier bits. Returns once the server has done it.
void grabKeyAsAnotherClient(X11Connection& other, uint32_t keysym, uint16_t xModifiers);

} // namespace vandrel::test
