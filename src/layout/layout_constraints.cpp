/*
 * Value operations on a panel's size limits: swapping the two triples, adding a strip to one of
 * them, comparing, hashing and printing. Each works on the object's current fields and returns a
 * new value, leaving the object unchanged. Equality and hash read the same six sizes, so limits
 * that differ only in weight compare equal and hash alike.
 */
#include "layout/layout_constraints.h"

#include "core/hash_combine.h"
#include "core/number_text.h"

namespace vandrel {

LayoutConstraints LayoutConstraints::invert() const
{
    return LayoutConstraints{minCrossAxisSize, preferredCrossAxisSize, maxCrossAxisSize, minMainAxisSize,
                             preferredMainAxisSize, maxMainAxisSize, crossAxisWeight, mainAxisWeight};
}

LayoutConstraints LayoutConstraints::withStrip(Axis axis, double strip, double roomAbove) const
{
    LayoutConstraints c = *this;
    // Minimum, preferred and maximum move together, so their order is kept. With a maximum of 300,
    // roomAbove 200 and a strip of 20 the maximum becomes 320; a maximum of 200 or less leaves all
    // three as they were. An unbounded maximum stays infinite.
    if (axis == Axis::vertical && c.maxCrossAxisSize > roomAbove) {
        c.minCrossAxisSize += strip;
        c.preferredCrossAxisSize += strip;
        c.maxCrossAxisSize += strip;
    } else if (axis == Axis::horizontal && c.maxMainAxisSize > roomAbove) {
        c.minMainAxisSize += strip;
        c.preferredMainAxisSize += strip;
        c.maxMainAxisSize += strip;
    }
    return c;
}

bool LayoutConstraints::operator==(const LayoutConstraints& other) const
{
    return minMainAxisSize == other.minMainAxisSize && preferredMainAxisSize == other.preferredMainAxisSize &&
           maxMainAxisSize == other.maxMainAxisSize && minCrossAxisSize == other.minCrossAxisSize &&
           preferredCrossAxisSize == other.preferredCrossAxisSize && maxCrossAxisSize == other.maxCrossAxisSize;
}

std::size_t LayoutConstraints::hash() const
{
    return hashFields(minMainAxisSize, preferredMainAxisSize, maxMainAxisSize, minCrossAxisSize,
                      preferredCrossAxisSize, maxCrossAxisSize);
}

std::string LayoutConstraints::toString() const
{
    return "LayoutConstrains{minMainAxisSize: " + realText(minMainAxisSize) +
           ", preferredMainAxisSize: " + realText(preferredMainAxisSize) +
           ", maxMainAxisSize: " + realText(maxMainAxisSize) + ", minCrossAxisSize: " + realText(minCrossAxisSize) +
           ", preferredCrossAxisSize: " + realText(preferredCrossAxisSize) +
           ", maxCrossAxisSize: " + realText(maxCrossAxisSize) + "}";
}

} // namespace vandrel
