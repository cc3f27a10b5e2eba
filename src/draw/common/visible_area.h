#pragma once

#include "draw/common/paint.h"

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

namespace vandrel {

// Shapes that reach far past what a device shows, cut to it before Qt rasterises them.
//
// Qt's rasteriser walks every scan line an edge spans, off the device too, so the cost of a stroke
// grows with its width (a pen stroke 2,000,000 units wide takes half a minute), and one far wider
// still is dropped altogether. Cut to the device first, the work depends on the device's size and
// on the number of the shape's pieces, never on how far it reaches.

// Whether every edge of the rectangle is a finite number.
bool hasFiniteEdges(const QRectF& rect);

// Whether a shape whose device bounds, strokes included, are `deviceExtent` reaches so far past
// `deviceBox` that it is cut to it first. Bounds that are not finite always do.
bool reachesFarPast(const QRectF& deviceExtent, const QRectF& deviceBox);

// Whether the path has a curved piece.
bool hasCurves(const QPainterPath& path);

// The path with every subpath that ends where it began cut in two open ones, in the middle of its
// last piece; for a stroke with round caps and joins, which covers the same: the round caps where
// the two meet cover what the round joins would. Qt strokes a closed curve as an outer and an inner
// edge, which leave a hole once the stroke is wider than the curve is round (the middle of a
// circle); an open curve's round caps close it.
QPainterPath closedSubpathsOpened(const QPainterPath& path);

// The area `paint` covers with `path` (its fill, or the whole stroke with the paint's width, cap and
// join) within `deviceBox`, as a path to fill in the path's own frame; `toDevice` maps that frame to
// the device. Filled, it shows there what the path painted directly would. Empty when the frame is
// flattened to nothing.
QPainterPath visibleArea(const QPainterPath& path, const Paint& paint, const QTransform& toDevice,
                         const QRectF& deviceBox);

} // namespace vandrel
