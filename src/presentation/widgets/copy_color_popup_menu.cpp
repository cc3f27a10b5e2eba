/*
 * Offers a colour as text in several formats and copies the chosen row. The widget wraps a button
 * made by the caller, whose callback opens the menu; the member open() passes the widget's
 * rectangle and the item's current colour to the static one, which builds, styles and shows the
 * rows.
 */
#include "presentation/widgets/copy_color_popup_menu.h"

#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/tools_access.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace vandrel {

CopyColorPopupMenu::CopyColorPopupMenu(std::shared_ptr<ColorItem> item, const ButtonBuilder& button, QWidget* parent)
    : QWidget(parent), item_(std::move(item))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a builder, or when it returns null, there is no button, but open() still works.
    button_ = button ? button([this] { open(); }) : nullptr;
    if (button_)
        layout->addWidget(button_);
    AppTooltip::attach(this, textsOf(parent).editor.color.copyHint);
}

void CopyColorPopupMenu::open()
{
    // A popup that has closed but is not yet deleted does not block a new one.
    if (menu_ && !menu_->isClosed())
        return;
    menu_ = open(this, QRect(mapTo(window(), QPoint(0, 0)), size()), item_->color());
}

AppMenuPopup* CopyColorPopupMenu::open(QWidget* context, const QRect& button, const Color& color)
{
    const AppDropDownTheme& theme = themeOf(context).dropDownTheme;
    std::vector<QString> rows;
    for (const ColorFormatter& formatter : ToolsAccess(context).colorFormatters())
        rows.push_back(QString::fromStdString(formatter.toCopy(color)));
    AppMenuStyle style;
    style.rowHeight = 32.0;
    style.textStyle = *theme.textStyle;
    style.background = *theme.listColor;
    style.hoverColor = theme.itemColor.resolve({WidgetState::hovered});
    style.topRadius = style.bottomRadius = *theme.radius;
    style.borderColor = theme.borderColor;
    PopupAnchor below;
    below.control = button;
    // The callback keeps its own copy of the rows, so the index picks the text that was shown even
    // if the colour has changed since. Closing without a choice leaves the clipboard alone.
    return AppMenuPopup::open(context, below, rows, std::nullopt, style,
                              {.onHover = {}, .onClosed = [rows](std::optional<int> chosen) {
                                   if (chosen)
                                       QGuiApplication::clipboard()->setText(rows[static_cast<std::size_t>(*chosen)]);
                               }});
}

} // namespace vandrel
