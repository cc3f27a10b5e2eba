/*
 * Paints the crosshair at the pointer as a list of plain rectangles. parts() computes them from
 * the pointer position, the canvas size, the theme sizes and the current opacity. bounds() and
 * paint() both walk that list and skip the same invalid rectangles, so the reported region matches
 * what is painted. Pointer moves arrive through a listener held from constructor to destructor,
 * and setVisible() starts the fades that opacity_ plays.
 */
#include "presentation/screens/capture/widget/cursor_drawer.h"

#include "presentation/screens/capture/widget/capture_paint.h"

namespace vandrel {

namespace {

// A rectangle from its edges (right and bottom exclusive).
QRect edges(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    // Near an edge of the canvas callers may pass a right below left; the width is then zero or
    // negative, and isValid() weeds the rectangle out later.
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

QColor faded(const Color& color, double opacity)
{
    QColor result = color.toQColor();
    // Scales the colour's own alpha instead of replacing it: 0.5 at opacity 0.5 gives 0.25.
    result.setAlphaF(result.alphaF() * opacity);
    return result;
}

} // namespace

CursorDrawer::CursorDrawer(CaptureLayerHost& host, PointInt& pointer, QSize canvas, const CursorDrawerTheme& theme)
    : CaptureLayer(host), pointer_(pointer), canvas_(canvas), theme_(theme),
      opacity_(theme.durationMs, Curve::linear, 1.0)
{
    pointer_.addListener(VoidCallback::bind<&CursorDrawer::onPointerChanged>(this));
}

CursorDrawer::~CursorDrawer()
{
    pointer_.removeListener(VoidCallback::bind<&CursorDrawer::onPointerChanged>(this));
}

void CursorDrawer::setVisible(bool visible)
{
    // A repeated call with the same state must not start the fade again.
    if (visible == visible_)
        return;
    visible_ = visible;
    if (visible)
        opacity_.forward(host().now());
    else
        opacity_.reverse(host().now());
    changed();
}

std::vector<CursorDrawer::Part> CursorDrawer::parts(std::int64_t now) const
{
    const double opacity = opacity_.value(now);
    const std::int64_t x = pointer_.x(), y = pointer_.y();
    // Arms run from `gap` to `reach` pixels away, `w` wide, with an outline `o` around them; the
    // guide lines go on from just past the outlines.
    const std::int64_t reach = theme_.sizes[0], gap = theme_.sizes[1], w = theme_.sizes[2], o = theme_.sizes[4];
    const std::int64_t width = canvas_.width(), height = canvas_.height();
    const QColor arm = faded(theme_.colors[0], opacity);
    const QColor faint = faded(theme_.colors[1], opacity);
    const QRect left = edges(x - reach, y, x - gap, y + w);
    const QRect top = edges(x, y - reach, x + w, y - gap);
    // The extra w steps over the pointer's own pixels, so both sides keep the same gap: with x
    // 100, reach 10, gap 2 and w 1 the left arm covers 90 to 97 and the right one 103 to 110.
    const QRect right = edges(x + gap + w, y, x + reach + w, y + w);
    const QRect bottom = edges(x, y + gap + w, x + w, y + reach + w);
    const auto outline = [o](const QRect& r) { return r.adjusted(-int(o), -int(o), int(o), int(o)); };
    // The outlines also fill the area under the arms, so the arms must come last.
    return {
        {outline(left), faint},
        {outline(top), faint},
        {outline(right), faint},
        {outline(bottom), faint},
        {edges(0, y, x - reach - o, y + w), faint},
        {edges(x, 0, x + w, y - reach - o), faint},
        {edges(x + reach + w + o, y, width + 1, y + w), faint},
        {edges(x, y + reach + w + o, x + w, height + 1), faint},
        {left, arm},
        {top, arm},
        {right, arm},
        {bottom, arm},
    };
}

QRegion CursorDrawer::bounds(std::int64_t now) const
{
    QRegion region;
    if (opacity_.value(now) <= 0.0)
        return region;
    for (const Part& part : parts(now))
        if (part.rect.isValid())
            region += part.rect;
    return region;
}

void CursorDrawer::paint(QPainter& painter, const QRegion&, std::int64_t now) const
{
    if (opacity_.value(now) <= 0.0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Part& part : parts(now))
        if (part.rect.isValid())
            fillBanded(painter, part.rect, part.color);
    painter.restore();
}

} // namespace vandrel
