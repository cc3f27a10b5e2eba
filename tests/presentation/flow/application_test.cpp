/*
 * Runs the application's root widget in a window fixture and checks what it builds and when. A
 * main window reaches the editor route once its configuration is ready, a capture window serves
 * the capture route alone, and a main window whose database cannot be opened builds nothing and
 * ends its start after its message. The fixtures hand start() a builder that receives the window's
 * configuration and returns the root, giving up ownership; the tests keep QPointers to look at it
 * afterwards. Much of the work finishes on the event loop, so the tests wait for a state before
 * they read it.
 */
#include "core/modules/sviper_widget.h"
#include "core/views/inherited_value.h"
#include "data/database.h"
#include "platform/program_end.h"
#include "presentation/flow/application.h"
#include "support/app_window_fixture.h"

#include <QFile>
#include <QPointer>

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
        // The builder runs again for a second window, so roots grows in the order of opening:
        // index 0 is the main window and index 1 the capture window.
        start([this](std::shared_ptr<AppConfiguration> configuration) {
            ApplicationParts parts;
            parts.pages[pages::editor] = [](const PageRouteInfo&) { return std::make_unique<ProbeScreen>(); };
            parts.firstShown = [this] { ++firstShows; };
            // Passes the child through unchanged and keeps the address of the settings, which the
            // first test compares with the configuration's own repository.
            parts.uiKit = [this](AppRepository& settings, std::unique_ptr<QWidget> child) {
                settingsSeen = &settings;
                return child;
            };
            auto root = std::make_unique<Application>(configuration, parts);
            // Taken before ownership leaves with the return; the QPointer turns null by itself
            // when the widget is destroyed.
            roots.push_back(root.get());
            EXPECT_FALSE(root->isReady());
            EXPECT_EQ(root->child(), nullptr) << "nothing is built before the configuration is ready";
            return root;
        });
    }

    // Gives null while the window's builder has not run yet, which is why the waits test root()
    // before they call isReady() on it.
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
    // Addresses are compared, so an equal but separate configuration would fail here.
    EXPECT_EQ(&get<IAppConfiguration>(editor), app()->configuration().get());
    EXPECT_EQ(AppRouterView::of(editor), router);
    EXPECT_EQ(root()->font().pixelSize(), 14);

    // What waits for the window to be shown runs once, when it is.
    EXPECT_EQ(firstShows, 0) << "the window starts hidden";
    main->window()->show();
    EXPECT_TRUE(waitFor([&] { return firstShows == 1; }));
    main->window()->hide();
    main->window()->show();
    // Gives a late second call the chance to arrive before the count is read; a hook run at each
    // show would have made it 2.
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

// The process's ends as the host has them, recorded: the handlers the window set.
class RecordedProgramEnd : public IProgramEnd {
public:
    void setHandlers(std::weak_ptr<const void> owner, Handlers handlers) override
    {
        // Nothing is installed in the process: a test calls the stored handlers itself, in the
        // place of a real signal.
        this->owner = std::move(owner);
        this->handlers = std::move(handlers);
    }
    std::weak_ptr<const void> owner;
    Handlers handlers;
};

// A main window whose history cannot be opened: its documents folder is set below a plain file.
class UnopenableHistoryTest : public AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        const QString root = tempFolder();
        QFile blocker(root + "/notes.txt");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The parent of Documents is the plain file notes.txt, so this directory can neither exist
        // nor be created.
        const QString folder = root + "/notes.txt/Documents";
        start([this, folder](std::shared_ptr<AppConfiguration> configuration) {
            // Set before the Application is constructed, so that the failing path is in place when
            // the database is opened.
            configuration->setDatabaseFolder(folder);
            ApplicationParts parts;
            // Keeps the error for the checks and hands over a bare widget as the message. The end
            // callback is stored, not called, so the test decides when the message counts as read.
            parts.initFailed = [this](const std::exception_ptr& error) {
                initError = error;
                app()->cannotStart("the history cannot be opened", [this](std::function<void()> end) {
                    readMessage = std::move(end);
                    return std::make_unique<QWidget>();
                });
            };
            auto root = std::make_unique<Application>(configuration, parts);
            this->root = root.get();
            return root;
        });
        context->runtime.setProgramEnd(&programEnd);
        // Collects the reason of each startFailed signal, so a test sees both the text and how
        // often the start was ended.
        QObject::connect(main->engine(), &Engine::startFailed, [this](const QString& reason) { failures.push_back(reason); });
        // SetUp returns with the failure message in place; the tests begin from that state, with
        // the start not yet ended.
        ASSERT_TRUE(waitFor([&] { return app() && app()->startFailureMessage() != nullptr; }));
    }

    // Nothing was built on the history, and the window waits for its message to be read.
    void expectNothingBuilt() const
    {
        EXPECT_TRUE(DatabaseUnavailableExcept::of(initError).has_value());
        AppConfiguration& configuration = *app()->configuration();
        EXPECT_FALSE(configuration.isInitialized()) << "no repositories nor actions";
        EXPECT_FALSE(configuration.setupResult().has_value()) << "no set-up";
        EXPECT_FALSE(root->isReady());
        EXPECT_TRUE(app()->startFailureMessage()->isVisible());
        EXPECT_TRUE(failures.empty()) << "the start ends once the message has been read";
        // The owner is held weakly, so an unexpired pointer shows that whoever set the handlers is
        // still alive.
        EXPECT_FALSE(programEnd.owner.expired()) << "a termination signal ends it as reading does";
        EXPECT_EQ(programEnd.handlers.lostDisplayStatus, 1) << "and a lost display ends it as a failure";
    }

    RecordedProgramEnd programEnd;
    QPointer<Application> root;
    std::exception_ptr initError;
    std::function<void()> readMessage;
    std::vector<QString> failures;
};

TEST_F(UnopenableHistoryTest, TheStartEndsOnceTheMessageHasBeenRead)
{
    expectNothingBuilt();
    readMessage();
    EXPECT_EQ(failures, std::vector<QString>{"the history cannot be opened"});
    EXPECT_FALSE(app()->startFailureMessage()->isVisible());
    // Reading a second time must change nothing: failures still holds one entry.
    readMessage();
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(UnopenableHistoryTest, ATerminationSignalEndsTheStartAsReadingDoes)
{
    expectNothingBuilt();
    ASSERT_TRUE(programEnd.handlers.orderly);
    // The reason reported is the message's own text, not the name of the signal.
    programEnd.handlers.orderly("SIGTERM");
    EXPECT_EQ(failures, std::vector<QString>{"the history cannot be opened"});
    EXPECT_FALSE(app()->startFailureMessage()->isVisible());
}

} // namespace
} // namespace vandrel::test
