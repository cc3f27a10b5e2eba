#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <string>

namespace vandrel {

// A corner of a monitor in physical pixels of the virtual screen.
struct DisplayPosition {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const DisplayPosition&) const = default;
    // "DisplayPosition(x, y)"
    std::string toString() const;
};

struct DisplaySize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const DisplaySize&) const = default;
    // "DisplaySize(width, height)"
    std::string toString() const;
};

// One monitor as the screen-capture service lists it, in physical pixels of the virtual screen.
struct DisplayInfo {
    std::int64_t id = 0;
    QString name;
    DisplayPosition position;
    DisplaySize size;
    // The work area (the monitor without panels and task bars).
    DisplayPosition visiblePosition;
    DisplaySize visibleSize;
    bool isPrimary = false;
    // The scale factor: the monitor's DPI divided by 96.
    double dpi = 1.0;

    // The monitor rectangle; a negative width or height counts as 0.
    QRectF rect() const;
    // Whether the rectangle holds the point, all four edges included.
    bool containsInclusive(std::int64_t x, std::int64_t y) const;

    bool operator==(const DisplayInfo&) const = default;
    // "DisplayInfo(id: …, name: …, position: …, size: …, visiblePosition: …, visibleSize: …,
    // isPrimary: …, dpi: …)"
    std::string toString() const;
};

} // namespace vandrel
