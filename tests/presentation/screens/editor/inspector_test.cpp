/*
 * Checks the editor inspector from its number parsing up to whole edits made through its widgets.
 * The first tests call plain functions that parse and format numbers and sort a drawable's drivers
 * into sections. The tests built on InspectorTest then put drawables into a controller, build
 * views for their drivers, type, scrub or click in them, and read the drawable back. Undo is
 * counted as a difference from a step count taken just before the edit, because adding drawables
 * may record steps too. Widgets update after the model does, so test::settle() comes between a
 * model change and a check of what a widget shows.
 */
#include "draw/controller/draw_controller.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/drawables/driver_effects_group.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/drawables/transform_rect.h"
#include "presentation/screens/editor/inspector/driver_numbers.h"
#include "presentation/screens/editor/inspector/driver_widget.h"
#include "presentation/screens/editor/inspector/drivers_column.h"
#include "presentation/screens/editor/inspector/appearance_driver_views.h"
#include "presentation/screens/editor/inspector/layout_driver_views.h"
#include "presentation/screens/editor/inspector/number_driver_views.h"
#include "presentation/screens/editor/tools/page_frame_drivers.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/size_presets_floating_panel.h"
#include "presentation/widgets/window_scaffold.h"

#include "driver_view_test_support.h"
#include "support/logged_by.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <algorithm>

#include <cmath>
#include <limits>
#include <typeinfo>

namespace vandrel {
namespace {

namespace dn = driver_numbers;

// Runs one text through the three parsers, so that each row also shows where they differ. A
// refused text gives nullopt and never a zero or a partly read number.
TEST(DriverNumbers, ParsersTakeWholeFiniteNumbersOnly)
{
    struct Row {
        QString text;
        std::optional<double> decimal;
        std::optional<std::int64_t> integer;
        std::optional<double> percent;
    };
    // Surrounding blanks are accepted, as " -0.5 " shows. parseInteger refuses "1e3" although its
    // value is whole, so it goes by the form of the text. A percent sign is taken by parsePercent
    // alone, which returns the number as written: "150%" gives 150.0, not 1.5. "1e999" is too
    // large for a double and is refused like "inf".
    const Row rows[] = {
        {"12", 12.0, 12, 12.0},
        {" -0.5 ", -0.5, std::nullopt, -0.5},
        {"1e3", 1000.0, std::nullopt, 1000.0},
        {"1.5", 1.5, std::nullopt, 1.5},
        {"150%", std::nullopt, std::nullopt, 150.0},
        {"-50%", std::nullopt, std::nullopt, -50.0},
        {"ab%", std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"-inf%", std::nullopt, std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        // Names the failing text, which the expectations below would not print themselves.
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(dn::parseDecimal(row.text), row.decimal);
        EXPECT_EQ(dn::parseInteger(row.text), row.integer);
        EXPECT_EQ(dn::parsePercent(row.text), row.percent);
    }
}

TEST(DriverNumbers, ShownFormsAndSteps)
{
    EXPECT_EQ(dn::twoDecimals(1.5), "1.50");
    EXPECT_EQ(dn::twoDecimals(2), "2.00");
    // trimmed rounds to two decimals and then drops zeros after the point: 28.6479 becomes "28.65"
    // and 2.0 becomes "2". The zeros of "100" stand before the point and must stay. -0.001 rounds
    // to zero and has to lose its minus sign as well.
    const std::pair<double, QString> trimmedRows[] = {
        {1.5, "1.5"}, {2.0, "2"}, {-0.25, "-0.25"}, {28.6479, "28.65"}, {100.0, "100"}, {-0.001, "0"}};
    for (const auto& [value, text] : trimmedRows)
        EXPECT_EQ(dn::trimmed(value), text) << value;
    // Rounds to the nearest whole number: cutting off the decimals would give "12".
    EXPECT_EQ(dn::noDecimals(12.7), "13");
    EXPECT_EQ(dn::integer(42), "42");

    // The step functions take the value at hand and a movement. perPixel adds the movement itself,
    // 10 + 3 = 13, and hundredth adds a hundredth of it, 0.5 + 10 * 0.01 = 0.6, compared with a
    // tolerance because 0.01 has no exact binary form.
    EXPECT_EQ(dn::perPixel(10, 3), 13);
    EXPECT_NEAR(dn::hundredth(0.5, 10), 0.6, 1e-12);
    // unit looks at the direction of the movement and not at its length: 40 and 0.1 both turn 5
    // into 6.
    EXPECT_EQ(dn::unit(5, 40), 6);
    EXPECT_EQ(dn::unit(5, 0.1), 6);
    EXPECT_EQ(dn::unit(5, 0), 4) << "no movement counts as a step down";
    EXPECT_EQ(dn::unit(5, -3), 4);
}

// The class names of a picked section's rows, "|" between rows.
std::string rowKinds(const PickedSection& section)
{
    std::string text;
    for (const auto& row : section.rows) {
        // The separator is written for the second row onwards even while the text is still empty,
        // so leading empty rows stay visible. Two empty rows before a FrameSizeDriver give
        // "||FrameSizeDriver".
        if (!text.empty() || &row != &section.rows.front())
            text += "|";
        for (const DriverPtr& d : row) {
            // This relies on type names in the form of the Itanium C++ ABI, such as
            // "N7vandrel14PositionDriverE". Cutting through "vandrel" leaves "14PositionDriverE",
            // the loop strips the length digits, and the last character, the closing E, is dropped
            // below. Under another naming scheme the expected strings in these tests would not
            // match.
            std::string name = typeid(*d).name();
            const auto at = name.find("vandrel");
            name = name.substr(at + 7);
            while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front())))
                name.erase(0, 1);
            // A comma separates drivers within one row; the first of a row follows either nothing
            // or a "|" and gets none.
            text += (text.empty() || text.back() == '|' ? "" : ",") + name.substr(0, name.size() - 1);
        }
    }
    return text;
}

// pickSections drops a section that has no driver at all but keeps the empty rows of a section it
// returns. A row index therefore means the same table row for different drawables, which the
// widget tests further down depend on.
TEST(DriverSections, PicksRowsInTableOrder)
{
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    std::vector<PickedSection> picked = pickSections(rectangle->drivers());
    ASSERT_EQ(picked.size(), 2u) << "background and typography dropped";
    // Compares addresses, so a picked section has to point into the table that driverSections()
    // returns and not at a copy of its entry.
    EXPECT_EQ(picked[0].section, &driverSections()[0]);
    EXPECT_EQ(rowKinds(picked[0]),
              "PositionDriver|RotationDriver,FlipXDriver,FlipYDriver|SizeDriver|ScaleDriver|");
    EXPECT_EQ(picked[1].section, &driverSections()[2]);
    // Seven rows, of which the rectangle fills three: the second, the third and the sixth.
    EXPECT_EQ(rowKinds(picked[1]), "|FillPainterDriver|StrokePainterDriver|||BorderRadiusDriver|");

    auto text = Drawable::make<TextDrawable>();
    picked = pickSections(text->drivers());
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[2].section, &driverSections()[3]);
    EXPECT_EQ(rowKinds(picked[2]), "TextStyleDriver|TextAlignDriver,TextAlignVerticalDriver");

    auto arrow = Drawable::make<ArrowLineDrawable>();
    picked = pickSections(arrow->drivers());
    ASSERT_EQ(picked.size(), 2u);
    // LengthDriver stands in the third row, where the rectangle has its SizeDriver. The arrow has
    // no flip drivers beside its rotation, and its scale row stays empty.
    EXPECT_EQ(rowKinds(picked[0]), "PositionDriver|RotationDriver|LengthDriver||");
}

TEST(DriverSections, ThePageFrameFillsLayoutBackgroundAndAppearance)
{
    DrawController controller;
    // The root frame's drivers come from buildDecorationDrivers and not from its own drivers(), so
    // this list is tested separately from the drawables above.
    const std::vector<DriverPtr> frame = buildDecorationDrivers(controller.drawableController().root());
    std::vector<PickedSection> picked = pickSections(frame);
    ASSERT_EQ(picked.size(), 3u) << "typography dropped";
    EXPECT_EQ(rowKinds(picked[0]), "||FrameSizeDriver||MarginDriver");
    EXPECT_EQ(picked[1].section, &driverSections()[1]);
    EXPECT_EQ(rowKinds(picked[1]), "BackgroundFillPainterDriver|BackgroundBorderRadiusDriver");
    EXPECT_EQ(rowKinds(picked[2]), "|FillPainterDriver|StrokePainterDriver|||BorderRadiusDriver|")
        << "the first fill-like driver of the list: the decoration's";

    // typeid compares the exact dynamic type, so BackgroundFillPainterDriver stays in the list
    // even if it derives from FillPainterDriver. That leaves the background's fill as the one
    // candidate for both sections.
    std::vector<DriverPtr> withoutFill;
    for (const DriverPtr& d : frame)
        if (typeid(*d) != typeid(FillPainterDriver))
            withoutFill.push_back(d);
    picked = pickSections(withoutFill);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[2].rows[1], picked[1].rows[0]) << "a background fill alone shows in both sections";
}

TEST(DriverSections, OnlyUnshownKindsGiveNothing)
{
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    std::vector<DriverPtr> unshown;
    for (const DriverPtr& d : rectangle->drivers())
        if (typeid(*d) == typeid(SkewDriver) || typeid(*d) == typeid(DriverEffectsGroup))
            unshown.push_back(d);
    // Makes sure that both kinds were really found. With an empty list the checks below would pass
    // without testing anything.
    ASSERT_EQ(unshown.size(), 2u);
    EXPECT_TRUE(pickSections(unshown).empty());
    for (const DriverPtr& d : unshown)
        EXPECT_FALSE(hasDriverView(*d));
}

// Adds two helpers to DriverViewTest: one that plays a whole drag on a number box and one that
// turns sections into comparable titles.
class InspectorTest : public test::DriverViewTest {
protected:
    // Presses on the box's icon, moves the pointer by each of `moves` pixels sideways (every move
    // answered by the box's warp back, as the window system does) and lets go.
    void scrub(DriverFieldBase* box, const std::vector<int>& moves)
    {
        // The same point is used for the press, the moves and the release, so the box sees one
        // continuous gesture that starts inside its icon.
        QPointF local(12, 12);
        test::sendMouse(box->iconArea(), QEvent::MouseButtonPress, local);
        for (int dx : moves) {
            // The configuration's pointer position and the event's local point have to advance
            // together, or the box would be told of two different movements.
            configuration->pointer().position += QPoint(dx, 0);
            local += QPointF(dx, 0);
            test::sendMouse(box->iconArea(), QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
            // A warp that is not zero means the box put the pointer back, which a window system
            // reports as another move. With a move of 10 and a warp of -10, local goes from 12 to
            // 22 and back to 12. Without this second event the next move would start from a place
            // where the pointer no longer is.
            if (box->lastWarp() != QPointF()) {
                local += box->lastWarp();
                test::sendMouse(box->iconArea(), QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
            }
        }
        test::sendMouse(box->iconArea(), QEvent::MouseButtonRelease, local);
        test::settle();
    }

    static QStringList titles(const std::vector<DriverSectionPart*>& parts)
    {
        QStringList list;
        for (DriverSectionPart* p : parts)
            list << p->title()->text();
        return list;
    }
};

TEST_F(InspectorTest, SectionsFollowTheirDriversActiveState)
{
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    // The column is built while the rectangle is still outside the document, so that the same
    // column can be watched as its drivers become active.
    auto* column = new DriversColumn(rectangle->drivers(), &controller, area);
    column->setGeometry(0, 0, 320, 900);
    column->show();
    test::settle();
    // sections() lists what was picked for the drivers, while visibleSections() leaves out a
    // section whose drivers are inactive.
    EXPECT_EQ(titles(column->sections()), QStringList({"Layout", "Appearance"}));
    EXPECT_EQ(titles(column->visibleSections()), QStringList({"Appearance"}))
        << "the geometry drivers of a node outside a document are inactive";

    ASSERT_TRUE(controller.addDrawable(rectangle));
    // The column takes up the new active state after events have run, so the visible sections are
    // read after settling.
    test::settle();
    EXPECT_EQ(titles(column->visibleSections()), QStringList({"Layout", "Appearance"}));
    // The outer index is the table row and the inner one the cell. Five rows are expected although
    // the last has no view, matching the empty rows that pickSections keeps.
    const std::vector<std::vector<QWidget*>>& layout = column->sections()[0]->rowViews();
    ASSERT_EQ(layout.size(), 5u);
    EXPECT_NE(dynamic_cast<PositionDriverView*>(layout[0][0]), nullptr);
    EXPECT_EQ(layout[1].size(), 3u);
    EXPECT_NE(dynamic_cast<FlipDriverView*>(layout[1][2]), nullptr);
    EXPECT_TRUE(layout[4].empty());
    EXPECT_EQ(layout[1][0]->width(), layout[1][1]->width()) << "cells of a row share its width";

    // Kept as a plain address for the two comparisons below. After the second setDrivers it is
    // compared but not dereferenced, since the view behind it may be gone by then.
    QWidget* position = layout[0][0];
    column->setDrivers(rectangle->drivers());
    EXPECT_EQ(column->sections()[0]->rowViews()[0][0], position) << "a driver still shown keeps its view";
    // A second rectangle has drivers of the same kinds but of its own, so a view must be matched
    // by driver and not by kind.
    column->setDrivers(Drawable::make<RectangleShapeDrawable>()->drivers());
    test::settle();
    EXPECT_NE(column->sections()[0]->rowViews()[0][0], position);
}

// The number box of a view (the first when it has several).
DriverFieldBase* boxOf(QWidget* view, std::size_t index = 0)
{
    // Boxes come in the order in which descendants finds them. The tests count on x before y for
    // position and scale, and on width before height for sizes. An index past the end gives null.
    std::vector<DriverFieldBase*> boxes = descendants<DriverFieldBase>(view);
    return index < boxes.size() ? boxes[index] : nullptr;
}

TEST_F(InspectorTest, EntriesAreHeldToTheirRanges)
{
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    ASSERT_TRUE(controller.addDrawable(rectangle));
    auto view = [&](const DriverPtr& d) { return showView(d); };

    DriverFieldBase* radius = boxOf(view(driverOf<BorderRadiusDriver>(*rectangle)));
    // A number below the range is taken as the nearest allowed value and not refused, so -5
    // becomes a radius of 0.
    typeAndEnter(radius, "-5");
    EXPECT_EQ(rectangle->borderRadius(), 0.0);
    typeAndEnter(radius, "2");
    EXPECT_EQ(radius->lineEdit()->text(), "2.00");

    DriverFieldBase* rotation = boxOf(view(driverOf<RotationDriver>(*rectangle)));
    // The box works in degrees while the drawable holds radians: 90 typed is stored as pi / 2.
    typeAndEnter(rotation, "90");
    EXPECT_NEAR(rectangle->rotation(), M_PI / 2, 1e-12);
    // Sets the value through the driver, past the box, to see that the box follows. 0.5 radians
    // are 28.6479 degrees, which are shown as "28.65".
    driverOf<RotationDriver>(*rectangle)->setValue(M_PI);
    test::settle();
    EXPECT_EQ(rotation->lineEdit()->text(), "180");
    driverOf<RotationDriver>(*rectangle)->setValue(0.5);
    test::settle();
    EXPECT_EQ(rotation->lineEdit()->text(), "28.65");

    DriverFieldBase* scaleX = boxOf(view(driverOf<ScaleDriver>(*rectangle)), 0);
    // Scale is typed in percent and held as a factor, so 50 becomes 0.5. Negative values are
    // allowed here, unlike for the radius: -100 gives -1, which mirrors the shape. The other two
    // factors must stay at 1.
    typeAndEnter(scaleX, "50");
    EXPECT_EQ(rectangle->scale(), Pts(Pt(0.5, 1.0, 1.0)));
    typeAndEnter(scaleX, "-100");
    EXPECT_EQ(rectangle->scale(), Pts(Pt(-1.0, 1.0, 1.0)));

    DriverFieldBase* y = boxOf(view(driverOf<PositionDriver>(*rectangle)), 1);
    // Read before the entry, because typing y must write back the x that was there.
    const double x = rectangle->position().x();
    typeAndEnter(y, "40");
    EXPECT_EQ(rectangle->position(), Pt(x, 40, 0));

    const std::size_t steps = undoSteps();
    // Both texts fail to parse, so the box has no number to hold to a range. Neither the drawable
    // nor the undo list may change.
    typeAndEnter(y, "wide");
    typeAndEnter(y, "nan");
    EXPECT_EQ(undoSteps(), steps) << "refused text records nothing";
    EXPECT_EQ(rectangle->position(), Pt(x, 40, 0));
}

TEST_F(InspectorTest, KindNumbersAreHeldToTheirRanges)
{
    auto polygon = Drawable::make<PolygonShapeDrawable>();
    auto bullet = Drawable::make<BulletDrawable>();
    auto arrow = Drawable::make<ArrowLineDrawable>();
    for (const DrawablePtr& node : {DrawablePtr(polygon), DrawablePtr(bullet), DrawablePtr(arrow)})
        ASSERT_TRUE(controller.addDrawable(node));
    auto sides = driverOf<PointsDriver>(*polygon);
    auto skew = driverOf<PointsAngleDriver>(*polygon);
    auto number = driverOf<BulletNumberDriver>(*bullet);
    auto length = driverOf<LengthDriver>(*arrow);
    const auto box = [&](const DriverPtr& d) { return boxOf(showView(d)); };
    DriverFieldBase* sidesBox = box(sides);
    DriverFieldBase* skewBox = box(skew);
    DriverFieldBase* numberBox = box(number);
    DriverFieldBase* lengthBox = box(length);

    // value is a function because the number has to be read after the text of its row is entered,
    // not when the table is built.
    struct Row {
        DriverFieldBase* box;
        QString text;
        std::function<double()> value;
        double expected;
    };
    // The rows run in order and build on each other. "1.5" is no whole number and is refused, so
    // the sides stay at the 7 of the row before. Numbers outside a range are moved to its edge: 2
    // sides become 3, bullet number 0 becomes 1, and 1.7 and -0.2 become 1 and 0. The last skew
    // row leaves 0.5, from which the scrub below starts.
    const Row rows[] = {
        {lengthBox, "-5", [&] { return length->getValue(); }, 0.0},
        {lengthBox, "12.5", [&] { return length->getValue(); }, 12.5},
        {sidesBox, "2", [&] { return double(sides->getValue()); }, 3.0},
        {sidesBox, "7", [&] { return double(sides->getValue()); }, 7.0},
        {sidesBox, "1.5", [&] { return double(sides->getValue()); }, 7.0},
        {numberBox, "0", [&] { return double(number->getValue()); }, 1.0},
        {numberBox, "12", [&] { return double(number->getValue()); }, 12.0},
        {skewBox, "1.7", [&] { return skew->getValue(); }, 1.0},
        {skewBox, "-0.2", [&] { return skew->getValue(); }, 0.0},
        {skewBox, "0.5", [&] { return skew->getValue(); }, 0.5},
    };
    for (const Row& row : rows) {
        typeAndEnter(row.box, row.text);
        EXPECT_DOUBLE_EQ(row.value(), row.expected) << row.text.toStdString();
    }

    scrub(skewBox, {10});
    EXPECT_NEAR(skew->getValue(), 0.6, 1e-12) << "a hundredth per pixel from the shown 0.50";
    // Starts from the 7 left by the table. Thirty pixels in one move add one side, because the box
    // steps by direction and not by distance.
    scrub(sidesBox, {30});
    EXPECT_EQ(sides->getValue(), 8) << "any movement to the right is one side";
    sides->setValue(3);
    // A step down from 3 would give 2, so the lower limit must hold for scrubbing as it does for
    // typing.
    scrub(sidesBox, {-2});
    EXPECT_EQ(sides->getValue(), 3) << "never below 3";
}

TEST_F(InspectorTest, AScrubOfFortyPixelsIsOneUndoStep)
{
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    ASSERT_TRUE(controller.addDrawable(rectangle));
    QWidget* view = buildDriverView(driverOf<RotationDriver>(*rectangle), &controller, area);
    view->setGeometry(0, 0, 300, 80);
    view->show();
    test::settle();
    DriverFieldBase* box = boxOf(view);
    // Taken after the rectangle is added, so that the difference counts the drag alone.
    const std::size_t before = undoSteps();

    scrub(box, std::vector<int>(8, 5)); // 8 moves of 5 pixels

    // Eight moves of 5 pixels make 40 degrees. The tolerance covers the rounding of the conversion
    // between degrees and radians.
    EXPECT_NEAR(rectangle->rotation() * 180 / M_PI, 40.0, 1e-9) << "one degree per pixel";
    EXPECT_EQ(undoSteps(), before + 1);
    // One undo must take back the whole drag. With a step for each move it would return to 35
    // degrees instead of 0.
    controller.undo();
    EXPECT_EQ(rectangle->rotation(), 0.0);
}

TEST_F(InspectorTest, SizeEntriesFollowTheAspectLock)
{
    const QSizeF current(100, 100);
    struct Row {
        bool width;
        double entered;
        bool locked;
        double aspect;
        QSizeF expected;
    };
    // The aspect is width divided by height: a width of 300 at aspect 2 gives a height of 150, and
    // a height of 100 gives a width of 200. Unlocked, the other side keeps its 100. Aspect 0 gives
    // a height of 0 and not an infinite one, an entry of -5 is held to 0, and an aspect that is
    // NaN or infinite leaves the other side alone.
    const Row rows[] = {
        {true, 300, true, 2, {300, 150}},
        {false, 100, true, 2, {200, 100}},
        {true, 300, false, 2, {300, 100}},
        {false, 40, false, 2, {100, 40}},
        {true, 300, true, 0, {300, 0}},
        {true, -5, false, 1, {0, 100}},
        {true, 300, true, std::nan(""), {300, 100}},
        {false, 50, true, INFINITY, {100, 50}},
    };
    for (const Row& r : rows) {
        // The rule is reached through static functions, so the table needs neither a widget nor a
        // drawable.
        const QSizeF got = r.width ? SizeDriverView::withWidth(current, r.entered, r.locked, r.aspect)
                                   : SizeDriverView::withHeight(current, r.entered, r.locked, r.aspect);
        EXPECT_EQ(got, r.expected) << r.width << " " << r.entered << " " << r.locked << " " << r.aspect;
    }

    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    ASSERT_TRUE(controller.addDrawable(rectangle));
    auto* view = static_cast<SizeDriverView*>(buildDriverView(driverOf<SizeDriver>(*rectangle), &controller, area));
    view->setGeometry(0, 0, 300, 80);
    view->show();
    test::settle();
    EXPECT_FALSE(view->lockButton()->isSelected());
    // The lock is changed on the drawable and not by a click, which shows that the button follows
    // the model.
    rectangle->setAspectLocked(true);
    test::settle();
    EXPECT_TRUE(view->lockButton()->isSelected());
    typeAndEnter(boxOf(view, 0), "300");
    EXPECT_NEAR(rectangle->size().width(), 300, 1e-9);
}

TEST_F(InspectorTest, AnchorGridCellsAndMarks)
{
    // The grid is 28 pixels wide and its y axis points down, so (5, 20) is bottom left. The cell
    // borders are not exact thirds: 9.2 is still the first column while 9.24 is already the middle
    // one, although 28 / 3 is about 9.33. The second border lies between 18.4 and 18.5, and both
    // outer edges belong to the grid.
    const std::pair<QPointF, Alignment> taps[] = {
        {{5, 20}, Alignment(-1, 1)}, {{27, 1}, Alignment(1, -1)}, {{9.24, 14}, Alignment(0, 0)},
        {{9.2, 18.4}, Alignment(-1, 0)}, {{18.5, 5}, Alignment(1, -1)}, {{0, 0}, Alignment(-1, -1)}, {{28, 28}, Alignment(1, 1)}};
    for (const auto& [pos, expected] : taps)
        EXPECT_EQ(AnchorPointDriverView::alignmentAt(pos), expected) << pos.x() << "," << pos.y();

    // An alignment between two cells marks none, while one that misses a cell by a rounding error
    // still counts as that cell.
    EXPECT_EQ(AnchorPointDriverPainter::markedCell(Alignment(0.5, 0)), std::nullopt);
    EXPECT_EQ(AnchorPointDriverPainter::markedCell(Alignment(1 - 1e-12, -1)), QPoint(1, -1));

    QImage image(28, 28, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Clearing it makes the last check meaningful, where alpha
    // 0 proves that nothing was painted.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        AnchorPointDriverPainter(Alignment::topLeft(), Color::fromArgb32(0xFFCCCCCC)).paint(painter, QSizeF(28, 28));
    }
    EXPECT_TRUE(test::near(image.pixel(4, 4), 0xFF3E63DD)) << "the top-left mark is the chosen one";
    EXPECT_TRUE(test::near(image.pixel(14, 14), 0xFFFFFFFF)) << "the centre mark is white";
    EXPECT_TRUE(test::near(image.pixel(9, 4), 0xFFCCCCCC)) << "the frame line between two marks";
    EXPECT_EQ(qAlpha(image.pixel(9, 9)), 0) << "inside the frame's quarters nothing";
}

TEST_F(InspectorTest, ThePageFrameEditsItsSizeMarginAndBackground)
{
    const std::shared_ptr<FrameDrawable> root = controller.drawableController().root();
    auto* column = new DriversColumn(buildDecorationDrivers(root), &controller, area);
    column->setGeometry(0, 0, 320, 900);
    column->show();
    test::settle();
    ASSERT_EQ(titles(column->visibleSections()), QStringList({"Layout", "Background", "Appearance"}))
        << "the frame's drivers are active though it has no parent";
    // These references point into the column's own row lists, and the column's drivers are not
    // replaced while they are in use.
    const auto& layout = column->sections()[0]->rowViews();
    const auto& background = column->sections()[1]->rowViews();
    const auto& appearance = column->sections()[2]->rowViews();
    // Rows 2 and 4 are the places of FrameSizeDriver and MarginDriver in the layout table; rows 0,
    // 1 and 3 are empty for the frame. at(0) throws on an empty row instead of reading past its
    // end.
    auto* size = dynamic_cast<FrameSizeDriverView*>(layout[2].at(0));
    QWidget* margin = layout[4].at(0);
    ASSERT_NE(size, nullptr);
    ASSERT_NE(dynamic_cast<MarginDriverView*>(margin), nullptr);
    ASSERT_NE(dynamic_cast<BackgroundFillPainterDriverView*>(background[0].at(0)), nullptr);
    QWidget* backgroundRadius = background[1].at(0);
    ASSERT_NE(dynamic_cast<BackgroundBorderRadiusDriverView*>(backgroundRadius), nullptr);
    // The appearance section must show the decoration's fill. The cast on the next line would also
    // succeed for a view class derived from FillPainterDriverView, so the background's view is
    // ruled out first.
    EXPECT_EQ(dynamic_cast<BackgroundFillPainterDriverView*>(appearance[1].at(0)), nullptr);
    EXPECT_NE(dynamic_cast<FillPainterDriverView*>(appearance[1].at(0)), nullptr);
    const auto titleOf = [](QWidget* view) { return static_cast<DriverGroup*>(view)->label()->text(); };
    EXPECT_EQ(titleOf(margin), "Insets");
    EXPECT_EQ(titleOf(backgroundRadius), "Corner Radius");

    // One number sets the four margins. The drawing keeps 12.7 while the box shows the rounded
    // "13", so the shown text must not be taken for the stored value.
    typeAndEnter(boxOf(margin), "12.7");
    EXPECT_EQ(root->margin(), QMarginsF(12.7, 12.7, 12.7, 12.7));
    EXPECT_EQ(boxOf(margin)->lineEdit()->text(), "13");
    typeAndEnter(boxOf(margin), "-4");
    EXPECT_EQ(root->margin(), QMarginsF());

    // The background and the decoration have a radius each. This one is remembered to show that
    // typing in the background's box does not reach the other.
    const double decorationRadius = root->decoration()->borderRadius();
    typeAndEnter(boxOf(backgroundRadius), "-2");
    EXPECT_EQ(root->background()->borderRadius(), 0.0);
    typeAndEnter(boxOf(backgroundRadius), "6");
    EXPECT_EQ(root->background()->borderRadius(), 6.0);
    EXPECT_EQ(root->decoration()->borderRadius(), decorationRadius);

    const std::size_t before = undoSteps();
    typeAndEnter(boxOf(size, 0), "500");
    EXPECT_EQ(root->size().width(), 500.0);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_FALSE(size->presetsButton()->isSelected());
}

// A preset is one undo step like a typed size: undo gives back the size before it and leaves the
// step before it (a rectangle drawn), redo gives the preset again, and a preset ends what could be
// redone (a typed width undone), so that no redo writes an older size over it.
TEST_F(InspectorTest, AFramePresetIsOneUndoStepThatEndsWhatCouldBeRedone)
{
    // The presets open as a floating panel of the scaffold, so the view is built inside the
    // scaffold's body and not directly in area as in the tests above.
    auto* body = new QWidget;
    auto* scaffold = new WindowScaffold(nullptr, body, area);
    scaffold->setGeometry(0, 0, 320, 900);
    scaffold->show();
    const std::shared_ptr<FrameDrawable> root = controller.drawableController().root();
    auto* view = new FrameSizeDriverView(std::make_shared<FrameSizeDriver>(root), &controller, body);
    view->setGeometry(0, 0, 300, 80);
    view->show();
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    ASSERT_TRUE(controller.addDrawable(rectangle));
    test::settle();
    const QSizeF original = root->size();
    // Counted after the rectangle is added, so its step lies below this mark and must survive the
    // undo further down.
    const std::size_t before = undoSteps();
    const auto redoSteps = [&] { return controller.drawableController().redoList().peek().size(); };
    test::RealMouse mouse;
    const auto visibleLabel = [](QWidget* panel, const QString& text) -> QLabel* {
        // The text alone is not enough: a panel may also hold a hidden label with the same text,
        // and the click has to go to one that is on screen.
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (label->text() == text && label->isVisible())
                return label;
        return nullptr;
    };
    const auto openPresets = [&]() -> SizePresetsFloatingPanel* {
        mouse.click(view->presetsButton(), QPoint(16, 16));
        test::settle();
        const std::vector<FloatingPanel*> shown = scaffold->floatingPanels();
        // Gives null unless exactly one panel is open and it is the presets panel, so a leftover
        // panel fails the test too.
        return shown.size() == 1 ? dynamic_cast<SizePresetsFloatingPanel*>(shown.front()) : nullptr;
    };

    // Leaves one redoable step behind, the typed width of 500. That is the step the preset has to
    // discard.
    typeAndEnter(boxOf(view, 0), "500");
    controller.undo();
    test::settle();
    ASSERT_EQ(root->size(), original);
    ASSERT_EQ(redoSteps(), 1u) << "the typed width can be redone";

    SizePresetsFloatingPanel* panel = openPresets();
    ASSERT_NE(panel, nullptr);
    QLabel* fullHd = visibleLabel(panel, QStringLiteral("Full HD"));
    ASSERT_NE(fullHd, nullptr);
    mouse.click(fullHd, QPoint(2, 2));
    test::settle();
    EXPECT_EQ(root->size(), QSizeF(1920, 1080));
    EXPECT_TRUE(scaffold->floatingPanels().empty()) << "a choice closes the panel";
    // The typed width was undone and no longer counts, so the preset alone makes the difference of
    // one.
    EXPECT_EQ(undoSteps(), before + 1) << "the preset is one step";
    EXPECT_EQ(redoSteps(), 0u) << "and ends what could be redone";
    // With nothing left to redo this must change nothing. If the typed step had survived, the
    // width would fall back to 500 here.
    controller.redo();
    test::settle();
    EXPECT_EQ(root->size(), QSizeF(1920, 1080)) << "nothing redone over the preset";

    controller.undo();
    test::settle();
    EXPECT_EQ(root->size(), original) << "undo gives back the size before the preset";
    EXPECT_EQ(undoSteps(), before) << "and leaves the step before it";
    // The rectangle still has a parent, so the undo took back the preset and not the drawing step
    // below it.
    EXPECT_NE(rectangle->parent(), nullptr);
    controller.redo();
    test::settle();
    EXPECT_EQ(root->size(), QSizeF(1920, 1080)) << "redo gives the preset again";

    // The choice closed the first panel, so its pointer is replaced before the panel is used
    // again.
    panel = openPresets();
    ASSERT_NE(panel, nullptr);
    mouse.click(visibleLabel(panel, panel->categories()[1].title), QPoint(2, 2));
    // The presets of the other category are not expected to be there right after the click, so the
    // test waits until the label shows.
    ASSERT_TRUE(test::waitFor([&] { return visibleLabel(panel, QStringLiteral("2:1")) != nullptr; }));
    mouse.click(visibleLabel(panel, QStringLiteral("2:1")), QPoint(2, 2));
    test::settle();
    EXPECT_EQ(root->size(), QSizeF(2000, 1000));
    // Two steps above the mark: the first preset, restored by the redo, and this one. Undoing once
    // must therefore end at 1920 by 1080 and not at the original size.
    EXPECT_EQ(undoSteps(), before + 2) << "each preset a step of its own";
    controller.undo();
    test::settle();
    EXPECT_EQ(root->size(), QSizeF(1920, 1080));
}

TEST_F(InspectorTest, AMultipleSelectionShowsItsPositionAndMovesEveryMemberAsOneStep)
{
    auto a = Drawable::make<RectangleShapeDrawable>();
    auto b = Drawable::make<RectangleShapeDrawable>();
    a->setPosition(Pt(100, 100));
    b->setPosition(Pt(200, 150));
    ASSERT_TRUE(controller.addDrawables({a, b}));
    controller.selectDrawables({a, b}, true); // records nothing when adding selected them already
    test::settle();
    const TransformRectPtr frame = controller.transformRect().peek();
    ASSERT_NE(std::dynamic_pointer_cast<TransformRectMultiple>(frame), nullptr);
    const std::vector<DriverPtr> drivers = frame->drivers();
    auto* column = new DriversColumn(drivers, &controller, area);
    column->setGeometry(0, 0, 320, 900);
    column->show();
    test::settle();
    ASSERT_EQ(titles(column->visibleSections()), QStringList({"Layout"}));
    QWidget* position = column->sections()[0]->rowViews()[0].at(0);
    ASSERT_NE(dynamic_cast<PositionDriverView*>(position), nullptr);
    // The typed number is relative to what the selection itself shows and not to either member.
    // Start plus 30 shifts both rectangles by 30: 100 becomes 130 and 200 becomes 230, while y
    // stays. QString::number writes six significant digits by default, so the 1e-9 tolerance holds
    // only while the start value is a short number.
    const Pt start = std::static_pointer_cast<PositionDriver>(drivers.front())->getValue();

    const std::size_t before = undoSteps();
    typeAndEnter(boxOf(position, 0), QString::number(start.x() + 30));
    EXPECT_NEAR(a->position().x(), 130, 1e-9);
    EXPECT_NEAR(b->position().x(), 230, 1e-9);
    EXPECT_NEAR(b->position().y(), 150, 1e-9);
    EXPECT_EQ(undoSteps(), before + 1);
    controller.undo();
    test::settle();
    EXPECT_NEAR(a->position().x(), 100, 1e-9);
    EXPECT_NEAR(b->position().x(), 200, 1e-9);
}

// Whether every drawable of the page reads finite numbers: its placement, size and page corners.
::testing::AssertionResult drawingFinite(DrawController& controller)
{
    for (const DrawablePtr& node : controller.drawableController().pageDrawables()) {
        const Matrix2D global = node->calculateGlobalMatrix();
        const QSizeF size = node->size();
        // The corner opposite the origin, carried to the page. Scale and size can both be finite
        // while their product is not: 1e200 times 1e200 exceeds the largest double, and this point
        // exposes it.
        const Pt far = global.transformPoint(Pt(size.width(), size.height()));
        const double numbers[] = {node->position().x(), node->position().y(), node->rotation(), node->scale().x(),
                                  node->scale().y(), size.width(), size.height(), global.position().x(),
                                  global.position().y(), far.x(), far.y()};
        for (double n : numbers)
            if (!std::isfinite(n))
                return ::testing::AssertionFailure() << node->name().toStdString() << " holds " << n;
    }
    return ::testing::AssertionSuccess();
}

// Whether two JSON trees hold the same, numbers within a relative 1e-12 of each other: a stored
// matrix is rebuilt from its rotation and scale when read, a rounding away from the one written.
::testing::AssertionResult jsonNear(const JsonValue& a, const JsonValue& b, const std::string& at = "")
{
    // Numbers are compared before the types, so that an integer 3 and a floating 3.0 count as
    // equal.
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        // The tolerance grows with the larger number but never falls below 1e-12. Near 1e154 a
        // difference of about 1e142 passes, while 0.001 and 0 still differ. A NaN makes the
        // comparison false and is reported as a difference.
        if (std::abs(x - y) <= 1e-12 * std::max({1.0, std::abs(x), std::abs(y)}))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << at << ": " << x << " vs " << y;
    }
    // Equal sizes are checked first. For objects, finding each key of a in b is then enough to
    // know that b has no further keys.
    if (a.type() != b.type() || a.size() != b.size())
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()))
                return ::testing::AssertionFailure() << at << "/" << it.key() << " missing";
            // Passes the first difference up unchanged. The path grows with each level, so the
            // message says where in the tree it lies.
            if (auto near = jsonNear(it.value(), b.at(it.key()), at + "/" + it.key()); !near)
                return near;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto near = jsonNear(a[i], b[i], at + "/" + std::to_string(i)); !near)
                return near;
        return ::testing::AssertionSuccess();
    }
    // What is left has no children and is no number, so it must match exactly.
    if (a == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
}

TEST_F(InspectorTest, HugeEntriesKeepTheDrawingFiniteAndUndoGivesItBackExactly)
{
    controller.clearAll();
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    rectangle->setSize(QSizeF(120, 60));
    rectangle->setPosition(Pt(100, 80));
    rectangle->setRotation(0.3);
    auto arrow = Drawable::make<ArrowLineDrawable>();
    arrow->setSize(QSizeF(80, 0));
    arrow->setPosition(Pt(40, 200));
    auto a = Drawable::make<RectangleShapeDrawable>();
    auto b = Drawable::make<RectangleShapeDrawable>();
    a->setSize(QSizeF(50, 40));
    b->setSize(QSizeF(30, 30));
    b->setPosition(Pt(200, 150));
    auto group = Drawable::make<GroupDrawable>();
    group->setScale(Pts(Pt(0.5, 0.5, 1.0))); // a page move is twice as far in the group
    group->setRotation(0.7);
    ASSERT_TRUE(controller.addDrawables({rectangle, arrow, a, group}));
    // b goes into the group while a stays on the page. The selection below then spans two
    // coordinate systems, and moving it has to convert the distance for b.
    ASSERT_TRUE(controller.addDrawable(b, group));
    controller.selectDrawables({a, b}, true);
    test::settle();
    const DriverPtr severalPosition = controller.transformRect().peek()->drivers().front();
    // Confirms that the selection gives the driver for several members, without which the two
    // "several" fields would test something else.
    ASSERT_NE(std::dynamic_pointer_cast<MultiPositionDriver>(severalPosition), nullptr);

    QWidget* position = showView(driverOf<PositionDriver>(*rectangle));
    QWidget* size = showView(driverOf<SizeDriver>(*rectangle));
    QWidget* scale = showView(driverOf<ScaleDriver>(*rectangle));
    QWidget* several = showView(severalPosition);
    const std::shared_ptr<FrameDrawable> page = controller.drawableController().root();
    // The boxes are built once and used for all entries. This works because each entry is undone
    // before the next one is typed.
    const std::pair<const char*, DriverFieldBase*> fields[] = {
        {"position x", boxOf(position, 0)},
        {"position y", boxOf(position, 1)},
        {"rotation", boxOf(showView(driverOf<RotationDriver>(*rectangle)))},
        {"width", boxOf(size, 0)},
        {"height", boxOf(size, 1)},
        {"scale x", boxOf(scale, 0)},
        {"scale y", boxOf(scale, 1)},
        {"length", boxOf(showView(driverOf<LengthDriver>(*arrow)))},
        {"several x", boxOf(several, 0)},
        {"several y", boxOf(several, 1)},
        {"page width", boxOf(showView(std::make_shared<FrameSizeDriver>(page)), 0)},
        {"page insets", boxOf(showView(std::make_shared<MarginDriver>(page)))},
    };
    // These are finite numbers that overflow at different points. 1e154 squared is 1e308 and still
    // fits, while 1e160 squared does not. 1e308 fails once doubled, which is what the group's
    // scale of 0.5 does to a page move. The largest double is written with 17 digits so that it
    // parses back to exactly itself.
    const QString entries[] = {"1e154", "1e160", "1e308", "-1e308",
                               QString::number(std::numeric_limits<double>::max(), 'g', 17)};
    for (const auto& [name, box] : fields) {
        ASSERT_NE(box, nullptr) << name;
        for (const QString& entry : entries) {
            SCOPED_TRACE(std::string(name) + " " + entry.toStdString());
            const std::string before = *controller.toJson();
            const std::size_t steps = undoSteps();

            typeAndEnter(box, entry);
            EXPECT_TRUE(drawingFinite(controller));
            // An entry may be limited or refused, so the text is compared with the box's current
            // value and not with what was typed.
            EXPECT_EQ(box->lineEdit()->text(), box->valueAsText()) << "the box shows what the drawing holds";
            std::string after;
            // Writing the drawing must not log that a non-finite number was met, so the log is
            // captured around toJson alone.
            const std::string log = test::loggedBy([&] { after = *controller.toJson(); });
            EXPECT_EQ(log.find("non-finite"), std::string::npos) << "every number is stored as the drawing holds it";
            // Reads the stored text into a document and writes it again. The comparison is
            // approximate because rebuilding a matrix can change the last digits.
            EXPECT_TRUE(jsonNear(JsonValue::parse(documentToJson(documentFromJson(after))), JsonValue::parse(after)))
                << "the stored drawing reads back";

            ASSERT_LE(undoSteps(), steps + 1);
            // An entry that changed nothing records no step. Undoing anyway would take back an
            // earlier one, such as the adding of the drawables, and spoil the entries that follow.
            if (undoSteps() > steps)
                controller.undo();
            test::settle();
            // Compares the texts exactly, unlike the round trip above: undo has to restore the old
            // numbers themselves and not recompute them.
            EXPECT_TRUE(*controller.toJson() == before) << "undo gives back the drawing before the entry";
        }
    }
}

// Each press of a flip button is one undo step: undo puts the flip back as it was, redo flips again.
TEST_F(InspectorTest, EachFlipIsOneUndoStep)
{
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    ASSERT_TRUE(controller.addDrawable(rectangle));
    auto flip = driverOf<FlipXDriver>(*rectangle);
    auto* view = static_cast<FlipDriverView*>(buildDriverView(flip, &controller, area));
    view->setGeometry(0, 0, 100, 80);
    view->show();
    test::settle();
    // Counted before the first click, so two clicks must add two steps even though the second
    // brings the drawing back to its starting state.
    const std::size_t before = undoSteps();
    test::RealMouse mouse;
    mouse.click(view->button(), QPoint(12, 12));
    test::settle();
    EXPECT_TRUE(flip->getValue().value());
    EXPECT_TRUE(view->button()->isSelected());
    mouse.click(view->button(), QPoint(12, 12));
    test::settle();
    EXPECT_FALSE(flip->getValue().value());
    EXPECT_FALSE(view->button()->isSelected());
    EXPECT_EQ(undoSteps(), before + 2);

    // Takes back the second click, so the shape is flipped again and the button must show it.
    controller.undo();
    test::settle();
    EXPECT_TRUE(flip->getValue().value());
    EXPECT_TRUE(view->button()->isSelected());
    controller.undo();
    test::settle();
    EXPECT_FALSE(flip->getValue().value());
    // The flip is held as the sign of the x scale, so the scale must be exactly 1 again after both
    // undos and -1 after the redo.
    EXPECT_EQ(rectangle->scale(), Pts(Pt(1.0, 1.0, 1.0)));
    controller.redo();
    test::settle();
    EXPECT_TRUE(flip->getValue().value());
    EXPECT_EQ(rectangle->scale(), Pts(Pt(-1.0, 1.0, 1.0)));
}

} // namespace
} // namespace vandrel
