/*
 * Puts a layers panel in a themed window and checks that it lists the page's drawables. The
 * localization wrapper takes ownership of the panel, so the fixture keeps a bare pointer taken
 * before the move. The test draws on the page first, shows the window, then clicks a row and reads
 * the selection back from the controller, with settle() between an action and its check.
 */
#include "draw/editing_test_support.h"
#include "presentation/common/app_localization.h"
#include "presentation/screens/editor/layers/layers_list_component.h"
#include "presentation/screens/editor/layers/layers_list_view.h"
#include "presentation/screens/editor/panels/layers_panel.h"
#include "presentation/widgets/widget_test_support.h"

#include <gtest/gtest.h>

namespace vandrel::test {
namespace {

struct LayersPanelTest : ::testing::Test, EditingFixture {
    LayersPanelTest()
    {
        auto made = std::make_unique<LayersPanel>(controller);
        panel = made.get();
        auto* texts = new InheritedValue<AppLocalization>(std::make_shared<AppLocalization>(), std::move(made), &window);
        texts->setGeometry(0, 0, 240, 400);
    }

    ThemedWindow window{QSize(240, 400)};
    LayersPanel* panel = nullptr;
};

TEST_F(LayersPanelTest, ListsThePageUnderItsTitleAndAPressSelectsThroughTheEditorsController)
{
    const auto lower = addRect({10, 10, 50, 50});
    const auto upper = addRect({40, 40, 50, 50});
    window.showExposed();
    EXPECT_EQ(panel->getTitle(), QStringLiteral("Layers"));
    EXPECT_TRUE(panel->showsTitleText());
    EXPECT_EQ(panel->contentRect().top(), BaseLayoutPanel::kTitleStripSize) << "the list lies under the title";
    EXPECT_EQ(panel->content(), &panel->component());

    ASSERT_NE(panel->list(), nullptr);
    LayersListView& list = *panel->list();
    // Rows are looked up by drawable. An empty rect means it has no row, and the click below would
    // have no target.
    const QRect row = list.rowRect(lower.get());
    ASSERT_FALSE(row.isEmpty());
    RealMouse mouse;
    mouse.click(list.viewport(), row.center());
    settle();
    EXPECT_EQ(controller.drawableController().selectedDrawablesObs().peek(), DrawableList{lower});

    controller.removeDrawables({upper});
    settle();
    EXPECT_TRUE(list.rowRect(upper.get()).isEmpty()) << "the list follows the page";
    EXPECT_FALSE(list.rowRect(lower.get()).isEmpty());
}

} // namespace
} // namespace vandrel::test
