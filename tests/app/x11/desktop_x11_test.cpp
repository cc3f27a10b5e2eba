#include "app/services/hot_key_service.h"
#include "app/services/tray_service.h"
#include "desktop_server.h"
#include "platform/microtask_queue.h"
#include "platform/screen_work_area.h"
#include "screen_capture/screen_capture_x11.h"
#include "support/await_task.h"
#include "support/logged_by.h"
#include "support/qt_printers.h"
#include "support/test_support.h"
#include "support/x_pointer.h"
#include "x11_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScopeGuard>
#include <QScreen>

#include <X11/keysym.h>

#include <utility>
#include <vector>

namespace vandrel {
namespace {

bool xdotool(const QStringList& arguments)
{
    bool ok = false;
    test::desktopServer().run("xdotool", arguments, &ok);
    return ok;
}
bool pointer(const QStringList& steps)
{
    return test::drivePointer(test::desktopServer(), steps);
}

AppHotKeyItem hotKey(PhysicalKey key, std::vector<AppHotKeyModifier> modifiers = {})
{
    return AppHotKeyItem{key, std::move(modifiers), AppHotKeyOperation::screenshot};
}

TEST(DesktopX11, ScreenCaptureListsTheTwoMonitorsAsQtSeesThem)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ScreenCapture front;
    ASSERT_TRUE(ScreenCaptureX11::registerWith(front));
    const std::vector<DisplayInfo> displays = front.getDisplayInfoList();
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].name, "LEFT");
    EXPECT_TRUE(displays[0].isPrimary);
    EXPECT_EQ(displays[0].position, (DisplayPosition{0, 0}));
    EXPECT_EQ(displays[1].name, "RIGHT");
    EXPECT_FALSE(displays[1].isPrimary);
    EXPECT_EQ(displays[1].position, (DisplayPosition{1920, 0}));
    for (const DisplayInfo& d : displays) {
        EXPECT_EQ(d.size, (DisplaySize{1920, 1080}));
        // No window manager reserves a panel here: the work area is the whole monitor.
        EXPECT_EQ(d.visiblePosition, d.position);
        EXPECT_EQ(d.visibleSize, d.size);
        EXPECT_DOUBLE_EQ(d.dpi, 1.0);
    }
    EXPECT_EQ(QGuiApplication::screens().size(), 2);
}

// With more than one monitor Qt leaves the window manager's work area out; each monitor gets the
// part of it over the monitor, for the window's own place and the displays' work areas alike. A
// work area over one monitor alone leaves the other whole.
TEST(DesktopX11, EachMonitorHasThePartOfTheWorkAreaOverIt)
{
    struct Case {
        const char* what;
        const char* workArea;
        QRect left, right;
    };
    const Case cases[] = {
        {"a panel along the top of both", "0, 30, 3840, 1050", QRect(0, 30, 1920, 1050), QRect(1920, 30, 1920, 1050)},
        {"told for the primary monitor alone", "0, 0, 1920, 1040", QRect(0, 0, 1920, 1040), QRect(1920, 0, 1920, 1080)},
    };
    const test::XvfbServer& x = test::desktopServer();
    const auto screenNamed = [](const QString& name) -> QScreen* {
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == name)
                return screen;
        return nullptr;
    };
    ASSERT_NE(screenNamed("LEFT"), nullptr);
    ASSERT_NE(screenNamed("RIGHT"), nullptr);
    // No window manager runs here: the test sets the work area as one would, and takes it away after.
    const auto clear = qScopeGuard([&] { x.run("xprop", {"-root", "-remove", "_NET_WORKAREA"}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool set = false;
        x.run("xprop", {"-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", c.workArea}, &set);
        ASSERT_TRUE(set);
        EXPECT_EQ(screenWorkArea(*screenNamed("LEFT")), c.left);
        EXPECT_EQ(screenWorkArea(*screenNamed("RIGHT")), c.right);
        ScreenCapture front;
        ASSERT_TRUE(ScreenCaptureX11::registerWith(front));
        const std::vector<DisplayInfo> displays = front.getDisplayInfoList();
        ASSERT_EQ(displays.size(), 2u);
        for (const auto& [display, area] : {std::pair(displays[0], c.left), std::pair(displays[1], c.right)}) {
            EXPECT_EQ(display.visiblePosition, (DisplayPosition{area.x(), area.y()})) << display.name.toStdString();
            EXPECT_EQ(display.visibleSize, (DisplaySize{area.width(), area.height()})) << display.name.toStdString();
        }
    }
}

TEST(DesktopX11, CaptureThroughQtsConnectionGivesTheScreen)
{
    auto own = X11Connection::open(test::desktopServer().display().toLocal8Bit());
    const QImage pattern = test::knownPattern(3840, 1080);
    test::paintRootPattern(*own, pattern);
    ScreenCapture front;
    ASSERT_TRUE(ScreenCaptureX11::registerWith(front));
    const QImage shot = front.captureScreen(front.getDisplayInfoList());
    ASSERT_EQ(shot.size(), QSize(3840, 1080));
    // The notification area sits in the bottom rows; everything above it is the root.
    EXPECT_EQ(shot.copy(0, 0, 3840, 1000), pattern.copy(0, 0, 3840, 1000));
}

TEST(DesktopX11, PrintReachesTheHotKeyStream)
{
    HotKeyService service(makeGlobalHotKeys());
    std::vector<AppHotKeyOperation> pressed;
    auto subscription = service.hotKeyOperationStream().addListenerValue(
        Callback<void(const AppHotKeyOperation&)>([&pressed](const AppHotKeyOperation& op) { pressed.push_back(op); }));
    ASSERT_TRUE(test::awaitTask(service.setHotKey(hotKey(keys::printScreen))));
    ASSERT_TRUE(xdotool({"key", "Print"}));
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }));
    EXPECT_EQ(pressed.front(), AppHotKeyOperation::screenshot);

    // Changing the combination frees Print.
    ASSERT_TRUE(test::awaitTask(
        service.setHotKey(hotKey(PhysicalKey::letter('R'), {AppHotKeyModifier::control, AppHotKeyModifier::shift}))));
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+r"}));
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 2; }));
    ASSERT_TRUE(xdotool({"key", "Print"}));
    test::runEventsFor(300);
    EXPECT_EQ(pressed.size(), 2u);
    test::awaitTask(service.unregisterAll());
}

TEST(DesktopX11, KeyHeldByAnotherClientAnswersFalse)
{
    auto other = X11Connection::open(test::desktopServer().display().toLocal8Bit());
    test::grabKeyAsAnotherClient(*other, XK_Print, XCB_MOD_MASK_CONTROL);

    HotKeyService service(makeGlobalHotKeys());
    // A refusal is an answer, not a failure: nothing is logged for it.
    const std::string logged = test::loggedBy([&] {
        EXPECT_FALSE(test::awaitTask(service.setHotKey(hotKey(keys::printScreen, {AppHotKeyModifier::control}))));
        EXPECT_FALSE(service.isRegistered(AppHotKeyOperation::screenshot));
        // Fn never reaches X: refused as well.
        EXPECT_FALSE(test::awaitTask(service.setHotKey(hotKey(keys::fn))));
    });
    EXPECT_EQ(logged, "");
    // A free combination still works.
    EXPECT_TRUE(test::awaitTask(service.setHotKey(hotKey(keys::printScreen, {AppHotKeyModifier::alt}))));
}

TEST(DesktopX11, TrayIconAnswersClicks)
{
    const QString assets = test::tempFolder();
    const QString iconPath = QDir(assets).filePath(assetPath(AppImageAsset::logoTrayICO));
    QDir().mkpath(QFileInfo(iconPath).absolutePath());
    QImage logo(48, 48, QImage::Format_ARGB32);
    logo.fill(qRgb(62, 99, 221));
    ASSERT_TRUE(logo.save(iconPath, "PNG"));

    auto* icon = new QtTrayIcon;
    TrayService tray(std::unique_ptr<ITrayIcon>(icon), assets);
    test::awaitTask(tray.setIcon(AppImageAsset::logoTrayICO));
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    // Docked once the notification area (at the bottom of the screen) has placed it.
    ASSERT_TRUE(test::waitFor([&] { return icon->icon()->geometry().y() > 0 && !icon->icon()->geometry().isEmpty(); }));

    int clicks = 0;
    tray.setOnClick([&clicks] { ++clicks; });
    // The notification area may still move the icon after it first reports a place (the panel lays
    // itself out again): a click that found no icon is sent again where the icon is then.
    bool answered = false;
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        const QPoint at = icon->icon()->geometry().center();
        ASSERT_TRUE(pointer({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
        answered = test::waitFor([&] { return clicks > 0; }, test::kPatienceMs / 5);
    }
    ASSERT_TRUE(answered);
    const int leftClicks = clicks;
    const QPoint centre = icon->icon()->geometry().center();

    QStringList picked;
    test::awaitTask(tray.setItems({{"Take screenshot", [&picked] { picked << "take"; }, true},
                                   {"Exit", [&picked] { picked << "exit"; }, true}}));
    ASSERT_TRUE(pointer({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"}));
    ASSERT_TRUE(test::waitFor([&] { return icon->menu()->isVisible(); }));
    const QRect exitRect = icon->menu()->actionGeometry(icon->menu()->actions().at(1));
    const QPoint exitPoint = icon->menu()->mapToGlobal(exitRect.center());
    ASSERT_TRUE(pointer({"mousemove", QString::number(exitPoint.x()), QString::number(exitPoint.y()), "click", "1"}));
    ASSERT_TRUE(test::waitFor([&] { return !picked.isEmpty(); }));
    EXPECT_EQ(picked, QStringList{"exit"});
    EXPECT_EQ(clicks, leftClicks) << "the menu's clicks are not the icon's";
    test::awaitTask(tray.destroy());
}

} // namespace
} // namespace vandrel
