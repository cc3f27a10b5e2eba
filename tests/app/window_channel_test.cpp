/*
 * Tests the window manager's channel protocol from both ends. Client operations are run as
 * coroutines and the calls they put on the wire are read back from `wire`, usually from a mark
 * taken beforehand, because the log keeps growing. Other tests talk to the hub directly: on the
 * platform side to send arguments the typed client would not produce, on the engine side to play
 * the native side calling into a client. Windows created here get ids from 1 upward, so a test
 * arranges how a window will behave by its id before creating it, then waits for effects that
 * arrive after the reply.
 */
#include "platform/window_channel_names.h"
#include "support/window_fixture.h"

#include <functional>

namespace vandrel::test {
namespace {

using ChannelTest = WindowFixture;

// What the client puts on the wire for each operation: channel, method and the argument map
// exactly (key order, whole numbers against reals, null for no arguments).
TEST_F(ChannelTest, SendsEachOperationWithItsArguments)
{
    struct Case {
        const char* what;
        // One signature for the whole table. An operation that yields a value does not fit it, so
        // the last case wraps its call in a coroutine that awaits the reply and drops it.
        std::function<QCoro::Task<void>(WindowManagerPlusContext&)> run;
        const char* method;
        const char* arguments;
    };
    // The colour case shows the byte order: 0x80FF0010 splits into 0x80 = 128 for alpha, 0xFF =
    // 255 for red, 0x00 = 0 for green and 0x10 = 16 for blue. In the bounds cases a position or
    // size that is not given leaves its two keys out instead of sending null. A resize corner sets
    // two of the four side flags, so bottomRight gives bottom and right.
    const std::vector<Case> cases = {
        {"own hide carries nothing", [](auto& c) { return c.current()->hide(); }, "hide", "null"},
        {"another window's hide carries its id", [](auto& c) { return c.fromWindowId(3)->hide(); }, "hide",
         R"({"windowId":3})"},
        {"size only", [](auto& c) { return c.current()->setBounds(std::nullopt, QSizeF(300, 200)); }, "setBounds",
         R"({"devicePixelRatio":1.0,"width":300.0,"height":200.0,"animate":false})"},
        {"position only", [](auto& c) { return c.current()->setBounds(QPointF(15, 25), std::nullopt); }, "setBounds",
         R"({"devicePixelRatio":1.0,"x":15.0,"y":25.0,"animate":false})"},
        {"another window's bounds", [](auto& c) { return c.fromWindowId(3)->setBounds(QPointF(1, 2), QSizeF(3, 4)); },
         "setBounds",
         R"({"windowId":3,"devicePixelRatio":1.0,"x":1.0,"y":2.0,"width":3.0,"height":4.0,"animate":false})"},
        {"vertical maximise", [](auto& c) { return c.current()->maximize(true); }, "maximize", R"({"vertically":true})"},
        {"minimum size", [](auto& c) { return c.current()->setMinimumSize(QSizeF(720, 480)); }, "setMinimumSize",
         R"({"devicePixelRatio":1.0,"width":720.0,"height":480.0})"},
        {"workspaces", [](auto& c) { return c.current()->setVisibleOnAllWorkspaces(true); },
         "setVisibleOnAllWorkspaces", R"({"visible":true,"visibleOnFullScreen":false})"},
        {"background bytes", [](auto& c) { return c.current()->setBackgroundColor(0x80FF0010u); }, "setBackgroundColor",
         R"({"backgroundColorA":128,"backgroundColorR":255,"backgroundColorG":0,"backgroundColorB":16})"},
        {"title bar", [](auto& c) { return c.current()->setTitleBarStyle(TitleBarStyle::hidden); }, "setTitleBarStyle",
         R"({"titleBarStyle":"hidden","windowButtonVisibility":true})"},
        {"opacity is a real", [](auto& c) { return c.current()->setOpacity(1); }, "setOpacity", R"({"opacity":1.0})"},
        {"prevent close", [](auto& c) { return c.current()->setPreventClose(false); }, "setPreventClose",
         R"({"isPreventClose":false})"},
        {"resize from a corner", [](auto& c) { return c.current()->startResizing(ResizeEdge::bottomRight); },
         "startResizing", R"({"resizeEdge":"bottomRight","top":false,"bottom":true,"right":true,"left":false})"},
        {"resize from the top", [](auto& c) { return c.current()->startResizing(ResizeEdge::topLeft); }, "startResizing",
         R"({"resizeEdge":"topLeft","top":true,"bottom":false,"right":false,"left":true})"},
        {"show", [](auto& c) { return c.current()->show(); }, "show", R"({"inactive":false})"},
        {"message to the main window",
         [](auto& c) -> QCoro::Task<void> { co_await c.current()->invokeMethodToWindow(JsonValue("x")); },
         "invokeMethodToWindow",
         R"({"targetWindowId":0,"args":{"fromWindowId":0,"eventName":"event-from-window","method":"captureResult","arguments":"x"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one log, so the search below starts here; otherwise a case could be
        // satisfied by a call that an earlier one or the fixture made.
        const std::size_t mark = wire.size();
        runTask(c.run(client()));
        const WireCall* call = nullptr;
        // An operation may send other calls besides the one under test, so the search goes by
        // method name and keeps the last match. The pointer into `wire` stays good because nothing
        // is run between here and the checks.
        for (std::size_t i = mark; i < wire.size(); ++i) {
            if (wire[i].method == c.method)
                call = &wire[i];
        }
        // Guards the dereferences below. It also ends the test at the first case whose call is
        // missing, so later cases are then not tried.
        ASSERT_NE(call, nullptr);
        // The channel is window 0's in the cases aimed at window 3 too: the target travels as
        // `windowId` in the arguments, not in the channel name.
        EXPECT_EQ(call->channel, "window_manager_plus_v2_0");
        EXPECT_EQ(call->arguments.dump(), c.arguments);
    }
}

TEST_F(ChannelTest, BoundsComeBackAsReals)
{
    window()->setGeometry(10, 20, 300, 200);
    auto bounds = runTask(client().current()->getBounds());
    ASSERT_TRUE(bounds.value) << bounds.errorText();
    // The second point is the far corner: 10 + 300 = 310 and 20 + 200 = 220. QRectF has no
    // off-by-one there, unlike QRect, whose right edge is left + width - 1.
    EXPECT_EQ(*bounds.value, QRectF(QPointF(10, 20), QPointF(310, 220)));
    EXPECT_EQ(lastCall("getBounds")->arguments.dump(), R"({"devicePixelRatio":1.0})");

    // Whole numbers are not accepted.
    context->runtime.hub().setHandler(ChannelSide::platform, 0, windowManagerWindowChannel(0),
                                      [](MethodCall, ReplyCallback reply) {
                                          // The same bounds as above, but written as integers, so
                                          // the number type is the one thing that can make the
                                          // client refuse them. The handler answers in the
                                          // platform's place from here to the end of the test.
                                          reply(ChannelReply::success({{"x", 10}, {"y", 20}, {"width", 300}, {"height", 200}}));
                                      });
    auto whole = runTask(client().current()->getBounds());
    EXPECT_TRUE(whole.failed());
}

TEST_F(ChannelTest, DraggingAFullScreenWindowSendsNothingAfterTheQuery)
{
    runTask(client().current()->setFullScreen(true));
    ASSERT_TRUE(window()->isFullScreen());
    // Taken after the switch to full screen, so that the calls it needed are not counted as the
    // drag's.
    const std::size_t mark = wire.size();
    runTask(client().current()->startDragging());
    // Dragging first asks whether the window is full screen; on true it stops there, without an
    // error.
    EXPECT_EQ(methodsSince(mark), std::vector<std::string>{"isFullScreen"});

    runTask(client().current()->setFullScreen(false));
    const std::size_t again = wire.size();
    runTask(client().current()->startDragging());
    // With the answer false the same query is followed by the drag itself, which shows that the
    // first half was silent because of the state and not because dragging sends nothing at all.
    EXPECT_EQ(methodsSince(again), (std::vector<std::string>{"isFullScreen", "startDragging"}));
}

TEST_F(ChannelTest, ClientIsInitialisedOnce)
{
    const std::size_t mark = wire.size();
    // The fixture has already initialised this client, so asking again must find that done and put
    // nothing on the wire.
    runTask(client().ensureInitialized(0));
    EXPECT_TRUE(methodsSince(mark).empty());
    EXPECT_EQ(client().current()->toString(), "WindowManagerPlus{id: 0}");
}

// Calls from the native side into window 0's client, with the reply they got.
struct Incoming {
    bool answered = false;
    ChannelReply reply;
};

// Calls into window 0's client as the native side does and returns what came back. The record is
// shared with the reply callback, so an answer that comes after the wait has ended still has
// somewhere to go; `answered` is then false when this returns.
std::shared_ptr<Incoming> deliver(HostContext& context, std::string method, JsonValue arguments)
{
    auto incoming = std::make_shared<Incoming>();
    context.runtime.hub().invoke(ChannelSide::engine, 0, windowManagerWindowChannel(0), std::move(method),
                                 std::move(arguments),
                                 [incoming](ChannelReply reply) {
                                     incoming->answered = true;
                                     incoming->reply = std::move(reply);
                                 },
                                 kPlatformCaller);
    waitFor([incoming] { return incoming->answered; });
    // Callers look at the listener's events as soon as this returns, and the reply alone does not
    // say that the listener has run.
    settle();
    return incoming;
}

TEST_F(ChannelTest, IncomingEventsReachTheListenerOrAreRefused)
{
    // Without a `windowId` the event is a message to this window. The fixture logs its arguments
    // as JSON text, which is why the expected entry has quotes around the letter.
    auto message = deliver(*context, "onEvent",
                           {{"eventName", "event-from-window"}, {"fromWindowId", 4}, {"method", "captureResult"}, {"arguments", "a"}});
    EXPECT_FALSE(message.get()->reply.isError());
    EXPECT_TRUE(hasEvent(0, R"(event 4 captureResult "a")"));

    // The same event about another window is a notice, not a message.
    deliver(*context, "onEvent",
            {{"eventName", "event-from-window"}, {"windowId", 2}, {"fromWindowId", 5}, {"method", "captureResult"}, {"arguments", "b"}});
    EXPECT_FALSE(hasEvent(0, R"(event 5 captureResult "b")"));

    // Three ways to be refused: a method the client does not know, an event name that is a number,
    // and a window id given as text. The last two are type errors even though "1" could be read as
    // a number.
    EXPECT_EQ(deliver(*context, "somethingElse", nullptr)->reply.error().code, "notImplemented");
    EXPECT_EQ(deliver(*context, "onEvent", {{"eventName", 3}})->reply.error().code, "typeError");
    EXPECT_EQ(deliver(*context, "onEvent", {{"eventName", "focus"}, {"windowId", "1"}})->reply.error().code, "typeError");

    // A message whose sender is not a whole number is not delivered.
    deliver(*context, "onEvent",
            {{"eventName", "event-from-window"}, {"fromWindowId", "9"}, {"method", "captureResult"}, {"arguments", "c"}});
    // What matters here is that the text "9" is not turned into sender 9, so the check is on the
    // listener's log and not on the reply.
    EXPECT_FALSE(hasEvent(0, R"(event 9 captureResult "c")"));
}

TEST_F(ChannelTest, NewWindowReportsInitialisedThenClosed)
{
    auto created = runTask(client().createWindow());
    // Two levels: `value` is set when the call came to an end without an error, and the pointer
    // inside it is null when no window started. Both are needed before the id is read.
    ASSERT_TRUE(created.value && *created.value) << created.errorText();
    EXPECT_EQ((*created.value)->id(), 1);
    ASSERT_NE(probe(1), nullptr);
    // The new engine learns which window it belongs to from its first start argument.
    EXPECT_EQ(probe(1)->engine.arguments(), std::vector<std::string>{"1"});
    EXPECT_EQ(lastCall("createWindow")->arguments.dump(), R"({"args":null})");

    // Looks for a notice about window 1 that was sent to engine 0. The defaults "" and -1 match
    // neither an event name nor the id, so calls without those keys are passed over.
    auto notice = [this](const char* event) {
        return std::find_if(toEngines.begin(), toEngines.end(), [event](const WireCall& c) {
                   return c.engineId == 0 && c.arguments.value("eventName", "") == event &&
                          c.arguments.value("windowId", -1) == 1;
               }) != toEngines.end();
    };
    EXPECT_TRUE(notice("initialized"));
    // Checked before closing, so that the wait for the same notice below cannot be met by one that
    // was already there.
    EXPECT_FALSE(notice("close"));
    EXPECT_FALSE(window(1)->isVisible()) << "a new window stays hidden until shown";

    service(1).closeWindow();
    ASSERT_TRUE(waitFor([&] { return notice("close"); }));
    // The maker hears of it as a message from the window that went.
    EXPECT_TRUE(waitFor([&] { return hasEvent(0, "event 1 windowClosed null"); }));
    // The native window goes some time after the notices, so its removal is waited for before the
    // plugin lookup is expected to give null.
    ASSERT_TRUE(waitFor([&] { return context->runtime.windows().createdWindowCount() == 0; }));
    EXPECT_EQ(context->runtime.windows().plugin(1), nullptr);
}

TEST_F(ChannelTest, WindowThatFailsToStartIsReportedClosed)
{
    // Must come before the creation: 1 is the id the first created window will get.
    failing.insert(1);
    auto created = runTask(client().createWindow());
    ASSERT_TRUE(created.value) << created.errorText();
    // A failed start is a normal result holding null, not an error of the call.
    EXPECT_EQ(*created.value, nullptr) << "no window started";
    // The client must not keep an entry for a window that will not report any more.
    EXPECT_EQ(client().pendingCreationCount(), 0u);
    ASSERT_TRUE(waitFor([&] { return context->runtime.windows().createdWindowCount() == 0; }));
    settle();
    EXPECT_EQ(context->runtime.windows().plugin(1), nullptr);
}

TEST_F(ChannelTest, WindowThatNeverStartsIsGivenUpAfterTheTimeout)
{
    silent.insert(1);
    // Shortens the wait for a window that does not report back, so that it runs out while runTask
    // is still waiting for the coroutine.
    client().setCreateTimeout(std::chrono::milliseconds(200));
    auto created = runTask(client().createWindow());
    ASSERT_TRUE(created.done);
    // Running out of time ends like a failed start: no error, a null window and no creation left
    // pending.
    EXPECT_FALSE(created.failed());
    EXPECT_EQ(*created.value, nullptr);
    EXPECT_EQ(client().pendingCreationCount(), 0u);
}

TEST_F(ChannelTest, SenderIsStampedByTheHub)
{
    runTask(client().createWindow());
    ASSERT_NE(probe(1), nullptr);
    // Sent through window 1's own client context, so this is the ordinary path and the reference
    // for the forged message below.
    auto reply = runTask(probe(1)->context.current()->invokeMethodToWindow(JsonValue("hello")));
    ASSERT_TRUE(reply.value) << reply.errorText();
    EXPECT_TRUE(hasEvent(0, R"(event 1 captureResult "hello")"));

    // A message that claims another sender arrives with the real one.
    auto forged = std::make_shared<Incoming>();
    // Claims to come from window 7, while the hub is told by the last argument of `invoke` that
    // the caller is window 1. Going to the hub directly is what allows the two to differ.
    JsonValue envelope = {{"targetWindowId", 0},
                          {"args", {{"fromWindowId", 7}, {"eventName", "event-from-window"}, {"method", "captureResult"}, {"arguments", "forged"}}}};
    context->runtime.hub().invoke(ChannelSide::platform, 1, windowManagerWindowChannel(1), "invokeMethodToWindow",
                                  envelope, [forged](ChannelReply r) { forged->answered = true; forged->reply = r; }, 1);
    ASSERT_TRUE(waitFor([&] { return forged->answered; }));
    settle();
    // Both checks count: the message is delivered, under the real sender 1, and not a second time
    // under the claimed 7.
    EXPECT_TRUE(hasEvent(0, R"(event 1 captureResult "forged")"));
    EXPECT_FALSE(hasEvent(0, R"(event 7 captureResult "forged")"));

    // No such window.
    envelope["targetWindowId"] = 9;
    // The envelope was passed by copy above, so it can be sent again with just the target changed.
    // An answer is expected here as well, not silence.
    auto lost = std::make_shared<Incoming>();
    context->runtime.hub().invoke(ChannelSide::platform, 1, windowManagerWindowChannel(1), "invokeMethodToWindow",
                                  envelope, [lost](ChannelReply r) { lost->answered = true; lost->reply = r; }, 1);
    ASSERT_TRUE(waitFor([&] { return lost->answered; }));
    EXPECT_EQ(lost->reply.error().code, "unknownWindow");
}

// Ids past the range of int name no window; cut down, 2^32 and 2^32 + 1 would reach windows 0 and 1.
TEST_F(ChannelTest, WindowIdsOutsideTheIntRangeNameNoWindow)
{
    // Window 1 has to exist, or an id cut down to 1 would fail for lack of a window and the test
    // would prove nothing.
    runTask(client().createWindow());
    ASSERT_NE(probe(1), nullptr);
    // The low 32 bits of 2^32 are all zero, so a cast to int would give 0; adding 1 gives 1.
    const std::int64_t wrapsToMain = std::int64_t(1) << 32;
    // Plays the client of window `from`, which serves as both channel and sender. The wait uses
    // EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns one.
    const auto call = [&](int from, const char* method, JsonValue arguments) {
        auto incoming = std::make_shared<Incoming>();
        context->runtime.hub().invoke(ChannelSide::platform, from, windowManagerWindowChannel(from), method,
                                      std::move(arguments),
                                      [incoming](ChannelReply r) { incoming->answered = true; incoming->reply = r; }, from);
        EXPECT_TRUE(waitFor([&] { return incoming->answered; }));
        return incoming->reply;
    };

    const ChannelReply message = call(1, "invokeMethodToWindow",
                                      {{"targetWindowId", wrapsToMain},
                                       {"args", {{"eventName", "event-from-window"}, {"method", "captureResult"}, {"arguments", "x"}}}});
    ASSERT_TRUE(message.isError());
    EXPECT_EQ(message.error().code, "unknownWindow");
    settle();
    EXPECT_FALSE(hasEvent(0, R"(event 1 captureResult "x")"));

    // The other direction: window 0 asks to hide 2^32 + 1, which cut down would hide window 1.
    const ChannelReply hide = call(0, "hide", {{"windowId", wrapsToMain + 1}});
    ASSERT_TRUE(hide.isError());
    EXPECT_EQ(hide.error().code, "unknownWindow");
}

// Arguments of the wrong type or past what a window can hold are answered with an error; none of
// them may throw out of the handler or convert an out-of-range real to int.
TEST_F(ChannelTest, WrongArgumentsAreAnsweredWithAnError)
{
    // Known values to compare with after the loop, where a call that was refused but had partly
    // taken effect would show.
    window()->setGeometry(10, 20, 300, 200);
    window()->setMinimumSize(0, 0);
    const auto call = [&](const char* method, JsonValue arguments) {
        auto incoming = std::make_shared<Incoming>();
        context->runtime.hub().invoke(ChannelSide::platform, 0, windowManagerWindowChannel(0), method,
                                      std::move(arguments),
                                      [incoming](ChannelReply r) { incoming->answered = true; incoming->reply = r; }, 0);
        EXPECT_TRUE(waitFor([&] { return incoming->answered; }));
        return incoming->reply;
    };
    struct Case {
        const char* method;
        JsonValue arguments;
    };
    // The reals lie outside int: 3e9 is above 2147483647 and -3e9 below -2147483648, with 1e300
    // far beyond. A number is not taken for a flag, nor a flag for a number. `isFullScreen` may
    // not be null, whereas the optional `inactive` may, as the calls after the loop show.
    const std::vector<Case> wrong = {
        {"show", {{"inactive", 1}}},
        {"show", {{"inactive", "yes"}}},
        {"maximize", {{"vertically", "x"}}},
        {"maximize", {{"vertically", {1, 2}}}},
        {"setFullScreen", {{"isFullScreen", nullptr}}},
        {"setBounds", {{"devicePixelRatio", 1.0}, {"x", 1e300}, {"y", 0.0}}},
        {"setBounds", {{"devicePixelRatio", 1.0}, {"width", 3e9}, {"height", 10.0}}},
        {"setBounds", {{"devicePixelRatio", 1.0}, {"width", 10.0}, {"height", -3e9}}},
        {"setBounds", {{"devicePixelRatio", 1.0}, {"x", "1"}, {"y", 0.0}}},
        {"setMinimumSize", {{"devicePixelRatio", 1.0}, {"width", 1e300}, {"height", 10.0}}},
        {"setMinimumSize", {{"devicePixelRatio", 1.0}, {"width", 10.0}, {"height", -3e9}}},
        {"setTitle", {{"title", 5}}},
        {"setOpacity", {{"opacity", true}}},
        {"startResizing", {{"top", 1}}},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(std::string(c.method) + " " + c.arguments.dump());
        const ChannelReply reply = call(c.method, c.arguments);
        ASSERT_TRUE(reply.isError());
        EXPECT_EQ(reply.error().code, "invalidArguments");
    }
    EXPECT_EQ(window()->geometry(), QRect(10, 20, 300, 200)) << "a refused call changes nothing";
    EXPECT_EQ(window()->minimumSize(), QSize(0, 0));

    // Left out or null, the optional flags take their defaults.
    EXPECT_FALSE(call("show", JsonValue::object()).isError());
    EXPECT_FALSE(call("show", {{"inactive", nullptr}}).isError());
    // `animate` and the position are missing here too, and the size still applies, so the refusals
    // above came from the values and not from setBounds as such.
    EXPECT_FALSE(call("setBounds", {{"devicePixelRatio", 1.0}, {"width", 320.0}, {"height", 240.0}}).isError());
    EXPECT_EQ(window()->size(), QSize(320, 240));
}

TEST_F(ChannelTest, CallForAnUnknownWindowIsAnError)
{
    // Taking a handle for id 42 checks nothing; the missing window shows up when a call through it
    // is answered.
    auto hidden = runTask(client().fromWindowId(42)->hide());
    ASSERT_TRUE(hidden.failed());
    EXPECT_NE(hidden.errorText().find("no window 42"), std::string::npos) << hidden.errorText();
}

} // namespace
} // namespace vandrel::test
