#pragma once

#include "draw/common/plain_rect.h"

#include <QSizeF>

namespace vandrel {

// Where a text block sits vertically in its box: y = -1 top, 0 centre, 1 bottom.
class TextAlignVertical {
public:
    constexpr TextAlignVertical() = default;
    constexpr explicit TextAlignVertical(double y) : y_(y) {}
    static constexpr TextAlignVertical top() { return TextAlignVertical(-1.0); }
    static constexpr TextAlignVertical center() { return TextAlignVertical(0.0); }
    static constexpr TextAlignVertical bottom() { return TextAlignVertical(1.0); }

    constexpr double y() const { return y_; }
    constexpr bool operator==(const TextAlignVertical&) const = default;

    // A box of `size` at rect's left edge, placed vertically by y.
    PlainRect inscribe(const QSizeF& size, const PlainRect& rect) const;

private:
    double y_ = -1.0;
};

} // namespace vandrel
