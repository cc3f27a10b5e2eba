/*
 * Exercises a drawable that fills its box with a grid of coloured points, from reading its JSON to
 * the pixels it paints. One group of tests reads short documents and checks defaults, limits and
 * the text written back. The other paints meshes on a page, or renders a grid straight to an
 * image, and samples pixels whose colour follows from the colours of the points. The last test
 * counts renders, to show that the image is reused until the size or the grid changes.
 */
#include "draw/drawables/mesh_gradient_drawable.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"
#include "paint_test_support.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

using test::colorNear;
using test::jsonMap;
using test::kClear;
using test::paintPage;

std::shared_ptr<MeshGradientDrawable> meshFrom(const char* text)
{
    // The type key picks the class to build, so the text has to name meshGradient for this cast to
    // succeed. The check below is an EXPECT because ASSERT_TRUE cannot be used in a function that
    // returns a value.
    auto node = std::dynamic_pointer_cast<MeshGradientDrawable>(Drawable::fromJson(jsonMap(text)));
    EXPECT_TRUE(node) << text;
    return node;
}

class MeshJson : public test::JsonReports {};
class MeshGradient : public test::JsonReports {};

TEST_F(MeshJson, AMeshWithoutItsKeysIsATwoByTwoGridOfNothing)
{
    auto mesh = meshFrom(R"({"type":"meshGradient"})");
    EXPECT_EQ(mesh->grid().width, 2);
    EXPECT_EQ(mesh->grid().height, 2);
    EXPECT_TRUE(mesh->grid().colors.empty());
    EXPECT_TRUE(mesh->grid().vertices.empty());
    EXPECT_FALSE(mesh->grid().backgroundColor);
    EXPECT_EQ(mesh->grid().fallbackColor, Color::black());
    EXPECT_TRUE(mesh->grid().smoothColors);
    const JsonValue written = mesh->toJson();
    EXPECT_EQ(written["colors"].dump(), "[]");
    EXPECT_EQ(written["vertices"].dump(), "[]");
    EXPECT_TRUE(written["backgroundColor"].is_null());
    std::string keys;
    for (auto it = written.begin(); it != written.end() && keys.size() < 200; ++it)
        keys += it.key() + ",";
    // Searching back from position 0 makes this a prefix test: the mesh's own keys come first, in
    // this order, then type, and what follows is left open. The loop's stop at 200 characters
    // leaves room for the 102 compared here.
    EXPECT_EQ(keys.rfind("width,height,colors,vertices,backgroundColor,fallbackColor,smoothColors,borderRadius,strokePaint,type,", 0), 0u)
        << keys;
}

TEST_F(MeshJson, BezierPointsKeepTheirControlsAndWriteNullForTheMissingOnes)
{
    auto vertex = MeshGradientDrawable::vertexFromJson(
        jsonMap(R"({"x":0.5,"y":0.25,"type":"bezier","north":{"x":0.5,"y":0.0,"type":"bezier","east":{"x":1.0,"y":0.0}}})"));
    ASSERT_TRUE(vertex);
    EXPECT_TRUE(vertex->bezier);
    ASSERT_TRUE(vertex->north);
    EXPECT_EQ(vertex->north->y, 0.0);
    ASSERT_TRUE(vertex->north->east) << "a control point may be a bezier point";
    EXPECT_FALSE(vertex->south);
    const JsonValue written = jsonValueOf([&](JsonWriter& out) { MeshGradientDrawable::writeVertex(out, *vertex); });
    EXPECT_EQ(written.dump(),
              R"({"x":0.5,"y":0.25,"type":"bezier","north":{"x":0.5,"y":0.0,"type":"bezier","north":null,"south":null,)"
              R"("west":null,"east":{"x":1.0,"y":0.0}},"south":null,"west":null,"east":null})");
    // A type other than bezier gives a plain point and a missing y reads as 0. Writing it back
    // leaves out both the type and the controls.
    const auto plain = MeshGradientDrawable::vertexFromJson(jsonMap(R"({"x":1.0,"type":"corner"})"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->bezier);
    EXPECT_EQ(jsonValueOf([&](JsonWriter& out) { MeshGradientDrawable::writeVertex(out, *plain); }).dump(), R"({"x":1.0,"y":0.0})");
}

TEST_F(MeshJson, GridSizesAndListsFromADocumentAreBounded)
{
    std::string colors;
    for (int i = 0; i < 5000; ++i)
        colors += std::string(i ? "," : "") + R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0})";
    const std::string text = R"({"type":"meshGradient","width":100000,"height":-3,"colors":[)" + colors + "]}";
    // The width is cut to the limit, the negative height becomes 0 and the 5000 colours are cut to
    // kMaxPoints. With no rows there is no cell to paint.
    auto mesh = meshFrom(text.c_str());
    EXPECT_EQ(mesh->grid().width, MeshGradientDrawable::kMaxGridSide);
    EXPECT_EQ(mesh->grid().height, 0);
    EXPECT_EQ(mesh->grid().colors.size(), MeshGradientDrawable::kMaxPoints);
    auto root = test::frame(50, 50);
    root->addChildren({mesh});
    mesh->setSize({40, 40});
    const QImage image = paintPage(root, {50, 50});
    EXPECT_TRUE(colorNear(image.pixelColor(20, 20), QColor(Qt::black))) << "no cells: the fallback colour";
}

// A 2 x 2 mesh, row by row from the top-left: red, green / blue, white.
constexpr const char* kCorners =
    R"({"type":"meshGradient","colors":[{"r":1.0,"g":0.0,"b":0.0,"a":1.0},{"r":0.0,"g":1.0,"b":0.0,"a":1.0},)"
    R"({"r":0.0,"g":0.0,"b":1.0,"a":1.0},{"r":1.0,"g":1.0,"b":1.0,"a":1.0}],)"
    R"("vertices":[{"x":0.0,"y":0.0},{"x":1.0,"y":0.0},{"x":0.0,"y":1.0},{"x":1.0,"y":1.0}],"smoothColors":false,)"
    R"("size":{"width":100.0,"height":100.0},"borderRadius":BORDER})";

std::shared_ptr<MeshGradientDrawable> corners(double radius)
{
    std::string text = kCorners;
    // BORDER is a placeholder of 6 characters. One decimal is kept so that 0 and 30 appear as 0.0
    // and 30.0, reals like the other numbers in the text.
    text.replace(text.find("BORDER"), 6, QString::number(radius, 'f', 1).toStdString());
    return meshFrom(text.c_str());
}

TEST_F(MeshGradient, CornersTakeTheirColoursAndTheMiddleBlendsThem)
{
    auto root = test::frame(120, 120);
    auto mesh = corners(0.0);
    root->addChildren({mesh});
    // The box of 100 now covers pixels 10 to 109 both ways, so its corners are sampled at 10 and
    // 109, and (9, 9) lies just outside.
    mesh->setPosition(Pt(10, 10));
    const QImage image = paintPage(root, {120, 120});
    EXPECT_TRUE(colorNear(image.pixelColor(10, 10), QColor(255, 0, 0), 8));
    EXPECT_TRUE(colorNear(image.pixelColor(109, 10), QColor(0, 255, 0), 8));
    EXPECT_TRUE(colorNear(image.pixelColor(10, 109), QColor(0, 0, 255), 8));
    EXPECT_TRUE(colorNear(image.pixelColor(109, 109), QColor(255, 255, 255), 8));
    // The pixel's centre lies at 0.505 both ways, so red, green, blue and white weigh about a
    // quarter each, and a channel gets (255 + 255) / 4, about 128.
    EXPECT_TRUE(colorNear(image.pixelColor(60, 60), QColor(128, 128, 128), 8)) << "bilinear: the mean";
    EXPECT_TRUE(colorNear(image.pixelColor(60, 10), QColor(128, 128, 0), 8));
    EXPECT_TRUE(colorNear(image.pixelColor(9, 9), kClear));
}

TEST_F(MeshGradient, ARadiusClipsTheCornersRoundAndZeroDoesNot)
{
    for (double radius : {0.0, 30.0}) {
        auto root = test::frame(120, 120);
        auto mesh = corners(radius);
        root->addChildren({mesh});
        mesh->setPosition(Pt(10, 10));
        const QImage image = paintPage(root, {120, 120});
        // With radius 30 the arc is centred on (40, 40). This pixel's centre is 27.5 away in x and
        // in y, a distance of 38.9, so it falls outside.
        const QColor corner = image.pixelColor(12, 12);
        if (radius > 0.0) {
            EXPECT_EQ(corner.alpha(), 0) << "outside the rounded corner";
            // Bilinear at (0.205, 0.205): red 0.795^2 + 0.205^2, green and blue 0.205.
            EXPECT_TRUE(colorNear(image.pixelColor(30, 30), QColor(172, 52, 52), 4)) << "inside it";
            int partial = 0;
            // On the diagonal the arc crosses at 40 - 30 / sqrt(2), about 18.8, so pixel 18 is
            // partly covered and lies within the range walked here.
            for (int k = 10; k < 30; ++k) {
                const int alpha = image.pixelColor(k, k).alpha();
                partial += alpha > 0 && alpha < 255 ? 1 : 0;
            }
            EXPECT_GE(partial, 1) << "an antialiased edge";
        } else {
            EXPECT_EQ(corner.alpha(), 255);
        }
    }
}

TEST_F(MeshGradient, BentEdgesMoveTheColours)
{
    // The top edge bent down by its controls: the top middle of the box is left empty.
    auto mesh = meshFrom(
        R"({"type":"meshGradient","colors":[{"r":1.0,"g":0.0,"b":0.0,"a":1.0},{"r":1.0,"g":0.0,"b":0.0,"a":1.0},)"
        R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0},{"r":1.0,"g":0.0,"b":0.0,"a":1.0}],"vertices":[)"
        R"({"x":0.0,"y":0.0,"type":"bezier","east":{"x":0.33,"y":0.6}},{"x":1.0,"y":0.0,"type":"bezier","west":{"x":0.66,"y":0.6}},)"
        R"({"x":0.0,"y":1.0},{"x":1.0,"y":1.0}],"size":{"width":100.0,"height":100.0}})");
    auto root = test::frame(100, 100);
    root->addChildren({mesh});
    const QImage image = paintPage(root, {100, 100});
    // As a cubic curve the top edge sags to 0.75 * 0.6 = 0.45 of the height in the middle, so row
    // 10 is above it and row 80 below.
    EXPECT_EQ(image.pixelColor(50, 10).alpha(), 0);
    EXPECT_TRUE(colorNear(image.pixelColor(50, 80), QColor(Qt::red)));
    // Near the left end the edge is only about 4 pixels down, which puts row 12 inside the mesh
    // and row 1 outside.
    EXPECT_TRUE(colorNear(image.pixelColor(2, 12), QColor(Qt::red)));
    EXPECT_EQ(image.pixelColor(2, 1).alpha(), 0);
}

// Every cell is cut into triangles along its diagonal and the cells share their sides: a pixel
// centre on such an edge must be filled by exactly one of the two triangles, never by neither.
TEST_F(MeshGradient, AUniformMeshLeavesNoHoleAlongSharedEdges)
{
    struct Case {
        const char* name;
        int columns;
        int rows;
        bool bent;
        QSize size;
    };
    const Case cases[] = {
        {"one cell", 2, 2, false, {100, 100}},
        {"a square lattice", 4, 4, false, {512, 512}},
        {"an odd size", 5, 3, false, {333, 257}},
        {"a wide box", 3, 6, false, {1024, 97}},
        {"bent inner edges", 4, 4, true, {512, 512}},
    };
    const QColor teal(0, 128, 128, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshGrid grid;
        grid.width = c.columns;
        grid.height = c.rows;
        for (int j = 0; j < c.rows; ++j)
            for (int i = 0; i < c.columns; ++i) {
                // Dividing by one less than the count puts the last point exactly on 1, so a case
                // needs at least 2 columns and 2 rows.
                MeshVertex v(i / double(c.columns - 1), j / double(c.rows - 1));
                // Points on the rim stay straight, so the mesh still covers the full box and a
                // pixel of another colour can be counted as a hole.
                const bool inner = i > 0 && i + 1 < c.columns && j > 0 && j + 1 < c.rows;
                if (c.bent && inner) {
                    v.bezier = true;
                    v.east = std::make_shared<const MeshVertex>(v.x + 0.1, v.y + 0.08);
                    v.south = std::make_shared<const MeshVertex>(v.x - 0.05, v.y + 0.1);
                }
                grid.vertices.push_back(v);
                grid.colors.push_back(Color::fromQColor(teal));
            }
        const QImage image = renderMeshGrid(grid, c.size);
        int holes = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != teal.rgba()) {
                    if (holes++ == 0)
                        first = QPoint(x, y);
                }
        EXPECT_EQ(holes, 0) << "first at (" << first.x() << ", " << first.y() << ")";
    }
}

TEST_F(MeshGradient, TheImageIsKeptPerSizeAndRevision)
{
    auto root = test::frame(120, 120);
    auto mesh = corners(0.0);
    root->addChildren({mesh});
    paintPage(root, {120, 120});
    paintPage(root, {120, 120});
    EXPECT_EQ(mesh->cache().renderCount(), 1);
    mesh->setSize({50, 100});
    paintPage(root, {120, 120});
    EXPECT_EQ(mesh->cache().renderCount(), 2);
    // The grid is edited as a copy and handed back through setGrid(). The corner mesh has
    // smoothing off, so this is a real change, and it must cause a new render although the size
    // stays the same.
    MeshGrid grid = mesh->grid();
    grid.smoothColors = true;
    mesh->setGrid(grid);
    paintPage(root, {120, 120});
    EXPECT_EQ(mesh->cache().renderCount(), 3);
}

} // namespace
} // namespace vandrel
