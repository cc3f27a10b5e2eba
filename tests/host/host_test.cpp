/*
 * Exercises the host's windows, command line, display check, library lookup and colour scheme
 * inside the test process. The window tests share a fixture whose resolver replaces the real
 * application entry with a function that records its arguments and returns a chosen status.
 * Opening a window resolves the entry at once, but the entry's effects are awaited with waitFor,
 * because they may come after openWindow has returned. The remaining tests call the helpers
 * directly with made-up arguments, environment values and portal replies.
 */
#include "host/host_entry.h"
#include "host/host_plugins.h"
#include "platform/window_channel_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusVariant>
#include <QDir>

namespace vandrel::test {
namespace {

// Host windows in process, with an entry that starts nothing.
class HostWindowTest : public ::testing::Test {
protected:
    // Installs the resolver before any window is opened, since openWindow depends on it. The flags
    // are read through this at the time of each call, so a test can change them between windows.
    void SetUp() override
    {
        context = std::make_unique<HostContext>(QDir::tempPath(), false);
        context->runtime.setEntryResolver([this](const EngineProject& project) -> EngineEntry {
            // An empty entry stands for an application that cannot be found, and makes openWindow
            // return false.
            if (unresolvable)
                return {};
            // The project is captured by value because the entry can run after the resolver's
            // reference has ended. The status is read when the entry runs, not when it is
            // resolved.
            return [this, project](Engine&) {
                started.push_back(project.arguments);
                return entryStatus;
            };
        });
    }

    // Declared first, so it is destroyed after the other members. Windows made in a test body are
    // locals and are gone before it, which matters because they are built on its runtime.
    std::unique_ptr<HostContext> context;
    std::vector<std::vector<std::string>> started;
    int entryStatus = 0;
    bool unresolvable = false;
};

TEST_F(HostWindowTest, MainWindowRegistersEveryPlugInInOrder)
{
    EngineHostWindow main(context->runtime, 0, buildEngineProject(QDir::tempPath(), {"7", "extra"}));
    ASSERT_TRUE(main.openWindow("vandrel", kWindowOrigin, kWindowSize));
    const std::vector<std::string> names = {"AnalyticsCorePlugin", "EngineContextPlugin", "FolderOpenerPlugin",
                                            "DisplayInfoPlugin",   "CrashReportPlugin",   "SqliteLibraryPlugin",
                                            "ClipboardPlugin",     "TrayPlugin",          "UrlOpenerPlugin",
                                            "WindowManagerPlusPlugin"};
    EXPECT_EQ(main.engine()->registrarNames(), names);
    // Ten registrars are handed out but nine plug-ins register. Index 4 is "CrashReportPlugin" in
    // the list above, so the offset has to follow if that order changes.
    std::vector<std::string> registered = names;
    registered.erase(registered.begin() + 4); // the crash reporter's registrar is only fetched
    EXPECT_EQ(main.engine()->registeredPluginNames(), registered);

    // The start may still be pending when openWindow returns, so the recorded arguments are read
    // after a wait; the assertion also protects the call to front().
    ASSERT_TRUE(waitFor([&] { return !started.empty(); }));
    EXPECT_EQ(started.front(), (std::vector<std::string>{"7", "extra"}));
}

TEST_F(HostWindowTest, SecondaryWindowRegistrationFollowsItsArguments)
{
    // The arguments decide the set of plug-ins: with {"1"} the window manager's registrar is the
    // single one, and with an empty list the engine gets as many as the main window's full table
    // holds.
    auto withArguments = createSecondaryWindow(*context, 1, {"1"});
    ASSERT_NE(withArguments->engine(), nullptr);
    EXPECT_EQ(withArguments->engine()->registrarNames(), std::vector<std::string>{kWindowManagerPluginName});
    EXPECT_EQ(withArguments->window()->windowTitle(), "host_secondary_window");

    auto withoutArguments = createSecondaryWindow(*context, 2, {});
    EXPECT_EQ(withoutArguments->engine()->registrarNames().size(), hostPlugins().size());
}

TEST_F(HostWindowTest, WindowsOpenHiddenAndFramelessWhereAsked)
{
    EngineHostWindow main(context->runtime, 0, buildEngineProject(QDir::tempPath(), {}));
    ASSERT_TRUE(main.openWindow("vandrel", kWindowOrigin, kWindowSize));
    QWidget* window = main.window();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->windowTitle(), "vandrel");
    // The geometry is in screen coordinates and includes the origin, whereas clientBounds starts
    // at 0, 0 and has the same size.
    EXPECT_EQ(window->geometry(), QRect(10, 10, 1280, 720));
    EXPECT_EQ(main.clientBounds(), QRect(0, 0, 1280, 720));
    // The visibility is checked again once pending work has run, because a start that showed the
    // window would do so after openWindow returned.
    settle();
    EXPECT_FALSE(window->isVisible()) << "the engine's start shows nothing";
    EXPECT_EQ(main.content(), main.engine()->view());
}

TEST_F(HostWindowTest, ClosingTheMainWindowReleasesItsEngineButNotTheLoop)
{
    EngineHostWindow main(context->runtime, 0, buildEngineProject(QDir::tempPath(), {}));
    ASSERT_TRUE(main.openWindow("vandrel", kWindowOrigin, kWindowSize));
    // Must be set before the window closes, so that this close does not end the application.
    main.setExitOnClose(false);
    bool quit = false;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [&] { quit = true; });
    main.window()->show();
    main.window()->close();
    // close() need not clear the window at once, so the test waits for the pointer to become null.
    // The engine and its entry under id 0 in the hub must be gone as well, which leaves the id
    // free for the second openWindow.
    ASSERT_TRUE(waitFor([&] { return main.window() == nullptr; }));
    EXPECT_EQ(main.engine(), nullptr);
    EXPECT_FALSE(context->runtime.hub().hasEngine(0));
    // The object can open a window again.
    ASSERT_TRUE(main.openWindow("vandrel", kWindowOrigin, kWindowSize));
    EXPECT_NE(main.engine(), nullptr);
    EXPECT_FALSE(quit);
}

TEST_F(HostWindowTest, FailuresToOpenAndToStart)
{
    // The two failures show up at different times: an entry that cannot be resolved fails
    // openWindow itself and leaves no engine, while an entry that returns 3 lets the window open
    // and is reported later through startFailed.
    unresolvable = true;
    EngineHostWindow broken(context->runtime, 0, buildEngineProject(QDir::tempPath(), {}));
    EXPECT_FALSE(broken.openWindow("vandrel", kWindowOrigin, kWindowSize));
    EXPECT_EQ(broken.engine(), nullptr);

    unresolvable = false;
    entryStatus = 3;
    EngineHostWindow failing(context->runtime, 0, buildEngineProject(QDir::tempPath(), {}));
    ASSERT_TRUE(failing.openWindow("vandrel", kWindowOrigin, kWindowSize));
    bool failed = false;
    // Connecting after openWindow is early enough because the entry's status is reported from a
    // later turn of the event loop.
    QObject::connect(failing.engine(), &Engine::startFailed, [&] { failed = true; });
    EXPECT_TRUE(waitFor([&] { return failed; }));
}

// The program name is skipped, so a count of 1 gives an empty list. The byte 0xff cannot occur in
// UTF-8; that argument becomes an empty string instead of being dropped, so the positions of the
// others hold.
TEST(HostArguments, ArgumentsAreUtf8OrEmpty)
{
    char program[] = "/opt/vandrel/vandrel";
    char seven[] = "7";
    char extra[] = "extra";
    char accented[] = "caf\xc3\xa9";
    char broken[] = "ab\xff";
    char* argv[] = {program, seven, extra, accented, broken};
    EXPECT_EQ(collectCommandLineArguments(5, argv), (std::vector<std::string>{"7", "extra", "caf\xc3\xa9", ""}));
    EXPECT_EQ(collectCommandLineArguments(1, argv), std::vector<std::string>{});
    EXPECT_EQ(toUtf8Argument(nullptr), "");
}

TEST(HostArguments, ADesktopWithoutAnXServerIsNamedInOneLine)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* platform;
        const char* expected; // a part of the message, or nullptr for none
    };
    // A set DISPLAY or the offscreen platform needs no message. Otherwise WAYLAND_DISPLAY chooses
    // the wording, and asking for xcb explicitly changes nothing.
    const Case cases[] = {
        {":0", "", "", nullptr},
        {":0", "wayland-0", "", nullptr}, // XWayland
        {"", "wayland-0", "", "Wayland session has no X server"},
        {"", "wayland-0", "xcb", "Wayland session has no X server"},
        {"", "", "", "no X11 display"},
        {"", "wayland-0", "offscreen", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("DISPLAY=") + c.display + " WAYLAND_DISPLAY=" + c.wayland + " QT_QPA_PLATFORM=" + c.platform);
        // The variables come from a lookup function, so the cases run without touching the real
        // environment of the process.
        const std::optional<std::string> message = missingDisplayMessage([&](const char* name) {
            const std::string n = name;
            return QString::fromLatin1(n == "DISPLAY" ? c.display : n == "WAYLAND_DISPLAY" ? c.wayland
                                                                  : n == "QT_QPA_PLATFORM" ? c.platform : "");
        });
        // Has to stop the test on a mismatch: past this point a message implies that c.expected is
        // not null, and find() must not be given a null pointer.
        ASSERT_EQ(message.has_value(), c.expected != nullptr);
        if (message) {
            EXPECT_NE(message->find(c.expected), std::string::npos) << *message;
            EXPECT_EQ(message->find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST(HostArguments, LibraryIsFoundBesideTheProgramOnly)
{
    // The variable belongs to the whole process, so it is cleared before the first check and again
    // after the last one.
    qunsetenv("VANDREL_APP_LIBRARY");
    EXPECT_EQ(applicationLibraryPath("/opt/vandrel"), "/opt/vandrel/libvandrel_app.so");
    qputenv("VANDREL_APP_LIBRARY", "relative/libother.so");
    // A relative override is ignored and the path beside the program is used; an absolute one, as
    // below, replaces it.
    EXPECT_EQ(applicationLibraryPath("/opt/vandrel"), "/opt/vandrel/libvandrel_app.so");
    qputenv("VANDREL_APP_LIBRARY", "/tmp/probe/libprobe.so");
    EXPECT_EQ(applicationLibraryPath("/opt/vandrel"), "/tmp/probe/libprobe.so");
    qunsetenv("VANDREL_APP_LIBRARY");

    // A relative library path is refused when loading, too.
    EngineRuntime runtime;
    EngineProject project;
    project.libraryPath = "libvandrel_app.so";
    QString error;
    EXPECT_FALSE(runtime.resolveEntry(project, &error));
    EXPECT_TRUE(error.contains("not absolute"));
}

TEST(SystemColorScheme, PortalValues)
{
    using Scheme = SystemColorScheme::Scheme;
    // The value 1 sits inside two variant layers, and both must be unwrapped before the number can
    // be read. 1 means dark and 2 light; 0, text and an invalid variant all give unknown.
    const QVariant wrapped = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
    EXPECT_EQ(SystemColorScheme::fromPortalValue(wrapped), Scheme::dark);
    EXPECT_EQ(SystemColorScheme::fromPortalValue(QVariant(2u)), Scheme::light);
    EXPECT_EQ(SystemColorScheme::fromPortalValue(QVariant(0u)), Scheme::unknown);
    EXPECT_EQ(SystemColorScheme::fromPortalValue(QVariant("dark")), Scheme::unknown);
    EXPECT_EQ(SystemColorScheme::fromPortalValue(QVariant()), Scheme::unknown);

    SystemColorScheme scheme(false);
    int changes = 0;
    QObject::connect(&scheme, &SystemColorScheme::changed, [&] { ++changes; });
    scheme.setScheme(Scheme::dark);
    scheme.setScheme(Scheme::unknown); // unreadable: left as it was
    EXPECT_EQ(scheme.scheme(), Scheme::dark);
    // One change, not two: setting unknown neither replaces the stored scheme nor emits the
    // signal.
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace vandrel::test
