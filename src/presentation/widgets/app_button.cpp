/*
 * Implements the themed button and its icon variant. Input events only change the widget states;
 * the controller's change signal then rebuilds built content, resolves the theme into a look and
 * animates from the look on screen to the new one. Theme, size and content setters go through
 * restyle() instead, which applies the result without animation. The animation's end also matters
 * to input, because a release that comes before it is queued until then. The icon button adds a
 * second animation for its icon's colour, driven by the same states.
 */
#include "presentation/widgets/app_button.h"

#include "presentation/widgets/app_tooltip.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vandrel {

namespace {

// A property is replaced whole, not state by state: a top theme that sets a colour only for hover
// also hides the base's colours for the other states.
template <class T>
void over(AppWidgetStateProperty<T>& base, const AppWidgetStateProperty<T>& top)
{
    if (!WidgetStatesMixin::isEmpty(top))
        base = top;
}

// Only an absent value counts as unset, so an explicit zero or false on top still wins.
template <class T>
void over(std::optional<T>& base, const std::optional<T>& top)
{
    if (top)
        base = top;
}

// Every member of `top` that is set replaces the one of `base`.
void mergeInto(AppButtonIconTheme& base, const AppButtonIconTheme& top)
{
    over(base.padding, top.padding);
    over(base.radius, top.radius);
    over(base.borderWidth, top.borderWidth);
    over(base.borderColor, top.borderColor);
    over(base.backgroundColor, top.backgroundColor);
    over(base.textStyle, top.textStyle);
    over(base.iconColor, top.iconColor);
    over(base.clip, top.clip);
    over(base.animationMs, top.animationMs);
    over(base.clickableCursor, top.clickableCursor);
    over(base.minimumSize, top.minimumSize);
}

// Copies the plain theme into the base part of an icon theme, so one merge routine serves both
// kinds. Members that only the icon theme has keep their defaults.
AppButtonIconTheme lifted(const AppButtonTheme& theme)
{
    AppButtonIconTheme result;
    static_cast<AppButtonTheme&>(result) = theme;
    return result;
}

const AppButtonTheme& defaultTheme(const AppTheme& theme, AppButtonType type)
{
    switch (type) {
    case AppButtonType::outline:
        return theme.buttonOutlineStyle;
    case AppButtonType::primary:
        return theme.buttonPrimaryStyle;
    case AppButtonType::normal:
        break;
    }
    return theme.buttonTheme;
}

} // namespace

AppButtonIconTheme effectiveButtonTheme(const AppTheme& theme, AppButtonType type, const AppButtonTheme& own)
{
    AppButtonIconTheme result = lifted(defaultTheme(theme, type));
    mergeInto(result, lifted(own));
    return result;
}

// Only the address of ownController_ is taken in the initialiser list, since that member is
// constructed after controller_.
AppButton::AppButton(AppButtonType type, QWidget* parent)
    : QWidget(parent), WidgetStatesMixin(this), type_(type), controller_(&ownController_)
{
    setAttribute(Qt::WA_Hover, false);
    setFocusPolicy(Qt::TabFocus);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setEasingCurve(QEasingCurve::Linear);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
    // The look is settled before the queued releases run, because a release changes the states and
    // may start the next animation, which reads its starting look from these fields.
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        progress_ = 1.0;
        from_ = to_;
        update();
        runPendingReleases();
    });
    connect(controller_, &WidgetStatesController::changed, this, [this] { onStatesChanged(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    updateState({.enabled = isEnabled(), .selected = false});
    applyEnabled();
    // Stops an animation that the state updates above may have started, so a new button opens in
    // its final look. A virtual call from a constructor stays in this class; a subclass with other
    // defaults has to restyle again in its own constructor.
    restyle();
}

AppButton::~AppButton() = default;

void AppButton::setType(AppButtonType type)
{
    type_ = type;
    restyle();
}

void AppButton::setTheme(const AppButtonTheme& theme)
{
    // Replaces the whole own theme, including icon members set by an earlier icon theme.
    own_ = lifted(theme);
    restyle();
}

void AppButton::setTheme(const AppButtonIconTheme& theme)
{
    own_ = theme;
    restyle();
}

AppButtonIconTheme AppButton::defaultsFor(const AppTheme& theme) const
{
    return lifted(defaultTheme(theme, type_));
}

// Built afresh on each call, so it follows the theme in force without a cache to invalidate. The
// defaults come from the virtual defaultsFor(), which is where the icon button adds its style.
AppButtonIconTheme AppButton::effectiveTheme() const
{
    AppButtonIconTheme theme = defaultsFor(themeOf(const_cast<AppButton*>(this)));
    mergeInto(theme, own_);
    return theme;
}

void AppButton::dropChild()
{
    if (!child_)
        return;
    // It may be on the stack (its own handler replaced it): it leaves the layout now, dies later.
    layout()->removeWidget(child_);
    // Until the event loop deletes it the old content is still a child of the button, so it is
    // hidden to keep it from being painted along with its replacement.
    child_->hide();
    child_->deleteLater();
    child_ = nullptr;
}

void AppButton::setChild(QWidget* child)
{
    // Content set by hand ends the builder's role; otherwise the next state change would replace
    // it.
    builder_ = nullptr;
    dropChild();
    child_ = child;
    if (child) {
        child->setParent(this);
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        static_cast<QVBoxLayout*>(layout())->addWidget(child, 0, Qt::AlignCenter);
        child->show();
    }
    // Runs after the child is in place, so the new content gets the text style and the parent
    // layout learns of the new size hint.
    restyle();
}

void AppButton::setText(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    setChild(label);
}

void AppButton::setBuilder(Builder builder)
{
    // Must come before the assignment, because setChild() clears builder_ as well as the old
    // content.
    setChild(nullptr);
    builder_ = std::move(builder);
    rebuildContent();
}

// Replaces the content with a new widget for the present states, so whatever the previous one held
// is lost. A builder may return null, which leaves the button empty until the next change.
void AppButton::rebuildContent()
{
    if (!builder_)
        return;
    dropChild();
    child_ = builder_(states());
    if (child_) {
        child_->setParent(this);
        child_->setAttribute(Qt::WA_TransparentForMouseEvents);
        static_cast<QVBoxLayout*>(layout())->addWidget(child_, 0, Qt::AlignCenter);
        child_->show();
    }
}

void AppButton::setButtonWidth(std::optional<double> width)
{
    width_ = width;
    restyle();
}

void AppButton::setButtonHeight(std::optional<double> height)
{
    height_ = height;
    restyle();
}

void AppButton::setTapTargetSize(QSizeF size)
{
    tapTarget_ = size;
    restyle();
}

void AppButton::setSelected(bool selected)
{
    updateState({.selected = selected});
}

void AppButton::setTooltip(const std::optional<QString>& tooltip)
{
    AppTooltip::attach(this, tooltip);
}

void AppButton::setStatesController(WidgetStatesController* controller)
{
    WidgetStatesController* next = controller ? controller : &ownController_;
    if (next == controller_)
        return;
    disconnect(controller_, nullptr, this, nullptr);
    // Read before the switch, since selection is the one state carried from the old controller to
    // the new. Enabled is taken from the widget, and the other states are whatever the new
    // controller holds.
    const bool selected = controller_->has(WidgetState::selected);
    controller_ = next;
    connect(controller_, &WidgetStatesController::changed, this, [this] { onStatesChanged(); });
    updateState({.enabled = isEnabled(), .selected = selected});
    // Called directly because the new controller may already hold these values, while its other
    // states can still ask for a different look.
    onStatesChanged();
}

std::optional<Color> AppButton::defaultIconColor() const
{
    const std::optional<TextStyle> style = effectiveTheme().textStyle;
    return style ? std::optional<Color>(style->color) : std::nullopt;
}

// A border needs both a colour for the present states and a width. If either is missing, the look
// has no border and its width stays 0, so two borderless looks compare equal on that part.
AppButton::Look AppButton::lookFor() const
{
    const AppButtonIconTheme theme = effectiveTheme();
    Look look;
    look.background = theme.backgroundColor.resolve(states());
    const std::optional<Color> border = theme.borderColor.resolve(states());
    if (border && theme.borderWidth) {
        look.border = border;
        look.borderWidth = *theme.borderWidth;
    }
    return look;
}

std::optional<Color> AppButton::targetBackground() const
{
    return to_.background;
}

namespace {
// A missing colour counts as transparent, so a fill fades in or out instead of jumping. At the end
// the target itself is returned, which keeps "no colour" distinct from a transparent one.
std::optional<Color> blend(const std::optional<Color>& from, const std::optional<Color>& to, double t)
{
    if (!from && !to)
        return std::nullopt;
    if (t >= 1.0)
        return to;
    return lerpColor(from.value_or(Color::transparent()), to.value_or(Color::transparent()), t);
}
} // namespace

std::optional<Color> AppButton::shownBackground() const
{
    return blend(from_.background, to_.background, progress_);
}

std::optional<Color> AppButton::shownBorder() const
{
    return blend(from_.border, to_.border, progress_);
}

void AppButton::onStatesChanged()
{
    // Done before the look is compared, since the builder may depend on a state that changes no
    // colour or border.
    rebuildContent();
    const Look next = lookFor();
    // Compared with the target, so a state change that leads to the same look lets a running
    // animation go on.
    if (next != to_) {
        // Start from what is shown now.
        Look shown;
        // The shown look is computed in full before from_, to_ and progress_ are overwritten, as
        // it depends on all three. A border half way from 0 to 2 px, for instance, starts the next
        // animation at 1 px.
        shown.background = shownBackground();
        shown.border = shownBorder();
        shown.borderWidth = lerp(from_.borderWidth, to_.borderWidth, progress_);
        from_ = shown;
        to_ = next;
        progress_ = 0.0;
        // Stopping part way emits no finished signal, so queued releases stay queued until an
        // animation runs to its end.
        animation_.stop();
        const std::optional<int> ms = effectiveTheme().animationMs;
        animation_.setDuration(ms ? *ms : kDefaultAnimationMs);
        animation_.start();
    }
    update();
}

void AppButton::restyle()
{
    // Remembered so that showEvent() can tell whether another theme applies by then. Only the
    // address is compared.
    styledWith_ = &themeOf(this);
    const AppButtonIconTheme theme = effectiveTheme();
    if (theme.textStyle)
        applyTextStyle(this, *theme.textStyle);
    const QMarginsF p = padding();
    layout()->setContentsMargins(static_cast<int>(std::round(p.left())), static_cast<int>(std::round(p.top())),
                                 static_cast<int>(std::round(p.right())),
                                 static_cast<int>(std::round(p.bottom())));
    setCursor(theme.clickableCursor.value_or(true) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A change of theme is shown at once.
    animation_.stop();
    // With both ends equal and progress at 1, the shown and target looks are the same. The colours
    // are resolved for the present states, so a restyle while hovered gives the hovered look.
    to_ = from_ = lookFor();
    progress_ = 1.0;
    // Icons inside may take their default colour from this button's text style, which may just
    // have changed.
    repaintIconsBelow(this);
    updateGeometry();
    update();
}

QMarginsF AppButton::padding() const
{
    const std::optional<QMarginsF> p = effectiveTheme().padding;
    return p ? *p : QMarginsF();
}

// A fixed width or height replaces the content's measure but still gives way to the theme's
// minimum. A 40 by 16 child with 12 px padding at the sides and 6 px above and below needs 64 by
// 28; with a minimum of 80 by 24 the result is 80 by 28. Without a child the content size is Qt's
// invalid -1 by -1, which the minimum lifts to at least 0.
QSizeF AppButton::buttonSize() const
{
    const AppButtonIconTheme theme = effectiveTheme();
    const QSizeF minimum = theme.minimumSize.value_or(QSizeF(0, 0));
    QSizeF content;
    if (child_) {
        const QMarginsF p = padding();
        const QSize hint = child_->sizeHint();
        content = QSizeF(hint.width() + p.left() + p.right(), hint.height() + p.top() + p.bottom());
    }
    double w = width_ ? *width_ : content.width();
    double h = height_ ? *height_ : content.height();
    return QSizeF(std::max(w, minimum.width()), std::max(h, minimum.height()));
}

QSize AppButton::sizeHint() const
{
    // An unset tap target is -1 by -1 and so never wins the maximum. Rounding up keeps a
    // fractional size from being cut off.
    const QSizeF size = buttonSize();
    return QSize(static_cast<int>(std::ceil(std::max(size.width(), tapTarget_.width()))),
                 static_cast<int>(std::ceil(std::max(size.height(), tapTarget_.height()))));
}

// Tells the visible shape from the area that takes taps. A button fixed at 24 by 24 with a 40 by
// 40 tap target, in a widget of 40 by 40, is drawn at (8, 8) and keeps its 24 by 24.
QRectF AppButton::shapeRect() const
{
    QSizeF size = buttonSize();
    // Without a fixed size the button fills what its parent gives it.
    if (!width_ && tapTarget_.width() <= size.width())
        size.setWidth(width());
    // Where the tap target is the larger one, the extra room is for taps only and the shape does
    // not grow into it.
    if (!height_ && tapTarget_.height() <= size.height())
        size.setHeight(height());
    // Keeps the shape inside a widget that its layout has squeezed below the wanted size.
    size = size.boundedTo(QSizeF(width(), height()));
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void AppButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const AppButtonIconTheme theme = effectiveTheme();
    const double borderWidth = lerp(from_.borderWidth, to_.borderWidth, progress_);
    const std::optional<Color> border = shownBorder();
    const QRectF shape = shapeRect();
    // The box shrinks by the animated border width, so its edge moves along with a border that
    // grows or fades; with no border shown it fills the shape.
    const double inset = border ? borderWidth : 0.0;
    paintRoundedBox(painter, shape.adjusted(inset, inset, -inset, -inset), theme.radius.value_or(0.0),
                    shownBackground(), border, borderWidth, corners_);
}

void AppButton::setRoundedCorners(RoundedCorners corners)
{
    corners_ = corners;
    update();
}

void AppButton::enterEvent(QEnterEvent*)
{
    updateState({.hovered = true});
}

void AppButton::leaveEvent(QEvent*)
{
    updateState({.hovered = false});
}

void AppButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The secondary action runs on the press, not the release, and leaves the pressed state
        // alone.
        if (onSecondaryDown_)
            onSecondaryDown_(QPointF(mapTo(window(), event->position().toPoint())));
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    primaryDown_ = true;
    // Cleared before the state change, since the end of the animation which that change starts
    // sets the flag again. If the button is still pressed from an earlier tap, the flag keeps
    // telling about that animation.
    if (!states().has(WidgetState::pressed))
        animationEnded_ = false;
    updateState({.pressed = true});
    // A press that changed nothing the button animates started no animation: the release waits for
    // the next one.
    event->accept();
}

void AppButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second of two quick presses as a double click: it is a press like any other,
    // and the button times double taps itself.
    mousePressEvent(event);
}

void AppButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release that follows a left press counts. Disabling the button clears primaryDown_,
    // so a press cut short that way never becomes a tap.
    if (event->button() != Qt::LeftButton || !primaryDown_) {
        event->ignore();
        return;
    }
    primaryDown_ = false;
    // Tested against the whole widget, tap area included; dragging off the button before letting
    // go cancels the tap but still ends the press.
    const bool inside = rect().contains(event->position().toPoint());
    // Comes before tap(), whose handler may disable the button: the release is then already
    // applied or queued, and applyEnabled() can clear the queue.
    release();
    if (inside)
        tap();
    event->accept();
}

// Holds the pressed look long enough to be seen. With a 100 ms animation, letting go after 40 ms
// queues the change until the animation ends, while letting go after 300 ms applies it at once.
// Only the look waits; the tap itself runs straight away.
void AppButton::release()
{
    if (animationEnded_) {
        updateState({.pressed = false});
        return;
    }
    pendingReleases_.push_back([this] { updateState({.pressed = false}); });
}

void AppButton::runPendingReleases()
{
    animationEnded_ = true;
    std::vector<std::function<void()>> pending;
    // Emptied before the actions run, because they change the states and may start an animation
    // whose end leads back here.
    pending.swap(pendingReleases_);
    for (const auto& action : pending)
        action();
}

// With both handlers set, taps at 10000, 10300 and 10500 ms run onPressed_, onDoublePressed_ and
// onPressed_: the double tap resets lastTap_ to 0, so the third tap does not pair with the second.
// Taps exactly 500 ms apart are two single ones. Without a double handler each tap runs
// onPressed_.
void AppButton::tap()
{
    const qint64 now = clock_();
    if (now - lastTap_ < kDoubleTapMs && onDoublePressed_) {
        lastTap_ = 0;
        onDoublePressed_();
        return;
    }
    lastTap_ = now;
    if (onPressed_)
        onPressed_();
}

void AppButton::focusInEvent(QFocusEvent* event)
{
    updateState({.focused = true});
    QWidget::focusInEvent(event);
}

void AppButton::focusOutEvent(QFocusEvent* event)
{
    updateState({.focused = false});
    QWidget::focusOutEvent(event);
}

void AppButton::changeEvent(QEvent* event)
{
    // Qt also sends this event when an ancestor is enabled or disabled, so the button follows its
    // surroundings. A new parent may sit under another theme, hence the restyle below.
    if (event->type() == QEvent::EnabledChange)
        applyEnabled();
    else if (event->type() == QEvent::ParentChange)
        restyle();
    QWidget::changeEvent(event);
}

void AppButton::showEvent(QShowEvent* event)
{
    // Placed under another theme provider since the last styling (an ancestor moved): restyle.
    if (&themeOf(this) != styledWith_)
        restyle();
    QWidget::showEvent(event);
}

// Brings input handling and states in line with the widget's enabled flag; called on construction
// and whenever that flag changes.
void AppButton::applyEnabled()
{
    const bool enabled = isEnabled();
    // A disabled button lets the pointer through to what lies beneath (and shows its cursor).
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    setFocusPolicy(enabled ? Qt::TabFocus : Qt::NoFocus);
    if (!enabled) {
        primaryDown_ = false;
        // The press is ended directly below, so queued releases are dropped; left in place, they
        // could end a later press too early. Marking the animation as ended lets the next press
        // start from a known state.
        pendingReleases_.clear();
        animationEnded_ = true;
        updateState({.focused = false, .hovered = false, .pressed = false, .enabled = false});
    } else {
        updateState({.enabled = true});
    }
}

// ---- icon button ----

AppButtonIcon::AppButtonIcon(AppVectorAsset icon, double width, double height, QWidget* parent)
    : AppButtonIcon(icon, width, height, false, parent)
{
}

AppButtonIcon::AppButtonIcon(AppVectorAsset icon, double width, double height, bool outline, QWidget* parent)
    : AppButton(AppButtonType::normal, parent), outline_(outline)
{
    // Created before the size setters, because they call restyle(), which by now is this class's
    // version and recolours the icon once it exists. It has no parent until setChild() hands it to
    // the button.
    icon_ = new AppVector(icon, std::nullopt, width, height);
    setButtonWidth(width);
    setButtonHeight(height);
    setChild(icon_);
    colorAnimation_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&colorAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        icon_->setColor(Color::fromQColor(value.value<QColor>()));
    });
    connect(&statesController(), &WidgetStatesController::changed, this, [this] { followStates(); });
    setIconTheme({});
}

void AppButtonIcon::setIcon(AppVectorAsset icon)
{
    icon_->setAsset(icon);
}

// Gives the lower two of three layers: the plain button's defaults, then the icon style.
// effectiveTheme() puts the button's own theme on top.
AppButtonIconTheme AppButtonIcon::defaultsFor(const AppTheme& theme) const
{
    // A plain button's defaults (the text style, which icon themes lack) under the icon style.
    AppButtonIconTheme result = AppButton::defaultsFor(theme);
    mergeInto(result, outline_ ? theme.buttonIconOutlineStyle : theme.buttonIconStyle);
    return result;
}

void AppButtonIcon::setIconTheme(const AppButtonIconTheme& theme)
{
    setTheme(theme);
    followStates();
}

void AppButtonIcon::restyle()
{
    AppButton::restyle();
    if (icon_) {
        // The colour under the theme in force shows at once.
        colorAnimation_.stop();
        // Without a last colour followStates() takes its branch that sets the colour directly.
        lastColor_.reset();
        followStates();
    }
}

std::optional<Color> AppButtonIcon::shownIconColor() const
{
    return icon_->effectiveColor();
}

// Moves the icon towards the colour for the present states, falling back to the inherited icon
// colour when the theme has none. lastColor_ holds the target, not the shown colour, so a state
// change with the same target leaves a running animation undisturbed.
void AppButtonIcon::followStates()
{
    std::optional<Color> next = effectiveTheme().iconColor.resolve(states());
    if (!next)
        next = inheritedIconColor(this);
    if (next == lastColor_)
        return;
    if (lastColor_ && next) {
        // Has to be read before the stop below, after which the animation no longer counts as
        // running. A change half way from one colour to another thus continues from the mixed
        // colour instead of jumping.
        const Color from = isColorAnimating() ? Color::fromQColor(colorAnimation_.currentValue().value<QColor>())
                                              : *lastColor_;
        colorAnimation_.stop();
        const std::optional<int> ms = effectiveTheme().animationMs;
        colorAnimation_.setDuration(ms ? *ms : kDefaultColorMs);
        colorAnimation_.setStartValue(qcolor(from));
        colorAnimation_.setEndValue(qcolor(*next));
        colorAnimation_.start();
    } else {
        // With a colour missing at either end there is nothing to blend between, so the new value
        // is set at once.
        colorAnimation_.stop();
        icon_->setColor(next);
    }
    lastColor_ = next;
}


} // namespace vandrel
