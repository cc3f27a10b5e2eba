/*
 * Turns enabled, hover and focus events into widget states and paints a rounded frame in the
 * colours the theme gives for them. Event handlers only call updateState; the controller's changed
 * signal then runs onStatesChanged and schedules a repaint. Geometry takes another path: relayout
 * sets the margins and the fixed height, and runs on construction, on a new own theme and on each
 * restyle.
 */
#include "presentation/widgets/base_field.h"

#include "presentation/widgets/control_support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace vandrel {

BaseField::BaseField(QWidget* parent) : QWidget(parent), WidgetStatesMixin(this), content_(new QHBoxLayout(this))
{
    content_->setSpacing(0);
    // Set before the signal is connected, so it causes no onStatesChanged call during
    // construction.
    updateState({.enabled = isEnabled()});
    connect(&controller_, &WidgetStatesController::changed, this, [this] {
        onStatesChanged();
        update();
    });
    // The watch is application-wide because focus usually lands on a child, which sends this
    // widget no focus event. When the application loses focus, now is null and the field counts as
    // unfocused.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        onFocusChanged(now && (now == this || isAncestorOf(now)));
    });
    relayout();
}

BaseField::~BaseField()
{
    // Children are deleted later, in the QWidget destructor, and may move the focus then; the
    // lambda would run on members already destroyed.
    disconnect(focusWatch_);
}

void BaseField::setBaseTheme(std::optional<BaseFieldTheme> theme)
{
    own_ = std::move(theme);
    relayout();
    update();
}

// Only the two colours fall back to the application's theme. Height, radius and border width come
// from the own theme as soon as one is set.
BaseFieldTheme BaseField::fieldTheme() const
{
    const BaseFieldTheme& app = themeOf(const_cast<BaseField*>(this)).baseFieldTheme;
    if (!own_)
        return app;
    BaseFieldTheme theme = *own_;
    if (isEmpty(theme.backgroundColor))
        theme.backgroundColor = app.backgroundColor;
    if (isEmpty(theme.borderColor))
        theme.borderColor = app.borderColor;
    return theme;
}

std::optional<Color> BaseField::backgroundColor() const
{
    return fieldTheme().backgroundColor.resolve(states());
}

std::optional<Color> BaseField::borderColor() const
{
    return fieldTheme().borderColor.resolve(states());
}

QSize BaseField::sizeHint() const
{
    const QSize content = QWidget::sizeHint();
    return QSize(content.width(), static_cast<int>(std::round(fieldTheme().height)));
}

void BaseField::relayout()
{
    const BaseFieldTheme theme = fieldTheme();
    // Rounded up so that content stays off a fractional border: a width of 1.5 gives margins of 2.
    const int border = static_cast<int>(std::ceil(theme.borderWidth));
    content_->setContentsMargins(border, border, border, border);
    setFixedHeight(static_cast<int>(std::round(theme.height)));
}

void BaseField::restyle()
{
    relayout();
    update();
}

bool BaseField::event(QEvent* event)
{
    // First shown: now in its window, whatever it was made under.
    if (event->type() == QEvent::Polish)
        restyle();
    return QWidget::event(event);
}

void BaseField::onFocusChanged(bool hasFocus)
{
    updateState({.focused = hasFocus});
}

void BaseField::paintEvent(QPaintEvent*)
{
    const BaseFieldTheme theme = fieldTheme();
    QPainter painter(this);
    const std::optional<Color> border = theme.borderColor.resolve(states());
    // Without a border colour in this state the background fills the whole rectangle. With a width
    // of 1 and a radius of 4 the inner box shrinks by 1 on each side and its radius becomes 3.
    const double width = border ? theme.borderWidth : 0.0;
    paintRoundedBox(painter, QRectF(rect()).adjusted(width, width, -width, -width),
                    std::max(0.0, theme.radius - width), theme.backgroundColor.resolve(states()), border, width);
}

void BaseField::enterEvent(QEnterEvent*)
{
    if (isEnabled())
        updateState({.hovered = true});
}

void BaseField::leaveEvent(QEvent*)
{
    updateState({.hovered = false});
}

void BaseField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        updateState({.enabled = isEnabled()});
        // A disabled field drops its hover, and enterEvent won't set it again while the field is
        // disabled.
        if (!isEnabled())
            updateState({.hovered = false});
    } else if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange ||
               event->type() == QEvent::LocaleChange) {
        // Overrides of restyle run from here, so one that changes this widget's own palette could
        // bring control back to this branch.
        restyle();
    }
    QWidget::changeEvent(event);
}

} // namespace vandrel
