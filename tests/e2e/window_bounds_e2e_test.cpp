// Where the real program's main window comes back at the next start, under openbox with a
// notification area: maximised as it was left and restored to the bounds it had before; on a
// monitor that is still there when the one it stood on is gone. Where it opens first on a small or
// scaled screen, and its size on a monitor of another scale.
#include "program_home.h"
#include "program_session.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QSize>

#include <ostream>
#include <string>

namespace vandrel::test {
namespace {

// The window buttons at the right end of the title bar, 48 × 38 each: minimise, maximise or
// restore, close. Not maximised, the window keeps a 10 pixel resize border at its sides.
constexpr int kButtonWidth = 48;
constexpr int kTitleBarHeight = 38;
constexpr int kResizeBorder = 10;

std::string text(const QRect& r)
{
    return QString("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

class WindowBoundsEndToEnd : public ProgramSession {
protected:
    explicit WindowBoundsEndToEnd(XvfbServer::Options screen = screenWithTrayUnderOpenbox())
        : ProgramSession(std::move(screen))
    {
    }

    // The window's bounds and maximised flag as the program stored them; empty bounds before it has.
    struct Stored {
        QRect bounds;
        bool maximised = false;
    };
    Stored stored() const
    {
        const std::optional<std::string> json = ProgramHome(home.path()).setting("windowOptions");
        if (!json)
            return {};
        const QJsonObject options = QJsonDocument::fromJson(QByteArray::fromStdString(*json)).object();
        const QJsonObject at = options["position"].toObject(), size = options["size"].toObject();
        return {QRect(at["x"].toInt(), at["y"].toInt(), size["width"].toInt(), size["height"].toInt()),
                options["maximized"].toBool()};
    }

    // Starts the program, brings its window up from the tray and gives it the bounds through the
    // window manager (as a drag of its edges would); `window` is then as shown, its bounds stored.
    void startWithTheWindowAt(const QRect& bounds, ShownWindow& window)
    {
        start();
        window = openMainWindow();
        ASSERT_FALSE(window.id.isEmpty()) << log().toStdString();
        xdotool({"windowsize", window.id, QString::number(bounds.width()), QString::number(bounds.height())});
        xdotool({"windowmove", window.id, QString::number(bounds.x()), QString::number(bounds.y())});
        ASSERT_TRUE(waitFor([&] { return (window = shownMainWindow(x)).rect == bounds && stored().bounds == bounds; }))
            << "shown " << text(window.rect) << ", stored " << text(stored().bounds);
    }

    // The desktop's work area (_NET_WORKAREA of the first desktop); empty while none is set.
    QRect workArea() const
    {
        const QRegularExpressionMatch area = QRegularExpression(R"(= (\d+), (\d+), (\d+), (\d+))")
                                                 .match(x.run("xprop", {"-root", "_NET_WORKAREA"}));
        if (!area.hasMatch())
            return {};
        return QRect(area.captured(1).toInt(), area.captured(2).toInt(), area.captured(3).toInt(),
                     area.captured(4).toInt());
    }
    // The least size the program asks the window manager to keep the window at; empty before it has.
    QSize leastSize(const QString& window) const
    {
        const QRegularExpressionMatch least = QRegularExpression(R"(program specified minimum size: (\d+) by (\d+))")
                                                  .match(x.run("xprop", {"-id", window, "WM_NORMAL_HINTS"}));
        return least.hasMatch() ? QSize(least.captured(1).toInt(), least.captured(2).toInt()) : QSize();
    }
    // Once the editor has laid its panels out, it asks for the room they need: a least size other
    // than the options' 720 × 480.
    bool layoutSetsTheLeastSize(const QString& window) const
    {
        const QSize least = leastSize(window);
        return least.isValid() && least != QSize(720, 480);
    }

    // What the window manager has the window be: _NET_WM_STATE as xprop reads it.
    QString windowState(const QString& window) const { return x.run("xprop", {"-id", window, "_NET_WM_STATE"}); }
    bool maximisedByTheWindowManager(const QString& window) const
    {
        const QString state = windowState(window);
        return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
    }
};

enum class MaximisedBy { titleBarButton, windowManager };

class MaximisedAtExit : public WindowBoundsEndToEnd, public ::testing::WithParamInterface<MaximisedBy> {
protected:
    // Maximises or restores the window the way the case names.
    void toggleMaximised(const ShownWindow& window, bool maximise) const
    {
        if (GetParam() == MaximisedBy::windowManager) {
            const QString refused = requestMaximised(x.display(), window.id, maximise);
            ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
            return;
        }
        const int border = maximise ? kResizeBorder : 0;
        const QPoint button(window.rect.right() - border - kButtonWidth - kButtonWidth / 2,
                            window.rect.top() + kTitleBarHeight / 2);
        pointer({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});
    }
};

TEST_P(MaximisedAtExit, ComesBackMaximisedAndIsRestoredToItsBoundsBefore)
{
    const QRect normal(100, 200, 1400, 800);
    ShownWindow window;
    ASSERT_NO_FATAL_FAILURE(startWithTheWindowAt(normal, window));

    toggleMaximised(window, true);
    ASSERT_TRUE(waitFor([&] { return maximisedByTheWindowManager(window.id); })) << windowState(window.id).toStdString();
    EXPECT_TRUE(waitFor([&] { return stored().maximised; })) << "the program keeps that the window is maximised";
    EXPECT_EQ(stored().bounds, normal) << "and the bounds it had before, stored " << text(stored().bounds);
    exitThroughTheTray();

    start();
    window = openMainWindow();
    ASSERT_FALSE(window.id.isEmpty()) << log().toStdString();
    EXPECT_TRUE(waitFor([&] { return maximisedByTheWindowManager(window.id); })) << windowState(window.id).toStdString();
    ASSERT_TRUE(waitFor([&] { return (window = shownMainWindow(x)).rect.width() == XvfbServer::Options().width; }))
        << "maximised across the screen: " << text(window.rect);

    toggleMaximised(window, false);
    EXPECT_TRUE(waitFor([&] { return !maximisedByTheWindowManager(window.id) && shownMainWindow(x).rect == normal; }))
        << "restored to " << text(normal) << ": " << text(shownMainWindow(x).rect) << ", "
        << windowState(window.id).toStdString();
    EXPECT_TRUE(waitFor([&] { return !stored().maximised && stored().bounds == normal; }));
}

INSTANTIATE_TEST_SUITE_P(Ways, MaximisedAtExit, ::testing::Values(MaximisedBy::titleBarButton, MaximisedBy::windowManager),
                         [](const ::testing::TestParamInfo<MaximisedBy>& info) {
                             return info.param == MaximisedBy::titleBarButton ? "ByTheTitleBarButton"
                                                                              : "ByTheWindowManager";
                         });

// A laptop at a wider monitor on its right: the screen holds both side by side.
XvfbServer::Options dockedLaptop()
{
    XvfbServer::Options options = screenWithTrayUnderOpenbox();
    options.width = 3200;
    options.height = 1080;
    options.monitors = {{"LAPTOP", 0, 0, 1280, 1024, true}, {"RIGHT", 1280, 0, 1920, 1080, false}};
    return options;
}

class UnpluggedMonitor : public WindowBoundsEndToEnd {
protected:
    UnpluggedMonitor() : WindowBoundsEndToEnd(dockedLaptop()) {}

    // Undocked: the right-hand monitor is gone and the screen shrinks to the laptop's own.
    bool undock() const
    {
        bool ok = false;
        x.run("xrandr", {"--delmonitor", "RIGHT"}, &ok);
        if (ok)
            x.run("xrandr", {"--newmode", "1280x1024", "0", "1280", "0", "0", "0", "1024", "0", "0", "0"}, &ok);
        if (ok)
            x.run("xrandr", {"--addmode", "screen", "1280x1024"}, &ok);
        if (ok)
            x.run("xrandr", {"--output", "screen", "--mode", "1280x1024", "--fb", "1280x1024"}, &ok);
        return ok;
    }
};

TEST_F(UnpluggedMonitor, AWindowLeftOnItComesBackWholeOnTheLaptopsScreen)
{
    const QRect onTheRight(2000, 150, 1000, 700);
    ShownWindow window;
    ASSERT_NO_FATAL_FAILURE(startWithTheWindowAt(onTheRight, window));
    exitThroughTheTray();

    ASSERT_TRUE(undock());
    start();
    window = openMainWindow();
    ASSERT_FALSE(window.id.isEmpty()) << log().toStdString();
    const QRect laptop(0, 0, 1280, 1024);
    EXPECT_TRUE(waitFor([&] {
        window = shownMainWindow(x);
        return laptop.contains(window.rect) && window.rect.size() == onTheRight.size();
    })) << "on the laptop's " << text(laptop) << " at its size: " << text(window.rect);
    // Centred across the screen's width (a panel may take some of its height).
    EXPECT_EQ(window.rect.center().x(), laptop.center().x()) << text(window.rect);
}

// A screen under openbox whose notification area keeps the bottom 24 pixels.
XvfbServer::Options screenWithAPanel(int width, int height)
{
    XvfbServer::Options options = screenWithTrayUnderOpenbox();
    options.width = width;
    options.height = height;
    options.trayReservesItsEdge = true;
    return options;
}

QProcessEnvironment scaledBy(const QString& factors, const char* variable = "QT_SCALE_FACTOR")
{
    QProcessEnvironment variables;
    variables.insert(variable, factors);
    return variables;
}

struct FirstScreen {
    const char* name;
    int width, height;
    int scale;
    // The room the layout needs is more than the work area holds.
    bool tooSmall;
};

void PrintTo(const FirstScreen& screen, std::ostream* os)
{
    *os << screen.width << "×" << screen.height << " at scale " << screen.scale;
}

class OpenedFirst : public WindowBoundsEndToEnd, public ::testing::WithParamInterface<FirstScreen> {
protected:
    OpenedFirst() : WindowBoundsEndToEnd(screenWithAPanel(GetParam().width, GetParam().height)) {}
};

// At the first start the window opens whole in the work area, every control of its frame in reach;
// where the area cannot hold the room its layout needs, its own least size comes down to the area,
// which it fills.
TEST_P(OpenedFirst, TheWindowOpensWholeInTheWorkArea)
{
    const FirstScreen screen = GetParam();
    const QRect area(0, 0, screen.width, screen.height - 24);
    ASSERT_EQ(workArea(), area) << "the panel's strip kept";
    start(scaledBy(QString::number(screen.scale)));
    ShownWindow window = openMainWindow();
    ASSERT_FALSE(window.id.isEmpty()) << log().toStdString();
    ASSERT_TRUE(waitFor([&] { return layoutSetsTheLeastSize(window.id); })) << log().toStdString();

    EXPECT_TRUE(waitFor([&] { return area.contains((window = shownMainWindow(x)).rect); }))
        << text(window.rect) << " in the work area " << text(area);
    if (screen.tooSmall) {
        const QSize least = leastSize(window.id);
        EXPECT_EQ(least, area.size()) << "the window's own least size comes down to the area";
        EXPECT_EQ(window.rect, area);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OpenedFirst,
                         ::testing::Values(FirstScreen{"Small", 800, 600, 1, false},
                                           FirstScreen{"ScaledTwice", 1920, 1080, 2, false},
                                           FirstScreen{"SmallScaledTwice", 800, 600, 2, true}),
                         [](const ::testing::TestParamInfo<FirstScreen>& info) { return info.param.name; });

// Two monitors side by side, the right one at twice the scale of the left (the primary).
XvfbServer::Options monitorsOfTwoScales()
{
    XvfbServer::Options options = screenWithAPanel(3840, 1080);
    options.monitors = {{"LEFT", 0, 0, 1920, 1080, true}, {"RIGHT", 1920, 0, 1920, 1080, false}};
    return options;
}

class MonitorsOfTwoScales : public WindowBoundsEndToEnd {
protected:
    MonitorsOfTwoScales() : WindowBoundsEndToEnd(monitorsOfTwoScales()) {}
};

// Moved onto the monitor of twice the scale, the window takes twice the pixels its layout needs
// on the other one, whole in that monitor's work area, and the window manager keeps it that large.
TEST_F(MonitorsOfTwoScales, OnTheScaledMonitorTheWindowKeepsTheRoomItsLayoutNeeds)
{
    ASSERT_EQ(workArea(), QRect(0, 0, 3840, 1080 - 24)) << "the panel's strip kept";
    start(scaledBy("LEFT=1;RIGHT=2", "QT_SCREEN_SCALE_FACTORS"));
    ShownWindow window = openMainWindow();
    ASSERT_FALSE(window.id.isEmpty()) << log().toStdString();
    ASSERT_TRUE(waitFor([&] { return layoutSetsTheLeastSize(window.id); })) << log().toStdString();
    const QSize least = leastSize(window.id);
    xdotool({"windowsize", window.id, "1", "1"});
    ASSERT_TRUE(waitFor([&] { return (window = shownMainWindow(x)).rect.size() == least; }))
        << "at its least size on the left monitor: " << text(window.rect);

    xdotool({"windowmove", window.id, "2100", "100"});
    const QRect right = QRect(1920, 0, 1920, 1080) & workArea();
    const QSize needed = least * 2;
    EXPECT_TRUE(waitFor([&] {
        window = shownMainWindow(x);
        return window.rect.width() >= needed.width() && window.rect.height() >= needed.height() &&
               right.contains(window.rect);
    })) << text(window.rect) << ", needs " << needed.width() << "×" << needed.height() << " in " << text(right);
    EXPECT_TRUE(waitFor([&] { return leastSize(window.id) == needed; }))
        << "the least size the window manager keeps: " << ::testing::PrintToString(leastSize(window.id));
}

} // namespace
} // namespace vandrel::test
