// The editor's docking layout in the real program, under openbox with a notification area: the
// sizes the user gave the panels by their separators come back when the program starts again, a
// panel that a separator drag moves is drawn at its new place, and the smallest window holds every
// panel at its minimum.
#include "program_session.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <vector>

namespace vandrel::test {
namespace {

// The light theme's separator lines, which the editor's frame shares.
constexpr QRgb kSeparator = 0xFFCCCCCC;
// The toolbar's width, and its buttons: ten, one below the other, the first 4 below its top.
constexpr int kToolbarWidth = 52;
constexpr int kTools = 10;
constexpr int kToolStep = 40;
constexpr int kRunMargin = 4;

bool isSeparator(QRgb pixel)
{
    return std::abs(qRed(pixel) - qRed(kSeparator)) <= 2 && std::abs(qGreen(pixel) - qGreen(kSeparator)) <= 2 &&
           std::abs(qBlue(pixel) - qBlue(kSeparator)) <= 2;
}

class EditorLayoutEndToEnd : public ProgramSession {
protected:
    EditorLayoutEndToEnd() : ProgramSession(screenWithTrayUnderOpenbox()) {}

    // Xvfb paints the pointer into the screen, and a button under it shows its hover.
    void pointerAway() const { pointer({"mousemove", "1", "1"}); }

    // The columns of the window (from its left edge) that are separator lines over the middle third
    // of its height, left to right: the frame's left side, the line in front of the canvas, the
    // canvas ruler's edge, the lines in front of the toolbar and the history, the frame's right side.
    std::vector<int> separatorColumns(const QRect& window) const
    {
        pointerAway();
        const QImage shown =
            grabScreen(x.display(), QRect(window.left(), window.top() + window.height() / 3, window.width(), window.height() / 3));
        std::vector<int> columns;
        for (int column = 0; column < shown.width(); ++column) {
            bool line = true;
            for (int y = 0; y < shown.height() && line; ++y)
                line = isSeparator(shown.pixel(column, y));
            if (line)
                columns.push_back(column);
        }
        return columns;
    }

    // The toolbar as the screen shows it behind the line at `column` of the window, as high as that
    // line runs (the layout's height); the line itself is left out.
    QImage toolbarShown(const QRect& window, int column) const
    {
        pointerAway();
        const QImage shown = grabScreen(x.display(), window);
        int top = shown.height() / 2;
        int bottom = top;
        while (top > 0 && isSeparator(shown.pixel(column, top - 1)))
            --top;
        while (bottom + 1 < shown.height() && isSeparator(shown.pixel(column, bottom + 1)))
            ++bottom;
        return shown.copy(column + 1, top, kToolbarWidth - 1, bottom - top + 1);
    }

    // The tools whose place on the toolbar holds no icon: the place is all one colour.
    static std::vector<int> toolsWithoutIcon(const QImage& toolbar)
    {
        std::vector<int> missing;
        for (int tool = 0; tool < kTools; ++tool) {
            const QImage place = toolbar.copy(0, kRunMargin + tool * kToolStep, toolbar.width(), kToolStep);
            int drawn = 0;
            for (int y = 0; y < place.height(); ++y)
                for (int x = 0; x < place.width(); ++x)
                    drawn += place.pixel(x, y) != place.pixel(0, 0);
            if (drawn < 20)
                missing.push_back(tool);
        }
        return missing;
    }

    // A separator dragged by the pointer: pressed on the line at `column` of the window, moved by
    // `by` across it in steps, released.
    void dragSeparator(const QRect& window, int column, int by) const
    {
        const int x0 = window.left() + column;
        const QString y = QString::number(window.top() + window.height() / 2);
        pointer({"mousemove", QString::number(x0), y, "mousedown", "1", "mousemove", QString::number(x0 + by / 4), y,
                 "mousemove", QString::number(x0 + by / 2), y, "mousemove", QString::number(x0 + by), y, "mouseup", "1"});
    }
};

std::string text(const std::vector<int>& columns)
{
    std::string out;
    for (int column : columns)
        out += std::to_string(column) + ' ';
    return out;
}

TEST_F(EditorLayoutEndToEnd, PanelSizesComeBackAtTheNextStartAndAPanelMovedByASeparatorIsDrawn)
{
    start();
    QRect window = openMainWindow().rect;
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();
    std::vector<int> lines;
    ASSERT_TRUE(waitFor([&] { return (lines = separatorColumns(window)).size() == 6; })) << text(lines);

    // The column of tool options and layers 40 wider, the history 60 wider: the canvas gives both,
    // and the toolbar, which keeps its width, moves with the history's line.
    dragSeparator(window, lines[1], 40);
    dragSeparator(window, lines[4], -60);
    std::vector<int> resized;
    ASSERT_TRUE(waitFor([&] {
        resized = separatorColumns(window);
        return resized.size() == 6 && resized[1] == lines[1] + 40 && resized[3] == lines[3] - 60 &&
               resized[4] == lines[4] - 60;
    })) << text(lines) << "→ " << text(resized);

    exitThroughTheTray();
    EXPECT_EQ(program->exitCode(), 0);
    start();
    window = openMainWindow().rect;
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();
    std::vector<int> restored;
    EXPECT_TRUE(waitFor([&] { return (restored = separatorColumns(window)) == resized; }))
        << "the panels stand where they stood: " << text(resized) << "now " << text(restored);
    ASSERT_EQ(restored.size(), 6u) << text(restored);

    // The toolbar shows its ten tools; the separator in front of the history dragged 140 to the left
    // takes the toolbar along (the canvas gives the room), and there it shows them again.
    // (They fade in as the window opens; the drag comes once their picture holds still.)
    const int toolbar = restored[3];
    QImage tools;
    QImage last;
    ASSERT_TRUE(waitFor([&] {
        tools = toolbarShown(window, toolbar);
        const bool still = tools == last;
        last = tools;
        return still && toolsWithoutIcon(tools).empty();
    })) << "tools without their icon: " << text(toolsWithoutIcon(tools));
    dragSeparator(window, restored[4], -140);
    std::vector<int> moved;
    ASSERT_TRUE(waitFor([&] {
        moved = separatorColumns(window);
        return moved.size() == 6 && moved[3] == toolbar - 140;
    })) << text(restored) << "→ " << text(moved) << log().toStdString();
    EXPECT_TRUE(waitFor([&] { return toolsWithoutIcon(tools = toolbarShown(window, toolbar - 140)).empty(); }))
        << "tools without their icon at the toolbar's new place: " << text(toolsWithoutIcon(tools));
}

// The window cannot be made smaller than its panels need: shrunk as far as the window manager lets
// it, it stays wider than the options' 720, and every panel keeps its minimum width in sight, the
// history its 100 up to the frame's right side.
TEST_F(EditorLayoutEndToEnd, TheSmallestWindowHoldsEveryPanelAtItsMinimumWidth)
{
    start();
    const ShownWindow shown = openMainWindow();
    ASSERT_FALSE(shown.rect.isEmpty()) << log().toStdString();
    std::vector<int> lines;
    ASSERT_TRUE(waitFor([&] { return (lines = separatorColumns(shown.rect)).size() == 6; })) << text(lines);

    xdotool({"windowsize", shown.id, "500", "300"});
    QRect window;
    ASSERT_TRUE(waitFor([&] {
        window = shownMainWindow(x).rect;
        return window.width() < shown.rect.width() && (lines = separatorColumns(window)).size() == 6;
    })) << window.width() << " wide: " << text(lines);
    EXPECT_GT(window.width(), 720);
    EXPECT_GE(lines[1] - lines[0], 250) << "the inspector's column: " << text(lines);
    EXPECT_GE(lines[3] - lines[1], 350) << "the canvas: " << text(lines);
    EXPECT_EQ(lines[4] - lines[3], kToolbarWidth) << "the toolbar: " << text(lines);
    EXPECT_GE(lines[5] - lines[4], 100) << "the history: " << text(lines);
}

} // namespace
} // namespace vandrel::test
