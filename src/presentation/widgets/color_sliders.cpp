/*
 * Draws the colour pad and the hue and alpha strips and turns pointer positions into channel
 * values. ColorSliderBase handles the press, move and release and paints the background before the
 * thumb; the subclasses supply both paintings and map the pointer in pointerAt. A slider does not
 * write to the item itself: it calls onChanged_, and the thumb moves once the item has been
 * changed and notifies.
 */
#include "presentation/widgets/color_sliders.h"

#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_edits.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vandrel {

namespace {

const QColor kHairline(0, 0, 0, 66); // black at 26 %

// The frame's size; its colours stay the application theme's.
BaseFieldTheme sliderTheme(double height)
{
    BaseFieldTheme theme;
    theme.radius = 9.0;
    theme.height = height;
    return theme;
}

// Draws the image stretched to the box and cut to rounded corners. The save and restore pair
// confines the clip to this call, or it would also cut the thumb painted afterwards.
void paintClipped(QPainter& painter, const QRectF& box, double radius, const QImage& image)
{
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape);
    painter.drawImage(box, image);
    painter.restore();
}

} // namespace

ColorSliderBase::ColorSliderBase(std::shared_ptr<ColorItem> item, QWidget* parent)
    : BaseField(parent), item_(std::move(item))
{
    setBaseTheme(sliderTheme(18.0));
    setCursor(Qt::PointingHandCursor);
    // The thumbs and palettes follow the item, and repaint on nothing else.
    watch_ = ScopedSubscription(item_->addListener(VoidCallback([this] { update(); })));
}

ColorSliderBase::~ColorSliderBase() = default;

// Maps a position to 0..1 over the track that remains after kInset is taken off both ends: kInset
// gives 0, the middle of the length 0.5, and positions beyond the ends are clamped. A length with
// no track left gives 0 instead of a division by zero.
double ColorSliderBase::fraction(double position, double length)
{
    const double span = length - 2 * kInset;
    return span <= 0 ? 0.0 : std::clamp((position - kInset) / span, 0.0, 1.0);
}

void ColorSliderBase::paintRing(QPainter& painter, QPointF centre)
{
    // The pen straddles the circle, so pulling the radius in by half the ring's width puts the
    // outer edge at kInset from the centre. The two hairlines then follow the outer and inner
    // edges.
    const double ring = kInset - kRingWidth / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, kRingWidth));
    painter.drawEllipse(centre, ring, ring);
    painter.setPen(QPen(kHairline, 1.0));
    painter.drawEllipse(centre, ring - kRingWidth / 2, ring - kRingWidth / 2);
    painter.drawEllipse(centre, ring + kRingWidth / 2, ring + kRingWidth / 2);
}

void ColorSliderBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    paintThumb(painter);
}

void ColorSliderBase::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    // The gesture opens before the first value is sent, so the jump to the pressed point belongs
    // to the same gesture as the drag after it.
    editGestureStarted(this);
    pointerAt(event->position());
}

void ColorSliderBase::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        pointerAt(event->position());
}

void ColorSliderBase::mouseReleaseEvent(QMouseEvent*)
{
    // A release without a left press before it must not end a gesture that was never started.
    if (!dragging_)
        return;
    dragging_ = false;
    editGestureEnded(this);
}

// ---- pad ----

ColorSlider2D::ColorSlider2D(std::shared_ptr<ColorItem> item, std::function<void(double, double)> onChanged,
                             QWidget* parent)
    : ColorSliderBase(std::move(item), parent), onChanged_(std::move(onChanged))
{
    // Replaces the height of 18 set by the base constructor.
    setBaseTheme(sliderTheme(200.0));
}

// The inverse of pointerAt: saturation runs to the right, and brightness is flipped because y
// grows downward, so full brightness sits at the top.
QPointF ColorSlider2D::thumbCentre() const
{
    return QPointF(item()->saturation() * (width() - 2 * kInset) + kInset,
                   (1.0 - item()->brightness()) * (height() - 2 * kInset) + kInset);
}

void ColorSlider2D::paintBackground(QPainter& painter)
{
    paintClipped(painter, QRectF(rect()), 9.0, shader_.update(size(), item()->hue(), devicePixelRatioF()));
}

void ColorSlider2D::paintThumb(QPainter& painter)
{
    const QPointF centre = thumbCentre();
    painter.setPen(Qt::NoPen);
    // Drawn opaque, so the thumb shows the colour itself and the pad does not shine through at a
    // low alpha.
    painter.setBrush(qcolor(item()->color().withAlpha(1.0)));
    painter.drawEllipse(centre, kInset - kRingWidth / 2, kInset - kRingWidth / 2);
    paintRing(painter, centre);
}

void ColorSlider2D::pointerAt(QPointF position)
{
    const double s = fraction(position.x(), width());
    const double t = fraction(position.y(), height());
    // A pointer a quarter of the way down the track gives t = 0.25 and so a brightness of 0.75.
    if (onChanged_)
        onChanged_(s, 1.0 - t);
}

// ---- hue and alpha ----

ColorAxisSlider::ColorAxisSlider(std::shared_ptr<ColorItem> item, std::function<void(double)> onChanged,
                                 QWidget* parent)
    : ColorSliderBase(std::move(item), parent), onChanged_(std::move(onChanged))
{
}

QPointF ColorAxisSlider::thumbCentre() const
{
    return QPointF(value() * (width() - 2 * kInset) + kInset, kInset);
}

// Only x counts, so a drag may wander above or below the strip without changing the value.
void ColorAxisSlider::pointerAt(QPointF position)
{
    if (onChanged_)
        onChanged_(fraction(position.x(), width()));
}

void ColorHueSlider::paintBackground(QPainter& painter)
{
    // The height serves as the radius; Qt limits it to half the side, so a strip 18 high gets
    // corners of 9 and fully round ends.
    paintClipped(painter, QRectF(rect()), height(), shader_.update(size(), devicePixelRatioF()));
}

void ColorHueSlider::paintThumb(QPainter& painter)
{
    const QPointF centre = thumbCentre();
    paintRing(painter, centre);
    const double ring = kInset - kRingWidth / 2;
    // Slightly smaller than the ring's inner edge, which lies at half the ring's width, so the
    // fill leaves the inner hairline visible.
    const double fill = ring - kRingWidth * 0.55;
    painter.setPen(Qt::NoPen);
    // The fill takes just the hue from the item and sets the rest to 1, so it matches the strip
    // even when the colour is dark or grey.
    painter.setBrush(qcolor(HSBColor{1.0, item()->hue(), 1.0, 1.0}.toColor()));
    painter.drawEllipse(centre, fill, fill);
}

void ColorAlphaSlider::paintBackground(QPainter& painter)
{
    // The strip is built from the opaque colour, so the item's current alpha does not fade the
    // scale it is chosen from.
    paintClipped(painter, QRectF(rect()), height(),
                 shader_.update(item()->color().withAlpha(1.0), size(), devicePixelRatioF()));
}

void ColorAlphaSlider::paintThumb(QPainter& painter)
{
    // The ring stays unfilled, and the strip below shows through at the chosen alpha.
    paintRing(painter, thumbCentre());
}

} // namespace vandrel
