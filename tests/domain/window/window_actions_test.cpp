/*
 * Runs the window actions against a real window service and checks both the state of the Qt window
 * and the messages recorded in wire. Each action is a temporary built over the shared pointer that
 * held answers. Where the effect comes later the test waits for it with waitFor; where the
 * action's own completion or reply matters it runs the returned task with runTask. Taking
 * wire.size() as a mark beforehand limits a check to the messages sent after it.
 */
#include "domain/window/window_actions.h"
#include "support/window_fixture.h"

#include <QGuiApplication>
#include <QScreen>

namespace vandrel::test {
namespace {

// Each action against the real window service, channel and plug-in of an offscreen window.
using WindowActionsTest = WindowFixture;

// The probe application owns its window's service; the actions here only share it.
std::shared_ptr<IWindowService> held(WindowService& service)
{
    // The empty deleter makes this pointer own nothing: releasing the last copy leaves the service
    // alone, so the service must outlive the action.
    return std::shared_ptr<IWindowService>(&service, [](IWindowService*) {});
}

TEST_F(WindowActionsTest, GeometryActions)
{
    ASSERT_TRUE(runTask(service().show()).value);
    // A vertical maximise must keep the x of 40 and the width of 500, and take top and height from
    // the screen.
    window()->setGeometry(40, 300, 500, 200);

    WindowMaximizeAction(held(service())).call({.vertically = true});
    ASSERT_TRUE(waitFor([&] { return lastCall("maximize") != nullptr; }));
    settle();
    const QRect area = window()->screen()->availableGeometry();
    EXPECT_EQ(window()->geometry(), QRect(40, area.top(), 500, area.height()));

    WindowMaximizeAction(held(service())).call({.vertically = false});
    ASSERT_TRUE(waitFor([&] { return window()->isMaximized(); }));
    ASSERT_TRUE(waitFor([&] { return service().maximized().peek(); })) << "the maximise event came back";

    WindowUnmaximizeAction(held(service())).call();
    ASSERT_TRUE(waitFor([&] { return !window()->isMaximized(); }));

    WindowMinimizeAction(held(service())).call();
    EXPECT_TRUE(waitFor([&] { return window()->isMinimized(); }));
}

TEST_F(WindowActionsTest, HideCompletesWhenHidden)
{
    ASSERT_TRUE(runTask(service().show()).value);
    ASSERT_TRUE(window()->isVisible());
    // No waitFor here: the window must already be hidden when the task completes.
    auto hidden = runTask(WindowHideAction(held(service())).call());
    ASSERT_TRUE(hidden.value) << hidden.errorText();
    EXPECT_FALSE(window()->isVisible());
}

TEST_F(WindowActionsTest, FocusShowsTheWindowAndAsksForFocusEveryTime)
{
    // The second round starts with the window already visible and must still send both focus
    // calls.
    for (int round = 0; round < 2; ++round) {
        const std::size_t mark = wire.size();
        WindowFocusAction(held(service())).call();
        ASSERT_TRUE(waitFor([&] {
            const auto sent = methodsSince(mark);
            return std::count(sent.begin(), sent.end(), "focus") == 2; // the option, then show's focus
        })) << "round " << round;
        EXPECT_TRUE(window()->isVisible());
    }
}

TEST_F(WindowActionsTest, SystemMoveAndResizeGoThroughTheChannel)
{
    const std::size_t mark = wire.size();
    WindowDragStartAction(held(service())).call();
    WindowResizeStartAction(held(service())).call({.edge = Edge::bottomRight});
    ASSERT_TRUE(waitFor([&] { return lastCall("startResizing") != nullptr && lastCall("startDragging") != nullptr; }));
    // Both full-screen questions go out before either operation starts, because the second action
    // is called without waiting for the first.
    EXPECT_EQ(methodsSince(mark),
              (std::vector<std::string>{"isFullScreen", "isFullScreen", "startDragging", "startResizing"}));
    EXPECT_EQ(lastCall("startResizing")->arguments.dump(),
              R"({"resizeEdge":"bottomRight","top":false,"bottom":true,"right":true,"left":false})");
}

TEST_F(WindowActionsTest, CloseHidesTheMainWindowAndClosesACaptureWindow)
{
    ASSERT_TRUE(runTask(service().show()).value);
    WindowCloseAction(held(service())).call();
    ASSERT_TRUE(waitFor([&] { return !window()->isVisible(); }));
    EXPECT_NE(main->engine(), nullptr) << "the main window lives on";

    WindowCreateAction(held(service())).call({});
    // The new window comes up later, so service(1) may be used only once its probe and service
    // exist.
    ASSERT_TRUE(waitFor([&] { return probe(1) != nullptr && probe(1)->service != nullptr; }));
    EXPECT_FALSE(window(1)->isVisible());
    WindowCloseAction(held(service(1))).call();
    // The same action that only hid the main window removes this one's plug-in.
    EXPECT_TRUE(waitFor([&] { return context->runtime.windows().plugin(1) == nullptr; }));
}

TEST_F(WindowActionsTest, InvokeDeliversTheTextToTheMainWindow)
{
    WindowCreateAction(held(service())).call({});
    ASSERT_TRUE(waitFor([&] { return probe(1) != nullptr && probe(1)->service != nullptr; }));
    const std::string payload = R"({"colors":[],"images":[]})";
    auto reply = runTask(WindowInvokeAction(held(service(1))).call({.targetWindowId = 0, .method = "captureResult", .arguments = payload}));
    ASSERT_TRUE(reply.value) << reply.errorText();
    EXPECT_TRUE(reply.value->is_null());
    // The event names the sending window, 1, and carries the payload as a quoted JSON string,
    // hence the dump.
    EXPECT_TRUE(hasEvent(0, "event 1 captureResult " + JsonValue(payload).dump()));
}

} // namespace
} // namespace vandrel::test
