/*
 * Shows the channels of a colour item as a row of text boxes that can be typed into or scrubbed. A
 * box passes typed text or drag distances to its ColorDriver, which applies them to the channel;
 * the item then notifies, and the field's subscription makes the boxes read their text again.
 * ColorChannelBox uses last_ and dragged_ to tell a tap from a drag, while ColorDriverField makes
 * the boxes anew when the item or the format changes.
 */
#include "presentation/widgets/color_driver_field.h"

#include "core/views/focus_home.h"
#include "presentation/widgets/app_text_field.h"
#include "presentation/widgets/driver_edits.h"
#include "presentation/widgets/control_support.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vandrel {

QString ColorDriver::valueAsText() const
{
    return channelText(channel_);
}

void ColorDriver::onSubmit(const QString& text) const
{
    applyChannelText(channel_, text);
}

// Steps the channel from its current text, so a drag needs no start value of its own. The kind of
// format held in the variant decides how the text is parsed and how large the step is.
void ColorDriver::onDrag(double dx) const
{
    std::visit(
        [&](const auto& driver) {
            using C = std::decay_t<decltype(*driver)>;
            if constexpr (std::is_same_v<C, DriverColorFormat<std::int64_t>>) {
                bool ok = false;
                const std::int64_t value = valueAsText().toLongLong(&ok);
                // From 100, a dx of 2.7 applies 102 and a dx of -2.7 applies 98.
                if (ok)
                    driver->apply(value + static_cast<std::int64_t>(std::trunc(dx)));
            } else if constexpr (std::is_same_v<C, DriverColorFormat<double>>) {
                bool ok = false;
                const double value = valueAsText().toDouble(&ok);
                if (ok && std::isfinite(value))
                    driver->apply(value + dx * 0.01);
            } else {
                bool ok = false;
                const std::int64_t value = valueAsText().trimmed().toLongLong(&ok, 16);
                if (!ok)
                    return; // not hexadecimal: no step
                const std::int64_t next = value + static_cast<std::int64_t>(std::trunc(dx));
                // The sign is written by hand in front of a magnitude padded to two digits: "0a"
                // with a dx of 6 gives "10", and "02" with a dx of -5 gives "-03".
                const QString text = next < 0 ? QStringLiteral("-%1").arg(-next, 2, 16, QLatin1Char('0'))
                                              : QStringLiteral("%1").arg(next, 2, 16, QLatin1Char('0'));
                driver->apply(text);
            }
        },
        channel_);
}

ColorChannelBox::ColorChannelBox(ColorDriver driver, QWidget* parent) : QLineEdit(parent), driver_(std::move(driver))
{
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::SizeHorCursor);
    // A press must not focus the box by itself: until a tap gives it the focus it scrubs.
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(10);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        driver_.onSubmit(text());
        // The channel may refuse or clamp what was typed: show what it holds.
        showValue();
        // The typing is over: the screen's keys act on the drawing again.
        handKeyboardHome(this);
    });
    showValue();
}

void ColorChannelBox::showValue()
{
    setText(driver_.valueAsText());
    deselect();
}

void ColorChannelBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::SizeHorCursor : Qt::ArrowCursor);
    QLineEdit::changeEvent(event);
}

void ColorChannelBox::mousePressEvent(QMouseEvent* event)
{
    // With the focus, presses belong to the line edit, which places the caret and selects text.
    if (hasFocus()) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    // Until the box has the focus the pointer scrubs or taps: it never selects text.
    if (event->button() == Qt::LeftButton) {
        // A set last_ marks a left press being followed; moves and releases test it to know
        // whether they belong to a scrub.
        last_ = event->position();
        dragged_ = false;
    }
    event->accept();
}

void ColorChannelBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a quick pair as a double click, so without the focus it has
    // to be handled as a press or that scrub would not start.
    if (hasFocus())
        QLineEdit::mouseDoubleClickEvent(event);
    else
        mousePressEvent(event);
}

void ColorChannelBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!last_) {
        if (hasFocus())
            QLineEdit::mouseMoveEvent(event);
        return;
    }
    // The distance is counted from the previous event, not from the press: positions 10, 13 and 15
    // give steps of 3 and 2.
    const double dx = event->position().x() - last_->x();
    last_ = event->position();
    // A purely vertical move before any horizontal one does not count as a drag, so the press can
    // still end as a tap.
    if (dx == 0.0 && !dragged_)
        return;
    // The gesture opens at the first horizontal move and not at the press, so a tap opens none.
    if (!dragged_)
        editGestureStarted(this);
    dragged_ = true;
    driver_.onDrag(dx);
}

void ColorChannelBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!last_) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    const bool tap = !dragged_;
    // Cleared before the focus is given; otherwise later moves would go on scrubbing instead of
    // reaching the line edit.
    last_.reset();
    dragged_ = false;
    if (!tap)
        editGestureEnded(this);
    if (tap) {
        // The NoFocus policy stops clicks and Tab from giving the focus, but not this direct call.
        setFocus(Qt::MouseFocusReason);
        selectAll();
    }
}

// The format is kept by address, so it must outlive the field. The prefix may be null, and the
// guarded pointer turns null if that widget is deleted elsewhere.
ColorDriverField::ColorDriverField(std::shared_ptr<ColorItem> item, const ColorFormat& format, QWidget* prefix,
                                   QWidget* parent)
    : BaseField(parent), item_(std::move(item)), format_(&format), prefix_(prefix)
{
    contentLayout()->setSpacing(0);
    if (prefix_)
        contentLayout()->addWidget(prefix_);
    buildBoxes();
}

ColorDriverField::~ColorDriverField() = default;

void ColorDriverField::setInputs(std::shared_ptr<ColorItem> item, const ColorFormat& format)
{
    // Formats are compared by address and items by value. If either item is null, the boxes are
    // built again.
    if (item && item_ && *item == *item_ && &format == format_)
        return;
    item_ = std::move(item);
    format_ = &format;
    buildBoxes();
}

void ColorDriverField::buildBoxes()
{
    // Unsubscribing first keeps a change of the old item from reaching boxes that are being
    // removed.
    watch_.reset();
    for (ColorChannelBox* box : boxes_) {
        contentLayout()->removeWidget(box);
        // deleteLater keeps the box alive until control is back in the event loop, so it is taken
        // out of the layout and hidden now.
        box->hide();
        box->deleteLater();
    }
    boxes_.clear();
    // Without an item the field stays without boxes and without a subscription.
    if (!item_)
        return;
    for (const ColorChannelDriver& channel : format_->channels(item_)) {
        auto* box = new ColorChannelBox(ColorDriver(channel), this);
        box->setEnabled(isEnabled());
        contentLayout()->addWidget(box, 1);
        boxes_.push_back(box);
    }
    restyleBoxes();
    watch_ = ScopedSubscription(item_->addListener(VoidCallback([this] {
        for (ColorChannelBox* box : boxes_)
            box->showValue();
    })));
}

void ColorDriverField::onFocusChanged(bool)
{
    // The argument is ignored and the boxes are asked instead: the field counts as focused while
    // any one of them has the focus, also when it passes from box to box.
    bool any = false;
    for (ColorChannelBox* box : boxes_)
        any = any || box->hasFocus();
    updateState({.focused = any});
}

void ColorDriverField::onStatesChanged()
{
    restyleBoxes();
}

void ColorDriverField::restyle()
{
    BaseField::restyle();
    restyleBoxes();
}

void ColorDriverField::restyleBoxes()
{
    const ColorDriverFieldTheme& theme = themeOf(this).colorFieldTheme;
    // If the theme has no style for the current states, the boxes keep the one they had.
    if (std::optional<TextStyle> style = theme.textStyle.resolve(states()))
        for (ColorChannelBox* box : boxes_)
            styleFieldEdit(box, *style);
    for (ColorChannelBox* box : boxes_)
        box->setEnabled(isEnabled());
}

void ColorDriverField::paintEvent(QPaintEvent* event)
{
    BaseField::paintEvent(event);
    // A line right of the prefix and short lines between the boxes, in the field's border colour.
    const ColorDriverFieldTheme& theme = themeOf(this).colorFieldTheme;
    QPainter painter(this);
    const QColor line = qcolor(theme.borderColor);
    if (prefix_ && prefix_->isVisible())
        painter.fillRect(QRect(prefix_->geometry().right() + 1, 0, 1, height()), line);
    // Starts at the second box, as a line belongs between two: four boxes in a field 32 high get
    // three lines, each 16 long from y 8.
    for (std::size_t i = 1; i < boxes_.size(); ++i) {
        const int x = boxes_[i]->geometry().left();
        painter.fillRect(QRect(x, height() / 4, 1, height() / 2), line);
    }
}

} // namespace vandrel
