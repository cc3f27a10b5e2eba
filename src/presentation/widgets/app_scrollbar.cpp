/*
 * Puts a themed scrollbar beside a scroll area whose own bars are hidden. The area's vertical
 * QScrollBar stays the single model: the track reads it to paint the thumb and writes to it on
 * drags and page presses, and wheel steps reach it through an animation. Its change signals
 * repaint the track and tell the frame when the content first becomes scrollable, which is when
 * room for the bar is taken from the child.
 */
#include "presentation/widgets/app_scrollbar.h"

#include "presentation/widgets/control_support.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace vandrel {

namespace {
const AppScrollbarTheme& scrollTheme(QWidget* widget)
{
    return themeOf(widget).scrollbar;
}
} // namespace

AppScrollbarTrack::AppScrollbarTrack(QScrollBar* model, QWidget* parent) : QWidget(parent), WidgetStatesMixin(this), model_(model)
{
    connect(model, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(model, &QScrollBar::rangeChanged, this, [this] { update(); });
}

// The thumb's share of the track is the page's share of the content. With a length of 200, a range
// of 300 and a page of 100 it is 200 * 100 / 400 = 50 long; at value 150 it starts halfway along
// the 150 left over, 75 below the margin. Without a range it fills the track.
QRectF AppScrollbarTrack::thumbRect() const
{
    if (!model_)
        return {};
    const AppScrollbarTheme& theme = scrollTheme(const_cast<AppScrollbarTrack*>(this));
    const double length = height() - 2 * theme.mainAxisMargin;
    const double range = model_->maximum() - model_->minimum();
    const double page = model_->pageStep();
    // The lower bound is capped at the track's length, because std::clamp needs its bounds in
    // order even on a track shorter than the theme's least thumb.
    const double thumb =
        range <= 0 ? length
                   : std::clamp(length * page / (range + page), std::min(theme.minThumbLength, length), length);
    const double t = range <= 0 ? 0.0 : (model_->value() - model_->minimum()) / range;
    return QRectF(theme.crossAxisMargin, theme.mainAxisMargin + t * (length - thumb), theme.thickness, thumb);
}

void AppScrollbarTrack::paintEvent(QPaintEvent*)
{
    const AppScrollbarTheme& theme = scrollTheme(this);
    QPainter painter(this);
    if (theme.trackAlwaysVisible) {
        painter.fillRect(rect(), qcolor(theme.trackColor));
        painter.fillRect(QRect(0, 0, 1, height()), qcolor(theme.trackBorderColor));
    }
    if (model_ && (theme.thumbAlwaysVisible || model_->maximum() > model_->minimum()))
        if (std::optional<Color> thumb = theme.thumbColor.resolve(states()))
            paintRoundedBox(painter, thumbRect(), theme.radius, thumb, std::nullopt, 0.0);
}

void AppScrollbarTrack::mousePressEvent(QMouseEvent* event)
{
    if (!model_ || event->button() != Qt::LeftButton)
        return;
    const QRectF thumb = thumbRect();
    const double y = event->position().y();
    if (thumb.contains(event->position())) {
        // The grip point is kept so that the thumb does not jump to put its top under the pointer
        // when the drag starts.
        grab_ = y - thumb.top();
        updateState({.pressed = true});
    } else {
        // QScrollBar bounds the value itself, so paging past either end stops there.
        model_->setValue(model_->value() + (y < thumb.top() ? -model_->pageStep() : model_->pageStep()));
    }
}

void AppScrollbarTrack::mouseMoveEvent(QMouseEvent* event)
{
    if (!model_ || !grab_)
        return;
    const AppScrollbarTheme& theme = scrollTheme(this);
    const QRectF thumb = thumbRect();
    // The distance the thumb can travel. It is zero when the thumb fills the track, and the
    // division below must not be reached then.
    const double free = height() - 2 * theme.mainAxisMargin - thumb.height();
    if (free <= 0)
        return;
    // The inverse of thumbRect(). With no margin, 150 free, a range of 300 from 0 and a grip at
    // 10, a pointer at 85 gives t = 0.5 and the value 150. The pointer may leave the track during
    // a drag, hence the clamp below.
    const double t = (event->position().y() - *grab_ - theme.mainAxisMargin) / free;
    const int range = model_->maximum() - model_->minimum();
    model_->setValue(model_->minimum() + static_cast<int>(std::round(std::clamp(t, 0.0, 1.0) * range)));
}

void AppScrollbarTrack::mouseReleaseEvent(QMouseEvent*)
{
    grab_.reset();
    updateState({.pressed = false});
}

void AppScrollbarTrack::enterEvent(QEnterEvent*)
{
    if (updateState({.hovered = true}))
        update();
}

void AppScrollbarTrack::leaveEvent(QEvent*)
{
    if (updateState({.hovered = false}))
        update();
}

AppScrollbar::AppScrollbar(QAbstractScrollArea* child, QWidget* parent) : QWidget(parent), child_(child)
{
    // The frame becomes the child's Qt parent and so its owner. Reparenting also hides a widget,
    // which is why show() is called at the end.
    child->setParent(this);
    child->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    child->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    child->setFrameShape(QFrame::NoFrame);
    QScrollBar* model = child->verticalScrollBar();
    track_ = new AppScrollbarTrack(model, this);
    connect(model, &QScrollBar::rangeChanged, this, [this] { checkScrollable(); });
    connect(model, &QScrollBar::valueChanged, this, [this] { checkScrollable(); });
    // Wheel events arrive at the viewport, not at the scroll area. The filter sees them before the
    // area scrolls by itself.
    child->viewport()->installEventFilter(this);
    wheel_.setDuration(kWheelMs);
    wheel_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&wheel_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (child_)
            child_->verticalScrollBar()->setValue(v.toInt());
    });
    child->show();
    checkScrollable();
}

AppScrollbar::~AppScrollbar()
{
    wheel_.stop();
}

int AppScrollbar::rightPadding() const
{
    return scrollable_.peek() ? barWidth(const_cast<AppScrollbar*>(this)) : 0;
}

int AppScrollbar::barWidth(QWidget* context)
{
    const AppScrollbarTheme& theme = scrollTheme(context);
    // Rounded up to whole pixels: a thickness of 6.5 with margins of 2 takes 11.
    return static_cast<int>(std::ceil(theme.thickness + 2 * theme.crossAxisMargin));
}

void AppScrollbar::checkScrollable()
{
    if (!child_ || scrollable_.peek())
        return;
    if (child_->verticalScrollBar()->maximum() > 0) {
        // Must be set before place(), which reads it through rightPadding(). It is never reset, so
        // a range that drops back to 0 does not widen the child again and the layout cannot flip
        // between two widths.
        scrollable_.setValue(true);
        place();
    }
}

void AppScrollbar::resizeEvent(QResizeEvent*)
{
    place();
}

void AppScrollbar::place()
{
    if (!child_)
        return;
    const int padding = rightPadding();
    child_->setGeometry(0, 0, width() - padding, height());
    // The child's new size may have made the content scrollable, and the bar placed for it already.
    if (rightPadding() != padding)
        return;
    track_->setVisible(padding > 0);
    track_->setGeometry(width() - padding, 0, padding, height());
    track_->raise();
}

bool AppScrollbar::eventFilter(QObject* watched, QEvent* event)
{
    if (child_ && watched == child_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* model = child_->verticalScrollBar();
        if (wheel->angleDelta().y() == 0 || model->maximum() <= model->minimum())
            return false;
        // A step during a running animation adds to its target, not to the value reached so far.
        // With a single step of 20 a notch is 60: a second notch at value 25 on the way to 60 aims
        // at 120, not 85.
        const int from = wheel_.state() == QAbstractAnimation::Running ? wheelTarget_ : model->value();
        // Multiplied before the integer division, so that small deltas still count: 20 * 3 * 15 /
        // 120 is 7, while 15 / 120 alone would be 0.
        const int step = model->singleStep() * 3 * wheel->angleDelta().y() / 120;
        wheelTarget_ = std::clamp(from - step, model->minimum(), model->maximum());
        wheel_.stop();
        wheel_.setStartValue(model->value());
        wheel_.setEndValue(wheelTarget_);
        wheel_.start();
        // Consumed, or the scroll area would also scroll at once by its own step.
        return true;
    }
    return false;
}

} // namespace vandrel
