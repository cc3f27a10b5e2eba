#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace vandrel {

class AppMenuPopup;

struct AppPopupMenuItem {
    QString value; // identifies the item
    QString label; // shown
    std::function<void()> onTap;
};

// A context menu in the popup theme:
//
//     AppPopupMenu({{"copy", tr(this).common.copy, [this] { copy(); }}}).show(this, clickInWindow);
//
// It opens at the 30 × 30 square whose top-left corner is the position (in the window's
// coordinates, normally the pointer of a right click), kept inside the window. When an entry is
// chosen, the first item with that value runs its action; a dismissed menu (Escape, a press
// outside) runs nothing. onClosed runs after that in either case.
class AppPopupMenu {
public:
    static constexpr int kAnchorSize = 30;

    explicit AppPopupMenu(std::vector<AppPopupMenuItem> items) : items_(std::move(items)) {}

    AppMenuPopup* show(QWidget* context, QPoint position, std::function<void()> onClosed = {}) const;

    const std::vector<AppPopupMenuItem>& items() const { return items_; }

private:
    std::vector<AppPopupMenuItem> items_;
};

} // namespace vandrel
