/*
 * Wraps a QLineEdit in the field frame and keeps its font and text colour in step with the field's
 * states. A state change, a new text theme or a restyle ends in onStatesChanged, which resolves
 * one text style and hands it to styleFieldEdit. The three free functions work on a bare
 * QLineEdit, so a field that isn't an AppTextField can build the same text box: setUpFieldEdit
 * once for layout and menu, styleFieldEdit again for each new style.
 */
#include "presentation/widgets/app_text_field.h"

#include "presentation/widgets/control_support.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>

namespace vandrel {

namespace {

// Alpha goes in on the same 0 to 255 scale as the other channels, so an opaque red becomes
// rgba(255, 0, 0, 255).
QString cssColor(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The popup menu theme as a style sheet for Qt's menu.
QString menuStyleSheet(const AppTheme& theme)
{
    const AppPopupMenuTheme& menu = theme.popupMenu;
    const QMarginsF& padding = menu.itemPadding;
    const Color hover = theme.dropDownTheme.itemColor.resolve({WidgetState::hovered}).value_or(Color::transparent());
    // Each arg call fills the lowest numbers still left, so the order of the calls matters:
    // padding follows the style sheet order top, right, bottom, left in %3 to %6.
    return QStringLiteral("QMenu { background: %1; color: %2; border: none; }"
                          "QMenu::item { padding: %3px %4px %5px %6px; background: transparent; }"
                          "QMenu::item:selected { background: %7; }"
                          "QMenu::item:disabled { color: %8; }"
                          "QMenu::separator { height: 1px; background: %9; }")
        .arg(cssColor(qcolor(menu.backgroundColor)), cssColor(qcolor(menu.textStyle.color)))
        .arg(padding.top())
        .arg(padding.right() + 16.0)
        .arg(padding.bottom())
        .arg(padding.left())
        .arg(cssColor(qcolor(hover)), cssColor(theme.palette().color(QPalette::Disabled, QPalette::WindowText)),
             cssColor(qcolor(theme.layoutTheme.separatorColor)));
}

} // namespace

void useThemedContextMenu(QLineEdit* edit)
{
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    // The edit is also the connection's context, so the captured pointer can't outlive it. The
    // theme is looked up at each opening, which lets the menu follow a theme change without being
    // restyled.
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](QPoint at) {
        QMenu* menu = edit->createStandardContextMenu();
        if (!menu)
            return;
        // The caller owns the menu from createStandardContextMenu and a new one is made per
        // request, so without this closed menus would pile up under the edit.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const AppTheme& theme = themeOf(edit);
        menu->setFont(theme.popupMenu.textStyle.qfont());
        menu->setStyleSheet(menuStyleSheet(theme));
        menu->popup(edit->mapToGlobal(at));
    });
}

// With the default spacing of 8 the minimum width is 2 * 8 + 8 = 24 pixels.
void setUpFieldEdit(QLineEdit* edit, int spacing)
{
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setTextMargins(spacing, 0, spacing, 0);
    // Qt's own minimum is a few characters wide, which would push a field sharing a narrow row
    // past the row's end.
    edit->setMinimumWidth(2 * spacing + AppTextField::kMinimumTextWidth);
    useThemedContextMenu(edit);
}

void styleFieldEdit(QLineEdit* edit, const TextStyle& style)
{
    edit->setFrame(false);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit->setFont(style.qfont());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, qcolor(style.color));
    edit->setPalette(palette);
}

AppTextField::AppTextField(std::function<void(const QString&)> onSubmit, QWidget* parent)
    : BaseField(parent), edit_(new QLineEdit), onSubmit_(std::move(onSubmit))
{
    setUpFieldEdit(edit_);
    contentLayout()->addWidget(edit_);
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (onSubmit_)
            onSubmit_(edit_->text());
    });
    // The base constructor can't reach this class's override, so the first text style has to be
    // applied here.
    onStatesChanged();
}

void AppTextField::setTextTheme(std::optional<FieldTheme> theme)
{
    textTheme_ = std::move(theme);
    onStatesChanged();
}

void AppTextField::onStatesChanged()
{
    const FieldTheme& app = themeOf(this).fieldTheme;
    // The field's own theme counts only if it has a text style for some state. It then replaces
    // the application's theme whole: a state it leaves unresolved keeps the style applied last.
    const FieldTheme& theme = textTheme_ && !isEmpty(textTheme_->textStyle) ? *textTheme_ : app;
    if (std::optional<TextStyle> style = theme.textStyle.resolve(states()))
        styleFieldEdit(edit_, *style);
}

void AppTextField::restyle()
{
    BaseField::restyle();
    onStatesChanged();
}

void AppTextField::changeEvent(QEvent* event)
{
    // The base goes first so that the enabled state is up to date before the edit itself is
    // switched.
    BaseField::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        edit_->setEnabled(isEnabled());
}

} // namespace vandrel
