#include "data/app_repository.h"
#include "data/settings_dao.h"
#include "layout/layout_drag_target.h"

#include "data/data_test_support.h"
#include "layout_test_panels.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

using test::await;

std::optional<std::string> loadStored(const QString& folder)
{
    AppRepository repository(std::make_shared<SettingsDAO>(Database::build(folder)));
    await(repository.load());
    return repository.layoutConfigurationObs.value();
}

TEST(LayoutStorageTest, AChangedLayoutSurvivesARestart)
{
    const QString folder = test::tempFolder();
    // The first start finds nothing stored: the default tree.
    EXPECT_EQ(readLayoutConfiguration(loadStored(folder))->toJsonText(),
              LayoutConfiguration::defaultConfiguration()->toJsonText());

    test::EditorLayout layout;
    layout.layout(1200, 800);
    layout.math.onDragMove(layout.row(), 2, 10);
    layout.math.onDragInside(layout.item("CanvasPanel"), layout.item("ToolbarPanel"), MainAxisAlignment::start, true,
                             Axis::horizontal);
    layout.layout(1200, 800);
    const std::string text = layout.root->toJsonText();
    {
        AppRepository repository(std::make_shared<SettingsDAO>(Database::build(folder)));
        await(repository.load());
        // A burst of steps, as a drag sends them: the last one is what stays.
        repository.setLayoutConfiguration(LayoutConfiguration::defaultConfiguration()->toJsonText());
        await(repository.setLayoutConfiguration(text));
    }

    const LayoutConfigurationPtr restored = readLayoutConfiguration(loadStored(folder));
    EXPECT_EQ(restored->toJsonText(), text);
    EXPECT_EQ(test::shape(restored), "[[[[ToolOptionsPanel LayersPanel] [ToolbarPanel CanvasPanel] HistoryPanel]]]");

    // Laid out again it gives the same places.
    test::EditorLayout again;
    again.root = restored;
    again.layout(1200, 800);
    for (const char* id : LayoutPanelIds::all)
        EXPECT_EQ(again.place(id), layout.place(id)) << id;
}

} // namespace
} // namespace vandrel
