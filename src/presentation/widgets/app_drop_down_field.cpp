/*
 * Draws a collapsed selection field and runs the menu that belongs to it. A left press, or the
 * callback handed to a custom button, leads to openMenu(), which merges the themes, opens the
 * popup and wires its callbacks to the virtual hooks that a typed subclass fills in. The popup
 * reports hover changes and its closing, and the hooks turn these into previews and choices. menu_
 * is set just while a menu is open and thereby guards against opening a second one.
 */
#include "presentation/widgets/app_drop_down_field.h"

#include "core/views/focus_home.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace vandrel {

namespace {
constexpr double kIconSize = 24.0;
constexpr double kSpacing = 6.0;
constexpr double kButtonRadius = 4.0;
} // namespace

DropDownFieldBase::DropDownFieldBase(QWidget* parent)
    : BaseField(parent), arrowRenderer_(vectorRenderer(AppVectorAsset::arrowDown))
{
    setCursor(Qt::PointingHandCursor);
}

DropDownFieldBase::~DropDownFieldBase()
{
    // The callbacks go first because dismiss() runs onClosed at once. By now the subclass part is
    // destroyed, and onClosed would end in the pure virtual menuClosed().
    if (menu_) {
        menu_->clearCallbacks();
        menu_->dismiss();
    }
}

void DropDownFieldBase::setDropDownTheme(std::optional<AppDropDownTheme> theme)
{
    own_ = std::move(theme);
    // A border the field's own theme gives sets the frame's; the rest of the frame follows the
    // application's theme.
    std::optional<BaseFieldTheme> frame;
    // With neither a border colour nor a radius of its own, the field passes an empty frame theme,
    // which also drops a frame set by an earlier call.
    if (own_ && (own_->borderColor || own_->radius)) {
        frame.emplace();
        if (own_->borderColor)
            frame->borderColor = AppWidgetStateProperty<Color>::all(*own_->borderColor);
        if (own_->radius)
            frame->radius = *own_->radius;
    }
    setBaseTheme(frame);
}

AppDropDownTheme DropDownFieldBase::dropDownTheme() const
{
    // Starts from the application's theme and replaces just the values the field's own theme
    // holds, so a partial override keeps the rest.
    AppDropDownTheme theme = themeOf(const_cast<DropDownFieldBase*>(this)).dropDownTheme;
    if (!own_)
        return theme;
    const auto take = [](auto& value, const auto& own) {
        if (own)
            value = own;
    };
    // A state property is not an optional, so an unset one is recognised by being empty.
    const auto takeProperty = [](AppWidgetStateProperty<Color>& value, const AppWidgetStateProperty<Color>& own) {
        if (!isEmpty(own))
            value = own;
    };
    takeProperty(theme.arrowColor, own_->arrowColor);
    take(theme.borderColor, own_->borderColor);
    take(theme.radius, own_->radius);
    take(theme.listColor, own_->listColor);
    take(theme.textStyle, own_->textStyle);
    take(theme.elevation, own_->elevation);
    takeProperty(theme.itemColor, own_->itemColor);
    take(theme.iconColor, own_->iconColor);
    return theme;
}

void DropDownFieldBase::setLeadingIcon(std::optional<AppVectorAsset> icon)
{
    icon_ = icon;
    // Without an icon the renderer is null, and valueArea() then gives the icon's space back to
    // the value.
    iconRenderer_ = icon ? vectorRenderer(*icon) : nullptr;
    update();
}

void DropDownFieldBase::setButtonBuilder(const std::function<QWidget*(std::function<void()> open)>& builder)
{
    // The old button is deleted later, so it may be replaced from inside its own click handler.
    if (button_)
        button_->deleteLater();
    // The callback holds a bare pointer to the field and must not be called once the field is
    // gone.
    button_ = builder ? builder([this] { openMenu(); }) : nullptr;
    if (button_)
        contentLayout()->addWidget(button_);
    update();
}

void DropDownFieldBase::openMenu()
{
    if (!isEnabled() || menu_)
        return;
    const AppDropDownTheme theme = dropDownTheme();
    AppMenuStyle style;
    // A menu width of 0 means as wide as the field.
    style.width = menuWidth_ > 0 ? menuWidth_ : width();
    style.rowHeight = kDefaultRowHeight;
    style.textStyle = *theme.textStyle;
    style.background = *theme.listColor;
    style.hoverColor = theme.itemColor.resolve({WidgetState::hovered});
    style.markedColor = kAccentColor;
    style.bottomRadius = 4.0;
    style.borderColor = theme.borderColor;
    // The popup is a child of the window, so the field's rectangle is given in window coordinates.
    const PopupAnchor anchor{.control = QRect(mapTo(window(), QPoint(0, 0)), size()),
                             .offset = menuOffset_.toPoint(),
                             .align = opensLeft_ ? PopupAnchor::Align::right : PopupAnchor::Align::left,
                             .openAbove = true};
    hoveredRow_.reset();
    std::function<void(QPainter&, int, const QRectF&)> paintRow;
    // Without an item painter paintRow stays empty, and the popup draws the row texts itself.
    if (paintsItems())
        paintRow = [self = QPointer<DropDownFieldBase>(this), textStyle = *theme.textStyle](
                       QPainter& painter, int row, const QRectF& area) {
            if (self)
                self->paintItem(painter, row, false, area, textStyle);
        };
    menu_ = AppMenuPopup::open(this, anchor, rowTexts(), currentRow(), style,
                               {.onHover =
                                    [this](std::optional<int> row) {
                                        // The old row is left before the new one is entered. With
                                        // live preview, moving from row 2 to row 3 first puts the
                                        // saved value back and then applies row 3, so the value
                                        // from before the preview stays the one to return to.
                                        if (hoveredRow_)
                                            rowLeft(*hoveredRow_);
                                        hoveredRow_ = row;
                                        if (row)
                                            rowEntered(*row);
                                    },
                                .onClosed =
                                    [self = QPointer<DropDownFieldBase>(this)](std::optional<int> chosen) {
                                        if (!self)
                                            return;
                                        // rowLeft() is not called here, since menuClosed() has to
                                        // settle a running preview itself: keep it on a choice,
                                        // revert it otherwise.
                                        self->hoveredRow_.reset();
                                        // Closed, it is no longer the open menu (it is deleted later).
                                        self->menu_ = nullptr;
                                        // A choice is made: the keyboard goes back to the screen (the
                                        // menu gave it back to whatever field had it before).
                                        if (chosen)
                                            handKeyboardHome(self);
                                        // This runs after menu_ is cleared, so a change handler
                                        // that sets new items replaces them at once instead of
                                        // leaving them waiting for a close.
                                        self->menuClosed(chosen);
                                        self->update();
                                    },
                                .paintRow = std::move(paintRow)});
}

QRectF DropDownFieldBase::valueArea() const
{
    // In a field 200 wide with an icon, the area runs from 6 + 24 + 4 = 34 to 200 - 1 - 24 = 175,
    // which leaves 141 for the value; without an icon it starts at 6.
    QRectF area = QRectF(rect()).adjusted(kSpacing, 0, -1, 0);
    if (iconRenderer_)
        area.setLeft(area.left() + kIconSize + 4);
    area.setRight(area.right() - kIconSize);
    return area;
}

double DropDownFieldBase::textWidth(const QString& text) const
{
    return QFontMetricsF(dropDownTheme().textStyle.value_or(TextStyle()).qfont()).horizontalAdvance(text);
}

int DropDownFieldBase::widthShowing(double content) const
{
    // The field's width less its value area is the fixed space around the value, whatever the
    // current width: 59 with an icon. Content 50.2 wide therefore needs 110 pixels.
    return static_cast<int>(std::ceil(width() - valueArea().width() + content));
}

void DropDownFieldBase::paintEvent(QPaintEvent* event)
{
    BaseField::paintEvent(event);
    // A custom button stands in for icon, value and arrow, so just the base field's painting
    // remains.
    if (button_)
        return;
    const AppDropDownTheme theme = dropDownTheme();
    QPainter painter(this);
    const QRectF area = valueArea();
    if (iconRenderer_)
        paintVector(painter, *iconRenderer_, QRectF(kSpacing, (height() - kIconSize) / 2, kIconSize, kIconSize),
                    *theme.iconColor);
    // The arrow starts where the value area ends, so the two cannot overlap.
    const QRectF arrow(area.right(), (height() - kIconSize) / 2, kIconSize, kIconSize);
    paintVector(painter, *arrowRenderer_, arrow, theme.arrowColor.resolve(states()));
    const TextStyle& text = *theme.textStyle;
    if (paintsItems()) {
        // A value that is not among the items has no row, and the face stays blank.
        if (const std::optional<int> row = currentRow()) {
            painter.save();
            painter.setFont(text.qfont());
            painter.setPen(qcolor(text.color));
            paintItem(painter, *row, true, area, text);
            painter.restore();
        }
        return;
    }
    painter.setFont(text.qfont());
    painter.setPen(qcolor(text.color));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(collapsedText(), Qt::ElideRight, static_cast<int>(area.width())));
}

void DropDownFieldBase::mousePressEvent(QMouseEvent* event)
{
    // With a custom button, a press on the field itself goes to the base class; the menu then
    // opens through the button's callback.
    if (event->button() == Qt::LeftButton && !button_) {
        openMenu();
        event->accept();
        return;
    }
    BaseField::mousePressEvent(event);
}

} // namespace vandrel
