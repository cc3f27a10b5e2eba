/*
 * Shows a delayed message bubble for a widget by watching that widget's events through an event
 * filter. Enter or a move onto a new area starts wait_, whose timeout calls show; Leave starts
 * exit_, whose timeout calls hide. The tip is a child of its target and is found again through a
 * dynamic property on it, while the bubble is a child of the window and has to be removed by hide.
 * In area mode areaAt_ is set and area_ holds the current part, which then supplies both the
 * message and the place.
 */
#include "presentation/widgets/app_tooltip.h"

#include "presentation/widgets/control_support.h"
#include "presentation/widgets/popup_placement.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vandrel {

namespace {
constexpr double kPaddingX = 8.0;
constexpr double kPaddingY = 4.0;
constexpr int kTipGap = 4;
constexpr const char* kProperty = "vandrelTooltip";
} // namespace

// The font must be set before the resize, because sizeHint measures with font(). The size is taken
// once, so a different message needs a new bubble.
TooltipBubble::TooltipBubble(const AppTooltipTheme& theme, QString message, QWidget* window)
    : QWidget(window), theme_(theme), message_(std::move(message))
{
    // Otherwise a bubble under the pointer would take the mouse events and the target would get a
    // Leave.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(theme_.textStyle.qfont());
    resize(sizeHint());
}

// Rounds up so that the text is never cut: a text of 50.2 by 14 gives 66.2 by 22, so 67 by 22.
QSize TooltipBubble::sizeHint() const
{
    const QSizeF text = QFontMetricsF(font()).size(0, message_);
    return QSize(static_cast<int>(std::ceil(text.width() + 2 * kPaddingX)),
                 static_cast<int>(std::ceil(text.height() + 2 * kPaddingY)));
}

void TooltipBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLabelBox(painter, QRectF(rect()), theme_.radius, theme_.backgroundColor, theme_.borderColor,
                  theme_.borderWidth, theme_.textStyle, message_);
}

AppTooltip* AppTooltip::attach(QWidget* target, const std::optional<QString>& message)
{
    if (!target)
        return nullptr;
    if (AppTooltip* existing = of(target)) {
        if (message) {
            existing->setMessage(*message);
            return existing;
        }
        existing->hide();
        existing->deleteLater();
        // Deletion is deferred, so the property is cleared now to keep of() from finding the
        // outgoing tip.
        target->setProperty(kProperty, QVariant());
        return nullptr;
    }
    if (!message)
        return nullptr;
    return new AppTooltip(target, *message);
}

AppTooltip* AppTooltip::attachAreas(QWidget* target, TooltipAreaAt areaAt)
{
    if (!target || !areaAt)
        return nullptr;
    AppTooltip* tip = of(target);
    if (!tip)
        tip = new AppTooltip(target, QString());
    // The old bubble and area belong to the previous areaAt, so both go before the new one is
    // stored.
    tip->hide();
    tip->area_.reset();
    tip->areaAt_ = std::move(areaAt);
    return tip;
}

AppTooltip* AppTooltip::of(const QWidget* target)
{
    return target ? dynamic_cast<AppTooltip*>(target->property(kProperty).value<QObject*>()) : nullptr;
}

AppTooltip::AppTooltip(QWidget* target, QString message)
    : QObject(target), target_(target), message_(std::move(message))
{
    target->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    target->installEventFilter(this);
    wait_.setSingleShot(true);
    wait_.setInterval(kWaitMs);
    exit_.setSingleShot(true);
    exit_.setInterval(kExitMs);
    connect(&wait_, &QTimer::timeout, this, &AppTooltip::show);
    connect(&exit_, &QTimer::timeout, this, &AppTooltip::hide);
}

void AppTooltip::setMessage(QString message)
{
    message_ = std::move(message);
    // A shown bubble is rebuilt at the new message's size. An empty message just leaves it hidden,
    // since show returns early.
    if (bubble_) {
        hide();
        show();
    }
}

void AppTooltip::show()
{
    // In area mode with no current part the message is empty, so the return below also guards the
    // later use of area_->rect.
    const QString& message = areaAt_ ? (area_ ? area_->message : QString()) : message_;
    if (!target_ || bubble_ || message.isEmpty())
        return;
    QWidget* window = target_->window();
    auto* bubble = new TooltipBubble(themeOf(target_).tooltipTheme, message, window);
    const QRect over = areaAt_ ? area_->rect : target_->rect();
    // The bubble is the window's child, so its place is worked out in window coordinates.
    const QRect place(target_->mapTo(window, over.topLeft()), over.size());
    // Centred below the target, above it where there is no room below.
    const PopupAnchor anchor{.control = place,
                             .offset = QPoint(0, kTipGap),
                             .align = PopupAnchor::Align::centre,
                             .openAbove = true};
    bubble->move(placePopup(anchor, bubble->size(), window->rect()).topLeft());
    bubble->show();
    bubble->raise();
    bubble_ = bubble;
}

void AppTooltip::hide()
{
    wait_.stop();
    exit_.stop();
    // The bubble goes when control returns to the event loop, but bubble_ is cleared at once, so
    // isShown is false and show can make another straight away.
    if (bubble_)
        bubble_->deleteLater();
    bubble_ = nullptr;
}

// Moves within one part compare equal and leave the timer alone, so the wait counts from entering
// the part. A press hides the bubble but keeps area_, so the tip doesn't return until the pointer
// has left that part.
void AppTooltip::pointerAt(QPoint at)
{
    std::optional<TooltipArea> area = areaAt_(at);
    if (area == area_)
        return;
    hide();
    area_ = std::move(area);
    if (area_)
        wait_.start();
}

bool AppTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target_)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        exit_.stop();
        // Coming back before exit_ fires keeps the bubble that is still up. In area mode the wait
        // is left to pointerAt, which knows the part.
        if (!bubble_ && !areaAt_)
            wait_.start();
        break;
    case QEvent::MouseMove:
        if (areaAt_)
            pointerAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::Leave:
        wait_.stop();
        area_.reset();
        if (bubble_)
            exit_.start();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
    // The bubble isn't the target's child and would outlive it, so it is dismissed before the
    // target is deleted.
    case QEvent::DeferredDelete:
        hide();
        break;
    default:
        break;
    }
    // The filter only observes; the target still handles each event itself.
    return false;
}

} // namespace vandrel
