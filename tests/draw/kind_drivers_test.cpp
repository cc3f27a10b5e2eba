/*
 * Checks the property drivers of the drawable kinds from four sides: which classes a kind lists
 * and in what order, when its drivers become active, where a written value ends up, and how a
 * series of writes is undone. The drivers come from the node's own drivers() list, either walked
 * in full or picked by class with driverOf. The listing test compares names taken from run-time
 * type information, so renaming or reordering a driver class changes the expected strings. Values
 * are written through a driver and then read from the drawable, which shows where the write went.
 */
#include "draw/actions/undo_driver_action.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bezier_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/driver_effects_group.h"
#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/drawables/measure_drawable.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "drawable_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>

namespace vandrel {
namespace {

// The classes of a node's drivers, in order, by short name.
std::string driverClasses(Drawable& node)
{
    std::string out;
    for (const auto& driver : node.drivers()) {
        // Dereferencing first makes typeid give the driver's run-time class; typeid of the pointer
        // itself would name only the smart pointer's type.
        const DriverBase& d = *driver;
        std::string name = typeid(d).name();
        // Itanium names: a length prefix, then the class name.
        const auto at = name.find("vandrel");
        // The 7 skips the letters of the namespace itself. A name without it is read from its
        // start.
        name = name.substr(at == std::string::npos ? 0 : at + 7);
        std::size_t digits = 0;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
            ++digits;
        // For PositionDriver the rest is 14PositionDriverE: the digits give 14, and the 14
        // characters after them are the name without the closing E. With no digits there,
        // std::stoul throws, so a name in another scheme cannot pass as a wrong list.
        out += name.substr(digits, std::stoul(name.substr(0, digits))) + ",";
    }
    return out;
}

using test::driverOf;

// The common start of five of the lists below. Its closing comma matters, because a row's further
// classes are appended straight to it and driverClasses ends each name with a comma.
const std::string kBase =
    "PositionDriver,FillPainterDriver,ScaleDriver,SizeDriver,FlipXDriver,FlipYDriver,RotationDriver,SkewDriver,"
    "DriverEffectsGroup,";

// Whole strings are compared, so a missing, extra or moved driver fails its row. Kinds without a
// fill driver, such as the arrow and the text, spell out their list instead of starting from
// kBase.
TEST(KindDrivers, EachKindListsItsDriversInOrder)
{
    struct Row {
        DrawablePtr node;
        std::string classes;
    };
    const Row rows[] = {
        {Drawable::make<RectangleShapeDrawable>(), kBase + "StrokePainterDriver,BorderRadiusDriver,"},
        {Drawable::make<EllipseShapeDrawable>(), kBase + "StrokePainterDriver,"},
        {Drawable::make<PolygonShapeDrawable>(), kBase + "StrokePainterDriver,PointsDriver,PointsAngleDriver,"},
        {Drawable::make<ArrowLineDrawable>(),
         "PositionDriver,LengthDriver,RotationDriver,StrokePainterDriver,StartLineEndTypeDriver,EndLineEndTypeDriver,"},
        {Drawable::make<MeasureDrawable>(), "PositionDriver,LengthDriver,RotationDriver,StrokePainterDriver,"
                                            "StartLineEndTypeDriver,EndLineEndTypeDriver,TextColorDriver,TextStyleDriver,"},
        {Drawable::make<TextDrawable>(),
         "PositionDriver,ScaleDriver,SizeDriver,FlipXDriver,FlipYDriver,RotationDriver,SkewDriver,DriverEffectsGroup,"
         "TextColorDriver,TextStyleDriver,TextAlignDriver,TextAlignVerticalDriver,"},
        {Drawable::make<BulletDrawable>(), kBase + "TextColorDriver,StrokePainterDriver,BulletNumberDriver,TextStyleDriver,"},
        {Drawable::make<PenLineDrawable>(), "PositionDriver,RotationDriver,StrokePainterDriver,SizeDriver,"},
        {Drawable::make<BezierLineDrawable>(), kBase},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(driverClasses(*row.node), row.classes) << enumName(row.node->drawableType());
        EXPECT_EQ(&row.node->drivers(), &row.node->drivers()) << "built once";
    }
    // The class lists cannot show this difference: all four kinds have a StrokePainterDriver, but
    // only the rectangle and the bullet let it offer a stroke position.
    EXPECT_TRUE(driverOf<StrokePainterDriver>(*Drawable::make<RectangleShapeDrawable>())->offersStrokePosition());
    EXPECT_TRUE(driverOf<StrokePainterDriver>(*Drawable::make<BulletDrawable>())->offersStrokePosition());
    EXPECT_FALSE(driverOf<StrokePainterDriver>(*Drawable::make<ArrowLineDrawable>())->offersStrokePosition());
    EXPECT_FALSE(driverOf<StrokePainterDriver>(*Drawable::make<PenLineDrawable>())->offersStrokePosition());
}

// Without a parent, eight of the text's drivers are inactive and its last four are active; the
// arrow has three of each. Comparing with !geometry checks both directions, so a painter driver
// that waits for a parent fails as well.
TEST(KindDrivers, GeometryDriversWaitForAParentWhilePaintersAndTextAreAlwaysActive)
{
    auto root = test::frame(200, 200);
    auto text = Drawable::make<TextDrawable>();
    auto arrow = Drawable::make<ArrowLineDrawable>();
    for (const DrawablePtr& node : {DrawablePtr(text), DrawablePtr(arrow)}) {
        for (const auto& d : node->drivers()) {
            // A cast to a base class also matches what derives from it, so a single FlipDriver
            // test is enough for both flip axes.
            const bool geometry = dynamic_cast<PositionDriver*>(d.get()) || dynamic_cast<ScaleDriver*>(d.get()) ||
                                  dynamic_cast<SizeDriver*>(d.get()) || dynamic_cast<FlipDriver*>(d.get()) ||
                                  dynamic_cast<RotationDriver*>(d.get()) || dynamic_cast<SkewDriver*>(d.get()) ||
                                  dynamic_cast<LengthDriver*>(d.get()) || dynamic_cast<DriverEffectsGroup*>(d.get());
            EXPECT_EQ(d->isActive(), !geometry) << typeid(*d).name();
        }
    }
    // The flags are read after settling, so nothing is promised about them straight after
    // addChildren.
    root->addChildren({text, arrow});
    test::settle();
    for (const DrawablePtr& node : {DrawablePtr(text), DrawablePtr(arrow)})
        for (const auto& d : node->drivers())
            EXPECT_TRUE(d->isActive()) << typeid(*d).name();
}

TEST(KindDrivers, ValuesAreReadAndWrittenThroughTheKinds)
{
    auto polygon = Drawable::make<PolygonShapeDrawable>();
    // The angle is kept within 0 to 1: -0.3 is stored as 0 and 1.7 as 1. NaN has its own pair
    // because it compares false with both limits; it has to end as 1, since a stored NaN would
    // equal nothing here.
    auto angle = driverOf<PointsAngleDriver>(*polygon);
    for (const auto& [given, stored] : {std::pair{-0.3, 0.0}, {1.7, 1.0}, {0.4, 0.4}, {std::nan(""), 1.0}}) {
        angle->setValue(given);
        EXPECT_EQ(polygon->pointAngle(), stored) << given;
    }
    driverOf<PointsDriver>(*polygon)->setValue(5);
    EXPECT_EQ(polygon->pointCount(), 5);

    auto bullet = Drawable::make<BulletDrawable>(BulletArgs{.text = DrawText("A", DrawTextStyle().copyWith({.fontSize = 20.0}))});
    // The text "A" reads as number 1. Writing 12 replaces the text but must carry over the style,
    // hence the font size of 20 given above.
    auto number = driverOf<BulletNumberDriver>(*bullet);
    EXPECT_EQ(number->getValue(), 1);
    number->setValue(12);
    EXPECT_EQ(bullet->text().text(), QString("12"));
    EXPECT_EQ(bullet->text().style().fontSize(), 20.0);
    EXPECT_EQ(&driverOf<FillPainterDriver>(*bullet)->listenable(), &bullet->background()->fillPainterObs())
        << "the fill is the circle's";
    // The stroke, like the fill, belongs to the bullet's background; comparing the pointers shows
    // that the very same painter arrives there.
    auto stroke = std::make_shared<StrokePainter>();
    driverOf<StrokePainterDriver>(*bullet)->setValue(stroke);
    EXPECT_EQ(bullet->background()->strokePainter(), stroke);

    auto arrow = Drawable::make<ArrowLineDrawable>(ArrowLineArgs{
        .strokePainter = std::make_shared<StrokePainter>(std::make_shared<NoneBrush>(), StrokeSettings{.strokePosition = StrokePosition::outside})});
    // A height of 3 is put in directly so that a height kept by the length driver can be told from
    // one reset to 0.
    arrow->sizeObs().setValue(QSizeF(10, 3));
    driverOf<LengthDriver>(*arrow)->setValue(80);
    EXPECT_EQ(arrow->size(), QSizeF(80, 3)) << "the height is kept";
    EXPECT_EQ(arrow->bounds().width(), 80.0);
    driverOf<EndLineEndTypeDriver>(*arrow)->setValue(LineEndType::circle);
    EXPECT_EQ(arrow->endArrowType(), LineEndType::circle);

    auto text = Drawable::make<TextDrawable>(TextArgs{.text = DrawText("Kept")});
    driverOf<TextStyleDriver>(*text)->setValue(DrawTextStyle().copyWith({.fontSize = 30.0}));
    EXPECT_EQ(text->text(), DrawText("Kept", DrawTextStyle().copyWith({.fontSize = 30.0})));
    driverOf<TextAlignVerticalDriver>(*text)->setValue(TextAlignVertical::bottom());
    EXPECT_EQ(text->verticalAlignment(), TextAlignVertical::bottom());

    // A measure's text colour is the fill painter of its label, not a property of the line.
    auto measure = Drawable::make<MeasureDrawable>();
    auto colour = std::make_shared<FillPainter>();
    driverOf<TextColorDriver>(*measure)->setValue(colour);
    EXPECT_EQ(measure->label()->fillPainter(), colour);
}

TEST(KindDrivers, AScrubOfAKindsPropertyIsOneUndoStep)
{
    auto root = test::frame(300, 300);
    auto rect = test::rectangle(100, 50);
    root->addChildren({rect});
    test::PageController page(root);
    // The flag i == 20 closes only the last action; the 19 before it stay open and merge. One undo
    // therefore goes from 20 back to the radius before the scrub, 0, and not to 19, and one redo
    // returns to 20.
    auto radius = driverOf<BorderRadiusDriver>(*rect);
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(page.perform(std::make_shared<UndoDriverAction<double>>(radius, double(i), i == 20)));
    EXPECT_EQ(rect->borderRadius(), 20.0);
    EXPECT_EQ(page.undoCount(), 1u);
    page.undo();
    EXPECT_EQ(rect->borderRadius(), 0.0);
    page.redo();
    EXPECT_EQ(rect->borderRadius(), 20.0);
}

} // namespace
} // namespace vandrel
