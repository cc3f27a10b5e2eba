#pragma once

#include "core/json.h"
#include "core/json_record.h"
#include "core/json_writer.h"
#include "draw/common/plain_rect.h"

#include <QPointF>
#include <QSize>

#include <ostream>
#include <string>

namespace vandrel {

// The part of an image that an image brush shows, in fractions of the image: (0, 0) its top-left
// corner, (1, 1) its bottom-right. The edges stay as given (a reversed crop keeps its negative
// width) and nothing limits them to 0..1. The rotation is carried along, not applied here.
//
// There is deliberately no ==: two crops with the same values are still two values, so an
// observable that is given an equal copy notifies again.
class CropRect {
public:
    static CropRect fromLTWH(double left, double top, double width, double height, double rotation = 0.0)
    {
        return CropRect(PlainRect::fromLTWH(left, top, width, height), rotation);
    }
    static CropRect fromLTRB(double left, double top, double right, double bottom)
    {
        return CropRect(PlainRect(left, top, right, bottom), 0.0);
    }
    // Missing or non-real values read as 0 (reported by the strict reader).
    static CropRect fromJson(const JsonMap& map);
    static CropRect fromJson(const JsonRecord& record);
    // All four edges 0: the image mode's starting crop.
    static CropRect zero() { return fromLTRB(0.0, 0.0, 0.0, 0.0); }
    // (0, 0, 1, 1): the whole image.
    static CropRect whole() { return fromLTRB(0.0, 0.0, 1.0, 1.0); }

    const PlainRect& rect() const { return rect_; }
    double rotation() const { return rotation_; }
    double left() const { return rect_.left(); }
    double top() const { return rect_.top(); }
    double right() const { return rect_.right(); }
    double bottom() const { return rect_.bottom(); }
    double width() const { return rect_.width(); }
    double height() const { return rect_.height(); }
    QPointF topLeft() const { return rect_.topLeft(); }
    QPointF topRight() const { return rect_.topRight(); }
    QPointF bottomLeft() const { return rect_.bottomLeft(); }
    QPointF bottomRight() const { return rect_.bottomRight(); }
    QPointF center() const { return rect_.center(); }

    // The crop whose edges are these pixel edges of an image of `size`.
    static CropRect fromPixels(const PlainRect& pixels, const QSize& size, double rotation = 0.0);
    // The edges in pixels of an image of `size`. An edge within a millionth of a pixel of a pixel
    // edge lies on it: a fraction of the image multiplied back by its size is not always whole.
    PlainRect toPixels(const QSize& size) const;

    // Same size and rotation, moved.
    CropRect translate(double dx, double dy) const
    {
        return fromLTWH(left() + dx, top() + dy, width(), height(), rotation_);
    }

    // No area to show (a zero or non-finite width or height): mapping the image onto it would
    // divide by zero.
    bool isEmpty() const;
    // What a painter should use: the whole image (with this rotation) in place of an empty crop. The
    // stored crop itself is left as it is.
    CropRect usable() const { return isEmpty() ? CropRect(whole().rect_, rotation_) : *this; }

    // {"left", "top", "width", "height", "rotation"}, all reals.
    JsonValue toJson() const;
    void writeJson(JsonWriter& out) const;
    // "CropRect(rect: Rect.fromLTRB(..), rotation: ..)"
    std::string toString() const;

private:
    CropRect(const PlainRect& rect, double rotation) : rect_(rect), rotation_(rotation) {}

    PlainRect rect_;
    double rotation_ = 0.0;
};

std::ostream& operator<<(std::ostream& os, const CropRect& c);

} // namespace vandrel
