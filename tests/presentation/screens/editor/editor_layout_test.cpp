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

// At the smallest size the window's options allow (720 × 480) the panels' minimums do not fit: the
// editor asks the window to stay large enough for them, and at that size every panel lies whole in
// the layout, the history at least its minimum width with its three buttons apart, each taking the
// pointer over its middle; the tree holds the extents shown. In both languages (the Russian texts
// are longer).
TEST_F(EditorScreenTest, AtTheWindowsSmallestSizeEveryPanelHasItsMinimumAndTheHistorysButtonsLieApart)
{
    for (const Locale& language : {Locale{"en", std::nullopt}, Locale{"ru", std::nullopt}}) {
        SCOPED_TRACE(language.languageCode);
        fake = std::make_shared<FakeEditorInteractor>();
        open(QSize(720, 480));
        harness->setLanguage(language);
        ScreenshotTableCompanion row;
        row.createdAt = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
        row.filePath = QStringLiteral("/shots/1.png");
        awaitTask(get<IAppConfiguration>(&view()).repositoryProvider().screenshot()->addScreenshots({row}));
        LayoutWidget* history = view().layoutStack().panel(LayoutPanelIds::history);
        ASSERT_NE(history, nullptr);
        const std::vector<ScreenshotListComponentView*> lists = descendants<ScreenshotListComponentView>(history);
        ASSERT_EQ(lists.size(), 1u);
        ASSERT_TRUE(waitFor([&] { return lists.front()->footerButtons().size() == 3u; }));
        // Selected, so that duplicate and delete take presses too.
        lists.front()->presenter().onSelectAll();
        settle();

        EXPECT_FALSE(fake->windowMinimumSizes.empty()) << "the editor asks the window for room";
        const QSize asked = fake->windowMinimumSizes.empty() ? QSize() : fake->windowMinimumSizes.back();
        EXPECT_GT(asked.width(), 720) << "the panels' minimums do not fit in 720";
        // The window manager keeps the window at least that large.
        harness->window()->resize(asked.expandedTo(QSize(720, 480)));
        settle();
        if (!asked.isEmpty())
            EXPECT_EQ(fake->windowMinimumSizes.back(), asked) << "the room asked for stays the same at that size";

        LayoutStack& stack = view().layoutStack();
        for (const char* id : LayoutPanelIds::all) {
            const LayoutWidget* panel = stack.panel(id);
            ASSERT_NE(panel, nullptr) << id;
            EXPECT_TRUE(stack.rect().contains(panel->layoutRect())) << id << " lies whole in the layout";
            EXPECT_EQ(panel->geometry(), panel->layoutRect()) << id;
        }
        EXPECT_GE(history->width(), 100);
        const LayoutItemPtr item = [&] {
            for (const LayoutItemPtr& candidate : layoutItems(stack.configuration()))
                if (candidate->id() == LayoutPanelIds::history)
                    return candidate;
            return LayoutItemPtr();
        }();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->crossAxisSize, static_cast<double>(history->width())) << "the tree holds the width shown";

        const std::vector<AppButtonIcon*> buttons = lists.front()->footerButtons();
        const QRect panel(history->mapTo(harness->window(), QPoint()), history->size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const QRect place(buttons[i]->mapTo(harness->window(), QPoint()), buttons[i]->size());
            EXPECT_TRUE(panel.contains(place)) << "button " << i;
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(place.intersects(QRect(buttons[j]->mapTo(harness->window(), QPoint()), buttons[j]->size())))
                    << "buttons " << i << " and " << j;
            QWidget* under = harness->window()->childAt(place.center());
            EXPECT_TRUE(under == buttons[i] || buttons[i]->isAncestorOf(under)) << "button " << i << " takes the pointer";
        }
        expectTextsWhole(history);
    }
}

} // namespace
} // namespace vandrel::test
