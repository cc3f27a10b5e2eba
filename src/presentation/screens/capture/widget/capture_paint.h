#pragma once

#include "draw/models/text_style.h"
#include "entities/color.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>

namespace vandrel {

// Painting helpers shared by the capture views.

// The colour t of the way from a to b, channel by channel.
QColor mixColor(const QColor& a, const QColor& b, double t);

// The style's font at its size times the ratio, so that it keeps its size on screen.
QFont scaledFont(const TextStyle& style, double ratio);
// A line of the style's text: the font size times its line height.
double lineHeight(const TextStyle& style, double ratio);

// Fills a rectangle with a colour that may be translucent, in bands of a few lines. Qt's raster engine
// hands a blend of a hundred lines or more to the global thread pool and waits for it: for the thin,
// tall strips a pointer frame repaints (a guide line of the cross runs the screen's whole height) the
// hand-over costs far more than the blend, and on a busy machine the wait is most of the frame. Large
// areas still go in one piece and use the pool.
void fillBanded(QPainter& painter, const QRect& rect, const QColor& color);

// A rounded square filled with a colour, with a border drawn inside it.
void paintSwatch(QPainter& painter, const QRectF& rect, const Color& fill, const Color& border, double borderWidth,
                 double radius);

} // namespace vandrel
