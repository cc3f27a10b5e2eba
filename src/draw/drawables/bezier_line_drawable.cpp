/*
 * Loads the segments before the line's own keys and re-anchors the curve at every repaint, which a
 * change of the segments brings about.
 */
#include "draw/drawables/bezier_line_drawable.h"

namespace vandrel {

BezierLineDrawable::BezierLineDrawable(ConstructKey key) : CurveLineDrawable(key, QStringLiteral("Bezier"), nullptr)
{
    repaintObs().attachObservable(bezier());
}

void BezierLineDrawable::onRepaint()
{
    CurveLineDrawable::onRepaint();
    reanchor(false);
}

void BezierLineDrawable::readJson(const JsonRecord& record)
{
    bezier().setSegments(segmentsFromJson(record));
    restoreLine(record);
}

} // namespace vandrel
