#pragma once

#include <QImage>

namespace vandrel {

// Image filters of the canvas layers, computed on the CPU.

// Blurs an ARGB32-premultiplied image in place with a Gaussian of standard deviation `sigma`
// pixels, approximated by three box passes per axis. What lies outside the image counts as
// transparent. Other formats are converted first; sigma <= 0 changes nothing.
void gaussianBlur(QImage& image, double sigma);

// How far a blur of `sigma` reaches: 3 sigma, rounded up.
int blurReach(double sigma);

} // namespace vandrel
