/*
 * Tests the window service against a real Qt widget. Options go through the service to the client,
 * over the channel and into the plugin, and the tests check both ends: which calls went out and
 * what the widget then looks like. The service remembers the options and the content's minimum
 * size and sends what differs, so steps within a test build on one another and their order
 * matters. In the other direction, window events come back as log entries and as the maximised
 * state, usually later than the call that caused them, hence the waits.
 */
#include "platform/window_channel_names.h"
#include "support/logged_by.h"
#include "support/qt_printers.h"
#include "support/window_fixture.h"

#include <QBackingStore>
#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWindow>

namespace vandrel::test {
namespace {

using WindowServiceTest = WindowFixture;

// Options for which the first application has to send thirteen calls. Position and size are two
// fields but share one setBounds. `maximized` is left unset, since it would change the geometry
// that the test compares. The colour has alpha first, so this one is opaque black.
WinOptions fullOptions()
{
    WinOptions o;
    o.position = WinPosition(100, 50);
    o.size = WinSize(800, 600);
    o.minSize = WinSize(720, 480);
    o.alwaysOnTop = true;
    o.resizable = false;
    o.backgroundColor = Color{1.0, 0.0, 0.0, 0.0};
    o.title = QString("vandrel");
    o.opacity = 1.0;
    o.shadow = false;
    o.fullscreen = false;
    o.visibleOnAllWorkspaces = false;
    o.skipTaskbar = true;
    o.showTitleBar = false;
    o.focus = true;
    return o;
}

TEST_F(WindowServiceTest, FirstOptionsSendEverythingInOrderThenOnlyChanges)
{
    const std::size_t first = wire.size();
    auto applied = runTask(service().setWindowOptions(fullOptions()));
    ASSERT_TRUE(applied.value) << applied.errorText();
    // The order is part of the expectation, not just the set of calls.
    const std::vector<std::string> everything = {"focus",         "setAlwaysOnTop", "setTitle",
                                                 "setMinimumSize", "setTitleBarStyle", "setBounds",
                                                 "setBackgroundColor", "setResizable", "setHasShadow",
                                                 "setFullScreen", "setVisibleOnAllWorkspaces", "setSkipTaskbar",
                                                 "setOpacity"};
    std::vector<std::string> sent = methodsSince(first);
    // setFullScreen reads the size back and nudges it; only the option calls matter here.
    sent.erase(std::remove_if(sent.begin(), sent.end(),
                              [](const std::string& m) { return m == "getBounds"; }),
               sent.end());
    // Keeps the first setBounds, the one that carries the options, and drops later ones, which
    // come from the nudge. Its place in the order is therefore still checked.
    std::vector<std::string> withoutNudge;
    for (const std::string& m : sent) {
        if (m != "setBounds" || std::count(withoutNudge.begin(), withoutNudge.end(), "setBounds") == 0)
            withoutNudge.push_back(m);
    }
    EXPECT_EQ(withoutNudge, everything) << ::testing::PrintToString(sent);

    // The window followed.
    EXPECT_EQ(window()->geometry(), QRect(100, 50, 800, 600));
    EXPECT_EQ(window()->minimumSize(), QSize(720, 480));
    EXPECT_EQ(window()->windowTitle(), "vandrel");
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(plugin().isResizable());
    EXPECT_TRUE(plugin().skipTaskbar());
    EXPECT_TRUE(plugin().titleBarHidden());
    EXPECT_EQ(window()->palette().color(QPalette::Window), QColor(0, 0, 0));

    // The same record again: only the focus request goes out.
    const std::size_t second = wire.size();
    // Focus is a request and not a state that could be compared with the last one, so it is
    // repeated although the record is the same.
    ASSERT_TRUE(runTask(service().setWindowOptions(fullOptions())).value);
    EXPECT_EQ(methodsSince(second), std::vector<std::string>{"focus"});

    // A changed position alone: one setBounds with x and y only.
    WinOptions moved;
    // Fields left unset mean "no change", not "back to the default". The size is given but equals
    // the one in force, so width and height stay out of the call.
    moved.position = WinPosition(120, 70);
    moved.size = WinSize(800, 600);
    const std::size_t third = wire.size();
    ASSERT_TRUE(runTask(service().setWindowOptions(moved)).value);
    EXPECT_EQ(methodsSince(third), std::vector<std::string>{"setBounds"});
    EXPECT_EQ(lastCall("setBounds")->arguments.dump(), R"({"devicePixelRatio":1.0,"x":120.0,"y":70.0,"animate":false})");
    EXPECT_EQ(window()->pos(), QPoint(120, 70));
    EXPECT_EQ(service().lastOptions()->position, WinPosition(120, 70));
    // The title was not in the last record; it survives because new options are merged into the
    // remembered ones.
    EXPECT_EQ(service().lastOptions()->title, QString("vandrel")) << "options once given are kept";
}


// The window's minimum is the larger of the options' one and what its content needs, side by side;
// only a change of that is sent.
TEST_F(WindowServiceTest, TheMinimumSizeHoldsTheOptionsAndWhatTheContentNeeds)
{
    WinOptions options;
    options.minSize = WinSize(720, 480);
    ASSERT_TRUE(runTask(service().setWindowOptions(options)).value);
    EXPECT_EQ(window()->minimumSize(), QSize(720, 480));

    // A step sets either `content` or `options`, and the branch below relies on that when it
    // dereferences the other. The side that is not given keeps its value from the earlier steps.
    struct Step {
        const char* what;
        std::optional<QSize> content;
        std::optional<QSize> options;
        QSize minimum;
        bool sent;
    };
    // Width and height are compared separately. At the start the options ask for 720x480; content
    // of 768x470 gives 768 from the content and 480 from the options. Options of 800x400 against
    // content of 768x502 give 800x502. When the content drops to 300x200, the options decide both
    // and the minimum shrinks to 800x400.
    const Step steps[] = {
        {"the content needs more width", QSize(768, 470), std::nullopt, QSize(768, 480), true},
        {"the same again", QSize(768, 470), std::nullopt, QSize(768, 480), false},
        {"and more height", QSize(768, 502), std::nullopt, QSize(768, 502), true},
        {"larger options", std::nullopt, QSize(800, 400), QSize(800, 502), true},
        {"the content needs less", QSize(300, 200), std::nullopt, QSize(800, 400), true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::size_t before = wire.size();
        if (step.content) {
            ASSERT_TRUE(runTask(service().setContentMinimumSize(*step.content)).value);
        } else {
            options.minSize = WinSize(step.options->width(), step.options->height());
            ASSERT_TRUE(runTask(service().setWindowOptions(options)).value);
        }
        EXPECT_EQ(window()->minimumSize(), step.minimum);
        const std::vector<std::string> sent = methodsSince(before);
        // A step that leaves the combined minimum as it was must send nothing, even though the
        // service was called.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "setMinimumSize"), step.sent ? 1 : 0);
    }
}

// A least size that makes the window larger grows it within the work area of its screen, moved back
// in as far as it must; one the area cannot hold comes down to the area. A window large enough
// already stays where it is.
TEST_F(WindowServiceTest, TheLeastSizeKeepsTheWindowInTheWorkArea)
{
    const QRect area = window()->screen()->availableGeometry();
    // The cases use windows up to 600 wide and 450 high. On a smaller screen they would not fit
    // and the expected positions would be wrong, so the test stops here instead.
    ASSERT_GT(area.width(), 600);
    ASSERT_GT(area.height(), 500);
    const QSize least(500, 400);
    struct Case {
        const char* what;
        QRect before;
        QSize asked;
        QRect after;
        QSize minimum;
    };
    // QRect's right edge is left + width - 1, so a window 400 wide that ends on the area's edge
    // starts at right - 399; grown to 500 it starts at right - 499, moved left by 100. Its height
    // of 450 already exceeds 400 and stays. In the last case 600x450 is large enough, so the
    // window is left where it is, 500 pixels past the edge.
    const Case cases[] = {
        {"grows where it stands", QRect(area.topLeft() + QPoint(20, 30), QSize(300, 200)), least,
         QRect(area.topLeft() + QPoint(20, 30), least), least},
        {"grows back into the area from its bottom-right corner",
         QRect(area.bottomRight() - QPoint(299, 199), QSize(300, 200)), least,
         QRect(area.bottomRight() - QPoint(499, 399), least), least},
        {"only as wide as it must", QRect(area.right() - 399, area.top() + 10, 400, 450), least,
         QRect(area.right() - 499, area.top() + 10, 500, 450), least},
        {"a least size larger than the area fills it", QRect(area.topLeft() + QPoint(20, 30), QSize(300, 200)),
         area.size() + QSize(100, 50), area, area.size()},
        {"large enough, partly past the edge", QRect(area.right() - 99, area.top() + 10, 600, 450), least,
         QRect(area.right() - 99, area.top() + 10, 600, 450), least},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the minimum of the case before. With it still in force the widget could not be
        // made as small as `before`, and asking for the same least size again would be no change
        // and send nothing.
        ASSERT_TRUE(runTask(service().setContentMinimumSize(QSize(0, 0))).value);
        window()->setGeometry(c.before);
        // Makes sure the starting geometry was really taken, as the expected result is worked out
        // from it.
        ASSERT_EQ(window()->geometry(), c.before);
        ASSERT_TRUE(runTask(service().setContentMinimumSize(c.asked)).value);
        EXPECT_EQ(window()->geometry(), c.after);
        EXPECT_EQ(window()->minimumSize(), c.minimum);
    }
}

TEST_F(WindowServiceTest, MaximisedOptionsSetTheBoundsToRestoreToFirst)
{
    WinOptions options;
    options.position = WinPosition(100, 50);
    options.size = WinSize(800, 600);
    options.maximized = true;
    const std::size_t first = wire.size();
    ASSERT_TRUE(runTask(service().setWindowOptions(options)).value);
    // If maximize went first, the widget would have no record of the bounds it should return to.
    // The order is confirmed below, when unmaximizing gives back 100, 50 and 800x600.
    ASSERT_EQ(methodsSince(first), (std::vector<std::string>{"setBounds", "maximize"}));
    EXPECT_EQ(lastCall("maximize")->arguments.dump(), R"({"vertically":false})");
    EXPECT_TRUE(window()->isMaximized());
    // The service learns of the new state from the window's event, which comes separately from the
    // end of setWindowOptions.
    EXPECT_TRUE(waitFor([&] { return service().maximized().peek(); }));

    // The same again sends nothing; not maximised any more, the window is restored.
    const std::size_t second = wire.size();
    ASSERT_TRUE(runTask(service().setWindowOptions(options)).value);
    EXPECT_TRUE(methodsSince(second).empty());
    options.maximized = false;
    ASSERT_TRUE(runTask(service().setWindowOptions(options)).value);
    // Still counted from `second`: the repeated record added nothing, so the one entry belongs to
    // the change of `maximized`.
    EXPECT_EQ(methodsSince(second), std::vector<std::string>{"unmaximize"});
    EXPECT_FALSE(window()->isMaximized());
    EXPECT_EQ(window()->geometry(), QRect(100, 50, 800, 600));
    EXPECT_TRUE(waitFor([&] { return !service().maximized().peek(); }));
}

TEST_F(WindowServiceTest, OpacityChangesOnlyAfterTheNextFrame)
{
    ASSERT_TRUE(runTask(service().show()).value);
    // An unexposed window is not painted, so there would be no next frame to wait for.
    ASSERT_TRUE(waitFor([&] { return window()->isVisible() && window()->windowHandle()->isExposed(); }));
    settle();
    // Installed once the window has settled, so paints from its first showing are not taken for
    // the frame in question.
    PaintCounter counter;
    engine(0)->view()->installEventFilter(&counter);
    // Stays at -1 if setOpacity is not sent at all, which fails the check below just as 0 does.
    int paintsWhenSent = -1;
    // The tap sees the call as it passes through the hub, so it catches the number of paints at
    // that moment. Reading the counter after the task has ended could include later paints.
    context->runtime.hub().setTap([&](const ChannelTraceRecord& r) {
        if (r.kind == ChannelTraceRecord::Kind::call && r.method == "setOpacity")
            paintsWhenSent = counter.paints;
    });
    WinOptions options;
    options.opacity = 0.5;
    auto task = runTask(service().setWindowOptions(options));
    ASSERT_TRUE(task.value) << task.errorText();
    EXPECT_GE(paintsWhenSent, 1) << "the opacity went out before a frame was drawn";
    EXPECT_DOUBLE_EQ(plugin().opacity(), 0.5);
    // The plugin keeps the exact value, but the widget may hand back a slightly rounded one, hence
    // the tolerance.
    EXPECT_NEAR(window()->windowOpacity(), 0.5, 0.01);
}

TEST_F(WindowServiceTest, WithoutACompositorOpacityZeroHidesTheWindow)
{
    ASSERT_TRUE(runTask(service().show()).value);
    ASSERT_TRUE(window()->isVisible());
    // Stands for a desktop that cannot show transparency. The service then has to hide the window
    // to get the effect of opacity 0, and show it again when the opacity rises.
    opacityShown = false;
    WinOptions clear;
    clear.opacity = 0.0;
    ASSERT_TRUE(runTask(service().setWindowOptions(clear)).value);
    EXPECT_FALSE(window()->isVisible());
    WinOptions opaque;
    opaque.opacity = 1.0;
    ASSERT_TRUE(runTask(service().setWindowOptions(opaque)).value);
    EXPECT_TRUE(window()->isVisible());

    // With a compositor the window stays and only turns transparent.
    opacityShown = true;
    // The opacity in force is 1.0 from the step before, so the same `clear` record is a change
    // once more and is applied.
    ASSERT_TRUE(runTask(service().setWindowOptions(clear)).value);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_DOUBLE_EQ(window()->windowOpacity(), 0.0);
}

// Hidden, the window keeps no store of its pixels the size of the window; shown again, it is
// painted whole into a store of its size.
TEST_F(WindowServiceTest, AHiddenWindowGivesUpItsBackingStore)
{
    ASSERT_TRUE(runTask(service().show()).value);
    // The store gets its size when the window is painted, so the comparison below needs a window
    // that is really on screen.
    ASSERT_TRUE(waitFor([&] { return window()->isVisible() && window()->windowHandle()->isExposed(); }));
    settle();
    ASSERT_NE(window()->backingStore(), nullptr);
    EXPECT_EQ(window()->backingStore()->size(), window()->size());

    const auto hidden = runTask(service().hide());
    ASSERT_TRUE(hidden.done && !hidden.failed());
    ASSERT_FALSE(window()->isVisible());
    // The product accepts an empty store as well as one of a single pixel; either means the large
    // buffer is gone.
    EXPECT_LE(window()->backingStore()->size().width() * window()->backingStore()->size().height(), 1);

    PaintCounter counter;
    engine(0)->view()->installEventFilter(&counter);
    ASSERT_TRUE(runTask(service().show()).value);
    // Painting and resizing the store follow the show call, so both are waited for together. A
    // store of the right size without a paint would not prove that the content was drawn again.
    EXPECT_TRUE(waitFor([&] { return counter.paints > 0 && window()->backingStore()->size() == window()->size(); }));
}

TEST(WindowId, FirstArgumentAsAWholeNumber)
{
    // Just the first argument counts, and the whole of it has to be a number: "2x" gives 0 and not
    // 2. Without a usable number the result is 0, the main window's id. A negative number is
    // returned as it is.
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{}, 0}, {{"abc"}, 0}, {{"2"}, 2}, {{"7", "extra"}, 7}, {{"2x"}, 0}, {{""}, 0}, {{"-1"}, -1}};
    for (const auto& [arguments, id] : cases)
        EXPECT_EQ(windowIdFromArguments(arguments), id) << (arguments.empty() ? "(none)" : arguments.front());
}

TEST_F(WindowServiceTest, BuildSetsPreventCloseAndReadsMaximised)
{
    EXPECT_TRUE(service().isMainWindow());
    EXPECT_TRUE(plugin().preventClose());
    EXPECT_FALSE(service().maximized().peek());
    // No mark here: the fixture has already built the service, so the calls of interest are in the
    // log from its set-up.
    auto prevent = std::find_if(wire.begin(), wire.end(), [](const WireCall& c) { return c.method == "setPreventClose"; });
    auto query = std::find_if(wire.begin(), wire.end(), [](const WireCall& c) { return c.method == "isMaximized"; });
    ASSERT_NE(prevent, wire.end());
    ASSERT_NE(query, wire.end());
    // Close prevention has to be on before the service starts asking about the window's state.
    // Both iterators point into the same log, so their distances from its start can be compared.
    EXPECT_LT(prevent - wire.begin(), query - wire.begin());
}

TEST_F(WindowServiceTest, CloseHidesTheMainWindowEveryTime)
{
    // The second round shows that hiding on close leaves the service ready for the next one,
    // instead of letting that close through.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(runTask(service().show()).value);
        ASSERT_TRUE(window()->isVisible());
        window()->close(); // as the user would
        ASSERT_TRUE(waitFor([&] { return !window()->isVisible(); })) << "round " << round;
        EXPECT_NE(main->window(), nullptr) << "the main window only hides";
        EXPECT_FALSE(service().isClosing());
    }
}

TEST_F(WindowServiceTest, CloseEndsACaptureWindowOnce)
{
    // Closed by the user (twice in a row: the second arrives while the window is closing), or by the
    // window itself as a capture window does when it is done.
    for (const bool byItself : {false, true}) {
        SCOPED_TRACE(byItself ? "closed by itself" : "closed by the user");
        runTask(client().createWindow());
        // Both rounds run in one fixture and ids are not reused, so the second window is number 2.
        const int id = byItself ? 2 : 1;
        ASSERT_NE(probe(id), nullptr);
        EXPECT_FALSE(service(id).isMainWindow());
        // Taken after the creation, because building the window's service sends a setPreventClose
        // of its own that must not be counted.
        const std::size_t mark = wire.size();
        // The window's channel goes with it, so the last close is never answered: that is no failure.
        const std::string log = loggedBy([&] {
            if (byItself) {
                service(id).closeWindow();
            } else {
                window(id)->close();
                window(id)->close();
            }
            ASSERT_TRUE(waitFor([&] { return context->runtime.windows().plugin(id) == nullptr; }));
            settle();
        });
        std::vector<std::string> sent = methodsSince(mark, id);
        // Prevention is lifted once per window. A second setPreventClose would mean that the
        // repeated close had started the closing sequence again.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "setPreventClose"), 1);
        // The user's close goes straight to the widget, so one close is on the wire: the final
        // one, after prevention is lifted. closeWindow sends its first close over the channel too,
        // which makes two.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "close"), byItself ? 2 : 1);
        EXPECT_EQ(log.find("failed"), std::string::npos) << log;
        EXPECT_TRUE(errorLines(log).empty()) << log;
    }
}

TEST_F(WindowServiceTest, BypassingTheWindowManagerKeepsTheOtherFlags)
{
    // Gives the window the stays-on-top and frameless flags whose survival is checked in the loop.
    ASSERT_TRUE(runTask(service().setWindowOptions(fullOptions())).value);
    // The native window exists, hidden, as a capture window's does before its first show.
    window()->winId();
    // On and then off again, since removing the flag could lose the others just as adding it
    // could.
    for (const bool bypass : {true, false}) {
        ASSERT_TRUE(runTask(service().setBypassWindowManager(bypass)).value);
        EXPECT_EQ(lastCall("setBypassWindowManager")->arguments.dump(),
                  bypass ? R"({"isBypassWindowManager":true})" : R"({"isBypassWindowManager":false})");
        EXPECT_EQ(window()->windowFlags().testFlag(Qt::X11BypassWindowManagerHint), bypass);
        ASSERT_NE(window()->windowHandle(), nullptr);
        // Qt holds the flags on the widget and on its native window separately. Changing only the
        // widget's would pass the check above while the window on screen kept its old behaviour.
        EXPECT_EQ(window()->windowHandle()->flags().testFlag(Qt::X11BypassWindowManagerHint), bypass);
        EXPECT_TRUE(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    }
}

TEST_F(WindowServiceTest, WindowEventsBecomeStreams)
{
    // Sends an event as the native side would, without a reply callback, and lets it take effect
    // before the next one so that the order in the log is fixed.
    auto send = [this](const char* event) {
        context->runtime.hub().invoke(ChannelSide::engine, 0, windowManagerWindowChannel(0), "onEvent",
                                      {{"eventName", event}}, {}, kPlatformCaller);
        settle();
    };
    probe(0)->events.clear();
    for (const char* event : {"move", "resize", "moved", "resized", "focus", "blur", "maximize", "unmaximize"})
        send(event);
    // Eight events give six entries: the four about moving and sizing come out as two resize
    // entries, and the other four map one to one onto focus and maximised states.
    EXPECT_EQ(probe(0)->events, (std::vector<std::string>{"resize", "resize", "focus true", "focus false",
                                                          "maximized true", "maximized false"}));
}

TEST_F(WindowServiceTest, RealMovesSettleIntoOneEvent)
{
    // The plugin waits for this long without movement before it reports, so a short delay keeps
    // the test quick.
    plugin().setSettleDelay(50);
    ASSERT_TRUE(runTask(service().show()).value);
    // Showing moves and sizes the window too: its own events settle before the count starts.
    ASSERT_TRUE(waitFor([&] { return window()->isVisible() && window()->windowHandle()->isExposed(); }));
    settle();
    ASSERT_TRUE(waitFor([&] { return !plugin().isSettling(); }));
    settle();
    probe(0)->events.clear();
    // The target changes each time, from x = 20 to x = 24, so none of the five moves is dropped as
    // being no move.
    for (int i = 0; i < 5; ++i)
        window()->move(20 + i, 30);
    ASSERT_TRUE(waitFor([&] { return hasEvent(0, "resize"); }));
    settle();
    // Waiting for the first event is not enough for a count of one: the plugin must have finished
    // settling, or a second event could still follow after the check.
    ASSERT_TRUE(waitFor([&] { return !plugin().isSettling(); }));
    settle();
    EXPECT_EQ(std::count(probe(0)->events.begin(), probe(0)->events.end(), "resize"), 1);
}

} // namespace
} // namespace vandrel::test
