/*
 * Builds shape nodes, sets their size, fill or effects, and checks what comes out: the vertices of
 * their fill paths, the pixels of a painted page, or a hit list. The path checks call
 * test::settle() between setting a size and reading the path. The pixel checks put the nodes in a
 * transparent frame, so a pixel that is not clear was painted by the shape or its shadow.
 */
#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/draw_effect.h"
#include "drawable_test_support.h"
#include "paint_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vandrel {
namespace {

using test::colorNear;
using test::kClear;
using test::paintPage;

std::vector<QPointF> vertices(const QPainterPath& path)
{
    std::vector<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i)
        out.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return out;
}

TEST(Shapes, PolygonVerticesRunClockwiseFromTheRightOfTheCentreLine)
{
    // At 100 x 50 the points lie on an ellipse about (50, 25). Y grows downwards, so going from
    // (100, 25) to (50, 50) is clockwise on screen.
    auto square = Drawable::make<PolygonShapeDrawable>(PolygonArgs{.pointAngle = 1.0, .pointCount = 4});
    square->setSize({100, 50});
    test::settle();
    const auto v = vertices(square->fillPath());
    ASSERT_GE(v.size(), 4u);
    const QPointF expected[] = {{100, 25}, {50, 50}, {0, 25}, {50, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(v[i].y(), expected[i].y(), 1e-9) << i;
    }

    // The even points lie at pointAngle times the outer radius, 0.5 * 50 = 25, and the odd ones on
    // the full radius of 50, so the outline starts at an inner point.
    auto star = Drawable::make<PolygonShapeDrawable>(PolygonArgs{.pointAngle = 0.5, .pointCount = 10});
    star->setSize({100, 100});
    test::settle();
    const auto s = vertices(star->fillPath());
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(std::hypot(s[i].x() - 50, s[i].y() - 50), i % 2 == 0 ? 25.0 : 50.0, 1e-9) << i;
}

TEST(Shapes, NewShapesPaintNothing)
{
    auto root = test::frame(60, 60);
    for (DrawablePtr node : {DrawablePtr(Drawable::make<RectangleShapeDrawable>()), DrawablePtr(Drawable::make<EllipseShapeDrawable>()),
                             DrawablePtr(Drawable::make<PolygonShapeDrawable>())}) {
        EXPECT_EQ(node->size(), QSizeF(0, 0));
        root->addChildren({node});
    }
    const QImage image = paintPage(root, {60, 60});
    QImage clear(image.size(), image.format());
    clear.fill(Qt::transparent);
    EXPECT_EQ(image, clear);
}

TEST(Shapes, OnlyTheEllipseGrowsItsShadowBySpread)
{
    for (bool ellipse : {true, false}) {
        auto root = test::frame(200, 200);
        auto fill = test::fillWith(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0)));
        DrawablePtr node = ellipse ? DrawablePtr(Drawable::make<EllipseShapeDrawable>(EllipseArgs{fill}))
                                   : DrawablePtr(Drawable::make<RectangleShapeDrawable>(RectangleArgs{.fillPainter = fill}));
        node->setSize({100, 100});
        root->addChildren({node});
        // Row 70 is the node's mid-height, 20 + 50, where an ellipse is at its widest. The node
        // ends at x = 120, so both pixels read below show only the shadow.
        node->setPosition(Pt(20, 20));
        node->addEffect(std::make_shared<ShadowEffect>(QPointF(60, 0), Color::rgb(0, 0, 1), 0.0, 3.0));
        const QImage image = paintPage(root, {200, 200});
        // The shadow's right edge: 80 + 100 (+3 with the spread) along the centre line.
        EXPECT_TRUE(colorNear(image.pixelColor(181, 70), ellipse ? QColor(Qt::blue) : kClear)) << ellipse;
        EXPECT_TRUE(colorNear(image.pixelColor(178, 70), QColor(Qt::blue))) << ellipse;
    }
}

TEST(Shapes, AnEllipseIsHitInTheCornersOfItsFrame)
{
    auto root = test::frame(200, 200);
    auto ellipse = Drawable::make<EllipseShapeDrawable>();
    ellipse->setSize({100, 100});
    root->addChildren({ellipse});
    DrawableList results;
    // (2, 2) is about 68 from the centre (50, 50), well outside the curve of radius 50 but inside
    // the box, so the box decides the hit.
    ellipse->hitTest(Pt(2, 2), results);
    EXPECT_EQ(results.size(), 1u);
}

} // namespace
} // namespace vandrel
