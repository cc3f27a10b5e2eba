#pragma once

#include "core/observable.h"
#include "core/observable_list.h"
#include "draw/common/cubic_bezier_segment.h"

#include <vector>

namespace vandrel {

// The observable chain of cubic segments that a bezier or pen line owns. Every notification of
// the chain is passed on to the listeners of `segments`; changes of the list alone do not reach
// the chain's own listeners.
class Bezier : public ObservableModel<Bezier> {
public:
    explicit Bezier(std::vector<CubicBezierSegment> segments = {});

    ObservableList<CubicBezierSegment>& segments() { return segments_; }
    const ObservableList<CubicBezierSegment>& segments() const { return segments_; }

    void setSegments(std::vector<CubicBezierSegment> list);
    void addSegment(const CubicBezierSegment& segment);
    // Moves every point; `segments` hears each replacement, the chain itself nothing.
    void translate(const Pt& d);
    // Multiplies every point component-wise; the chain notifies once at the end.
    void scale(const Pt& f);

private:
    ObservableList<CubicBezierSegment> segments_;
};

} // namespace vandrel
