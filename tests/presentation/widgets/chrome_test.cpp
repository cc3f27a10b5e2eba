/*
 * Tests the window's own frame: the header bar with its buttons, the resize edges and the switch
 * between the normal and maximised layout. Clicks and drags end in a test window that records the
 * name of each action, and the tests compare that list in order. The recorded action does not
 * change the maximised state, so a test sets maximized() itself to play the window system's answer
 * and then waits for the widgets to follow.
 */
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/window_header_bar.h"
#include "presentation/widgets/window_resizer.h"
#include "presentation/widgets/window_scaffold.h"

#include "test_configuration.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>

namespace vandrel {
namespace {

using test::RealMouse;
using test::ThemedWindow;

class ChromeTest : public testing::Test {
protected:
    ThemedWindow window{QSize(640, 400)};
    std::shared_ptr<test::TestConfiguration> configuration = std::make_shared<test::TestConfiguration>();
    WindowScaffold* scaffold = nullptr;
    QWidget* body = nullptr;
    RealMouse mouse;

    void SetUp() override
    {
        body = new QWidget;
        auto* title = new QLabel(QStringLiteral("Screenshot 12"));
        scaffold = new WindowScaffold(title, body);
        // Ownership of the scaffold passes to the provider here; the member stays behind as a
        // borrowed pointer.
        window.setChild(std::make_unique<InheritedValue<IAppConfiguration>>(
            std::static_pointer_cast<IAppConfiguration>(configuration), std::unique_ptr<QWidget>(scaffold)));
        window.showExposed();
    }

    std::vector<std::string>& calls() { return configuration->window().calls; }
    Observable<bool>& maximized() { return configuration->repositoryProvider().window()->maximizedObs; }
    QPoint inWindow(QWidget* w, QPoint p) { return w->mapTo(&window, p); }
};

TEST_F(ChromeTest, WindowButtonsRunTheWindowActions)
{
    WindowHeaderBar* bar = scaffold->headerBar();
    // The click is at y = 28 because the top of the header belongs to the resize edge: a press at
    // y = 4 on a button starts a resize instead.
    mouse.click(bar->minimizeButton(), QPoint(24, 28));
    mouse.click(bar->maximizeButton(), QPoint(24, 28));
    mouse.click(bar->closeButton(), QPoint(24, 28));
    EXPECT_EQ(calls(), (std::vector<std::string>{"minimize", "maximize", "hide"}));
    EXPECT_EQ(bar->closeButton()->size(), QSize(48, 38));
    EXPECT_EQ(bar->height(), 38);
}

TEST_F(ChromeTest, NotMaximisedEdgesSurroundTheContent)
{
    WindowResizer* resizer = scaffold->resizer();
    // The side and bottom edges take ten pixels away from the content, so the bar starts at x = 10
    // and the body ends at 390 of 400. The top edge takes none, as it lies over the header, and
    // the bar stays at y = 0.
    EXPECT_EQ(scaffold->headerBar()->mapTo(&window, QPoint(0, 0)), QPoint(10, 0));
    EXPECT_EQ(body->mapTo(&window, QPoint(0, body->height())).y(), 400 - 10);
    EXPECT_EQ(window.childAt(QPoint(5, 200))->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(window.childAt(QPoint(635, 395))->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(window.childAt(QPoint(320, 395))->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_FALSE(resizer->showsMaximized());
    EXPECT_EQ(scaffold->headerBar()->logo()->mapTo(&window, QPoint(0, 0)).x(), 10 + 11);
}

TEST_F(ChromeTest, MaximisedHasNoEdgesAGapAndTheRestoreIcon)
{
    maximized().setValue(true);
    // The resizer takes over the new state some time after the value is set, so the layout is not
    // read before it reports it.
    ASSERT_TRUE(test::waitFor([&] { return scaffold->resizer()->showsMaximized(); }));
    test::settle();
    WindowHeaderBar* bar = scaffold->headerBar();
    EXPECT_EQ(bar->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(body->mapTo(&window, QPoint(0, body->height())).y(), 400);
    for (WindowResizeEdge* edge : scaffold->resizer()->edges())
        EXPECT_FALSE(edge->isVisible());
    // Without edges the bar starts at the window's corner, and a gap of 8 before the logo's usual
    // 11 puts the logo at x = 19.
    EXPECT_EQ(bar->logo()->mapTo(bar, QPoint(0, 0)).x(), 8 + 11);
    EXPECT_EQ(bar->maximizeButton()->icon(), AppVectorAsset::unmaximize);
    mouse.click(bar->maximizeButton(), QPoint(24, 28));
    EXPECT_EQ(calls(), std::vector<std::string>{"unmaximize"});
}

// The window system maximises or restores the window after the click while the pointer stays where
// it was: the button moves away from under it, or the window shrinks away from it, and no pointer
// event follows. The glyph must go back to its grey all the same.
TEST_F(ChromeTest, WindowButtonShowsItsNormalGlyphOnceTheWindowChangedUnderThePointer)
{
    struct Case {
        const char* name;
        bool maximizedBefore;
        QSize before;
        QSize after;
    };
    const std::vector<Case> cases = {
        {"maximise", false, QSize(640, 400), QSize(780, 580)},
        {"restore", true, QSize(780, 580), QSize(640, 400)},
    };
    const QRgb grey = 0xFF808080;
    const QRgb white = 0xFFFFFFFF;
    WindowHeaderBar* bar = scaffold->headerBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own starting state and size, so it does not depend on how the one
        // before it ended.
        maximized().setValue(c.maximizedBefore);
        window.resize(c.before);
        ASSERT_TRUE(test::waitFor([&] { return scaffold->resizer()->showsMaximized() == c.maximizedBefore; }));
        test::settle();
        AppButtonIcon* button = bar->maximizeButton();
        const QPoint middle(24, 19);
        // The pointer comes to the button across the window, as a hand moves it.
        QCursor::setPos(window.mapToGlobal(window.rect().center()));
        QCursor::setPos(button->mapToGlobal(middle));
        // Grabs the button's area out of the window, so the header behind the glyph is painted
        // too. The pixel at (1, 1) is taken as the background against which the glyph's colour is
        // found.
        const auto glyph = [&] {
            const QImage image =
                window.grab(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())).toImage();
            return test::inkOf(image, image.rect(), image.pixel(1, 1));
        };
        // The glyph must be white first; without this the later check for grey would also pass for
        // a button that never reacted to the pointer.
        ASSERT_TRUE(test::waitFor([&] { return test::near(glyph(), white, 8); })) << "hovered";
        mouse.click(button, middle);

        maximized().setValue(!c.maximizedBefore);
        window.resize(c.after);
        // A precondition for the last check: the resize has to leave the pointer outside the
        // button, or grey would be the wrong colour to expect. The width changes by 140 pixels,
        // far more than the button's own width.
        ASSERT_FALSE(button->rect().contains(button->mapFromGlobal(QCursor::pos())));
        EXPECT_TRUE(test::waitFor([&] { return test::near(glyph(), grey, 8); }))
            << std::hex << glyph() << std::dec;
    }
}

TEST_F(ChromeTest, DoubleClickMaximisesVerticallyOnlyOnTopAndBottom)
{
    WindowResizer* resizer = scaffold->resizer();
    // Finds the edge widget for a side and returns null if the resizer has none for it.
    const auto edge = [&](Edge e) {
        for (WindowResizeEdge* w : resizer->edges())
            if (w->edge() == e)
                return w;
        return static_cast<WindowResizeEdge*>(nullptr);
    };
    // The second click, given 200, completes a double click. On the left and right edges that must
    // record nothing.
    for (Edge e : {Edge::left, Edge::right}) {
        mouse.click(edge(e), QPoint(5, 50));
        mouse.click(edge(e), QPoint(5, 50), 200);
    }
    EXPECT_TRUE(calls().empty());
    mouse.click(edge(Edge::top), QPoint(100, 5));
    mouse.click(edge(Edge::top), QPoint(100, 5), 200);
    // The larger value of 1000 sets this click apart from the pair on the top edge, so it begins a
    // double click of its own.
    mouse.click(edge(Edge::bottom), QPoint(100, 5), 1000);
    mouse.click(edge(Edge::bottom), QPoint(100, 5), 200);
    EXPECT_EQ(calls(), (std::vector<std::string>{"maximize vertically", "maximize vertically"}));
}

TEST_F(ChromeTest, PressOnTheTopOfAHeaderButtonStartsAResize)
{
    WindowHeaderBar* bar = scaffold->headerBar();
    const QPoint top = inWindow(bar->closeButton(), QPoint(24, 4));
    // The events go to the window at the button's position, so the widget on top there receives
    // them. That is the resize edge, hence "resize top" and no "hide" from the close button.
    mouse.press(&window, top);
    mouse.move(&window, top + QPoint(0, 20));
    mouse.release(&window, top + QPoint(0, 20));
    EXPECT_EQ(calls(), std::vector<std::string>{"resize top"});
    EXPECT_EQ(window.childAt(top)->cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(ChromeTest, DraggingTheBarMovesTheWindowOnce)
{
    // The point lies below the resize edge, so the press reaches the bar itself.
    const QPoint at = inWindow(scaffold->headerBar(), QPoint(300, 25));
    mouse.press(&window, at);
    mouse.move(&window, at + QPoint(30, 0));
    // A second move within the same press must not record another "drag"; the exact comparison of
    // the list would catch it.
    mouse.move(&window, at + QPoint(60, 0));
    mouse.release(&window, at + QPoint(60, 0));
    EXPECT_EQ(calls(), std::vector<std::string>{"drag"});
}

} // namespace
} // namespace vandrel
