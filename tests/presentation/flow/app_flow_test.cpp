/*
 * Drives the application's main flow through a capture cycle, the tray menu and quitting, with
 * fakes in place of the system and the dialogs. The interactor fake writes requests into one text
 * log, so a test can compare both what was asked and in which order; the router fake keeps the
 * texts that would be shown. Input goes the other way: tests push hot keys, locales and window
 * events into the fake's streams, or call a menu item's callback, then let pending work settle
 * before looking. Work that waits for the next frame is held back until a test releases it. The
 * fixture builds a new flow and a new interactor together, so a log belongs to one flow.
 */
#include "presentation/flow/app_flow.h"

#include "core/except.h"
#include "data/database.h"
#include "domain/app/app_environment.h"
#include "domain/screenshot/save_screenshots_action.h"
#include "presentation/common/app_localization.h"
#include "presentation/widgets/size_presets_floating_panel.h"
#include "presentation/widgets/window_scaffold.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace vandrel {
namespace {

// The flow's world: what it asked for, in order, and answers set by the test.
class FakeFlowInteractor : public IAppFlowInteractor {
public:
    // Menus are kept apart from the call log, so rebuilding one, for example after a language
    // change, does not disturb the exact call lists the tests compare.
    void setupTrayMenu(std::vector<TrayMenuItem> items) override { menus.push_back(std::move(items)); }
    void exitApp() override { calls.push_back("exit"); }
    // Completes at once with the result the test has set, so a case chooses success or failure
    // through storeResult before it selects the exit item.
    QCoro::Task<Result<Unit>> storeOpenWork() override
    {
        calls.push_back("store");
        co_return storeResult;
    }
    QCoro::Task<void> showApp(std::optional<WinOptions> options) override
    {
        // An opacity of 1 is logged as "show 1.000000", since std::to_string prints six decimals;
        // options without an opacity, or no options, give plain "show". The tests use the
        // difference to tell the return from a capture from a mere coming forward.
        calls.push_back(options && options->opacity ? "show " + std::to_string(*options->opacity) : "show");
        co_return;
    }
    void checkUpdates() override { calls.push_back("checkUpdates"); }
    QCoro::Task<void> setWindowOptions(WinOptions options) override
    {
        // A missing opacity is logged as -1.000000, which cannot be mistaken for the 0.000000 that
        // hides the window.
        calls.push_back("opacity " + std::to_string(options.opacity.value_or(-1)));
        co_return;
    }
    void checkScreenCapturePermission() override { calls.push_back("permission"); }
    void afterNextFrame(std::function<void()> callback) override
    {
        // Only the request is logged here. The callback waits in frames until runFrames(), which
        // lets a test look at the state between hiding the window and opening the capture window.
        calls.push_back("frame");
        frames.push_back(std::move(callback));
    }
    QCoro::Task<std::optional<int>> createCaptureWindow() override
    {
        calls.push_back("create");
        co_return nextWindowId;
    }
    QCoro::Task<Result<Unit>> saveScreenshots(std::vector<CapturedImage> images, QString fallbackFolder) override
    {
        // The count is read before the images are moved away on the next line; the other order
        // would log a size of a moved-from vector.
        calls.push_back("save " + std::to_string(images.size()) + " " + fallbackFolder.toStdString());
        saved.push_back(std::move(images));
        co_return saveResult;
    }
    QCoro::Task<QString> keptFolder() override { co_return QStringLiteral("/data/unsaved screenshots"); }
    void addColors(std::vector<Color> colors) override
    {
        calls.push_back("colors " + std::to_string(colors.size()));
        added.push_back(std::move(colors));
    }
    void captureBegins() override { calls.push_back("begins"); }
    void captureEnded() override { calls.push_back("ended"); }

    Observable<std::optional<Locale>>& localeObs() override { return locale; }
    Observable<bool>& cursorShowObs() override { return cursorShow; }
    ObservableList<AppHotKeyItem>& hotKeysObs() override { return hotKeys; }
    ObservableValue<AppHotKeyOperation>& hotKeyStream() override { return hotKeyPresses; }
    SingleListenerStream<WindowEvent>& windowEventStream() override { return events; }

    // Runs what waits for the next frame.
    void runFrames()
    {
        // The waiting callbacks are taken out first, so one that asks for another frame adds to
        // the emptied list, to run next time, and does not grow the vector being walked.
        auto waiting = std::move(frames);
        frames.clear();
        for (auto& callback : waiting)
            callback();
    }

    // One log for many kinds of request, in the order they came. It only grows, so tests remember
    // its size and compare what follows.
    std::vector<std::string> calls;
    std::vector<std::vector<TrayMenuItem>> menus;
    std::vector<std::function<void()>> frames;
    std::vector<std::vector<CapturedImage>> saved;
    std::vector<std::vector<Color>> added;
    // The id given to the next capture window, which a test must use as the sender of its events.
    // Without a value it plays a capture window that could not be opened.
    std::optional<int> nextWindowId = 4;
    Result<Unit> saveResult = Result<Unit>::successEmpty();
    Result<Unit> storeResult = Result<Unit>::successEmpty();

    Observable<std::optional<Locale>> locale;
    Observable<bool> cursorShow{true};
    ObservableList<AppHotKeyItem> hotKeys;
    ObservableValue<AppHotKeyOperation> hotKeyPresses;
    SingleListenerStream<WindowEvent> events;
};

class FakeFlowRouter : public IAppFlowRouter {
public:
    void navigateToAboutScreen() override { ++aboutOpened; }
    void showSaveFailure(QString title, QString message, QString closeLabel) override
    {
        // The parts are joined with " | " so that one string comparison checks title, message and
        // button label together.
        failures.push_back(title + " | " + message + " | " + closeLabel);
    }
    QCoro::Task<bool> askToQuitWithoutDrawing(QString title, QString message, QString keepLabel, QString quitLabel) override
    {
        questions.push_back(title + " | " + message + " | " + keepLabel + " | " + quitLabel);
        co_return quitAnswer;
    }
    int aboutOpened = 0;
    std::vector<QString> failures;
    std::vector<QString> questions;
    // Staying open is the default answer; a case that expects the program to end after a failed
    // store has to set this to true.
    bool quitAnswer = false;
};

std::vector<QString> labels(const std::vector<TrayMenuItem>& menu)
{
    std::vector<QString> result;
    for (const TrayMenuItem& item : menu)
        result.push_back(item.label);
    return result;
}

// Builds the JSON text that a capture window sends back. Either list may be empty, which gives a
// result with colours only, images only or nothing at all.
std::string captureResult(const std::vector<Color>& colors, const std::vector<QImage>& images)
{
    CaptureScreenOutput output;
    output.colors = colors;
    for (const QImage& image : images)
        output.images.push_back(CapturedImage::encode(image));
    return output.toJsonString();
}

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class AppFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture keeps a plain pointer to the button while ownership passes to the flow. A
        // test that calls show() with other content must not use button afterwards.
        auto content = std::make_unique<QPushButton>(QStringLiteral("content"));
        button = content.get();
        QObject::connect(button, &QPushButton::clicked, [this] { ++contentClicks; });
        show(std::move(content));
    }

    // The flow around the content, in a window of its own.
    void show(std::unique_ptr<QWidget> content)
    {
        // A world of its own: the window's event stream takes one listener for good.
        flow.reset();
        // A replaced world starts with an empty log and default answers. Answers, marks or
        // references taken from the previous one do not carry over, so set them after this call.
        world = std::make_shared<FakeFlowInteractor>();
        flow = std::make_unique<AppFlow>(std::move(content), localization, router, world);
        flow->resize(400, 300);
        flow->show();
        flow->attach();
        test::settle();
    }

public:
    AppFlowPresenter& presenter() { return *flow->presenter(); }

    // Starts a capture with the hot key and lets it open its window.
    void startCapture()
    {
        // The order matters: the first settle lets the flow get as far as asking for a frame,
        // runFrames() releases it, and the second settle lets the window be created. Running the
        // frames straight after the key press could find nothing waiting.
        world->hotKeyPresses.addValue(AppHotKeyOperation::screenshot);
        test::settle();
        world->runFrames();
        test::settle();
    }

    // Public, like presenter(), because lambdas in a test's case table reach the fixture through
    // an AppFlowTest reference, and a derived test class has no access to protected members that
    // way.
    void send(std::int64_t from, const std::string& method, JsonValue arguments)
    {
        world->events.add(WindowEvent{from, method, std::move(arguments)});
        test::settle();
    }

    // The mark is an earlier calls.size() from the same world. One taken before show() replaced
    // the world could lie past the end of the new log.
    std::vector<std::string> callsSince(std::size_t mark) const
    {
        return std::vector<std::string>(world->calls.begin() + static_cast<std::ptrdiff_t>(mark), world->calls.end());
    }

protected:
    std::shared_ptr<FakeFlowInteractor> world = std::make_shared<FakeFlowInteractor>();
    std::shared_ptr<FakeFlowRouter> router = std::make_shared<FakeFlowRouter>();
    std::shared_ptr<AppLocalization> localization = std::make_shared<AppLocalization>();
    // Declared after the world, router and localization it is built from, so it is destroyed
    // before the fixture lets go of them.
    std::unique_ptr<AppFlow> flow;
    QPushButton* button = nullptr;
    int contentClicks = 0;
};

TEST_F(AppFlowTest, TheTrayMenuFollowsTheLanguageAndTheScreenshotHotKey)
{
    ASSERT_FALSE(world->menus.empty());
    EXPECT_EQ(labels(world->menus.back()),
              (std::vector<QString>{"Screenshot", "Check for updates", "About", "Exit"}));

    // Earlier menus stay in the list, so the changed label is looked for in the last one, after
    // the flow has had time to react.
    world->hotKeys.add(AppHotKeyItem{PhysicalKey{0x70046}, std::nullopt, AppHotKeyOperation::screenshot});
    test::settle();
    EXPECT_EQ(world->menus.back().front().label, QStringLiteral("Screenshot [PrtScr]"));

    // The localization is switched before the locale is announced, so a menu rebuilt on that
    // announcement finds the new texts.
    localization->setLocale(Locale{"ru", std::nullopt});
    world->locale.setValue(Locale{"ru", std::nullopt});
    test::settle();
    EXPECT_EQ(labels(world->menus.back()),
              (std::vector<QString>{"Скриншот [PrtScr]", "Проверить обновления", "О программе", "Выход"}));

    // The fake's exitApp() only logs, so the flow lives on and the About item can still be tried
    // after Exit. The expected "store" and "exit" belong to Exit; the final "show" is About
    // bringing the window forward.
    const std::size_t mark = world->calls.size();
    world->menus.back()[1].onSelected();
    world->menus.back()[3].onSelected();
    world->menus.back()[2].onSelected();
    test::settle();
    EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"checkUpdates", "store", "exit", "show"}));
    EXPECT_EQ(router->aboutOpened, 1);
}

// The capture's memory is asked back first, so that it is mapped while the windows change.
TEST_F(AppFlowTest, ACaptureHidesTheWindowThenOpensOneCaptureWindowAfterAFrame)
{
    world->hotKeyPresses.addValue(AppHotKeyOperation::screenshot);
    test::settle();
    // The whole log is compared, not a part after a mark, so this also checks that starting the
    // flow logged nothing. No "create" may appear yet: the frame has been asked for but not
    // released.
    EXPECT_EQ(world->calls, (std::vector<std::string>{"begins", "permission", "opacity 0.000000", "frame"}));
    EXPECT_TRUE(presenter().isCapturing());

    // More presses while it runs (the hot key again, held down, or the tray) change nothing.
    world->hotKeyPresses.addValue(AppHotKeyOperation::screenshot);
    // The first menu entry is the screenshot item. With the hot key above, that makes two extra
    // requests during one capture, yet the log below gains a single "create" and no second
    // "begins".
    world->menus.back().front().onSelected();
    test::settle();
    world->runFrames();
    test::settle();
    EXPECT_EQ(world->calls, (std::vector<std::string>{"begins", "permission", "opacity 0.000000", "frame", "create"}));
    EXPECT_EQ(presenter().captureWindowId(), 4);
}

// A panel left open would edit a record the capture replaces, or none at all.
TEST_F(AppFlowTest, ACaptureClosesTheWindowsFloatingPanels)
{
    auto* body = new QWidget;
    auto content = std::make_unique<WindowScaffold>(nullptr, body);
    // Taken before the move, which leaves content null.
    WindowScaffold* scaffold = content.get();
    show(std::move(content));
    showFloatingPanel(body, new SizePresetsFloatingPanel(body, [](QSizeF) {}));
    // Without this check the test could pass with no panel ever opened, since the list would be
    // empty at the end anyway.
    ASSERT_EQ(scaffold->floatingPanels().size(), 1u);
    startCapture();
    EXPECT_TRUE(scaffold->floatingPanels().empty());
}

TEST_F(AppFlowTest, TheResultIsHandedOverAndTheWindowComesBack)
{
    startCapture();
    const std::size_t mark = world->calls.size();
    const QImage region = filled(200, 150, qRgb(10, 200, 30));
    const std::string text = captureResult({Color::fromArgb8(255, 128, 0, 255)}, {region});
    send(4, "captureResult", JsonValue(text));
    ASSERT_TRUE(test::waitFor([&] { return !presenter().isCapturing(); }));
    // Colours and images are handed over before the window returns, and "ended" comes last. The
    // folder in the save entry is the one keptFolder() answered, passed on as the fallback.
    EXPECT_EQ(callsSince(mark),
              (std::vector<std::string>{"colors 1", "save 1 /data/unsaved screenshots", "show 1.000000", "ended"}));
    ASSERT_EQ(world->saved.size(), 1u);
    // The PNG file as the capture window wrote it.
    EXPECT_EQ(world->saved[0][0], CaptureScreenOutput::fromJsonString(text).images[0]);
    EXPECT_TRUE(router->failures.empty());

    // The next press starts the next cycle.
    startCapture();
    EXPECT_TRUE(presenter().isCapturing());
}

TEST_F(AppFlowTest, OnlyTheOneResultOfTheOwnCaptureWindowIsTaken)
{
    // The same valid text is used for every message in this test, so only the sender, the method
    // and the moment can decide whether it is taken. The first message even carries id 4, which
    // the coming capture window will get.
    const std::string colours = captureResult({Color::fromArgb8(255, 1, 2, 3)}, {});
    // No capture under way.
    send(4, "captureResult", JsonValue(colours));
    startCapture();
    // Another window, another method.
    send(7, "captureResult", JsonValue(colours));
    send(4, "somethingElse", JsonValue(colours));
    // Checked while the capture is still running: had one of the three messages been taken, its
    // colour would be here.
    EXPECT_TRUE(world->added.empty());

    // Two identical results in a row: the second must add nothing, so added holds one entry at the
    // end and not two.
    send(4, "captureResult", JsonValue(colours));
    send(4, "captureResult", JsonValue(colours));
    ASSERT_TRUE(test::waitFor([&] { return !presenter().isCapturing(); }));
    EXPECT_EQ(world->added.size(), 1u);
    EXPECT_TRUE(world->saved.empty()) << "colours only: nothing to save";
}

// However the capture ends, the main window comes back: an unreadable result, a capture window that
// closed without one, or one that never started.
TEST_F(AppFlowTest, TheWindowComesBackWhateverHappenedToTheCapture)
{
    struct Case {
        const char* what;
        std::function<void(AppFlowTest&)> end;
    };
    // The cases run one after another on the same flow, so each also shows that a new capture can
    // start after the previous one ended badly. The first text is JSON cut off before its closing
    // bracket.
    const std::vector<Case> cases = {
        {"unreadable result", [](AppFlowTest& t) { t.send(4, "captureResult", JsonValue("[1,2")); }},
        {"no arguments", [](AppFlowTest& t) { t.send(4, "captureResult", JsonValue()); }},
        {"closed without a result", [](AppFlowTest& t) { t.send(4, std::string(WindowEvent::windowClosed), JsonValue()); }},
    };
    for (const Case& c : cases) {
        startCapture();
        ASSERT_TRUE(presenter().isCapturing()) << c.what;
        const std::size_t mark = world->calls.size();
        c.end(*this);
        ASSERT_TRUE(test::waitFor([&] { return !presenter().isCapturing(); })) << c.what;
        // Neither "colors" nor "save" may appear: a capture without a readable result hands
        // nothing over, but still restores the window and ends.
        EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"show 1.000000", "ended"})) << c.what;
    }

    // With no window id the capture ends by itself inside startCapture(), with no event sent. Its
    // opening calls are logged there too, so only the last two entries are compared.
    world->nextWindowId = std::nullopt;
    startCapture();
    ASSERT_TRUE(test::waitFor([&] { return !presenter().isCapturing(); }));
    EXPECT_EQ(world->calls.back(), "ended");
    EXPECT_EQ(world->calls[world->calls.size() - 2], "show 1.000000");

    // A close after the result changes nothing more.
    world->nextWindowId = 5;
    startCapture();
    // An empty result is still a result: it has nothing to add or save but must end the cycle. The
    // close that follows comes from the same window.
    send(5, "captureResult", JsonValue(captureResult({}, {})));
    send(5, std::string(WindowEvent::windowClosed), JsonValue());
    ASSERT_TRUE(test::waitFor([&] { return !presenter().isCapturing(); }));
    // Five cycles ran: three from the table, one without a window and this last one. A count of
    // six would mean that the close had ended the last capture a second time.
    EXPECT_EQ(std::count(world->calls.begin(), world->calls.end(), "show 1.000000"), 5);
    EXPECT_EQ(std::count(world->calls.begin(), world->calls.end(), "ended"), 5);
}

// The title says what happened: screenshots kept in the fallback folder are saved, only elsewhere;
// lost ones are not saved. In either language.
TEST_F(AppFlowTest, AFailedSaveIsReportedAndTheWindowStillComesBack)
{
    struct Case {
        const char* language;
        Result<Unit> outcome;
        const char* report;
    };
    // The error code selects the report. For this one the error's own message does not appear in
    // the expected text, which names the fallback folder; for the other failure the message is
    // quoted after the explanation.
    const Result<Unit> kept = Result<Unit>::error(
        AppExcept(std::string(SaveScreenshotsAction::keptElsewhereCode), "1 of 1 images could not be written"));
    const Result<Unit> lost = Result<Unit>::error(AppExcept("ScreenshotsNotSavedExcept", "Image 1 of 1: disk full"));
    const Case cases[] = {
        {"en", kept,
         "Screenshots kept in another folder | The screenshot folder cannot be written to. The screenshots were kept "
         "in /data/unsaved screenshots. | OK"},
        {"en", lost, "Screenshots not saved | The screenshots could not be saved: Image 1 of 1: disk full | OK"},
        {"ru", kept,
         "Скриншоты сохранены в другой папке | В папку для скриншотов нельзя записать. Скриншоты сохранены в "
         "/data/unsaved screenshots. | ОК"},
        {"ru", lost, "Скриншоты не сохранены | Не удалось сохранить скриншоты: Image 1 of 1: disk full | ОК"},
    };
    // One small image is enough, but there has to be one: without images nothing is saved and no
    // failure could be reported.
    const std::string text = captureResult({}, {filled(4, 3, qRgb(1, 2, 3))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        localization->setLocale(Locale{c.language, std::nullopt});
        world->saveResult = c.outcome;
        // Reports pile up over the cases, so the number before the capture is kept and exactly one
        // more is expected. A report shown twice would fail as well as a missing one.
        const std::size_t reported = router->failures.size();
        startCapture();
        send(4, "captureResult", JsonValue(text));
        ASSERT_TRUE(test::waitFor([&] { return !presenter().isCapturing(); }));
        EXPECT_EQ(world->calls.back(), "ended");
        EXPECT_EQ(world->calls[world->calls.size() - 2], "show 1.000000");
        ASSERT_EQ(router->failures.size(), reported + 1);
        EXPECT_EQ(router->failures.back().toStdString(), c.report);
    }
}

// Exit stores the open drawing first. When that fails the program stays, comes forward and asks,
// saying why in the window's language; only the answer to quit ends it.
TEST_F(AppFlowTest, ExitStoresTheDrawingFirstAndAsksWhenItCannot)
{
    // The question is expected to give the file name and the folder separately and to word the
    // cause in the chosen language. The raw detail text is not looked for in any case.
    DatabaseUnavailable fullDisk;
    fullDisk.filePath = QStringLiteral("/home/u/Documents/app.sqlite");
    fullDisk.folder = QStringLiteral("/home/u/Documents");
    fullDisk.cause = FileRefusal::notEnoughSpace;
    fullDisk.detail = "database or disk is full";
    // The reason sits in a wrapped exception. The question has to bring out that inner message,
    // here "Image 1 of 1: No space left on device", inside its own explanation.
    const Result<Unit> startPageNotKept = Result<Unit>::error(StartPageNotKeptExcept(
        std::make_exception_ptr(AppExcept("ScreenshotsNotSavedExcept", "Image 1 of 1: No space left on device"))));
    struct Case {
        const char* name;
        const char* language;
        Result<Unit> stored;
        bool quit;
        std::vector<std::string> calls;
        // What the question says besides its title and buttons; none when nothing is asked.
        std::vector<QString> says;
    };
    // In the first case the answer is set to stay open and the program still exits, so a
    // successful store does not depend on the answer. In the failing cases "show" comes before any
    // "exit", as the window comes forward for the question.
    const std::vector<Case> cases = {
        {"stored", "en", Result<Unit>::successEmpty(), false, {"store", "exit"}, {}},
        {"full disk, kept open", "en", Result<Unit>::error(DatabaseRefusedExcept(fullDisk)), false, {"store", "show"},
         {"The drawing could not be stored | ", "in the file app.sqlite in the folder /home/u/Documents: "
          "there is not enough free space on the disk.", "the drawing is lost", " | Keep it open | Quit without it"}},
        {"full disk, quit", "en", Result<Unit>::error(DatabaseRefusedExcept(fullDisk)), true, {"store", "show", "exit"},
         {"there is not enough free space on the disk"}},
        {"full disk, in Russian", "ru", Result<Unit>::error(DatabaseRefusedExcept(fullDisk)), false, {"store", "show"},
         {"Не удалось сохранить рисунок | ", "в файл app.sqlite в папке /home/u/Documents: на диске недостаточно "
          "свободного места.", " | Оставить открытым | Выйти без рисунка"}},
        {"another failure", "en", Result<Unit>::error(AppExcept("ReplyDroppedExcept", "The owner of the reply has gone")),
         true, {"store", "show", "exit"}, {"could not be stored: The owner of the reply has gone."}},
        {"the start page's drawing not kept", "en", startPageNotKept, false, {"store", "show"},
         {"The drawing made while no screenshot was open could not be kept as a screenshot of its own: Image 1 of 1: "
          "No space left on device. If you keep Vandrel open, it tries again every minute and when you quit"}},
        {"the start page's drawing not kept, in Russian", "ru", startPageNotKept, false, {"store", "show"},
         {"Рисунок, сделанный без открытого скриншота, не удалось сохранить как отдельный скриншот: Image 1 of 1: "
          "No space left on device. Если оставить Vandrel открытым, он будет пытаться снова каждую минуту"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        localization->setLocale(Locale{c.language, std::nullopt});
        // Settled before the mark is taken, so the menu used below is the one for this language.
        // Exit is picked by its position, 3, because its label changes with the language.
        world->locale.setValue(Locale{c.language, std::nullopt});
        test::settle();
        world->storeResult = c.stored;
        router->quitAnswer = c.quit;
        // Emptied for each case so that index 0 below is this case's question.
        router->questions.clear();
        const std::size_t mark = world->calls.size();
        world->menus.back()[3].onSelected();
        test::settle();
        EXPECT_EQ(callsSince(mark), c.calls);
        // An assertion that stops the test, because the loop below reads questions[0]. When no
        // question is expected, says is empty and the loop does not touch the list.
        ASSERT_EQ(router->questions.size(), c.says.empty() ? 0u : 1u);
        for (const QString& part : c.says)
            EXPECT_TRUE(router->questions[0].contains(part)) << router->questions[0].toStdString() << "\n" << part.toStdString();
    }
}

TEST_F(AppFlowTest, WhileTheCursorIsHiddenTheContentGetsNoClicks)
{
    // The click goes to the native window at the button's position, so Qt itself decides which
    // widget lies there. Sent straight to the button, it would bypass a layer above the content
    // and prove nothing. This first click shows that the position is right.
    QTest::mouseClick(flow->window()->windowHandle(), Qt::LeftButton, {}, button->mapTo(flow->window(), QPoint(5, 5)));
    test::settle();
    EXPECT_EQ(contentClicks, 1);

    world->cursorShow.setValue(false);
    test::settle();
    EXPECT_EQ(flow->flowView()->cursorLayer()->cursor().shape(), Qt::BlankCursor);
    QTest::mouseClick(flow->window()->windowHandle(), Qt::LeftButton, {}, button->mapTo(flow->window(), QPoint(5, 5)));
    test::settle();
    // The count stays at 1 from the first click, so the second one did not get through.
    EXPECT_EQ(contentClicks, 1);

    world->cursorShow.setValue(true);
    test::settle();
    // Showing the cursor again must also let clicks through again: the third click is the second
    // to arrive, hence 2.
    QTest::mouseClick(flow->window()->windowHandle(), Qt::LeftButton, {}, button->mapTo(flow->window(), QPoint(5, 5)));
    test::settle();
    EXPECT_EQ(contentClicks, 2);
}

} // namespace
} // namespace vandrel
