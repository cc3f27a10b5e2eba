#pragma once

#include "layout/layout_axis.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

namespace vandrel {

// A panel's size limits, declared for a panel whose item axis is vertical: there the main triple
// bounds the width and the cross triple the height. A maximum may be +infinity.
struct LayoutConstraints {
    static constexpr double unbounded = std::numeric_limits<double>::infinity();

    double minMainAxisSize = 0.0;
    double preferredMainAxisSize = 0.0;
    double maxMainAxisSize = unbounded;
    double minCrossAxisSize = 0.0;
    double preferredCrossAxisSize = 0.0;
    double maxCrossAxisSize = unbounded;
    // The share weights that go with the main and the cross triple.
    double mainAxisWeight = 0.0;
    double crossAxisWeight = 0.0;

    // The two triples swapped, and the two weights.
    LayoutConstraints invert() const;
    // Constraints already taken along an item axis, with a strip (a panel's title) added to the
    // extent that runs across a vertical item and along a horizontal one, when that extent may grow
    // beyond `roomAbove`; the weights stay.
    LayoutConstraints withStrip(Axis axis, double strip, double roomAbove) const;

    // The six sizes decide; the weights are not compared.
    bool operator==(const LayoutConstraints& other) const;
    std::size_t hash() const;
    // "LayoutConstrains{minMainAxisSize: …, …, maxCrossAxisSize: …}" (the six sizes).
    std::string toString() const;
};

// The constraints of one node along one axis.
struct LayoutConstraintsResult {
    double min = 0.0;
    double max = LayoutConstraints::unbounded;
    double preferred = 0.0;
    double weight = 0.0;

    bool operator==(const LayoutConstraintsResult&) const = default;
};

// What the layout needs of a docked panel: its id and its limits for an item of the given axis.
class ILayoutPanel {
public:
    virtual ~ILayoutPanel() = default;
    virtual std::string id() const = 0;
    virtual LayoutConstraints getConstraints(Axis axis) const = 0;
};

} // namespace vandrel

template <>
struct std::hash<vandrel::LayoutConstraints> {
    std::size_t operator()(const vandrel::LayoutConstraints& c) const { return c.hash(); }
};
