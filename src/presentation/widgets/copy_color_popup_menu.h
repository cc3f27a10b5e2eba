#pragma once

#include "entities/color.h"
#include "entities/color_item.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

namespace vandrel {

class AppMenuPopup;

// The colour as text in each of the window's copy templates, in a menu under a button of the
// user's; choosing a row puts its text on the clipboard:
//
//     new CopyColorPopupMenu(item, [](std::function<void()> open) {
//         auto* b = new AppButtonIcon(AppVectorAsset::copyClipboard, 24, 24);
//         b->setOnPressed(open);
//         return b;
//     });
//
// The texts are made from the colour when the menu opens.
class CopyColorPopupMenu : public QWidget {
public:
    using ButtonBuilder = std::function<QWidget*(std::function<void()> open)>;

    CopyColorPopupMenu(std::shared_ptr<ColorItem> item, const ButtonBuilder& button, QWidget* parent = nullptr);

    void open();
    // The same menu for a colour without a button of its own: opens under the rectangle `button` in
    // the context's window (a view that paints its own button, the capture screen's colour label).
    static AppMenuPopup* open(QWidget* context, const QRect& button, const Color& color);
    AppMenuPopup* menu() const { return menu_; }
    QWidget* button() const { return button_; }

private:
    std::shared_ptr<ColorItem> item_;
    QWidget* button_ = nullptr;
    QPointer<AppMenuPopup> menu_;
};

} // namespace vandrel
