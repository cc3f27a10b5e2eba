// The editor's docking layout as the window shows it: the toolbar, moved by a separator drag in a
// layout read back from the settings, shows every tool at its new place.
#include "data/screenshot_repository.h"
#include "layout/views/layout_resize_band.h"
#include "layout/views/layout_stack.h"
#include "presentation/components/screenshot_list/screenshot_list_component_view.h"
#include "presentation/screens/editor/editor_screen_fixture.h"
#include "presentation/screens/editor/panels/toolbar_panel.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/drawn_text_checks.h"
#include "presentation/widgets/widget_test_support.h"
#include "support/await_task.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QGraphicsOpacityEffect>
#include <QScrollArea>

namespace vandrel::test {
namespace {

// As the user left it: the layers docked beside the history, 200 and 150 wide.
std::string layersBesideHistory()
{
    const auto item = [](const char* id, double width) {
        return std::make_shared<LayoutConfigurationItem>(Axis::vertical, id,
                                                         LayoutConfigurationItem::Options{true, 700.0, width});
    };
    auto row = std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{
        item(LayoutPanelIds::toolOptions, 250.0), item(LayoutPanelIds::canvas, 700.0), item(LayoutPanelIds::toolbar, 52.0),
        item(LayoutPanelIds::layers, 200.0), item(LayoutPanelIds::history, 150.0)});
    auto top = std::make_shared<LayoutConfigurationGroup>(std::vector<LayoutNodePtr>{row});
    return std::make_shared<LayoutConfiguration>(Axis::horizontal, top)->toJsonText();
}

// What the window shows: the picture its backing store holds, as painted (not rendered anew).
QImage shownIn(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    const auto* picture = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    return picture ? picture->convertToFormat(QImage::Format_ARGB32) : QImage();
}

// The tools on the toolbar as the window shows them, each button's place.
std::vector<QImage> toolsShown(QWidget* window, const ToolbarPanel& toolbar)
{
    const QImage shown = shownIn(window);
    std::vector<QImage> tools;
    for (const AppButton* button : toolbar.buttons())
        tools.push_back(shown.copy(QRect(button->mapTo(window, QPoint()), button->size())));
    return tools;
}

bool showsAnIcon(const QImage& place)
{
    for (int y = 0; y < place.height(); ++y)
        for (int x = 0; x < place.width(); ++x)
            if (place.pixel(x, y) != place.pixel(0, 0))
                return true;
    return false;
}

TEST_F(EditorScreenTest, TheToolbarMovedByASeparatorDragInAStoredLayoutShowsEveryTool)
{
    fake->storedLayout = layersBesideHistory();
    open(QSize(1400, 800));
    QWidget* window = harness->window();
    LayoutStack& stack = view().layoutStack();
    auto* toolbar = dynamic_cast<ToolbarPanel*>(stack.panel(LayoutPanelIds::toolbar));
    ASSERT_NE(toolbar, nullptr);
    // Once the tools have faded in, the window shows each of them.
    ASSERT_TRUE(waitFor([&] {
        const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(toolbar->scrollArea().graphicsEffect());
        return !fade || fade->opacity() == 1.0;
    }));
    settle();
    const std::vector<QImage> tools = toolsShown(window, *toolbar);
    ASSERT_EQ(tools.size(), 10u);
    for (std::size_t k = 0; k < tools.size(); ++k)
        ASSERT_TRUE(showsAnIcon(tools[k])) << "tool " << k;

    // The line in front of the layers dragged 140 to the left: the canvas gives the room, and the
    // toolbar moves along at its width.
    const QRect before = toolbar->geometry();
    LayoutWidget* layers = stack.panel(LayoutPanelIds::layers);
    const QPoint line(layers->x(), layers->height() / 2);
    LayoutResizeBand* band = nullptr;
    for (LayoutResizeBand* candidate : stack.resizeBands())
        if (candidate->isVisible() && candidate->geometry().contains(line))
            band = candidate;
    ASSERT_NE(band, nullptr);
    // The pointer's way in the stack: the band moves along with the line at each step.
    QPoint at = line;
    sendMouse(band, QEvent::MouseButtonPress, band->mapFrom(&stack, at));
    for (int step = 0; step < 2; ++step)
        sendMouse(band, QEvent::MouseMove, band->mapFrom(&stack, at -= QPoint(70, 0)), Qt::NoButton, Qt::LeftButton);
    sendMouse(band, QEvent::MouseButtonRelease, band->mapFrom(&stack, at));
    ASSERT_EQ(toolbar->geometry(), before.translated(-140, 0));
    settle();

    const std::vector<QImage> moved = toolsShown(window, *toolbar);
    for (std::size_t k = 0; k < tools.size(); ++k)
        EXPECT_TRUE(moved[k] == tools[k]) << "tool " << k << " shows at the toolbar's new place";
}

// At the window's smallest height the panels' minimums overrun the body (the column of the
// inspector and the layers alone asks for more): each panel shows its content in the part of its
// place the window shows, so the buttons under the history's list show whole, and its texts too.
TEST_F(EditorScreenTest, AtTheSmallestHeightTheHistorysButtonsAndTextsShowWhole)
{
    open(QSize(1152, 480));
    ScreenshotTableCompanion row;
    row.createdAt = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
    row.filePath = QStringLiteral("/shots/1.png");
    awaitTask(get<IAppConfiguration>(&view()).repositoryProvider().screenshot()->addScreenshots({row}));
    LayoutStack& stack = view().layoutStack();
    LayoutWidget* history = stack.panel(LayoutPanelIds::history);
    ASSERT_NE(history, nullptr);
    const std::vector<ScreenshotListComponentView*> lists = descendants<ScreenshotListComponentView>(history);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return lists.front()->footerButtons().size() == 3u; }));
    settle();
    ASSERT_GT(history->layoutRect().bottom(), stack.rect().bottom()) << "the minimums overrun the window";

    for (AppButtonIcon* button : lists.front()->footerButtons()) {
        const QRect place(button->mapTo(&stack, QPoint()), button->size());
        EXPECT_TRUE(stack.rect().contains(place)) << place.y() << " + " << place.height() << " in " << stack.height();
    }
    expectTextsWhole(history);
}

} // namespace
} // namespace vandrel::test
