// Every kind of popup opened from a field near the bottom of a window: it lies inside the window
// and, where the window is lower than the popup, its content scrolls down to its last row.
#include "draw/controller/draw_controller.h"
#include "draw/models/brush.h"
#include "draw/models/color_brush.h"
#include "draw/models/image_brush.h"
#include "entities/color_item.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_popup_menu.h"
#include "presentation/widgets/app_scrollbar.h"
#include "presentation/widgets/brush_floating_panel.h"
#include "presentation/widgets/color_format_drop_down_field.h"
#include "presentation/widgets/copy_color_popup_menu.h"
#include "presentation/widgets/size_presets_floating_panel.h"
#include "presentation/widgets/window_scaffold.h"

#include "test_configuration.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>

namespace vandrel {
namespace {

using test::RealMouse;
using test::ThemedWindow;

// A window of the given height with the application's configuration, texts and scaffold, and a
// field of the given rectangle (in the window's coordinates) in its body.
class PopupWindow {
public:
    explicit PopupWindow(int height) : window(QSize(420, height))
    {
        body = new QWidget;
        auto provider = std::make_unique<InheritedValue<IAppConfiguration>>(
            std::static_pointer_cast<IAppConfiguration>(configuration),
            std::make_unique<WindowScaffold>(nullptr, body));
        scaffold = static_cast<WindowScaffold*>(provider->child());
        window.setChild(std::make_unique<InheritedValue<AppLocalization>>(std::make_shared<AppLocalization>(),
                                                                          std::move(provider)));
        window.showExposed();
    }

    // Places a field of the body so that it covers `inWindow`.
    void place(QWidget* field, const QRect& inWindow)
    {
        field->setParent(body);
        field->setGeometry(QRect(body->mapFrom(&window, inWindow.topLeft()), inWindow.size()));
        field->show();
        test::settle();
    }

    QRect rect() const { return QRect(QPoint(0, 0), window.size()); }
    QRect inWindow(QWidget* widget) const { return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()); }

    // Outlive the window and what it holds.
    std::shared_ptr<test::TestConfiguration> configuration = std::make_shared<test::TestConfiguration>();
    DrawController controller;
    ThemedWindow window;
    WindowScaffold* scaffold = nullptr;
    QWidget* body = nullptr;
    RealMouse mouse;
};

// Turns the wheel over the scrolling view until it has reached its end.
bool scrollToTheEnd(AppScrollbar* frame)
{
    QAbstractScrollArea* view = frame->child();
    QScrollBar* model = view->verticalScrollBar();
    const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * 100), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    return test::waitFor([&] { return model->value() == model->maximum(); });
}

// The popup's scrolling frame and how far it scrolls (none: -1).
AppScrollbar* frameOf(QWidget* popup)
{
    // The frame is no QObject class of its own: findChild would take any widget.
    for (QWidget* widget : popup->findChildren<QWidget*>())
        if (auto* frame = dynamic_cast<AppScrollbar*>(widget); frame && frame->isVisible())
            return frame;
    return nullptr;
}
int scrollRange(QWidget* popup)
{
    AppScrollbar* frame = frameOf(popup);
    return frame ? frame->child()->verticalScrollBar()->maximum() : -1;
}

// One kind of menu: opens it from the field at the rectangle (a context menu from the pointer at the
// rectangle's top-left corner).
struct MenuCase {
    std::string name;
    int rowCount;
    // Whether the menu must leave its field uncovered (not so for a context menu, which opens at the
    // pointer).
    bool besideTheField;
    std::function<AppMenuPopup*(PopupWindow& w, const QRect& field)> open;
};

void PrintTo(const MenuCase& kind, std::ostream* out)
{
    *out << kind.name;
}

AppMenuPopup* openDropDown(PopupWindow& w, const QRect& field)
{
    std::vector<QString> items;
    for (int i = 0; i < 12; ++i)
        items.push_back(QStringLiteral("Item %1").arg(i));
    auto* dropDown = new AppDropDownField<QString>(items, items[0], {}, [](const QString& v, bool) { return v; });
    w.place(dropDown, field);
    w.mouse.click(dropDown, QPoint(10, field.height() / 2));
    return dropDown->menu();
}

AppMenuPopup* openColorFormats(PopupWindow& w, const QRect& field)
{
    auto* dropDown = new ColorFormatDropDownField(w.body);
    w.place(dropDown, QRect(field.topLeft(), dropDown->size()));
    w.mouse.click(dropDown, QPoint(10, dropDown->height() / 2));
    return dropDown->menu();
}

AppMenuPopup* openCopyMenu(PopupWindow& w, const QRect& field)
{
    auto* copy = new CopyColorPopupMenu(ColorItem::fromRGB(Color::fromArgb32(0xFFFF0000)), [](std::function<void()> open) {
        auto* button = new AppButtonIcon(AppVectorAsset::copyClipboard, 24, 24);
        button->setOnPressed(std::move(open));
        return button;
    }, w.body);
    w.place(copy, QRect(field.topLeft(), QSize(24, 24)));
    w.mouse.click(copy->button(), QPoint(12, 12));
    return copy->menu();
}

AppMenuPopup* openContextMenu(PopupWindow& w, const QRect& field)
{
    std::vector<AppPopupMenuItem> items;
    for (int i = 0; i < 8; ++i)
        items.push_back({QString::number(i), QStringLiteral("Entry %1").arg(i), {}});
    return AppPopupMenu(items).show(w.body, field.topLeft());
}

class MenuPlacementTest : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuPlacementTest, OpensAboveItsFieldWithNoRoomBelowAndScrollsInALowerWindow)
{
    const MenuCase& kind = GetParam();
    const int menuHeight = kind.rowCount * 32;
    {
        // Room above the field, none below.
        PopupWindow w(menuHeight + 120);
        const QRect field(40, w.rect().height() - 50, 120, 32);
        AppMenuPopup* menu = kind.open(w, field);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(w.rect().contains(menu->geometry())) << menu->geometry().y() << " " << menu->height();
        EXPECT_EQ(menu->height(), menuHeight) << "every row shown";
        EXPECT_EQ(scrollRange(menu), 0);
        if (kind.besideTheField) {
            EXPECT_FALSE(menu->geometry().contains(field.center())) << "opened above the field, not over it";
        }
        menu->dismiss();
    }
    {
        // A window lower than the menu.
        PopupWindow w(menuHeight / 2);
        const QRect field(40, w.rect().height() - 40, 120, 32);
        AppMenuPopup* menu = kind.open(w, field);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(w.rect().contains(menu->geometry())) << menu->geometry().y() << " " << menu->height();
        ASSERT_GT(scrollRange(menu), 0);
        ASSERT_TRUE(scrollToTheEnd(frameOf(menu)));
        const int last = kind.rowCount - 1;
        EXPECT_TRUE(menu->rect().contains(menu->rowRect(last))) << "the last row is shown";
        w.mouse.move(menu, menu->rowRect(last).center());
        EXPECT_EQ(menu->hovered(), last) << "and under the pointer";
        // The keyboard's row is scrolled into view: down from the last row wraps to the first.
        QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_EQ(menu->hovered(), 0);
        EXPECT_TRUE(menu->rect().contains(menu->rowRect(0))) << "the first row is shown again";
        menu->dismiss();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MenuPlacementTest,
                         testing::Values(MenuCase{"dropDown", 12, true, openDropDown},
                                         MenuCase{"colorFormat", 5, true, openColorFormats},
                                         MenuCase{"copyColor", 7, true, openCopyMenu},
                                         MenuCase{"contextMenu", 8, false, openContextMenu}),
                         [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// One kind of floating panel, opened from the field at the rectangle.
struct PanelCase {
    std::string name;
    std::function<FloatingPanel*(PopupWindow& w, QWidget* field)> open;
};

void PrintTo(const PanelCase& kind, std::ostream* out)
{
    *out << kind.name;
}

FloatingPanel* openBrushPanel(PopupWindow& w, QWidget* field, std::shared_ptr<Brush> brush)
{
    auto* panel = new BrushFloatingPanel(field, std::move(brush), &w.controller, {});
    showFloatingPanel(field, panel);
    return panel;
}

FloatingPanel* openColorBrush(PopupWindow& w, QWidget* field)
{
    return openBrushPanel(w, field, std::make_shared<ColorBrush>(Color::fromArgb32(0xFF3366CC)));
}

FloatingPanel* openImageBrush(PopupWindow& w, QWidget* field)
{
    return openBrushPanel(w, field, std::make_shared<ImageBrush>(std::nullopt));
}

// Opened on no brush, then switched to colour: the panel grows where it stands.
FloatingPanel* openNoneThenColor(PopupWindow& w, QWidget* field)
{
    auto* panel = static_cast<BrushFloatingPanel*>(openBrushPanel(w, field, std::make_shared<NoneBrush>()));
    test::settle();
    panel->choose(BrushKindChoice::color);
    return panel;
}

FloatingPanel* openSizePresets(PopupWindow&, QWidget* field)
{
    auto* panel = new SizePresetsFloatingPanel(field, {});
    showFloatingPanel(field, panel);
    return panel;
}

class PanelPlacementTest : public testing::TestWithParam<PanelCase> {};

TEST_P(PanelPlacementTest, StaysInsideTheWindowAndScrollsInALowerOne)
{
    const PanelCase& kind = GetParam();
    {
        // Tall enough for the panel, with the field near the bottom.
        PopupWindow w(560);
        auto* field = new QWidget;
        w.place(field, QRect(20, 480, 200, 32));
        FloatingPanel* panel = kind.open(w, field);
        test::settle();
        EXPECT_TRUE(w.rect().contains(w.inWindow(panel))) << w.inWindow(panel).y() << " " << panel->height();
        EXPECT_EQ(scrollRange(panel), 0) << "all of it shown, in a scrolling frame";
        if (AppScrollbar* frame = frameOf(panel)) {
            EXPECT_FALSE(frame->track()->isVisible()) << "and no scrollbar beside it";
        }
        EXPECT_EQ(w.inWindow(panel).x(), 20);
    }
    {
        PopupWindow w(260);
        auto* field = new QWidget;
        w.place(field, QRect(20, 200, 200, 32));
        FloatingPanel* panel = kind.open(w, field);
        test::settle();
        EXPECT_EQ(w.inWindow(panel), QRect(20, 0, panel->width(), 260)) << "as high as the window";
        ASSERT_GT(scrollRange(panel), 0);
        ASSERT_TRUE(scrollToTheEnd(frameOf(panel)));
        QWidget* shown = frameOf(panel)->child()->viewport();
        const QRect lastRow(panel->content()->mapTo(&w.window, QPoint(0, panel->content()->height() - 8)),
                            QSize(panel->content()->width(), 8));
        EXPECT_TRUE(w.inWindow(shown).contains(lastRow)) << "the content's last row is shown";
        EXPECT_GE(shown->width(), panel->content()->width()) << "beside the scrollbar, not under it";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PanelPlacementTest,
                         testing::Values(PanelCase{"colorBrush", openColorBrush},
                                         PanelCase{"imageBrush", openImageBrush},
                                         PanelCase{"noneSwitchedToColor", openNoneThenColor},
                                         PanelCase{"sizePresets", openSizePresets}),
                         [](const testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

TEST(PopupPlacementTest, PanelFitsItselfAgainWhenTheWindowShrinks)
{
    PopupWindow w(600);
    auto* field = new QWidget;
    w.place(field, QRect(20, 40, 200, 32));
    FloatingPanel* panel = openColorBrush(w, field);
    test::settle();
    ASSERT_EQ(w.inWindow(panel).y(), 72);
    w.window.resize(420, 300);
    ASSERT_TRUE(test::waitFor([&] { return w.rect().contains(w.inWindow(panel)); }));
    EXPECT_GT(scrollRange(panel), 0);
}

// A choice in the panel that builds its content anew leaves the keyboard where it was: the press on
// the choice must not have put it into the old content, whose hiding hands it on to the next control
// of the window (the title bar's buttons, which then show their focused look).
TEST(PopupPlacementTest, AChoiceThatBuildsTheContentAnewLeavesTheKeyboardWhereItWas)
{
    PopupWindow w(600);
    auto* field = new QWidget;
    w.place(field, QRect(20, 40, 200, 32));
    auto* outside = new AppButton(AppButtonType::outline);
    w.place(outside, QRect(300, 40, 80, 32));
    QApplication::setActiveWindow(&w.window);
    auto* panel = static_cast<BrushFloatingPanel*>(openBrushPanel(w, field, std::make_shared<NoneBrush>()));
    test::settle();
    QWidget* focusedBefore = QApplication::focusWidget();

    // The press a choice starts with, in the content, then the choice.
    w.mouse.click(panel->content(), QPoint(panel->content()->width() - 4, 4));
    panel->choose(BrushKindChoice::image);
    test::settle();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(focused, focusedBefore) << "the keyboard went to "
                                      << (focused ? focused->metaObject()->className() : "nothing");
    EXPECT_NE(focused, outside);
}

} // namespace
} // namespace vandrel
