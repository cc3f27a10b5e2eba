/*
 * Checks that a drawing document can be turned into JSON text and read back without loss, and that
 * damaged input gives either a fallback, a kept record or an error. Most tests feed a literal
 * record or the text of richDocument() to a reader, write the result again and compare the two
 * texts byte for byte. Expected text is put together from commonKeys(), so a change in key order
 * or number form shows up as a failed comparison. The fixtures share a list, reports, which the
 * tests clear before counting and check for emptiness. Work queued by the nodes has to be run with
 * settle() or flushMicrotasks() before its effects can be checked. The last group of tests covers
 * the small value readers and writers on their own.
 */
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bezier_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/measure_drawable.h"
#include "draw/drawables/mesh_gradient_drawable.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/drawables/error_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/models/draw_effect.h"
#include "draw/models/gradient_brushes.h"
#include "draw/models/image_brush.h"
#include "draw/models/mesh_gradient_brush.h"
#include "draw/models/off_thread_read.h"
#include "draw/models/value_json.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"
#include "paint_test_support.h"
#include "support/logged_by.h"

#include <gtest/gtest.h>

#include "core/async/run_in_pool.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>
#include <stop_token>
#include <string>

namespace vandrel {
namespace {

using test::jsonMap;

// The tests lean on the inherited reports list: an empty list after a read means that no field
// needed a fallback, so a test that counts reports has to clear the list first.
class DocumentJson : public test::JsonReports {};

// The common keys of a node with the base defaults, as written.
std::string commonKeys(const std::string& type, const std::string& name, const std::string& size,
                       const std::string& aspect)
{
    // The result has no outer braces and no comma at either end, so callers can put a kind's own
    // keys before it or further keys after it. Type and name go between quotes without escaping
    // and must need none; size and aspect are spliced in as finished JSON, so a real has to be
    // passed as "1.0", not "1".
    return R"("type":")" + type + R"(","name":")" + name +
           R"(","visible":true,"locked":false,"aspect_locked":false,"aspect":)" + aspect +
           R"(,"matrix":{"position":{"x":0.0,"y":0.0,"z":0.0},"rotation":0.0,"scale":{"x":1.0,"y":1.0,"z":1.0},"skew":{"x":0.0,"y":0.0,"z":0.0}},"size":)" +
           size + R"(,"effects":[],"children":[],"painter":{"type":"fill","brush":{"type":"none"}})";
}

// A document never loads as zero pages: a missing list, an empty list and a list holding null each
// give one page named "Page" whose content is an empty frame.
TEST_F(DocumentJson, EmptyAndNullPagesReadAsOneDefaultPage)
{
    struct Case {
        const char* text;
        QSizeF frameSize;
        const char* frameName;
    };
    // The two forms without any entry build a fresh frame of size 0 by 0. A null entry still
    // counts as a page, but its content takes the readers' fallbacks instead, the same 100 by 100
    // that a rectangle record without a size gets further down.
    const Case cases[] = {
        {R"({"pages":[]})", {0, 0}, "Frame"},
        {R"({})", {0, 0}, "Frame"},
        {R"({"pages":[null]})", {100, 100}, "Drawable"},
    };
    for (const Case& c : cases) {
        const DrawPageList pages = documentFromJson(c.text);
        // This has to be an ASSERT, since the lines after it index pages[0].
        ASSERT_EQ(pages.size(), 1u) << c.text;
        EXPECT_EQ(pages[0]->name(), QString("Page")) << c.text;
        EXPECT_EQ(pages[0]->content()->size(), c.frameSize) << c.text;
        EXPECT_EQ(pages[0]->content()->name(), QString(c.frameName)) << c.text;
        EXPECT_EQ(pages[0]->content()->drawableType(), DrawableType::frame) << c.text;
        EXPECT_TRUE(pages[0]->content()->children().peek().empty()) << c.text;
    }
}

TEST_F(DocumentJson, BadTopLevelFailsTheLoad)
{
    // One text that does not parse, one whose top level is no object, and two where "pages" has
    // the wrong type. A missing "pages" is tolerated by the test above; a present one that is not
    // a list is not.
    for (const char* text : {"not json", "[1, 2]", R"({"pages": 3})", R"({"pages": {"a": 1}})"})
        EXPECT_THROW(documentFromJson(text), JsonException) << text;
}

// The content of a page is a frame by definition, so a different "type" in its record is overruled
// and is also not written back. The other fields, here name and size, are still taken from the
// record.
TEST_F(DocumentJson, ContentIsReadAsAFrameWhateverItsType)
{
    const DrawPageList pages = documentFromJson(
        R"({"pages":[{"name":"One","content":{"type":"group","name":"Root","size":{"width":640.0,"height":480.0}}}]})");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->name(), QString("One"));
    EXPECT_EQ(pages[0]->content()->drawableType(), DrawableType::frame);
    EXPECT_EQ(pages[0]->content()->size(), QSizeF(640, 480));
    EXPECT_EQ(pages[0]->content()->toJson()["type"], "frame");
}

TEST_F(DocumentJson, NodeRecordsOfEveryKindAndTheirFallbacks)
{
    // {} and unknown types keep their record; "Group" is not "group".
    for (const char* text : {"{}", R"({"type":"Group"})", R"({"type":5})", R"({"type":"unknown"})"}) {
        // Reading a node does not throw for these: the caller gets a placeholder of type unknown,
        // so one bad node cannot cost the rest of the document. The type is matched by exact,
        // case-sensitive text, and a number in its place counts as unknown too.
        DrawablePtr node = Drawable::fromJson(jsonMap(text));
        EXPECT_EQ(node->drawableType(), DrawableType::unknown) << text;
        EXPECT_EQ(node->name(), QString("Failed to decode drawable")) << text;
    }
    // Comparing the whole dump also pins that the placeholder writes the full set of common keys,
    // with a size of 0 by 0 rather than the 100 by 100 of known kinds.
    EXPECT_EQ(Drawable::fromJson(jsonMap("{}"))->toJson().dump(),
              "{" + commonKeys("unknown", "Failed to decode drawable", R"({"width":0.0,"height":0.0})", "0.0") + "}");

    // With nothing but the type present, each value checked below comes from the reader's fallback
    // for a missing field.
    auto rect = std::dynamic_pointer_cast<RectangleShapeDrawable>(Drawable::fromJson(jsonMap(R"({"type":"rectangleShape"})")));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->size(), QSizeF(100, 100));
    EXPECT_EQ(rect->aspect(), 1.0);
    EXPECT_TRUE(rect->visible());
    EXPECT_FALSE(rect->locked());
    EXPECT_EQ(rect->position(), Pt(0, 0));
    EXPECT_EQ(rect->rotation(), 0.0);
    EXPECT_EQ(rect->scale(), Pt(1, 1, 1));
    EXPECT_EQ(rect->borderRadius(), 0.0);
    EXPECT_TRUE(rect->effects().peek().empty());
    EXPECT_EQ(rect->strokePainter()->strokePosition(), StrokePosition::inside) << "the reader's fallback";

    auto polygon = std::dynamic_pointer_cast<PolygonShapeDrawable>(Drawable::fromJson(jsonMap(R"({"type":"polygonShape"})")));
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->pointCount(), 6);
    // The count is far above what 32 bits hold. It has to end at the limit, neither wrapped to
    // some other number nor replaced by the fallback of 6 checked above.
    auto huge = std::dynamic_pointer_cast<PolygonShapeDrawable>(
        Drawable::fromJson(jsonMap(R"({"type":"polygonShape","pointCount":99999999999})")));
    EXPECT_EQ(huge->pointCount(), PolygonShapeDrawable::kMaxPointCount) << "a damaged count is limited";

    // The reads above left fields out and so may have added reports; clearing the list makes the
    // count below belong to the ellipse alone.
    reports.clear();
    DrawablePtr sized = Drawable::fromJson(jsonMap(R"({"type":"ellipseShape","size":{"width":50,"height":20}})"));
    EXPECT_EQ(sized->size(), QSizeF(100, 100)) << "integers are not reals";
    // The record leaves out other fields as well, so the total number of reports says little. Only
    // those that quote one of the two key names are counted: one for width and one for height make
    // 2.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const std::string& r) { return r.find("'width'") != std::string::npos ||
                                                              r.find("'height'") != std::string::npos; }),
              2);
}

TEST_F(DocumentJson, UnknownKindIsWrittenBackWithItsOwnKeys)
{
    // A kind this program does not know must survive a load and save. Its common fields are read
    // as usual, and the key nobody understands is appended after them, whereas known kinds put
    // their own keys in front.
    DrawablePtr node = Drawable::fromJson(jsonMap(R"({"type":"cloud","name":"Sky","puff":[1,2]})"));
    EXPECT_EQ(node->toJson().dump(),
              "{" + commonKeys("cloud", "Sky", R"({"width":0.0,"height":0.0})", "0.0") + R"(,"puff":[1,2]})");
}

TEST_F(DocumentJson, KindsWriteTheirKeysFirstInOrder)
{
    // Joins the keys in the order the object iterates them, which is the order they were written
    // in. Each key is followed by a comma, so an expected list can be built by plain concatenation
    // with the common keys.
    auto keysOf = [](const JsonValue& j) {
        std::string out;
        for (auto it = j.begin(); it != j.end(); ++it)
            out += it.key() + ",";
        return out;
    };
    const std::string common = "type,name,visible,locked,aspect_locked,aspect,matrix,size,effects,children,painter,";
    // Key order is part of the text, and other tests here compare texts byte for byte, so moving a
    // key in a writer breaks them even when the values stay right.
    EXPECT_EQ(keysOf(test::rectangle(1, 1)->toJson()), "borderRadius,strokePaint," + common);
    EXPECT_EQ(keysOf(Drawable::make<EllipseShapeDrawable>()->toJson()), "strokePaint," + common);
    EXPECT_EQ(keysOf(Drawable::make<PolygonShapeDrawable>()->toJson()), "pointCount,pointAngle,strokePaint," + common);
    EXPECT_EQ(keysOf(test::group(1, 1)->toJson()), "background,decoration,margin," + common);
    EXPECT_EQ(keysOf(StrokePainter().toJson()), "type,brush,stroke_position,stroke_width,stroke_cap,stroke_join,");
    // The point count has to stay an integer: as a real it would be written as 6.0, and the
    // readers tell integers and reals apart.
    EXPECT_TRUE(Drawable::make<PolygonShapeDrawable>()->toJson()["pointCount"].is_number_integer());
}

// One record of each kind, as the writer writes it: each reads back and writes the same text.
TEST_F(DocumentJson, EachKindsRecordReadsBackToTheSameText)
{
    // The fragments below are spliced into several rows, so they must be spelled exactly as the
    // writer spells them, down to the ".0" of whole reals. The stroke uses "center" because the
    // reader falls back to "inside": a position that was lost on the way would show.
    const std::string red = R"({"type":"color","color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}})";
    const std::string stroke = R"({"type":"stroke","brush":)" + red +
                               R"(,"stroke_position":{"stroke_position":"center"},"stroke_width":2.0,)"
                               R"("stroke_cap":{"stroke_cap":"round"},"stroke_join":{"stroke_join":"round"}})";
    // A null word spacing is written out as null, not left out, and must read back without a
    // report.
    const std::string style = R"({"fontSize":20.0,"fontWeight":{"value":700},"fontStyle":{"value":"italic"},)"
                              R"("decoration":{"value":["underline"]},"letterSpacing":0.5,"wordSpacing":null,"height":1.2,)"
                              R"("fontFamily":"Noto Sans"})";
    const std::string square = R"({"width":32.0,"height":32.0})";
    // A complete record with its own braces, unlike the results of commonKeys(), because the
    // bullet and measure rows nest it as the value of their "text" key.
    const std::string textNode = "{" + std::string(R"("text":{"text":"12","style":)") + style +
                                 R"(},"textAlign":{"textAlign":"center"},"textVAlign":{"y":0.0},)" +
                                 commonKeys("text", "Text", square, "1.0") + "}";
    // Two of the segment's points lie at (0, 0) and two at (40, 30), so the line spans 40 by 30.
    // That is the size given in curve, and 40 / 30 is the aspect of 1.3333333333333333 in the two
    // rows that use it.
    const std::string segment = R"({"pp":{"x":0.0,"y":0.0,"z":0.0},"pc":{"x":0.0,"y":0.0,"z":0.0},)"
                                R"("nc":{"x":40.0,"y":30.0,"z":0.0},"np":{"x":40.0,"y":30.0,"z":0.0}})";
    const std::string curve = R"({"width":40.0,"height":30.0})";
    struct Row {
        DrawableType type;
        std::string record;
    };
    // Each aspect has to agree with its size for the text to come back the same: 60 by 30 gives
    // 2.0, 80 by 20 gives 4.0 and 90 by 60 gives 1.5. The arrow and the measure have a height of
    // 0.0, where a quotient has no meaning, and write 1.0.
    const Row rows[] = {
        {DrawableType::rectangleShape, R"("borderRadius":4.0,"strokePaint":)" + stroke + "," +
                                           commonKeys("rectangleShape", "Rectangle", R"({"width":60.0,"height":30.0})", "2.0")},
        {DrawableType::ellipseShape, R"("strokePaint":)" + stroke + "," + commonKeys("ellipseShape", "Ellipse", square, "1.0")},
        {DrawableType::polygonShape, R"("pointCount":5,"pointAngle":0.5,"strokePaint":)" + stroke + "," +
                                         commonKeys("polygonShape", "Polygon", square, "1.0")},
        {DrawableType::arrowLine, R"("ArrowLineDrawableJsonFields.beginArrowType":1,"ArrowLineDrawableJsonFields.endArrowType":3,)"
                                  R"("LineDrawableJsonFields.strokePaint":)" + stroke + "," +
                                      commonKeys("arrowLine", "Line", R"({"width":50.0,"height":0.0})", "1.0")},
        {DrawableType::measure, R"("text":)" + textNode + R"(,"ArrowLineDrawableJsonFields.beginArrowType":1,)"
                                R"("ArrowLineDrawableJsonFields.endArrowType":1,"LineDrawableJsonFields.strokePaint":)" +
                                    stroke + "," + commonKeys("measure", "Measure", R"({"width":50.0,"height":0.0})", "1.0")},
        {DrawableType::text, R"("text":{"text":"Hello","style":)" + style +
                                 R"(},"textAlign":{"textAlign":"justify"},"textVAlign":{"y":1.0},)" +
                                 commonKeys("text", "Text", R"({"width":80.0,"height":20.0})", "4.0")},
        {DrawableType::bullet, R"("background":{"strokePaint":)" + stroke + "," + commonKeys("ellipseShape", "Ellipse", square, "1.0") +
                                   R"(},"text":)" + textNode + "," + commonKeys("bullet", "Bullet", square, "1.0")},
        {DrawableType::bezierLine, R"("segments":[)" + segment + R"(],"LineDrawableJsonFields.strokePaint":)" + stroke + "," +
                                       commonKeys("bezierLine", "Bezier", curve, "1.3333333333333333")},
        {DrawableType::penLine, R"("segments":[)" + segment + R"(],"LineDrawableJsonFields.strokePaint":)" + stroke + "," +
                                    commonKeys("penLine", "Pen", curve, "1.3333333333333333")},
        {DrawableType::meshGradient,
         R"("width":2,"height":2,"colors":[{"r":1.0,"g":0.0,"b":0.0,"a":1.0}],"vertices":[{"x":0.0,"y":0.0},)"
         R"({"x":1.0,"y":0.0,"type":"bezier","north":null,"south":{"x":1.0,"y":0.5},"west":null,"east":null}],)"
         R"("backgroundColor":{"r":0.0,"g":0.0,"b":0.0,"a":0.5},"fallbackColor":{"r":0.0,"g":0.0,"b":1.0,"a":1.0},)"
         R"("smoothColors":false,"borderRadius":8.0,"strokePaint":)" + stroke + "," +
             commonKeys("meshGradient", "Mesh", R"({"width":90.0,"height":60.0})", "1.5")},
    };
    for (const Row& row : rows) {
        const std::string text = "{" + row.record + "}";
        const DrawablePtr node = Drawable::fromJson(jsonMap(text.c_str()));
        // Runs what the read has queued before the node is written, so the comparison sees the
        // node at rest and later changes cannot slip past it.
        test::settle();
        EXPECT_EQ(node->drawableType(), row.type) << text;
        EXPECT_EQ(node->toJson().dump(), text) << enumName(row.type);
        // The copy is written as well, since a field that clone() forgets would fall back to its
        // default and change the text.
        EXPECT_EQ(node->clone()->toJson().dump(), text) << enumName(row.type) << ": a copy";
    }
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list. The check covers all rows: a complete record may not need a single fallback.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// A page with one of everything, each with settings away from the defaults.
DrawPageList richDocument()
{
    // The positions, sizes and colours chosen here are relied on by the paint test, which probes
    // fixed pixels, and the number of nodes by the test that writes in pieces. Change them
    // together.
    auto root = test::frame(800, 600);
    root->setMargin(QMarginsF(1, 2, 3, 4));
    // The path names no existing file. The brush must keep and write its path all the same, and
    // another test replaces this very string in the text with the path of a real picture.
    root->decoration()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(QString("/no/such.png"))));
    auto rect = test::rectangle(120.5, 80, Pt(10, 20), Color::rgb(0.3, 0.2, 0.1, 0.5));
    rect->setBorderRadius(12);
    rect->setStrokePainter(std::make_shared<StrokePainter>(
        std::make_shared<LinearGradientBrush>(Alignment(-1, 0), ColorList{Color::black(), Color::white()}, Alignment(1, 0),
                                              std::vector<double>{0.25, 0.75}, TileMode::mirror),
        StrokeSettings{StrokeCap::square, StrokeJoin::bevel, StrokePosition::outside, 6.5}));
    rect->addEffect(std::make_shared<ShadowEffect>(QPointF(3, -4), Color::rgb(0, 0, 1), 2.5, 1.5));
    rect->addEffect(std::make_shared<BlurEffect>(7.0));
    rect->setRotation(0.5);
    rect->setFlipY(Flip(true));
    auto ellipse = Drawable::make<EllipseShapeDrawable>(
        EllipseArgs{std::make_shared<FillPainter>(std::make_shared<RadialGradientBrush>(ColorList{Color::white(), Color::black()}))});
    ellipse->setSize({40, 30});
    ellipse->setPosition(Pt(300, 480));
    ellipse->addEffect(std::make_shared<InnerShadowEffect>(QPointF(1, 1), Color::white(), 3.0));
    ellipse->addEffect(std::make_shared<FrostEffect>(2.0, TileMode::repeated));
    auto polygon = Drawable::make<PolygonShapeDrawable>(PolygonArgs{
        std::make_shared<FillPainter>(std::make_shared<SweepGradientBrush>(ColorList{Color::black(), Color::white()})), 0.5,
        5});
    polygon->setSize({60, 60});
    auto g = test::group(200, 100, Pt(180, 120));
    // The group is filled by a brush that holds a mesh gradient, which is a different thing from
    // the mesh gradient node added at the end; both forms need to survive the round trip.
    g->setFillPainter(std::make_shared<FillPainter>(std::make_shared<MeshGradientBrush>(ColorList{Color::white()})));
    g->setLocked(true);
    // Names copied as they are and names that need escapes or more than ASCII.
    g->setName(QString::fromUtf8("Grouped \"größer\" \\ ✓\t"));
    polygon->setName(QStringLiteral("Star"));
    root->addChildren({rect, ellipse, g});
    g->addChildren({polygon});
    // Positions are relative to the parent: the group stands at (180, 120), so the star's corner
    // ends up at (200, 140) on the page.
    polygon->setPosition(Pt(20, 20));

    // Each call makes a new painter and brush, so the lines do not share one and a change to one
    // line's stroke cannot reach another.
    auto redStroke = [] {
        return std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0)),
                                               StrokeSettings{.strokePosition = StrokePosition::center, .strokeWidth = 3.0});
    };
    // The arrow is given its parent and its start point before its end is dragged to (560, 90).
    // The measure below follows the same order.
    auto arrow = Drawable::make<ArrowLineDrawable>(
        ArrowLineArgs{LineEndType::diamond, LineEndType::triangle, "Arrow", redStroke()});
    root->addChildren({arrow});
    arrow->setPosition(Pt(420, 40));
    arrow->onDragEndPosition(Pt(560, 90));
    auto measure = Drawable::make<MeasureDrawable>(MeasureArgs{redStroke()});
    root->addChildren({measure});
    measure->setPosition(Pt(420, 150));
    measure->onDragEndPosition(Pt(580, 150));
    auto text = Drawable::make<TextDrawable>(TextArgs{
        .fillPainter = std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::rgb(0, 0, 1))),
        .position = Pt(420, 200),
        .size = QSizeF(150, 60),
        .text = DrawText("Wrapped text in a box", DrawTextStyle().copyWith({.fontSize = 18.0, .fontWeight = 700})),
        .textAlign = TextAlign::center});
    text->setVerticalAlignment(TextAlignVertical::bottom());
    auto bullet = Drawable::make<BulletDrawable>(BulletArgs{
        .fillPainter = std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::rgb(0, 0.6, 0))),
        .text = DrawText("3", DrawTextStyle().copyWith({.fontSize = 20.0})),
        .textPainter = std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::white()))});
    root->addChildren({text, bullet});
    bullet->setPosition(Pt(420, 300));
    auto pen = Drawable::make<PenLineDrawable>(redStroke());
    pen->bezier().setSegments({CubicBezierSegment(Pt(20, 400), Pt(60, 360), Pt(100, 440), Pt(140, 400))});
    pen->rebound();
    auto bezier = Drawable::make<BezierLineDrawable>();
    bezier->bezier().setSegments({CubicBezierSegment(Pt(200, 400), Pt(240, 460), Pt(280, 340), Pt(320, 400))});
    root->addChildren({pen, bezier});
    auto mesh = Drawable::make<MeshGradientDrawable>();
    MeshGrid grid;
    grid.colors = {Color::rgb(1, 0, 0), Color::rgb(0, 1, 0), Color::rgb(0, 0, 1), Color::white()};
    grid.vertices = {MeshVertex(0.0, 0.0), MeshVertex(1.0, 0.0), MeshVertex(0.0, 1.0), MeshVertex(1.0, 1.0)};
    // Only the last vertex is marked as bezier and only its north handle is set, so the text holds
    // plain vertices as well as one whose other handles are null.
    grid.vertices[3].bezier = true;
    grid.vertices[3].north = std::make_shared<const MeshVertex>(1.0, 0.7);
    mesh->setGrid(grid);
    mesh->setBorderRadius(10.0);
    mesh->setSize({120, 80});
    mesh->setPosition(Pt(20, 480));
    root->addChildren({mesh});
    // Lets the nodes finish the work they have queued before the pages are handed out, so that
    // callers write and paint a document that has stopped changing.
    test::settle();
    // The second page is made without a root, which covers a page that has to supply its own
    // content when it is written and loaded.
    return {std::make_shared<DrawPage>(root, "First"), std::make_shared<DrawPage>(nullptr, "Second")};
}

// A document written a node at a time, or read on the pool, is the same document: the same text,
// and what the read tells it writes as. An image brush read on the pool reads its file only once
// started on the UI thread (its load answers to the thread that starts it), and a text is laid out
// only there (fonts and text layouts belong to the thread that makes them).
TEST_F(DocumentJson, WrittenInPiecesOrReadOnThePoolItIsTheSameDocument)
{
    // The folder and the picture in it are removed when this object goes out of scope, so it has
    // to live until the brush has loaded the file at the end of the test.
    QTemporaryDir folder;
    const QString picture = folder.filePath("picture.png");
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    std::string text = documentToJson(richDocument());
    const std::string placeholder = "/no/such.png";
    // The path is put into the text as it is, so it must not contain characters that JSON escapes.
    // If the placeholder were absent, find() would give npos and replace() would throw instead of
    // leaving the text unchanged.
    text.replace(text.find(placeholder), placeholder.size(), picture.toStdString());
    const DrawPageList pages = documentFromJson(text);
    test::settle();
    // An ASSERT, because the later parts compare with this same text: if the plain load and save
    // already changed it, their failures would say nothing about pieces or threads.
    ASSERT_EQ(documentToJson(pages), text);

    JsonPieces pieces = documentPieces(pages);
    int slices = 1;
    // The deadline has long passed at each call, so a call writes the least it can, one piece, and
    // returns false while more is left. The last call returns true and does not enter the loop
    // body, which is why the count starts at 1.
    while (!pieces.writeUntil(std::chrono::steady_clock::time_point::min()))
        ++slices;
    // The ten are the rectangle, ellipse, group, arrow, measure, text, bullet, pen line, bezier
    // line and mesh. The star in the group is the eleventh node and the document itself makes 12;
    // the labels inside the measure and the bullet get no piece of their own.
    EXPECT_EQ(slices, 12) << "a node a piece: the document, ten nodes on the first page and one in its group";
    EXPECT_EQ(JsonPieces::assemble(pieces.take()), text);

    ReplyChannelOwner owner;
    // The job captures the text by copy, so it reads its own string on the pool thread and does
    // not depend on this function's local one.
    ThreadReply<ReadDocument> reading = runInPool<ReadDocument>(owner.channel(), [text] { return readDocument(text); });
    ASSERT_TRUE(test::waitFor([&] { return reading.isDone(); }));
    ASSERT_FALSE(reading.isFailed());
    const ReadDocument read = reading.value();
    EXPECT_EQ(documentToJson(read.pages), text);
    // The read hands back a fingerprint of the text its pages would write. Here it equals that of
    // the input, because the input is already in the writer's form.
    EXPECT_EQ(read.written, TextFingerprint::of(text));
    auto brush = std::dynamic_pointer_cast<ImageBrush>(read.pages[0]->content()->decoration()->fillPainter()->brush());
    ASSERT_NE(brush, nullptr);
    EXPECT_TRUE(brush->isHeld());
    std::shared_ptr<TextDrawable> box;
    // Looks only at the page's direct children, where one node is itself a TextDrawable; the
    // labels of the bullet and the measure sit inside those nodes and are not found here.
    for (const DrawablePtr& node : read.pages[0]->content()->children().peek())
        if (auto found = std::dynamic_pointer_cast<TextDrawable>(node))
            box = found;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(read.held->size(), 4u) << "the picture's load, the layouts of the text, the bullet's and the measure's";
    // Gives queued work its chance to run first. Without this the two checks below could pass
    // merely because nothing had been processed yet.
    test::settle();
    EXPECT_EQ(brush->croppedImage(), nullptr) << "no load before it is started";
    EXPECT_TRUE(box->lineMetrics().empty()) << "no layout before it is started";
    read.held->start();
    EXPECT_FALSE(brush->isHeld());
    // Checked right after start() with no settling in between, so the layout has to happen inside
    // that call. The text is too long for its box of width 150 at font size 18 and breaks into two
    // lines.
    EXPECT_EQ(box->lineMetrics().size(), 2u);
    EXPECT_EQ(documentToJson(read.pages), text);
    // Unlike the layout, the picture arrives some time after start(), so the test has to wait for
    // it. Its size of 8 by 6 shows that the file saved above was read.
    ASSERT_TRUE(test::waitFor([&] { return brush->croppedImage() != nullptr; }));
    EXPECT_EQ(brush->croppedImage()->size(), QSize(8, 6));
}

// A text whose box takes the size of its lines writes a size only its layout gives: read away from
// the windows' thread, what the document writes as is known only once it is shown.
TEST_F(DocumentJson, ATextSizedByItsLinesReadOnThePoolWritesItsSizeOnceLaidOut)
{
    const std::string text = R"({"pages":[{"name":"Page","content":{"type":"frame","size":{"width":640.0,)"
                             R"("height":480.0},"children":[{"type":"text","text":{"text":"Sized by its lines"},)"
                             R"("size":{"width":0.0,"height":0.0}}]}}]})";
    ReplyChannelOwner owner;
    ThreadReply<ReadDocument> reading = runInPool<ReadDocument>(owner.channel(), [text] { return readDocument(text); });
    ASSERT_TRUE(test::waitFor([&] { return reading.isDone(); }));
    ASSERT_FALSE(reading.isFailed());
    const ReadDocument read = reading.value();
    // There is no fingerprint here: the text's size of 0 by 0 will be replaced by the layout,
    // which cannot run on the pool, so the reader cannot tell yet what the document will write.
    EXPECT_EQ(read.written, std::nullopt);
    auto box = std::dynamic_pointer_cast<TextDrawable>(read.pages[0]->content()->children().peek().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), QSizeF(0, 0));
    read.held->start();
    test::settle();
    // Only loose lower limits, because the exact extent depends on the fonts of the machine
    // running the test.
    EXPECT_GT(box->size().width(), 50.0);
    EXPECT_GT(box->size().height(), 10.0);
    EXPECT_EQ(box->bounds().toQRectF().size(), box->size());

    // Read on the windows' thread, it is laid out as it is read.
    const ReadDocument here = readDocument(text);
    // Compared with the document written again, not with the input: the input leaves out many
    // fields and gives a size that the layout has already replaced.
    EXPECT_EQ(here.written, TextFingerprint::of(documentToJson(here.pages)));
}

// A read whose stop is asked for goes no further than the node it is at, and leaves nothing queued
// behind on its thread.
TEST_F(DocumentJson, AReadStopsAtTheNodeItIsAtOnceItsStopIsAskedFor)
{
    // Groups that leave every field out: each reports a dozen of them as it is read.
    std::string text = R"({"pages":[{"name":"Page","content":{"type":"frame","children":[)";
    // Two hundred nodes leave plenty still to read when the stop comes, so a reader that ignored
    // it would go on to report far more than one node's worth.
    for (int i = 0; i < 200; ++i)
        text += std::string(i > 0 ? "," : "") + R"({"type":"group"})";
    text += "]}}]}";
    readDocument(text);
    // The number of reports per group is measured with a full read instead of being fixed here.
    // The page and the frame add a few of their own, which the integer division drops as long as
    // they are fewer than 200.
    const std::size_t perNode = reports.size() / 200;
    ASSERT_GT(perNode, 3u);
    reports.clear();
    std::stop_source stop;
    std::size_t before = 0;
    std::size_t after = 0;
    // Takes over from the handler in place, so reports stays empty while it is set. The stop is
    // asked for inside a report, in the middle of a node. With 12 reports a node, for example,
    // that happens at the 36th; what follows counts as after and must stay below 12.
    const Json::ErrorHandler previous = Json::setErrorHandler([&](const JsonException&) {
        if (stop.stop_requested())
            ++after;
        else if (++before == 3 * perNode)
            stop.request_stop();
    });
    EXPECT_THROW(readDocument(text, stop.get_token()), ReadStopped);
    // The handler refers to local variables, so it has to be replaced before they go out of scope,
    // and the check of reports at the end needs the earlier handler back.
    Json::setErrorHandler(previous);
    EXPECT_EQ(before, 3 * perNode);
    EXPECT_LT(after, perNode) << "the rest of one node's fields at the most";
    // The nodes made before the stop are thrown away with the read, and they may not leave tasks
    // in this thread's queue that would run later.
    EXPECT_EQ(MicrotaskQueue::current().size(), 0u);

    // Asked before it starts, it makes nothing.
    EXPECT_THROW(readDocument(text, stop.get_token()), ReadStopped);
    EXPECT_TRUE(reports.empty());
}

TEST_F(DocumentJson, EveryKindRoundTripsThroughTheDocumentText)
{
    const std::string text = documentToJson(richDocument());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find(R"("width":120.5,"height":80.0)"), std::string::npos) << "reals keep a fraction";
    // In this raw string \t is a backslash and a letter: the tab is written as a JSON escape, like
    // the quotes and the backslash, while the letters outside ASCII stay as plain UTF-8.
    EXPECT_NE(text.find(R"("name":"Grouped \"größer\" \\ ✓\t")"), std::string::npos);
    EXPECT_EQ(JsonValue::parse(text).dump(), text) << "the tree writer's text, byte for byte";
    const DrawPageList pages = documentFromJson(text);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1]->name(), QString("Second"));
    EXPECT_EQ(documentToJson(pages), text);
    // A document the writer produced has to contain everything the reader looks for, so reading it
    // back may not cause a single report.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The document of every kind, loaded from its text, paints each kind where it stands.
TEST_F(DocumentJson, ADocumentOfEveryKindLoadsAndPaints)
{
    const DrawPageList pages = documentFromJson(documentToJson(richDocument()));
    auto root = std::dynamic_pointer_cast<FrameDrawable>(pages[0]->content());
    ASSERT_TRUE(root);
    std::set<DrawableType> kinds;
    DrawableList all;
    // Gathers the nodes below the root, including the star inside the group. The root itself is
    // not among them, which is why the frame is missing from the kinds counted below.
    test::collect(*root, all);
    for (const DrawablePtr& node : all)
        kinds.insert(node->drawableType());
    EXPECT_EQ(kinds.size(), 11u) << "every kind but the frame";
    const QImage image = test::paintPage(root, {800, 600});
    // Counts the pixels in an area that pass the given test. The bottom() and right() of a QRect
    // are the last row and column inside it, so both loops have to include them.
    const auto inked = [&](QRect area, auto&& test) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += test(image.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    // Nearly pure and nearly opaque red only, so that blended edge pixels do not count. The
    // minimum counts below are kept low for the same reason: they show that something is there
    // without fixing its exact shape.
    const auto reddish = [](const QColor& c) { return c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // The arrow runs from (420, 40) to (560, 90), so its middle, (490, 65), lies in the first area
    // and its end in the second, where the triangle has to be.
    EXPECT_GT(inked(QRect(470, 55, 30, 25), reddish), 5) << "the arrow";
    EXPECT_GT(inked(QRect(545, 80, 25, 20), reddish), 20) << "its triangle";
    // The measure's line lies at y = 150 and is 3 wide. The area ends at row 146, so the line
    // cannot be counted and the red found here has to come from the label.
    EXPECT_GT(inked(QRect(470, 125, 60, 22), reddish), 15) << "the measure's label above its line";
    EXPECT_GT(inked(QRect(420, 200, 150, 60), [](const QColor& c) { return c.alpha() > 200 && c.blue() > 200 && c.red() < 60; }),
              50)
        << "the text";
    EXPECT_TRUE(test::colorNear(image.pixelColor(424, 316), QColor(0, 153, 0))) << "the bullet's circle";
    EXPECT_GT(inked(QRect(20, 370, 120, 60), reddish), 30) << "the pen line";
    EXPECT_GT(inked(QRect(200, 370, 120, 60), [](const QColor& c) { return c.alpha() > 200 && c.red() < 60 && c.green() < 60 && c.blue() < 60; }),
              30)
        << "the bezier line, black";
    // The mesh starts at (20, 480) with a corner radius of 10, so the corner's circle is centred
    // on (30, 490). The pixel at (24, 484) is about 8.5 away and painted; the one at (20, 480) is
    // more than 13 away and has to stay clear.
    EXPECT_TRUE(test::colorNear(image.pixelColor(24, 484), QColor(255, 0, 0), 12)) << "the mesh's red corner";
    EXPECT_TRUE(test::colorNear(image.pixelColor(20, 480), test::kClear)) << "cut round";
    EXPECT_TRUE(test::colorNear(image.pixelColor(136, 484), QColor(0, 255, 0), 12)) << "the mesh's green corner";
    // Brown at half opacity over the blue shadow: (0.15, 0.1, 0.05 + 0.5) in bytes.
    EXPECT_TRUE(test::colorNear(image.pixelColor(80, 40), QColor(38, 26, 140), 6)) << "the rectangle over its shadow";
    EXPECT_GT(image.pixelColor(320, 495).red(), 220) << "the ellipse's light centre";
    EXPECT_LT(image.pixelColor(305, 495).red(), 40) << "its dark rim";
    // The ellipse is centred on (320, 495) with half axes of 20 and 15. For (302, 482) the sum (18
    // / 20)² + (13 / 15)² is about 1.56, above 1 and therefore outside, although the point is
    // within the 40 by 30 box.
    EXPECT_TRUE(test::colorNear(image.pixelColor(302, 482), test::kClear)) << "outside the ellipse, inside its frame";
    // The sweep from black to white gives equal red, green and blue at whatever angle the pixel
    // lies, so this checks that the star is there without depending on the exact shade.
    const QColor star = image.pixelColor(215, 165);
    EXPECT_TRUE(star.alpha() == 255 && star.red() == star.green() && star.green() == star.blue())
        << "the grouped star's grey, placed by the group";
    EXPECT_TRUE(test::colorNear(image.pixelColor(245, 150), test::kClear)) << "between two of its tips";
}

TEST_F(DocumentJson, BadEntriesInChildrenAndEffectsAreKeptAsTheyCame)
{
    // Three kinds of damage in each list. Among the children are a number, a string and a record
    // of a known kind whose gradient has a colour that cannot be read; among the effects are a
    // number, a known effect with a wrong value and an effect of an unknown type.
    const std::string record = R"({"type":"group","name":"G","children":[)"
                               R"({"type":"rectangleShape","name":"Fine"},5,"not a record",)"
                               R"({"type":"rectangleShape","strokePaint":{"brush":{"type":"linearGradient","colors":[3]}}}],)"
                               R"("effects":[7,{"type":"shadow","blur":"soft"},{"type":"glow","radius":2.0}]})";
    DrawablePtr node = Drawable::fromJson(jsonMap(record.c_str()));
    const auto& children = node->children().peek();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->name(), QString("Fine"));
    // The rectangle with the bad gradient becomes unknown as a whole; it is not loaded with a
    // substitute brush, as saving that would lose the original. The placeholders are proper
    // children with their parent set, so they keep their place between the good ones.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(children[i]->drawableType(), DrawableType::unknown);
        EXPECT_EQ(children[i]->parent(), node.get());
    }
    // The record is parsed and dumped again so that both sides have the same spacing. The damaged
    // children have to match exactly, which also means that no default fields were added to them.
    const JsonValue source = JsonValue::parse(record);
    const JsonValue written = node->toJson();
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(written["children"][i].dump(), source["children"][i].dump());
    ASSERT_EQ(node->effects().peek().size(), 3u);
    EXPECT_EQ(written["effects"].dump(), source["effects"].dump());
}

// A damaged row may hold a document nested thousands of levels deep; loading it is an error, not a
// stack overflow, while real documents with deep groups still load.
TEST_F(DocumentJson, DocumentsNestedTooDeepFailTheLoad)
{
    const std::string deep = std::string(12000, '[') + std::string(12000, ']');
    // The deep value is tried in two places: in the children of a group, which the reader descends
    // into, and under an unknown key, which is only carried along.
    for (const std::string& node : {R"({"type":"group","children":[)" + deep + "]}",
                                    R"({"type":"unknown","extra":)" + deep + "}"}) {
        const std::string text = R"({"pages":[{"name":"P","content":{"type":"frame","children":[)" + node + "]}}]}";
        try {
            documentFromJson(text);
            FAIL() << "a deep document loaded";
        } catch (const JsonDecodeException& e) {
            // The message is checked as well as the type, so that a decoding error for some other
            // reason does not pass as the depth limit.
            EXPECT_NE(e.message().find("nested deeper"), std::string::npos) << e.message();
        }
    }

    // Groups nested as deep as a text may go still load, write and load again; one more level is
    // refused. Under the sanitizers this is also the stack the readers and writers need at most.
    const auto nestedGroups = [](int count) {
        auto root = test::frame(500, 500);
        DrawablePtr inner = root;
        for (int i = 0; i < count; ++i) {
            auto g = test::group(100, 100);
            inner->addChildren({g});
            inner = g;
        }
        return documentToJson({std::make_shared<DrawPage>(root)});
    };
    // Finds the largest number of brackets open at once, which is the nesting depth that is
    // compared with kMaxJsonDepth.
    const auto depthOf = [](const std::string& text) {
        std::size_t depth = 0, deepest = 0;
        for (const char c : text) { // no brackets inside the texts of these documents
            if (c == '[' || c == '{')
                deepest = std::max(deepest, ++depth);
            else if (c == ']' || c == '}')
                --depth;
        }
        return deepest;
    };
    // What one more group adds to the depth is measured, so the test stays right if the record's
    // layout changes. The check that follows also keeps the division from dividing by zero.
    const std::size_t perGroup = depthOf(nestedGroups(2)) - depthOf(nestedGroups(1));
    ASSERT_GT(perGroup, 0u);
    // The depth grows by the same amount with each group, so the largest count follows from the
    // depth with one group. With made-up numbers: a limit of 21, a depth of 10 for one group and 2
    // for each further one give (21 - 10) / 2 = 5, plus the first makes 6. Six groups reach 20 and
    // a seventh would reach 22.
    const int deepest = int((kMaxJsonDepth - depthOf(nestedGroups(1))) / perGroup) + 1;
    const std::string text = nestedGroups(deepest);
    ASSERT_LE(depthOf(text), kMaxJsonDepth);
    EXPECT_EQ(documentToJson(documentFromJson(text)), text);
    EXPECT_THROW(documentFromJson(nestedGroups(deepest + 1)), JsonDecodeException);
}

// Reals at the ends of the range are written back as they were read. The matrix is kept as its
// entries and written as position, rotation, scale and skew: the lengths it is read back by must not
// overflow (a scale of 1e308 was written as 0.0) nor vanish.
TEST_F(DocumentJson, RealsAtTheEndsOfTheRangeAreWrittenBackAsTheyWereRead)
{
    const auto matrix = [](const std::string& position, const std::string& scale, const std::string& skew) {
        return R"("matrix":{"position":{"x":)" + position + R"(,"y":0.0,"z":0.0},"rotation":0.0,"scale":{"x":)" + scale +
               R"(,"y":1.0,"z":1.0},"skew":{"x":)" + skew + R"(,"y":0.0,"z":0.0}})";
    };
    // The fields are either empty or end with a comma, because the placement follows directly and
    // closes the record.
    const auto rectangle = [&](const std::string& fields, const std::string& placement) {
        return R"({"type":"rectangleShape",)" + fields + placement + "}";
    };
    const std::string plain = matrix("10.0", "1.0", "0.0");
    const std::string red = R"({"type":"color","color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}})";
    struct Case {
        const char* name;
        std::string node; // @ stands for the value
        const char* pointer;
    };
    // Each case names where the value must turn up again in the written node. The shadow puts it
    // in three places at once, blur, spread and a part of the offset, so that their combination is
    // strained too.
    const Case cases[] = {
        {"position", rectangle("", matrix("@", "1.0", "0.0")), "/matrix/position/x"},
        {"scale", rectangle("", matrix("10.0", "@", "0.0")), "/matrix/scale/x"},
        {"skew", rectangle("", matrix("10.0", "1.0", "@")), "/matrix/skew/x"},
        {"width", rectangle(R"("size":{"width":@,"height":20.0},)", plain), "/size/width"},
        {"stroke width", rectangle(R"("strokePaint":{"type":"stroke","brush":)" + red + R"(,"stroke_width":@},)", plain),
         "/strokePaint/stroke_width"},
        {"shadow", rectangle(R"("effects":[{"type":"shadow","blur":@,"spread":@,"offset":{"dx":@,"dy":0.0}}],)", plain),
         "/effects/0/blur"},
        {"pen point", R"({"type":"penLine","segments":[{"pp":{"x":0.0,"y":0.0,"z":0.0},"pc":{"x":@,"y":0.0,"z":0.0},)"
                      R"("nc":{"x":1.0,"y":1.0,"z":0.0},"np":{"x":2.0,"y":2.0,"z":0.0}}],)" + plain + "}",
         "/segments/0/pc/x"},
    };
    // Both ends of the range with either sign, then two values so small that they are subnormal.
    // Squaring any of them leaves the range: 1e308 becomes infinite and 1e-308 becomes zero, which
    // is what a plainly computed length would run into.
    const double values[] = {1e308, -1e308, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             1e-308, std::numeric_limits<double>::denorm_min()};
    for (const Case& c : cases) {
        for (const double value : values) {
            std::string node = c.node;
            const std::string written = JsonValue(value).dump();
            // The search goes on behind the text just inserted, and the loop is needed because the
            // shadow's record has more than one mark.
            for (std::size_t at = node.find('@'); at != std::string::npos; at = node.find('@', at + written.size()))
                node.replace(at, 1, written);
            const std::string text = R"({"pages":[{"name":"Page","content":{"type":"frame","size":{"width":640.0,)"
                                     R"("height":480.0},"children":[)" + node + "]}}]}";
            SCOPED_TRACE(std::string(c.name) + " " + written);
            std::string first;
            // The first load and save runs with its log captured: a value that overflowed on the
            // way would show there as non-finite, even if the checked field itself came out right.
            const std::string log = test::loggedBy([&] { first = documentToJson(documentFromJson(text)); });
            const JsonValue child = JsonValue::parse(first)["pages"][0]["content"]["children"][0];
            // An exact comparison on purpose: the number has to come back as the same double, with
            // no tolerance.
            EXPECT_EQ(child.at(JsonValue::json_pointer(c.pointer)).get<double>(), value) << first;
            EXPECT_EQ(log.find("non-finite"), std::string::npos) << log;
            // A second pass over the whole text, which also covers the values the pointer does not
            // look at: what was written once has to load and write unchanged.
            EXPECT_EQ(documentToJson(documentFromJson(first)), first) << "and stays so";
        }
    }
}

TEST_F(DocumentJson, TheAnchorPointSurvivesSaveAndLoad)
{
    auto root = test::frame(500, 500);
    auto node = test::rectangle(100, 50, Pt(40, 30));
    root->addChildren({node});
    node->setRotation(0.3);
    node->setAnchorPoint(Alignment(0.5, 1.0));
    // Where the rectangle's far corner lands on the page, taken before saving. It depends on
    // position, rotation and anchor together, so an anchor that is restored without its effect on
    // the placement would move it.
    const Pt corner = node->calculateGlobalMatrix().transformPoint(Pt(100, 50));

    const DrawPageList pages = documentFromJson(documentToJson({std::make_shared<DrawPage>(root)}));
    const DrawablePtr loaded = pages[0]->content()->children().peek().at(0);
    EXPECT_EQ(loaded->anchorPoint(), Alignment(0.5, 1.0));
    // A small tolerance is needed here, because the matrix is written as position, rotation, scale
    // and skew and put together again from those.
    EXPECT_TRUE(test::ptNear(loaded->calculateGlobalMatrix().transformPoint(Pt(100, 50)), corner, 1e-9));
    // Leaving the key out for the default keeps the records of ordinary nodes the same as the key
    // lists checked above.
    EXPECT_EQ(test::rectangle(1, 1)->toJson().count("anchorPoint"), 0u) << "the default anchor writes nothing new";
}

// A shape read from a record is made with the record's painters: they carry the record's values and
// repaint the node when they change. A live node reading a record again (an undo step) reads it into
// the painters and brushes it holds, so that what older steps hold of them stays the node's own.
TEST_F(DocumentJson, ShapesAreMadeWithTheirRecordsPaintersAndReadAgainIntoThem)
{
    // Builds a shape's record with the same colour for fill and stroke. std::to_string writes 3.0
    // as 3.000000, and that fraction matters: the readers do not take an integer for a real, so a
    // bare 3 would give the fallback width.
    const auto record = [](const std::string& type, const std::string& color, double width) {
        const std::string brush = R"({"type":"color","color":)" + color + "}";
        return jsonMap((R"({"type":")" + type + R"(","painter":{"type":"fill","brush":)" + brush +
                       R"(},"strokePaint":{"type":"stroke","brush":)" + brush + R"(,"stroke_width":)" +
                       std::to_string(width) + "}}")
                           .c_str());
    };
    const std::string red = R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0})";
    const std::string blue = R"({"r":0.0,"g":0.0,"b":1.0,"a":1.0})";
    for (const std::string type : {"rectangleShape", "ellipseShape", "polygonShape"}) {
        SCOPED_TRACE(type);
        auto shape = std::dynamic_pointer_cast<ShapeDrawable>(Drawable::fromJson(record(type, red, 3.0)));
        ASSERT_TRUE(shape);
        const std::shared_ptr<FillPainter> fill = shape->fillPainter();
        const std::shared_ptr<StrokePainter> stroke = shape->strokePainter();
        EXPECT_EQ(fill->brush()->toJson().dump(), R"({"type":"color","color":)" + red + "}");
        EXPECT_EQ(stroke->brush()->toJson().dump(), R"({"type":"color","color":)" + red + "}");
        EXPECT_EQ(stroke->strokeWidth(), 3.0);
        EXPECT_EQ(stroke->strokePosition(), StrokePosition::inside) << "the reader's fallback";
        // Notifications left over from making the shape are delivered now, so the counter added
        // below starts from rest.
        flushMicrotasks();

        int repaints = 0;
        shape->repaintObs().addListener(VoidCallback([&] { ++repaints; }));
        // Repaint notifications are delivered through the microtask queue, so each change is
        // followed by a flush before the counter is read. One change must give exactly one
        // repaint.
        stroke->setStrokeWidth(4.0);
        flushMicrotasks();
        EXPECT_EQ(repaints, 1);
        // The brush is kept in a local variable so that its identity and its values can still be
        // checked after the node has read other records.
        const auto white = std::make_shared<ColorBrush>(Color::white());
        fill->setBrush(white);
        flushMicrotasks();
        EXPECT_EQ(repaints, 2);

        // From here on the same live objects are compared by pointer: new values alone would not
        // show whether the painters and the brush had been replaced by equal ones.
        shape->restore(record(type, blue, 5.0));
        flushMicrotasks();
        EXPECT_EQ(shape->fillPainter(), fill);
        EXPECT_EQ(shape->strokePainter(), stroke);
        EXPECT_EQ(fill->brush(), white) << "a brush of the record's kind takes its values";
        EXPECT_EQ(white->toJson().dump(), R"({"type":"color","color":)" + blue + "}");
        EXPECT_EQ(stroke->strokeWidth(), 5.0);
        // Reading the record may itself have caused repaints, so the count starts again before the
        // next single change.
        repaints = 0;
        stroke->setStrokeWidth(6.0);
        flushMicrotasks();
        EXPECT_EQ(repaints, 1) << "the painters kept go on repainting the node";

        // A colour brush cannot take the values of a brush of type none, so here the painter stays
        // and only its brush is exchanged. The old brush keeps the opaque blue it got from the
        // second record.
        shape->restore(jsonMap(R"({"painter":{"type":"fill","brush":{"type":"none"}}})"));
        EXPECT_EQ(shape->fillPainter(), fill);
        EXPECT_EQ(fill->brush()->painterType(), BrushType::none) << "a brush of another kind is replaced";
        EXPECT_EQ(white->color(), Color::fromArgb32(0xFF0000FF)) << "and left as it was";
    }
}

} // namespace
} // namespace vandrel

namespace vandrel {
namespace {

// Covers the readers and writers of single values directly, where a wrong fallback is easier to
// place than in the text of a whole document.
class ValueForms : public test::JsonReports {};

TEST_F(ValueForms, TextValuesReadWithTheirFallbacks)
{
    struct Weight {
        const char* record;
        int weight;
    };
    // Accepted weights are integers in steps of one hundred. 550 lies between two steps, 1000 is
    // out of range and 700.0 is a real, so each gives 400, as does a missing value; 100 shows that
    // the lower end is still accepted.
    for (const Weight& c : {Weight{R"({"value":550})", 400}, Weight{R"({"value":700})", 700}, Weight{"{}", 400},
                            Weight{R"({"value":1000})", 400}, Weight{R"({"value":100})", 100},
                            Weight{R"({"value":700.0})", 400}})
        EXPECT_EQ(fontWeightFromJson(test::jsonMap(c.record)), c.weight) << c.record;
    EXPECT_EQ(fontWeightToJson(700).dump(), R"({"value":700})");

    // Entries that are unknown or not strings are skipped, a repeated one is kept once, and the
    // rest keep their order, so five entries come down to two.
    const auto decoration = textDecorationFromJson(
        JsonList(JsonValue::parse(R"(["underline","underline","blink","overline",3])")));
    EXPECT_EQ(decoration, (std::vector<HtmlTextDecoration>{HtmlTextDecoration::underline, HtmlTextDecoration::overline}));
    EXPECT_TRUE(textDecorationFromJson(std::nullopt).empty());
    // The writer wraps the list in a record under "value", while the reader above takes the bare
    // list; whoever reads such a record has to unwrap it first.
    EXPECT_EQ(textDecorationToJson(decoration).dump(), R"({"value":["underline","overline"]})");

    EXPECT_EQ(fontStyleFromJson(test::jsonMap(R"({"value":"italic"})")), DrawFontStyle::italic);
    EXPECT_EQ(fontStyleFromJson(test::jsonMap(R"({"value":"Italic"})")), DrawFontStyle::normal);
    // The second argument supplies both the enum type to look for and the result when the name
    // does not match. Names are compared with their case, so "CENTER" below gives the fallback.
    EXPECT_EQ(enumFromJson(test::jsonMap(R"({"textAlign":"end"})"), TextAlign::left), TextAlign::end);
    EXPECT_EQ(enumFromJson(test::jsonMap(R"({"textAlign":"CENTER"})"), TextAlign::left), TextAlign::left);
    EXPECT_EQ(enumToJson(TextAlign::start).dump(), R"({"textAlign":"start"})");
    EXPECT_EQ(textAlignVerticalFromJson(test::jsonMap("{}")).y(), 0.0);
    EXPECT_EQ(textAlignVerticalToJson(TextAlignVertical::bottom()).dump(), R"({"y":1.0})");
    // This form carries the type's name in front and differs from the bare "rectangleShape" that
    // records use.
    EXPECT_EQ(enumText(DrawableType::rectangleShape), "DrawableType.rectangleShape");
}

TEST_F(ValueForms, SmallRecordsWriteRealsAndReadDefaults)
{
    EXPECT_EQ(sizeToJson(QSizeF(100, 50)).dump(), R"({"width":100.0,"height":50.0})");
    // A missing side falls back on its own: the width that was given is kept and only the height
    // becomes 100.
    EXPECT_EQ(sizeFromJson(test::jsonMap(R"({"width":30.0})")), QSizeF(30, 100));
    EXPECT_EQ(offsetToJson(QPointF(1, -2)).dump(), R"({"dx":1.0,"dy":-2.0})");
    EXPECT_EQ(alignmentFromJson(test::jsonMap(R"({"x":1})")), Alignment(0, 0)) << "an integer is not a real";
    EXPECT_EQ(marginToJson(QMarginsF(1, 2, 3, 4)).dump(), R"({"left":1.0,"top":2.0,"right":3.0,"bottom":4.0})");
    // The fallback for a missing margin is 0 for each side, unlike the 100 used for a missing side
    // of a size.
    EXPECT_EQ(marginFromJson(test::jsonMap(R"({"left":5.0})")), QMarginsF(5, 0, 0, 0));
}

} // namespace
} // namespace vandrel
