/*
 * Builds a page of pseudo-random shapes for benchmarks to work on. One generator, passed by
 * reference through every helper, supplies the colours, stroke widths, sizes, places and turns, so
 * each shape depends on all the draws made before it. The page builder picks a kind by index,
 * hangs the shape on the root or on the current group, and runs the queued microtasks before
 * handing the tree over.
 */
#pragma once

// The mixed documents the drawing benchmarks share: shapes of every base kind, turned and placed at
// random over a 1920 x 1080 page.

#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/draw_effect.h"
#include "draw/models/gradient_brushes.h"
#include "draw/models/painter.h"
#include "platform/microtask_queue.h"

#include <memory>
#include <random>

namespace vandrel::bench {

inline std::shared_ptr<FillPainter> solid(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Opacity stays from 0.5 up to 1, so a fill lets what lies beneath it show through but never
    // vanishes.
    return std::make_shared<FillPainter>(
        std::make_shared<ColorBrush>(Color::rgb(unit(random), unit(random), unit(random), 0.5 + unit(random) / 2)));
}

inline std::shared_ptr<StrokePainter> outline(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return std::make_shared<StrokePainter>(
        std::make_shared<ColorBrush>(Color::rgb(unit(random), unit(random), unit(random))),
        StrokeSettings{.strokePosition = StrokePosition::center, .strokeWidth = 1.0 + 4.0 * unit(random)});
}

// One of the mixed kinds: rectangles (some rounded, some with a gradient), ellipses and polygons.
inline DrawablePtr mixedNode(std::mt19937& random, std::size_t i)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    DrawablePtr node;
    switch (i % 4) {
    case 0:
        node = Drawable::make<RectangleShapeDrawable>(RectangleArgs{unit(random) * 20.0, solid(random), outline(random)});
        break;
    case 1:
        node = Drawable::make<EllipseShapeDrawable>(EllipseArgs{solid(random), outline(random)});
        break;
    case 2:
        node = Drawable::make<PolygonShapeDrawable>(PolygonArgs{solid(random), 0.5, 5, outline(random)});
        break;
    default:
        // This fill is fixed and takes no random values; only the outline draws here. Kinds draw
        // different amounts, so changing one shifts every later shape on the page.
        node = Drawable::make<RectangleShapeDrawable>(RectangleArgs{
            8.0,
            std::make_shared<FillPainter>(std::make_shared<LinearGradientBrush>(
                Alignment(-1, -1), ColorList{Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)}, Alignment(1, 1),
                std::vector<double>{0.0, 1.0}, TileMode::clamp)),
            outline(random)});
        break;
    }
    node->setSize({20.0 + 200.0 * unit(random), 20.0 + 200.0 * unit(random)});
    node->setPosition(Pt(1920.0 * unit(random), 1080.0 * unit(random)));
    node->setRotation(unit(random) * 6.28);
    return node;
}

// A page of `count` mixed nodes, every tenth inside a group of ten; with effects, every fiftieth
// casts a shadow.
inline std::shared_ptr<FrameDrawable> mixedPage(std::size_t count, bool withEffects = false)
{
    // The fixed seed repeats the same page on each run of a build, which keeps timings comparable.
    std::mt19937 random(11);
    auto root = Drawable::make<FrameDrawable>();
    root->setSize({1920, 1080});
    std::shared_ptr<GroupDrawable> current;
    for (std::size_t i = 0; i < count; ++i) {
        // Index 0 passes this test, so a group exists before any node needs one. Of nodes 100 to
        // 199, those at 100, 110 and so on to 190 go to the root and the other ninety into this
        // group.
        if (i % 100 == 0) {
            current = Drawable::make<GroupDrawable>();
            current->setSize({300, 300});
            root->addChildren({current});
        }
        DrawablePtr node = mixedNode(random, i);
        // Multiples of 50 are also multiples of 10, so shadows fall only on direct children of the
        // root. No random value is drawn here, so both settings give the same shapes.
        if (withEffects && i % 50 == 0)
            node->addEffect(std::make_shared<ShadowEffect>(QPointF(4, 4), Color::rgb(0, 0, 0, 0.4), 3.0));
        (i % 10 == 0 ? static_cast<Drawable&>(*root) : static_cast<Drawable&>(*current)).addChildren({node});
    }
    // Work queued while building runs here, not inside a caller's timed loop.
    flushMicrotasks();
    return root;
}

} // namespace vandrel::bench
