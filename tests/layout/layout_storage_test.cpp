#include "data/app_repository.h"
#include "data/settings_dao.h"
#include "layout/layout_drag_target.h"
#include "layout/views/layout_stack.h"

#include "data/data_test_support.h"
#include "layout_test_widgets.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include <functional>
#include <map>
#include <utility>
#include <vector>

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

// A window that builds its content when it is first shown, as the editor builds its panels: the
// content shows while the window is still showing, before the window's layout has placed it.
class BuiltWhenShown : public QWidget {
public:
    explicit BuiltWhenShown(std::function<QWidget*()> build) : build_(std::move(build))
    {
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void showEvent(QShowEvent*) override
    {
        if (!build_)
            return;
        QWidget* content = std::exchange(build_, {})();
        layout()->addWidget(content);
        content->show();
    }

private:
    std::function<QWidget*()> build_;
};

// A stack of the editor's panels in a box of such a window, so that it first has the passing size
// of a new box.
struct ShownStack {
    std::vector<std::shared_ptr<test::FixedPanel>> specs = test::editorPanels();
    LayoutStack* stack = nullptr;
    BuiltWhenShown window;

    ShownStack(LayoutConfigurationPtr tree, LayoutStack::ChangeCallback onChange)
        : window([&] {
              auto* box = new QWidget;
              auto* rows = new QVBoxLayout(box);
              rows->setContentsMargins(0, 0, 0, 0);
              stack = new LayoutStack(std::move(tree), test::testPanels(specs), std::move(onChange), test::testTheme());
              rows->addWidget(stack);
              return box;
          })
    {
        window.resize(1200, 800);
        window.show();
        test::settle();
    }

    std::map<std::string, QRect> places() const
    {
        std::map<std::string, QRect> found;
        for (const char* id : LayoutPanelIds::all)
            found[id] = stack->panel(id)->geometry();
        return found;
    }
};

TEST(LayoutStorageTest, SizesGivenBySeparatorsAreStoredAndComeBackInTheNextStack)
{
    const QString folder = test::tempFolder();
    std::map<std::string, QRect> resized;
    {
        AppRepository settings(std::make_shared<SettingsDAO>(Database::build(folder)));
        await(settings.load());
        std::vector<ThreadReply<void>> writes;
        ShownStack shown(readLayoutConfiguration(settings.layoutConfigurationObs.value()),
                         [&](const LayoutConfigurationPtr& configuration) {
                             writes.push_back(settings.setLayoutConfiguration(configuration->toJsonText()));
                         });
        const std::map<std::string, QRect> start = shown.places();
        EXPECT_EQ(start.at("HistoryPanel"), QRect(1000, 0, 200, 800)) << "the default tree as its sizes ask";
        // The column of tool options and layers 30 wider, the history 60 wider: the canvas gives both.
        test::dragBand(*shown.stack, QPoint(start.at("CanvasPanel").left(), 300), {QPoint(30, 0)});
        test::dragBand(*shown.stack, QPoint(start.at("HistoryPanel").left(), 300), {QPoint(-20, 0), QPoint(-40, 0)});
        resized = shown.places();
        EXPECT_EQ(resized.at("LayersPanel").width(), start.at("LayersPanel").width() + 30);
        EXPECT_EQ(resized.at("HistoryPanel").width(), start.at("HistoryPanel").width() + 60);
        ASSERT_EQ(writes.size(), 3u) << "every step is stored";
        await(writes.back());
    }

    ShownStack again(readLayoutConfiguration(loadStored(folder)), {});
    for (const char* id : LayoutPanelIds::all)
        EXPECT_EQ(again.places().at(id), resized.at(id)) << id;
}

} // namespace
} // namespace vandrel
