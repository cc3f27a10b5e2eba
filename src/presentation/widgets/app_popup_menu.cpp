/*
 * Turns a list of items into the rows of a popup menu and maps the chosen row back to an item's
 * action. The popup gets only the labels; the closing callback holds its own copy of the items, so
 * the AppPopupMenu may be a temporary that is gone before the menu closes.
 */
#include "presentation/widgets/app_popup_menu.h"

#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/control_support.h"

#include <QWidget>

namespace vandrel {

AppMenuPopup* AppPopupMenu::show(QWidget* context, QPoint position, std::function<void()> onClosed) const
{
    const AppPopupMenuTheme& theme = themeOf(context).popupMenu;
    AppMenuStyle style;
    style.rowHeight = theme.itemHeight;
    style.rowPadding = theme.itemPadding;
    style.textStyle = theme.textStyle;
    style.background = theme.backgroundColor;
    style.hoverColor = themeOf(context).dropDownTheme.itemColor.resolve({WidgetState::hovered});
    std::vector<QString> labels;
    labels.reserve(items_.size());
    for (const AppPopupMenuItem& item : items_)
        labels.push_back(item.label);

    // The menu's top-left corner on the anchor square's; with no room below, its bottom edge on the
    // square's.
    const PopupAnchor anchor{.control = QRect(position, QSize(kAnchorSize, kAnchorSize)),
                             .offset = QPoint(0, -kAnchorSize),
                             .align = PopupAnchor::Align::left,
                             .openAbove = true};
    return AppMenuPopup::open(
        context, anchor, std::move(labels), std::nullopt, style,
        {.onHover = {},
         .onClosed = [items = items_, onClosed = std::move(onClosed)](std::optional<int> chosen) {
             if (chosen) {
                 const QString& value = items[static_cast<std::size_t>(*chosen)].value;
                 // The row gives a value and the value gives the action, so duplicates share the
                 // first one's: with values a, b, a, choosing row 2 runs the action of row 0.
                 for (const AppPopupMenuItem& item : items)
                     if (item.value == value) {
                         if (item.onTap)
                             item.onTap();
                         break;
                     }
             }
             // Runs after the item's action, and also when nothing was chosen.
             if (onClosed)
                 onClosed();
         }});
}

} // namespace vandrel
