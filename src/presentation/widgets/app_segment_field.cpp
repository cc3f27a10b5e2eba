#include "presentation/widgets/app_segment_field.h"

#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

namespace vandrel {

namespace {
constexpr int kHeight = 40;
constexpr double kSegmentIcon = 24.0;
constexpr double kIconGap = 4.0;
constexpr double kPadding = 8.0;
} // namespace

SegmentFieldBase::SegmentFieldBase(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
}

SegmentFieldBase::~SegmentFieldBase() = default;

void SegmentFieldBase::setSegments(std::vector<SegmentView> views)
{
    views_ = std::move(views);
    icons_.clear();
    for (const SegmentView& view : views_)
        icons_.push_back(view.icon ? vectorRenderer(*view.icon) : nullptr);
    hovered_.reset();
    updateGeometry();
    update();
}

QSize SegmentFieldBase::sizeHint() const
{
    const QFontMetricsF metrics(themeOf(const_cast<SegmentFieldBase*>(this)).fieldTheme.textStyle.base->qfont());
    double widest = 0;
    for (const SegmentView& view : views_)
        widest = std::max(widest, metrics.horizontalAdvance(view.label) + (view.icon ? kSegmentIcon + kIconGap : 0.0));
    return QSize(static_cast<int>(std::ceil((widest + 2 * kPadding) * static_cast<double>(views_.size()))), kHeight);
}

QRect SegmentFieldBase::segmentRect(int index) const
{
    const int n = std::max(1, segmentCount());
    const int left = width() * index / n;
    const int right = width() * (index + 1) / n;
    return QRect(left, 0, right - left, height());
}

std::optional<int> SegmentFieldBase::segmentAt(QPoint position) const
{
    for (int i = 0; i < segmentCount(); ++i)
        if (segmentRect(i).contains(position))
            return i;
    return std::nullopt;
}

void SegmentFieldBase::paintEvent(QPaintEvent*)
{
    const AppTheme& app = themeOf(this);
    const AppSegmentFieldTheme& theme = app.segmentFieldTheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = theme.sideWidth;
    const QRectF outer = QRectF(rect()).adjusted(side / 2, side / 2, -side / 2, -side / 2);
    QPainterPath shape;
    shape.addRoundedRect(outer, theme.radius, theme.radius);
    painter.save();
    painter.setClipPath(shape);
    const TextStyle text = app.fieldTheme.textStyle.base.value_or(TextStyle());
    painter.setFont(text.qfont());
    for (int i = 0; i < segmentCount(); ++i) {
        WidgetStates states;
        if (isSegmentSelected(i))
            states.add(WidgetState::selected);
        if (hovered_ == i)
            states.add(WidgetState::hovered);
        if (pressed_ == i)
            states.add(WidgetState::pressed);
        const QRect r = segmentRect(i);
        if (std::optional<Color> fill = theme.backgroundColor.resolve(states))
            painter.fillRect(r, qcolor(*fill));
        if (hovered_ == i && !states.has(WidgetState::selected))
            painter.fillRect(r, qcolor(theme.overlayColor));
        const Color ink = theme.iconColor.resolve(states).value_or(text.color);
        const SegmentView& view = views_[static_cast<std::size_t>(i)];
        const double labelWidth = QFontMetricsF(painter.font()).horizontalAdvance(view.label);
        const double contentWidth = labelWidth + (icons_[static_cast<std::size_t>(i)] ? kSegmentIcon + kIconGap : 0.0);
        double x = r.center().x() + 0.5 - contentWidth / 2;
        if (QSvgRenderer* icon = icons_[static_cast<std::size_t>(i)].get()) {
            paintVector(painter, *icon, QRectF(x, (height() - kSegmentIcon) / 2, kSegmentIcon, kSegmentIcon), ink);
            x += kSegmentIcon + kIconGap;
        }
        painter.setPen(qcolor(ink));
        painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, view.label);
        if (i > 0)
            painter.fillRect(QRectF(r.left() - side / 2, 0, side, height()), qcolor(theme.sideColor));
    }
    painter.restore();
    painter.strokePath(shape, QPen(qcolor(theme.sideColor), side));
}

void SegmentFieldBase::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> at = segmentAt(event->position().toPoint());
    if (at != hovered_) {
        hovered_ = at;
        const std::optional<QString> tip =
            at ? views_[static_cast<std::size_t>(*at)].tooltip : std::optional<QString>();
        setToolTip(tip.value_or(QString()));
        update();
    }
}

void SegmentFieldBase::leaveEvent(QEvent*)
{
    hovered_.reset();
    update();
}

void SegmentFieldBase::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = segmentAt(event->position().toPoint());
        update();
    }
}

void SegmentFieldBase::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> pressed = pressed_;
    pressed_.reset();
    update();
    if (event->button() == Qt::LeftButton && pressed && pressed == segmentAt(event->position().toPoint()))
        segmentTapped(*pressed);
}

} // namespace vandrel
