/*
 * Exercises the inspector views for a drawable's stroke, line ends, text alignment and text style,
 * together with the painting of line ends and rounded boxes. The view tests add a drawable to the
 * fixture's controller, take a driver from it and build that driver's view. They then act on the
 * view and read back the driver, the drawable or the number of undo steps. The painting checks
 * draw or grab images and look at single pixels, partly through helpers that compare a pixel with
 * a background column in the same row.
 */
#include "draw/controller/draw_controller.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/color_brush.h"
#include "presentation/screens/editor/inspector/appearance_driver_views.h"
#include "presentation/screens/editor/inspector/driver_widget.h"
#include "presentation/screens/editor/inspector/text_style_driver_view.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_field.h"

#include "driver_view_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace vandrel {
namespace {

class AppearanceViewsTest : public test::DriverViewTest {
protected:
    // The cast also checks that the driver was given the expected kind of view: a mismatch records
    // a failure and returns null.
    template <class View>
    View* show(const std::shared_ptr<DriverBase>& driver)
    {
        auto* view = dynamic_cast<View*>(showView(driver));
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Reads the formatted text rather than the driver's number, such as 2.00 after typing 2. The
    // box must be a DriverFieldBase.
    static QString shown(QWidget* box) { return dynamic_cast<DriverFieldBase*>(box)->lineEdit()->text(); }
};

TEST_F(AppearanceViewsTest, TheStrokeRowFollowsTheBrushAndTheOutline)
{
    auto rectangle = Drawable::make<RectangleShapeDrawable>();
    ASSERT_TRUE(controller.addDrawable(rectangle));
    rectangle->setStrokePainter(std::make_shared<StrokePainter>(std::make_shared<NoneBrush>()));
    auto* view = show<StrokePaintDriverView>(driverOf<StrokePainterDriver>(*rectangle));
    EXPECT_EQ(view->widthField(), nullptr) << "a none brush shows only the brush field";

    // The brush is swapped on the painter already in use, so the view built above has to notice
    // the change and add its fields by itself.
    rectangle->strokePainter()->setBrush(std::make_shared<ColorBrush>(Color::fromArgb32(0xFFFF0000)));
    test::settle();
    ASSERT_NE(view->widthField(), nullptr);
    ASSERT_NE(view->positionField(), nullptr) << "a closed outline offers the position";
    typeAndEnter(view->widthField(), "2");
    EXPECT_EQ(shown(view->widthField()), "2.00");
    // A negative width is stored as 0, not rejected. Undo must then lead back to 2, the entry
    // before, and not past both entries.
    typeAndEnter(view->widthField(), "-3");
    EXPECT_EQ(rectangle->strokePainter()->storedStrokeWidth(), 0.0);
    controller.undo();
    EXPECT_EQ(rectangle->strokePainter()->storedStrokeWidth(), 2.0) << "each entry one step";

    auto arrow = Drawable::make<ArrowLineDrawable>();
    ASSERT_TRUE(controller.addDrawable(arrow));
    arrow->setStrokePainter(std::make_shared<StrokePainter>(std::make_shared<ColorBrush>()));
    auto* arrowView = show<StrokePaintDriverView>(driverOf<StrokePainterDriver>(*arrow));
    EXPECT_NE(arrowView->widthField(), nullptr);
    EXPECT_EQ(arrowView->positionField(), nullptr) << "an arrow line has no stroke position";
}

TEST_F(AppearanceViewsTest, LineEndChoicesWriteTheTypeAsOneStep)
{
    auto arrow = Drawable::make<ArrowLineDrawable>();
    ASSERT_TRUE(controller.addDrawable(arrow));
    auto end = driverOf<EndLineEndTypeDriver>(*arrow);
    auto* view = show<LineEndDriverView>(end);
    EXPECT_EQ(view->label()->text(), "End");
    // This second view does not replace the first, which is used again below.
    EXPECT_EQ(show<LineEndDriverView>(driverOf<StartLineEndTypeDriver>(*arrow))->label()->text(), "Start");
    // view->list() gives the untyped base; the items and the live preview need the type with its
    // value.
    auto* list = static_cast<AppDropDownField<LineEndType>*>(view->list());
    EXPECT_EQ(list->items(), LineEndDriverView::types());
    // Counted after the views are built, so the difference holds only what the choice adds:
    // preview and acceptance together make one step.
    const std::size_t before = undoSteps();
    list->setLivePreview(LineEndType::diamond);
    list->livePreviewAccept();
    test::settle();
    EXPECT_EQ(end->getValue(), LineEndType::diamond);
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(AppearanceViewsTest, LineEndPainterDrawsTheStemIntoTheMark)
{
    const auto paint = [](LineEndType type, bool mirrored) {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (mirrored) {
            // The two calls together map x to 24 - x. Pixel 2, which spans 2 to 3, lands on 21 to
            // 22, so the stem's left end is looked for at pixel 21 below.
            painter.translate(24, 0);
            painter.scale(-1, 1);
        }
        LineEndPainter(type, Qt::black).paint(painter, QSizeF(24, 24));
        // Painting has to end before the image is handed out, while the painter is still in scope.
        painter.end();
        return image;
    };
    const QImage none = paint(LineEndType::none, false);
    EXPECT_GT(qAlpha(none.pixel(2, 12)), 100) << "the stem starts at the left edge";
    EXPECT_EQ(qAlpha(none.pixel(20, 12)), 0) << "nothing right of the centre without a mark";
    EXPECT_EQ(qAlpha(none.pixel(2, 4)), 0);

    const QImage square = paint(LineEndType::square, false);
    int marked = 0;
    // A column counts once if row 12 or row 9 has ink in it. The range starts at 13, just right of
    // the centre at 12, where the image without a mark is empty.
    for (int x = 13; x < 24; ++x)
        marked += qAlpha(square.pixel(x, 12)) > 0 || qAlpha(square.pixel(x, 9)) > 0;
    EXPECT_GT(marked, 0) << "the mark reaches past the centre";

    const QImage mirrored = paint(LineEndType::none, true);
    EXPECT_GT(qAlpha(mirrored.pixel(21, 12)), 100) << "mirrored, the stem comes from the right";
    EXPECT_EQ(qAlpha(mirrored.pixel(2, 12)), 0);
}

// How far two colours lie apart: the largest difference of one channel.
int colorDistance(QRgb a, QRgb b)
{
    // Alpha is left out. For example, (16, 32, 48) and (21, 32, 42) differ by 5, 0 and 6, which
    // gives 6.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Whether the 1-pixel stem at height y (drawn over two pixel rows) marks column x, against the
// row's background at column `background`.
bool stemAt(const QImage& image, int x, int y, int background)
{
    // Each row is compared with its own background pixel, so one row with ink is enough. The
    // background column must be free of ink itself, or the stem would go unseen.
    for (int row : {y - 1, y})
        if (colorDistance(image.pixel(x, row), image.pixel(background, row)) > 40)
            return true;
    return false;
}

// Whether anything is drawn in the columns [from, to) at height y.
bool inkBetween(const QImage& image, int from, int to, int y, int background)
{
    // Searches 13 rows, from y - 6 to y + 6, and all of them must lie inside the image. The limit
    // of 60 is stricter than the 40 used for the stem.
    for (int x = from; x < to; ++x)
        for (int row = y - 6; row <= y + 6; ++row)
            if (colorDistance(image.pixel(x, row), image.pixel(background, row)) > 60)
                return true;
    return false;
}

TEST_F(AppearanceViewsTest, LineEndListsDrawEachEndOnTheFaceAndInTheMenu)
{
    auto arrow = Drawable::make<ArrowLineDrawable>();
    ASSERT_TRUE(controller.addDrawable(arrow));
    auto start = driverOf<StartLineEndTypeDriver>(*arrow);
    auto end = driverOf<EndLineEndTypeDriver>(*arrow);
    // With both ends set to none the face shows a bare stem, so the side it lies on tells whether
    // the preview is mirrored.
    start->setValue(LineEndType::none);
    end->setValue(LineEndType::none);
    struct Case {
        std::shared_ptr<DriverBase> driver;
        bool mirrored;
    };
    for (const Case& c : {Case{end, false}, Case{start, true}}) {
        SCOPED_TRACE(c.mirrored ? "start" : "end");
        auto* view = show<LineEndDriverView>(c.driver);
        DropDownFieldBase* list = view->list();
        // The face: the preview 6 pixels in (after the field's inset), the stem of "none" running
        // from the side the line comes from to the centre.
        const QImage face = list->grab().toImage();
        const int faceY = face.height() / 2;
        const int faceLeft = 6;
        // Columns 9 and 27 lie on opposite sides of the preview's centre, and exactly one of them
        // may show the stem. Column 2 lies before the preview and serves as background.
        EXPECT_EQ(stemAt(face, faceLeft + 3, faceY, 2), !c.mirrored);
        EXPECT_EQ(stemAt(face, faceLeft + 21, faceY, 2), c.mirrored);
        EXPECT_TRUE(inkBetween(face, faceLeft + 32, faceLeft + 60, faceY, 2)) << "the label after the preview";

        // The menu: every row drawn the same way, inside the row's padding of 8.
        list->openMenu();
        test::settle();
        AppMenuPopup* menu = list->menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->rows().size(), 7u);
        const QImage rows = menu->grab().toImage();
        // QRect::center() rounds down: a row with top 0 and height 32 gives 15. Adding 1 gives 16,
        // the same middle as height / 2 on the face, so stemAt() reads rows 15 and 16.
        const int rowY = menu->rowRect(0).center().y() + 1;
        // The same offsets as on the face, now counted from the padding: columns 11 and 29, with
        // column 3 inside the padding as background.
        EXPECT_EQ(stemAt(rows, 8 + 3, rowY, 3), !c.mirrored);
        EXPECT_EQ(stemAt(rows, 8 + 21, rowY, 3), c.mirrored);
        EXPECT_TRUE(inkBetween(rows, 8 + 32, 8 + 60, rowY, 3));
        // Row 6 is the last of the seven. Columns 21 to 26 are searched, around the middle of the
        // preview.
        const int squareY = menu->rowRect(6).center().y() + 1;
        EXPECT_TRUE(inkBetween(rows, 8 + 13, 8 + 19, squareY, 3)) << "the square's mark about the centre";
        // The menu is closed before the next case builds its own view and grabs its images.
        menu->dismiss();
        test::settle();
    }
}

TEST_F(AppearanceViewsTest, AlignmentBarsShowAndWriteTheAlignment)
{
    auto text = Drawable::make<TextDrawable>();
    ASSERT_TRUE(controller.addDrawable(text));
    auto align = driverOf<TextAlignDriver>(*text);
    // Set before the view is built and the steps are counted, so the first button starts selected
    // and this change stays out of the count.
    align->setValue(TextAlign::start);
    auto* view = show<TextAlignDriverView>(align);
    // Fatal, because the buttons are indexed right after.
    ASSERT_EQ(view->bar()->buttons().size(), 4u);
    EXPECT_TRUE(view->bar()->buttons()[0]->isSelected()) << "start shows as left";
    const std::size_t before = undoSteps();
    test::RealMouse mouse;
    mouse.click(view->bar()->buttons()[2], view->bar()->buttons()[2]->rect().center());
    test::settle();
    EXPECT_EQ(align->getValue(), TextAlign::end);
    EXPECT_TRUE(view->bar()->buttons()[2]->isSelected());
    EXPECT_FALSE(view->bar()->buttons()[0]->isSelected());
    EXPECT_EQ(undoSteps(), before + 1);

    auto vertical = driverOf<TextAlignVerticalDriver>(*text);
    auto* vview = show<TextAlignmentDriverView>(vertical);
    ASSERT_EQ(vview->bar()->buttons().size(), 3u);
    mouse.click(vview->bar()->buttons()[1], vview->bar()->buttons()[1]->rect().center());
    test::settle();
    EXPECT_EQ(vertical->getValue(), TextAlignVertical::center());

    // Joined into one bar: only the outer corners are rounded.
    const std::vector<AppButton*>& buttons = view->bar()->buttons();
    EXPECT_EQ(buttons[0]->roundedCorners(), RoundedCorners::left());
    EXPECT_EQ(buttons[1]->roundedCorners(), RoundedCorners::none());
    EXPECT_EQ(buttons[2]->roundedCorners(), RoundedCorners::none());
    EXPECT_EQ(buttons[3]->roundedCorners(), RoundedCorners::right());
    EXPECT_EQ(vview->bar()->buttons()[2]->roundedCorners(), RoundedCorners::right());
    for (AppButton* button : buttons)
        EXPECT_EQ(button->width(), buttons[0]->width()) << "a quarter of the bar each";
    EXPECT_EQ(buttons[1]->x(), buttons[0]->x() + buttons[0]->width()) << "no gap between the buttons";

    // An open corner is one that is rounded away, leaving its outermost pixel unpainted.
    struct Corners {
        RoundedCorners rounded;
        bool topLeftOpen, topRightOpen;
    };
    for (const Corners& c : {Corners{RoundedCorners::left(), true, false}, Corners{RoundedCorners::none(), false, false},
                             Corners{RoundedCorners::right(), false, true}}) {
        QImage image(40, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Rounding by 8 puts the arc's centre at (8, 8). Even the inner corner of pixel (0, 0), at
        // (1, 1), is about 9.9 away from it, so the whole pixel lies outside and its alpha is
        // exactly 0. A square corner paints it.
        paintRoundedBox(painter, QRectF(0, 0, 40, 32), 8, Color::black(), std::nullopt, 0, c.rounded);
        painter.end();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)) == 0, c.topLeftOpen) << c.rounded.topLeft << c.rounded.topRight;
        EXPECT_EQ(qAlpha(image.pixel(39, 0)) == 0, c.topRightOpen) << c.rounded.topLeft << c.rounded.topRight;
        EXPECT_EQ(qAlpha(image.pixel(20, 16)), 255);
    }
}

TEST_F(AppearanceViewsTest, TextStyleNumbersTakePercentsAndRestoreTheWholeStyle)
{
    auto text = Drawable::make<TextDrawable>();
    ASSERT_TRUE(controller.addDrawable(text));
    auto style = driverOf<TextStyleDriver>(*text);
    auto* view = show<TextStyleDriverView>(style);
    ASSERT_EQ(view->fields().size(), 3u);
    QWidget* size = view->fields()[0];
    QWidget* lineHeight = view->fields()[1];
    QWidget* spacing = view->fields()[2];

    // The rows run in order on one style, and some rely on the row before: "ab%" cannot be read,
    // so the height keeps the 0.75 that "75%" left. A bare 150 counts as a percentage for the line
    // height, while the font size takes 18 as it is. Negative heights and sizes end at 0, but
    // spacing may go below it.
    const struct {
        QWidget* box;
        QString text;
        // Points to the getter of the property the box edits, so one loop can check all three.
        double (DrawTextStyle::*member)() const;
        double expected;
    } rows[] = {
        {lineHeight, "150", &DrawTextStyle::height, 1.5},
        {lineHeight, "75%", &DrawTextStyle::height, 0.75},
        {lineHeight, "ab%", &DrawTextStyle::height, 0.75},
        {lineHeight, "-20%", &DrawTextStyle::height, 0.0},
        {spacing, "-50%", &DrawTextStyle::letterSpacing, -0.5},
        {size, "-4", &DrawTextStyle::fontSize, 0.0},
        {size, "18", &DrawTextStyle::fontSize, 18.0},
    };
    for (const auto& row : rows) {
        typeAndEnter(row.box, row.text);
        EXPECT_DOUBLE_EQ((style->getValue().*row.member)(), row.expected) << row.text.toStdString();
    }
    // Changes the style from outside the view: the spacing field must follow and show 1.25 as a
    // percentage.
    style->setValue(style->getValue().copyWith({.letterSpacing = 1.25}));
    test::settle();
    EXPECT_EQ(shown(spacing), "125%");

    // The line height is 0 here, left by "-20%", so entering 200% is a real change. The whole
    // style is compared after the undo, which would also reveal a lost size or spacing.
    const DrawTextStyle before = style->getValue();
    typeAndEnter(lineHeight, "200%");
    controller.undo();
    EXPECT_EQ(style->getValue(), before);
}

} // namespace
} // namespace vandrel
