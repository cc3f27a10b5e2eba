/*
 * Edits the segment list and decides for each operation whether the chain's own listeners hear of
 * it: replacing, adding and scaling tell them once the list is final, translating does not.
 */
#include "draw/common/bezier.h"

#include <utility>

namespace vandrel {

Bezier::Bezier(std::vector<CubicBezierSegment> segments) : segments_(std::move(segments))
{
    segments_.attachObservable(*this);
}

void Bezier::setSegments(std::vector<CubicBezierSegment> list)
{
    segments_.setValue(std::move(list));
    notifyListeners();
}

void Bezier::addSegment(const CubicBezierSegment& segment)
{
    segments_.add(segment);
    notifyListeners();
}

void Bezier::translate(const Pt& d)
{
    for (std::size_t i = 0; i < segments_.peek().size(); ++i) {
        const CubicBezierSegment& s = segments_.peek()[i];
        // The new segment is complete before set replaces the one that s refers to.
        segments_.set(i, CubicBezierSegment(s.pp() + d, s.pc() + d, s.nc() + d, s.np() + d));
    }
}

void Bezier::scale(const Pt& f)
{
    for (std::size_t i = 0; i < segments_.peek().size(); ++i) {
        const CubicBezierSegment& s = segments_.peek()[i];
        // Scales about the origin: f = (2, 1) takes (3, 4) to (6, 4).
        segments_.set(i, CubicBezierSegment(s.pp().mul(f), s.pc().mul(f), s.nc().mul(f), s.np().mul(f)));
    }
    notifyListeners();
}

} // namespace vandrel
