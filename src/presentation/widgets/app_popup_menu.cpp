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

    QWidget* window = context->window();
    // Where the menu would stick out of the window, it opens on the other side of the anchor square.
    AppMenuPopup* menu = AppMenuPopup::open(
        context, position, std::move(labels), std::nullopt, style,
        {.onHover = {},
         .onClosed = [items = items_, onClosed = std::move(onClosed)](std::optional<int> chosen) {
             if (chosen) {
                 const QString& value = items[static_cast<std::size_t>(*chosen)].value;
                 for (const AppPopupMenuItem& item : items)
                     if (item.value == value) {
                         if (item.onTap)
                             item.onTap();
                         break;
                     }
             }
             if (onClosed)
                 onClosed();
         }});
    const QSize size = menu->size();
    QPoint place = position;
    if (position.x() + size.width() > window->width())
        place.setX(position.x() + kAnchorSize - size.width());
    if (position.y() + size.height() > window->height())
        place.setY(position.y() + kAnchorSize - size.height());
    place.setX(std::clamp(place.x(), 0, std::max(0, window->width() - size.width())));
    place.setY(std::clamp(place.y(), 0, std::max(0, window->height() - size.height())));
    menu->move(place);
    return menu;
}

} // namespace vandrel
