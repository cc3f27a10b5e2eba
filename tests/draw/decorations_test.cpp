#include "draw_test_support.h"
#include "editing_test_support.h"

#include "draw/views/draw_canvas_widget.h"
#include "draw/views/draw_decoration.h"
#include "draw/views/grid_decoration.h"
#include "draw/views/ruler_painter.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace vandrel {
namespace {

using Axis = RulerPainter::Axis;
using Tick = RulerPainter::Tick;

TEST(RulerSteps, FollowTheZoom)
{
    const std::pair<double, double> cases[] = {{0.01, 10000}, {0.1, 500}, {0.5, 100}, {1, 50}, {2, 25},
                                               {4, 25},       {5, 10},    {10, 5},    {30, 2}, {50, 1},
                                               {0, 7600},     {-1, 7600}};
    for (const auto& [zoom, step] : cases)
        EXPECT_EQ(RulerPainter::calculateInterval(zoom), step) << "zoom " << zoom;
}

TEST(RulerSteps, TicksStartAtTheMultipleAtOrBeforeTheEdge)
{
    // Document x = 13.7 at the left edge, zoom 1, step 50: the tick for 0 lies 13.5 pixels left of
    // the strip, the first visible one (50) at 36.5.
    std::vector<Tick> ticks = RulerPainter::ticks(13.7, 1.0, 120.0, Axis::horizontal);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], (Tick{0, -13.5}));
    EXPECT_EQ(ticks[1], (Tick{50, 36.5}));
    EXPECT_EQ(ticks[2], (Tick{100, 86.5}));

    // A negative edge still floors: -30 starts at -50.
    ticks = RulerPainter::ticks(-30.0, 1.0, 120.0, Axis::horizontal);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], (Tick{-50, -19.5}));
    EXPECT_EQ(ticks[1], (Tick{0, 30.5}));

    // The vertical ruler counts from its far end; zoom 4 steps by 25.
    ticks = RulerPainter::ticks(-10.0, 4.0, 200.0, Axis::vertical);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], (Tick{-25, 200.0 - (-60 + 0.5)}));
    EXPECT_EQ(ticks[1], (Tick{0, 200.0 - 40.5}));
}

struct Decorations : ::testing::Test, test::EditingFixture {};

// The grid never takes a row or column of the picture away: it stays off until one document pixel
// is several screen pixels wide, and then outlines each document pixel with one screen line on its
// top and left edges, the rest of the pixel showing what lies under the grid.
TEST_F(Decorations, TheGridOutlinesDocumentPixelsOnlyOnceEachIsSeveralScreenPixelsWide)
{
    const DrawTheme theme = test::canvasTheme();
    const QRgb line = theme.gridColor.toQColor().rgb();
    const QRgb picture = 0xFF2A7F62;
    GridDecoration grid(controller.viewer());
    const struct {
        double zoom;
        bool shows;
    } cases[] = {{0.25, false}, {1.0, false}, {2.0, false}, {4.0, false}, {7.9, false},
                 {8.0, true},   {12.5, true}, {50.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        showAt(c.zoom);
        QImage shown(400, 300, QImage::Format_ARGB32_Premultiplied);
        shown.fill(picture);
        {
            QPainter painter(&shown);
            grid.paint(painter, CanvasPaintContext{controller.viewer(), theme, QTransform::fromScale(c.zoom, c.zoom),
                                                   QRectF(0, 0, 400, 300)});
        }
        int lines = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                lines += shown.pixel(x, y) == line;
        if (!c.shows) {
            EXPECT_EQ(lines, 0) << "the picture shows whole";
            continue;
        }
        // Document pixel (2, 1): its left column and top row are the grid's, its inside the picture's.
        const auto edge = [&](double document) { return static_cast<int>(std::round(document * c.zoom)); };
        const int middleX = edge(2.5), middleY = edge(1.5);
        EXPECT_EQ(shown.pixel(edge(2), middleY), line) << "the left edge";
        EXPECT_EQ(shown.pixel(middleX, edge(1)), line) << "the top edge";
        EXPECT_EQ(shown.pixel(middleX, middleY), picture) << "inside";
        EXPECT_EQ(shown.pixel(edge(3) - 1, edge(2) - 1), picture) << "the far corner inside";
        // One screen line per document pixel in each direction: the picture keeps the rest.
        const double covered = static_cast<double>(lines) / (shown.width() * shown.height());
        EXPECT_LE(covered, 2.0 / c.zoom + 0.01);
    }
}

TEST_F(Decorations, RulersFrameTheCanvasAndTickTheDocument)
{
    DrawTheme theme = test::canvasTheme();
    theme.rulerTheme.thickness = 26;
    theme.rulerTheme.backgroundColor = Color::fromArgb32(0xFFF5F5F5);
    theme.rulerTheme.tickColor = Color::fromArgb32(0xFF000000);
    theme.rulerTheme.edgeLineColor = Color::fromArgb32(0xFF808080);
    theme.rulerTheme.pointerMarkerColor = Color::fromArgb32(0xFFFF0000);
    theme.rulerTheme.tickLength = 5;
    auto* canvas = new DrawCanvasWidget(controller, theme);
    DrawDecoration decoration(canvas, theme);
    decoration.resize(426, 326);
    decoration.show();
    flushMicrotasks();
    EXPECT_EQ(canvas->geometry(), QRect(26, 26, 400, 300));
    EXPECT_EQ(decoration.horizontalRuler()->geometry(), QRect(26, 0, 400, 26));
    EXPECT_EQ(decoration.verticalRuler()->geometry(), QRect(0, 26, 26, 300));

    showAt(1.0); // document 0 at the canvas's left edge: ticks at 0.5, 50.5, 100.5...
    mouse.move({75, 40}, 0);
    controller.eventHandler().onPointerHover({75, 40});
    flushMicrotasks();
    const QImage ruler = decoration.horizontalRuler()->grab().toImage();
    EXPECT_LT(qGray(ruler.pixel(100, 23)), 128) << "the tick of 100";
    EXPECT_GT(qGray(ruler.pixel(120, 23)), 200) << "no tick between";
    EXPECT_GT(qRed(ruler.pixel(75, 10)), 200) << "the pointer's marker";
    EXPECT_LT(qGreen(ruler.pixel(75, 10)), 100);
    EXPECT_EQ(ruler.pixel(200, 25), 0xFF808080) << "the line toward the canvas";
}

} // namespace
} // namespace vandrel
