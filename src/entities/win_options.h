#pragma once

#include "core/json.h"
#include "entities/color.h"
#include "entities/int_cast.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vandrel {

namespace detail {
template <class N>
std::int64_t truncateToInt(N value)
{
    if constexpr (std::floating_point<N>)
        return truncateToInt64(static_cast<double>(value));
    else
        return static_cast<std::int64_t>(value);
}
} // namespace detail

// The top-left corner of a window in screen pixels; numbers are truncated toward zero.
struct WinPosition {
    std::int64_t x = 0;
    std::int64_t y = 0;

    WinPosition() = default;
    template <class X, class Y>
        requires std::is_arithmetic_v<X> && std::is_arithmetic_v<Y>
    WinPosition(X x, Y y) : x(detail::truncateToInt(x)), y(detail::truncateToInt(y))
    {
    }

    QPointF toOffset() const { return QPointF(static_cast<double>(x), static_cast<double>(y)); }
    // {"x": integer, "y": integer}
    JsonValue toJson() const;
    // Both members are required integers (the strict reader's field exceptions otherwise).
    static WinPosition fromJson(const JsonMap& map);

    bool operator==(const WinPosition&) const = default;
};

// A window size in pixels; numbers are truncated toward zero.
struct WinSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    WinSize() = default;
    template <class W, class H>
        requires std::is_arithmetic_v<W> && std::is_arithmetic_v<H>
    WinSize(W width, H height) : width(detail::truncateToInt(width)), height(detail::truncateToInt(height))
    {
    }

    QSizeF toSize() const { return QSizeF(static_cast<double>(width), static_cast<double>(height)); }
    // {"width": integer, "height": integer}
    JsonValue toJson() const;
    static WinSize fromJson(const JsonMap& map);

    bool operator==(const WinSize&) const = default;
};

// The wished-for state of a top-level window. Every option is optional: an absent one leaves the
// window as it is. Build with designated initialisers: WinOptions{.minSize = WinSize(720, 480)}.
struct WinOptions {
    std::optional<WinPosition> position = std::nullopt;
    std::optional<WinSize> size = std::nullopt;
    std::optional<WinSize> minSize = std::nullopt;
    std::optional<bool> alwaysOnTop = std::nullopt;
    std::optional<bool> resizable = std::nullopt;
    std::optional<Color> backgroundColor = std::nullopt;
    std::optional<QString> title = std::nullopt;
    std::optional<double> opacity = std::nullopt;
    std::optional<bool> shadow = std::nullopt;
    std::optional<bool> fullscreen = std::nullopt;
    std::optional<bool> visibleOnAllWorkspaces = std::nullopt;
    std::optional<bool> skipTaskbar = std::nullopt;
    std::optional<bool> showTitleBar = std::nullopt;
    std::optional<bool> focus = std::nullopt;
    // Maximised over the work area; `position` and `size` stay the bounds it leaves maximised for.
    std::optional<bool> maximized = std::nullopt;

    // A copy in which every option present in `other` replaces this one's; an absent option of
    // `other` keeps this one's (an option can be set this way, never cleared).
    WinOptions copyWithOther(const WinOptions& other) const;
    WinOptions copyWith(const WinOptions& changes) const { return copyWithOther(changes); }

    // Every key in field order, null for an absent option.
    JsonValue toJson() const;
    // Reads "size", "minSize", "position", then the other keys in field order. Missing or null
    // gives an absent option; a value of the wrong kind is reported and gives an absent option (an
    // integer opacity included). A position or size object with a bad member throws the strict
    // reader's field exception.
    static WinOptions fromJson(const JsonMap& map);
    // Decodes a JSON object text and reads it; text that is not a JSON object throws the strict
    // reader's type exception (after reporting a decode error).
    static WinOptions fromString(const std::string& text);
    // As fromString, but a record that cannot be read is reported and gives `defaults`: damaged
    // stored options never stop start-up.
    static WinOptions fromStringOr(const std::string& text, const WinOptions& defaults);

    bool operator==(const WinOptions&) const = default;
    std::size_t hash() const;
};

} // namespace vandrel

template <>
struct std::hash<vandrel::WinPosition> {
    std::size_t operator()(const vandrel::WinPosition& p) const;
};
template <>
struct std::hash<vandrel::WinSize> {
    std::size_t operator()(const vandrel::WinSize& s) const;
};
template <>
struct std::hash<vandrel::WinOptions> {
    std::size_t operator()(const vandrel::WinOptions& o) const { return o.hash(); }
};
