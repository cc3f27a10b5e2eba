/*
 * Describes a window's settings and events as plain values that compare by content. Positions and
 * sizes are kept as whole numbers, taken from doubles and handed to Qt as floating-point types.
 * Every WinOptions field is optional, and an empty one means the setting was not stated, so a
 * partial set can be laid over a fuller one with copyWithOther.
 */
#pragma once

// Stand-ins for the window records of the entities area, with the same names and members, until
// that area is part of the build. Only what the window service uses is here.

#include "core/json.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace vandrel {

struct Color {
    double a = 0.0;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    bool operator==(const Color&) const = default;
};

enum class Edge { top, topLeft, topRight, left, right, bottom, bottomLeft, bottomRight };

struct WinPosition {
    std::int64_t x = 0;
    std::int64_t y = 0;
    WinPosition() = default;
    // The fraction is cut off towards zero, not rounded: 10.9 becomes 10 and -10.9 becomes -10.
    // The value must be finite and fit in 64 bits, since the cast is undefined otherwise.
    WinPosition(double x, double y) : x(static_cast<std::int64_t>(x)), y(static_cast<std::int64_t>(y)) {}
    QPointF toOffset() const { return QPointF(static_cast<double>(x), static_cast<double>(y)); }
    bool operator==(const WinPosition&) const = default;
};

struct WinSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    WinSize() = default;
    // Cuts fractions as WinPosition does, so 799.9 by 600.2 becomes 799 by 600. Negative values
    // pass through unchecked.
    WinSize(double width, double height)
        : width(static_cast<std::int64_t>(width)), height(static_cast<std::int64_t>(height))
    {
    }
    QSizeF toSize() const { return QSizeF(static_cast<double>(width), static_cast<double>(height)); }
    bool operator==(const WinSize&) const = default;
};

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

    // Neither operand changes. A field added to WinOptions needs its own take line here, or the
    // merge silently keeps the old value; the defaulted comparison picks new fields up by itself.
    WinOptions copyWithOther(const WinOptions& other) const
    {
        WinOptions result = *this;
        auto take = [](auto& mine, const auto& theirs) {
            // Tests whether a value is present, not what it is: an alwaysOnTop of false in `other`
            // replaces true, while an empty one leaves it alone.
            if (theirs)
                mine = theirs;
        };
        take(result.position, other.position);
        take(result.size, other.size);
        take(result.minSize, other.minSize);
        take(result.alwaysOnTop, other.alwaysOnTop);
        take(result.resizable, other.resizable);
        take(result.backgroundColor, other.backgroundColor);
        take(result.title, other.title);
        take(result.opacity, other.opacity);
        take(result.shadow, other.shadow);
        take(result.fullscreen, other.fullscreen);
        take(result.visibleOnAllWorkspaces, other.visibleOnAllWorkspaces);
        take(result.skipTaskbar, other.skipTaskbar);
        take(result.showTitleBar, other.showTitleBar);
        take(result.focus, other.focus);
        return result;
    }
    // An empty field differs from a stated one, so an unset shadow does not equal a shadow of
    // false.
    bool operator==(const WinOptions&) const = default;
};

struct WindowEvent {
    std::int64_t id = 0;
    std::string methodName;
    JsonValue arguments;
    bool operator==(const WindowEvent&) const = default;
};

} // namespace vandrel
