// Every menu and popup the editor opens takes the window's theme. The window itself provides none
// (its theme scope lies below it, as in the program), while menus and tool tips are placed in the
// window, above everything in it.
#include "presentation/screens/editor/inspector/layout_driver_views.h"
#include "presentation/screens/editor/layers/layers_list_view.h"
#include "presentation/screens/editor/panels/canvas_panel.h"
#include "presentation/screens/editor/panels/layers_panel.h"
#include "presentation/screens/editor/panels/zoom_field.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/brush_floating_panel.h"
#include "presentation/widgets/color_editor.h"
#include "presentation/widgets/color_format_drop_down_field.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/painter_driver_field.h"
#include "presentation/widgets/size_presets_floating_panel.h"

#include "editor_screen_fixture.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>

#include <functional>
#include <string>

namespace vandrel::test {
namespace {

// What a popup shows of its theme: its own colour at a point where nothing is drawn over it, and
// the colour of a text it draws in an area (whose right end, at mid-height, is that text's
// background).
struct PopupLook {
    QPoint backgroundAt;
    Color background;
    QRect textArea;
    Color text;
};

class EditorPopupsTest : public EditorScreenTest {
protected:
    EditorPopupsTest()
    {
        presenter().onHistoryItemPressed(record(1, 400, 300));
        harness->setTheme(AppThemeType::dark);
    }

    const AppTheme& dark() const { return *AppTheme::dark(); }

    // The popup shows the dark theme's colours, and every part in it reads the dark theme.
    void expectDark(const std::string& name, QWidget* popup, const PopupLook& look) const
    {
        SCOPED_TRACE(name);
        ASSERT_NE(popup, nullptr) << "it opened";
        ASSERT_TRUE(popup->isVisible());
        std::string lightParts;
        for (QWidget* part : popup->findChildren<QWidget*>())
            if (!themeOf(part).isDark())
                lightParts += std::string(typeid(*part).name()) + " ";
        EXPECT_EQ(lightParts, "") << "parts that read the light theme";
        const QImage shown = grabImage(popup);
        const QRgb background = look.background.toQColor().rgb();
        EXPECT_TRUE(near(shown.pixel(look.backgroundAt), background))
            << std::hex << shown.pixel(look.backgroundAt) << " where " << background << " was expected";
        const QRect& area = look.textArea;
        const QRgb behindText = shown.pixel(area.right() - 3, area.center().y());
        const QRgb ink = inkOf(shown, area, behindText);
        EXPECT_LE(distance(ink, look.text.toQColor().rgb()), 48)
            << std::hex << ink << " where " << look.text.toQColor().rgb() << " was expected";
    }

    // A row of a menu: its right end is the menu's background, its text its own.
    PopupLook rowOf(AppMenuPopup* menu, int row, const Color& background, const Color& text) const
    {
        const QRect r = menu ? menu->rowRect(row) : QRect();
        return {QPoint(r.right() - 4, r.center().y()), background, r, text};
    }
    // A floating panel: its colour in the space right of its content, the title in the header.
    PopupLook panelLook(FloatingPanel* panel) const
    {
        const FloatingPanelTheme& theme = dark().floatingPanel;
        if (!panel)
            return {};
        return {QPoint(panel->width() - 4, panel->height() / 2), theme.backgroundColor,
                QRect(0, 0, panel->width(), FloatingPanel::kHeaderHeight), theme.titleStyle.color};
    }

    QWidget* toolOptions() const { return view().layoutStack().panel(LayoutPanelIds::toolOptions); }
    template <class T>
    T* shownFloatingPanel() const
    {
        for (T* panel : descendants<T>(harness->window()))
            if (panel->isVisible())
                return panel;
        return nullptr;
    }

    RealMouse mouse;
};

TEST_F(EditorPopupsTest, EveryMenuAndPopupTakesTheDarkTheme)
{
    const DrawablePtr shape = addRectangle();
    const AppDropDownTheme& lists = dark().dropDownTheme;

    // The layers' context menu, at the pointer of a secondary press on a row.
    auto* layers = dynamic_cast<LayersPanel*>(view().layoutStack().panel(LayoutPanelIds::layers));
    ASSERT_NE(layers, nullptr);
    LayersListView* list = layers->list();
    sendMouse(list->viewport(), QEvent::MouseButtonPress, list->rowRect(shape.get()).center(), Qt::RightButton);
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, list->rowRect(shape.get()).center(), Qt::RightButton);
    settle();
    AppMenuPopup* menu = list->contextMenu();
    expectDark("layers' context menu", menu,
               rowOf(menu, 0, dark().popupMenu.backgroundColor, dark().popupMenu.textStyle.color));
    if (menu)
        menu->dismiss();
    settle();

    // A drop-down's list (the zoom; its first row is the marked current value).
    ZoomField& zoom = view().canvasPanel().zoomField();
    mouse.click(&zoom, zoom.rect().center());
    settle();
    expectDark("zoom list", zoom.menu(), rowOf(zoom.menu(), 1, *lists.listColor, lists.textStyle->color));
    if (zoom.menu())
        zoom.menu()->dismiss();
    settle();

    // A tool tip.
    AppButton* undo = nullptr;
    for (AppButton* button : descendants<AppButton>(&view().canvasPanel()))
        if (AppTooltip::of(button) && button->isVisible())
            undo = button;
    ASSERT_NE(undo, nullptr);
    AppTooltip* tip = AppTooltip::of(undo);
    tip->show();
    QWidget* bubble = tip->bubble();
    const AppTooltipTheme& tips = dark().tooltipTheme;
    expectDark("tool tip", bubble,
               {QPoint(3, bubble ? bubble->height() / 2 : 0), tips.backgroundColor, bubble ? bubble->rect() : QRect(),
                tips.textStyle.color});
    tip->hide();

    // Nothing selected: the page's fields. A text box's own menu (undo, cut, paste…), opened by a
    // secondary click in the page's width.
    draw().unselectAll();
    settle();
    const std::vector<FrameSizeDriverView*> sizes = descendants<FrameSizeDriverView>(toolOptions());
    ASSERT_EQ(sizes.size(), 1u);
    FrameSizeDriverView* size = sizes.front();
    QLineEdit* width = descendants<DriverFieldBase>(size).front()->lineEdit();
    QContextMenuEvent secondary(QContextMenuEvent::Mouse, QPoint(4, 4), width->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(width, &secondary);
    auto* boxMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(boxMenu, nullptr);
    // The last entry that can be chosen (selecting all).
    QRect entry;
    for (QAction* action : boxMenu->actions())
        if (action->isEnabled() && !action->isSeparator())
            entry = boxMenu->actionGeometry(action);
    expectDark("text box menu", boxMenu,
               {QPoint(2, entry.center().y()), dark().popupMenu.backgroundColor, entry,
                dark().popupMenu.textStyle.color});
    boxMenu->close();
    settle();

    // The floating panels: the page size's presets and the page background's brush.
    mouse.click(size->presetsButton(), size->presetsButton()->rect().center());
    settle();
    auto* presets = shownFloatingPanel<SizePresetsFloatingPanel>();
    expectDark("size presets", presets, panelLook(presets));

    std::vector<PainterDriverField*> fills = descendants<PainterDriverField>(toolOptions());
    ASSERT_FALSE(fills.empty());
    fills.back()->openBrushPanel();
    settle();
    auto* brush = shownFloatingPanel<BrushFloatingPanel>();
    ASSERT_NE(brush, nullptr);
    brush->choose(BrushKindChoice::color);
    settle();
    expectDark("brush panel", brush, panelLook(brush));

    // A drop-down's list opened from inside a floating panel: the colour format.
    const std::vector<ColorFormatDropDownField*> formatFields = descendants<ColorFormatDropDownField>(brush);
    ASSERT_FALSE(formatFields.empty());
    ColorFormatDropDownField* formats = formatFields.front();
    mouse.click(formats, QPoint(10, formats->height() / 2));
    settle();
    expectDark("colour formats", formats->menu(), rowOf(formats->menu(), 1, *lists.listColor, lists.textStyle->color));
}

} // namespace
} // namespace vandrel::test
