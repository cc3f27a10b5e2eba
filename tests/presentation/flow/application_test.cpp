#include "core/modules/sviper_widget.h"
#include "core/views/inherited_value.h"
#include "presentation/flow/application.h"
#include "support/app_window_fixture.h"

namespace vandrel::test {
namespace {

// An empty screen module on the editor's route: enough to see what a screen finds above it.
class ProbePresenter : public SviperPresenter<SviperConfiguration<>> {
public:
    using SviperPresenter::SviperPresenter;
};

class ProbeView : public SviperView<ProbePresenter> {};

class ProbeScreen : public SviperPage<ProbePresenter> {
public:
    ProbeScreen() : SviperPage(QStringLiteral("ProbeScreen")) {}

protected:
    std::unique_ptr<SviperViewBase> buildView() override { return std::make_unique<ProbeView>(); }
};

class ApplicationTest : public AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        start([this](std::shared_ptr<AppConfiguration> configuration) {
            ApplicationParts parts;
            parts.pages[pages::editor] = [](const PageRouteInfo&) { return std::make_unique<ProbeScreen>(); };
            parts.firstShown = [this] { ++firstShows; };
            parts.uiKit = [this](AppRepository& settings, std::unique_ptr<QWidget> child) {
                settingsSeen = &settings;
                return child;
            };
            auto root = std::make_unique<Application>(configuration, parts);
            roots.push_back(root.get());
            EXPECT_FALSE(root->isReady());
            EXPECT_EQ(root->child(), nullptr) << "nothing is built before the configuration is ready";
            return root;
        });
    }

    Application* root(int index = 0) { return index < int(roots.size()) ? roots[index].data() : nullptr; }

    std::vector<QPointer<Application>> roots;
    int firstShows = 0;
    AppRepository* settingsSeen = nullptr;
};

TEST_F(ApplicationTest, TheMainWindowShowsTheEditorRouteOnceReady)
{
    ASSERT_NE(initialised(), nullptr);
    ASSERT_TRUE(waitFor([&] { return root() && root()->isReady(); }));
    AppRouterView* router = root()->router();
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->pageNames(), std::vector<QString>{pages::editor});
    EXPECT_EQ(settingsSeen, app()->configuration()->repositoryProvider().app().get());

    // Every view below the root finds the window's configuration and router.
    auto* editor = qobject_cast<SviperWidgetBase*>(router->screenAt(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(&get<IAppConfiguration>(editor), app()->configuration().get());
    EXPECT_EQ(AppRouterView::of(editor), router);
    EXPECT_EQ(root()->font().pixelSize(), 14);

    // What waits for the window to be shown runs once, when it is.
    EXPECT_EQ(firstShows, 0) << "the window starts hidden";
    main->window()->show();
    EXPECT_TRUE(waitFor([&] { return firstShows == 1; }));
    main->window()->hide();
    main->window()->show();
    settle();
    EXPECT_EQ(firstShows, 1);
}

TEST_F(ApplicationTest, ACaptureWindowServesOnlyTheCaptureRoute)
{
    ASSERT_NE(initialised(), nullptr);
    ASSERT_TRUE(openCaptureWindow());
    ASSERT_NE(initialised(1), nullptr);
    ASSERT_TRUE(waitFor([&] { return root(1) && root(1)->isReady(); }));
    EXPECT_FALSE(root(1)->routerConfig()->isMainWindow());
    EXPECT_EQ(root(1)->router()->pageNames(), std::vector<QString>{pages::capture});
}

} // namespace
} // namespace vandrel::test
