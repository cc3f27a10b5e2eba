/*
 * Checks the font fields of a text's style: the family and face they show, and what a choice
 * writes back. The fixture puts a text on the page, takes its style driver and shows the driver's
 * view. Tests then set a value through the driver or pick one in a field, and compare the field's
 * text with the driver's value; the two differ when another font stands in for the one asked for.
 * Fonts come from the app repository, and settle() follows a change before the fields are read.
 */
#include "app/services/font_service.h"
#include "data/app_repository.h"
#include "draw/actions/undo_driver_action.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/text_block.h"
#include "presentation/screens/editor/inspector/text_style_driver_view.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/drawn_text_checks.h"

#include "driver_view_test_support.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <vector>

namespace vandrel {
namespace {

class TextStyleViewTest : public test::DriverViewTest {
protected:
    std::shared_ptr<TextDrawable> text = Drawable::make<TextDrawable>();
    std::shared_ptr<TextStyleDriver> style;
    // Not owned here: it is the view showView() returns, cast to its real type.
    TextStyleDriverView* view = nullptr;

    void SetUp() override
    {
        DriverViewTest::SetUp();
        // The fonts are in the repository before the view is shown, so it starts with Duo and
        // Slant to offer.
        setFonts({});
        ASSERT_TRUE(controller.addDrawable(text));
        style = driverOf<TextStyleDriver>(*text);
        view = dynamic_cast<TextStyleDriverView*>(showView(style));
        // A fatal failure here keeps the test body from running, so the tests use view without a
        // null check.
        ASSERT_NE(view, nullptr);
    }

    // The fonts Duo (regular, bold) and Slant (regular, italic), and the families given.
    void setFonts(TextStyleDriverView::Fonts fonts)
    {
        // The second value of each pair says whether the face is italic. Duo and Slant join
        // whatever the caller passes, so a test that sets its own fonts can still switch to them.
        fonts.emplace("Duo", test::fontFamily("Duo", {{FontWeight::w400, false}, {FontWeight::w700, false}}));
        fonts.emplace("Slant", test::fontFamily("Slant", {{FontWeight::w400, true}, {FontWeight::w400, false}}));
        configuration->repositoryProvider().app()->setFonts(std::move(fonts));
        test::settle();
    }

    // Goes straight to the driver, as a change from outside the fields. Fields of the style left
    // out of changes keep their value: setting just the weight to 700 on a text in Arial leaves it
    // in Arial.
    void setStyle(const DrawTextStyleChanges& changes)
    {
        style->setValue(style->getValue().copyWith(changes));
        test::settle();
    }
    // The field can hold a value that is not among its rows, so the value is searched for in the
    // list. The comparison is the variant's own, which ignores the default flag.
    bool familyShown()
    {
        const auto& items = view->familyList()->items();
        return std::find(items.begin(), items.end(), view->familyList()->value()) != items.end();
    }
};

TEST(FontSelectVariant, EqualByFamilyWeightAndPosture)
{
    const FontSelectVariant a{"Duo", {FontWeight::w400, FontStyle::normal, true}};
    EXPECT_EQ(a, (FontSelectVariant{"Duo", {FontWeight::w400, FontStyle::normal, false}})) << "the default flag";
    // Values that compare equal must hash equal, so the hash has to leave out the default flag
    // too.
    EXPECT_EQ(a.hash(), (FontSelectVariant{"Duo", {FontWeight::w400, FontStyle::normal, false}}).hash());
    EXPECT_NE(a, (FontSelectVariant{"Duo", {FontWeight::w400, FontStyle::italic, false}}));
    EXPECT_NE(a, (FontSelectVariant{"Uno", {FontWeight::w400, FontStyle::normal, false}}));
    // The text style keeps its weight as a number and has its own posture type; from() has to turn
    // 600 and italic into the w600 and italic of the variant.
    const DrawTextStyle s = DrawTextStyle().copyWith({.fontFamily = "Duo", .fontStyle = DrawFontStyle::italic,
                                                      .fontWeight = 600});
    EXPECT_EQ(FontSelectVariant::from(s), (FontSelectVariant{"Duo", {FontWeight::w600, FontStyle::italic, false}}));
}

TEST(FontFamilyItem, TheMenuDrawsEachFamilyInItsOwnFontAndTheFaceInTheFields)
{
    const TextStyle style = TextStyle::of(QStringLiteral("DejaVu Sans"), 14, 400);
    const QString family = QStringLiteral("DejaVu Serif");
    // The image is 160 wide and the area 60, so text that escaped the clip would land on pixels
    // that can be read.
    const QRectF area(0, 0, 60, 24); // narrower than the name: clipped
    const auto render = [&](const std::function<void(QPainter&)>& paint) {
        QImage image(160, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paint(painter);
        painter.end();
        return image;
    };
    // Draws the expected picture with plain painter calls. The comparisons below are pixel for
    // pixel, so font, alignment and clip must all match what the view paints.
    const auto written = [&](const TextStyle& in) {
        return render([&](QPainter& p) {
            p.setClipRect(area);
            p.setFont(in.qfont());
            p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
        });
    };
    const QImage inMenu =
        render([&](QPainter& p) { TextStyleDriverView::paintFamilyItem(p, family, false, area, style); });
    const QImage onFace =
        render([&](QPainter& p) { TextStyleDriverView::paintFamilyItem(p, family, true, area, style); });
    EXPECT_EQ(inMenu, written(style.withFamily(family)));
    EXPECT_EQ(onFace, written(style));
    // Guards the two checks above: if both fonts came out as the same one, they would pass without
    // telling the menu from the face.
    EXPECT_NE(inMenu, onFace);
    // Column 75 lies 15 pixels to the right of the area's edge at 60 and has to stay white over
    // the whole height.
    for (int y = 0; y < 24; ++y)
        EXPECT_EQ(inMenu.pixel(75, y), qRgb(255, 255, 255)) << "nothing past the area";
}

TEST_F(TextStyleViewTest, FamilyListShowsTheClosestFaceOfEachFamily)
{
    // Duo has weights 400 and 700. From 500 the distances are 100 and 200, so the regular face is
    // the closest.
    setStyle({.fontFamily = "Duo", .fontWeight = 500});
    EXPECT_TRUE(familyShown()) << "Duo offers no weight 500 but draws the text in its closest face";
    EXPECT_EQ(test::faceText(view->familyList()), "Duo");
    EXPECT_EQ(test::faceText(view->styleList()), "Regular");
    ASSERT_EQ(view->familyList()->items().size(), 2u);
    EXPECT_EQ(view->familyList()->items()[0].family, "Duo");
    // A copy, since the choice below changes the style and the list may be made anew.
    const FontSelectVariant slant = view->familyList()->items()[1];
    EXPECT_EQ(slant.family, "Slant");

    // Counted after setStyle(), so the difference is the choice's alone.
    const std::size_t before = undoSteps();
    // The preview sets the value and accepting it ends the choice; together they may add just one
    // undo step.
    view->familyList()->setLivePreview(slant);
    view->familyList()->livePreviewAccept();
    test::settle();
    EXPECT_EQ(style->getValue().fontFamily(), "Slant");
    EXPECT_EQ(FontSelectVariant::from(style->getValue()), slant) << "the face findVariant picked for 500";
    EXPECT_EQ(undoSteps(), before + 1) << "a family choice is one step";
}

TEST_F(TextStyleViewTest, StyleListFollowsTheFamily)
{
    setStyle({.fontFamily = "Slant", .fontWeight = 400});
    std::vector<QString> labels;
    for (const FontInfoStyle& face : view->styleList()->items())
        labels.push_back(face.label());
    // The fixture gives Slant its italic face first, so this order comes from the view. The choice
    // of items()[1] below relies on it to mean the italic.
    EXPECT_EQ(labels, (std::vector<QString>{"Regular", "Regular Italic"})) << "upright first";
    EXPECT_TRUE(view->styleList()->isEnabled());

    view->styleList()->setLivePreview(view->styleList()->items()[1]);
    view->styleList()->livePreviewAccept();
    test::settle();
    EXPECT_EQ(style->getValue().fontStyle(), DrawFontStyle::italic);

    setStyle({.fontFamily = "Missing"});
    EXPECT_TRUE(view->styleList()->items().empty());
    EXPECT_FALSE(view->styleList()->isEnabled()) << "a family not in the list: no styles";
    EXPECT_FALSE(familyShown());
    EXPECT_EQ(style->getValue().fontFamily(), "Missing") << "the text keeps its family";
}

// The style's name beside the size shows whole: where the row's half is too narrow for it, the size
// and the style lie one under the other.
TEST_F(TextStyleViewTest, EveryStylesNameShowsWholeAtEveryWidth)
{
    TextStyleDriverView::Fonts wide;
    wide.emplace("Wide", test::fontFamily("Wide", {{FontWeight::w200, true}, {FontWeight::w700, true}, {FontWeight::w800, true}}));
    setFonts(std::move(wide));
    for (const int weight : {200, 700, 800}) {
        setStyle({.fontFamily = "Wide", .fontStyle = DrawFontStyle::italic, .fontWeight = static_cast<double>(weight)});
        // Seven widths, from 300 down to 180 in steps of 20, for each of the three weights. The
        // range is meant to take in both arrangements of the size and the style.
        for (int width = 300; width >= 180; width -= 20) {
            view->resize(width, 400);
            test::settle();
            SCOPED_TRACE(view->styleList()->value().label().toStdString() + " at " + std::to_string(width));
            test::expectTextsWhole(view);
        }
    }
}

// A new text asks for a family the system may not have (Arial); the fields show the family and the
// face it is drawn in, and the style list offers that family's faces.
TEST_F(TextStyleViewTest, ATextInAFamilyNotInstalledShowsTheFontItIsDrawnIn)
{
    // Asks with no fonts listed, so the answer is the family the system itself puts in place of
    // the default one.
    const QString inUse = TextStyleDriverView::familyInUse({}, DrawTextStyle());
    ASSERT_FALSE(inUse.isEmpty());
    // With Arial present nothing stands in for it, and the case under test does not arise.
    if (inUse == "Arial")
        GTEST_SKIP() << "Arial is installed here";
    TextStyleDriverView::Fonts fonts;
    fonts.emplace(inUse, test::fontFamily(inUse, {{FontWeight::w400, false}, {FontWeight::w700, false}}));
    setFonts(std::move(fonts));
    setStyle({.fontFamily = "Arial", .fontWeight = 400});
    EXPECT_EQ(test::faceText(view->familyList()), inUse);
    EXPECT_EQ(test::faceText(view->styleList()), "Regular");
    EXPECT_TRUE(view->styleList()->isEnabled());
    EXPECT_EQ(view->styleList()->items().size(), 2u);

    // Just the weight changes; the text still asks for Arial, and the bold face is looked up in
    // the family in use.
    setStyle({.fontWeight = 700});
    EXPECT_EQ(test::faceText(view->styleList()), "Bold");
    EXPECT_EQ(style->getValue().fontFamily(), "Arial") << "showing the family in use changes nothing";

    view->styleList()->setLivePreview(view->styleList()->items()[0]);
    view->styleList()->livePreviewAccept();
    test::settle();
    EXPECT_EQ(style->getValue().fontWeight(), 400);
    EXPECT_EQ(test::faceText(view->styleList()), "Regular");
}

// The same with the system's own fonts, read and registered as the program reads them at start (the
// font service over the desktop's font folders): where Arial is not installed the system's font
// matching draws the text in another family (Nimbus Sans, say, which fontconfig may list from more
// than one foundry). Each field shows a name from its list, and a text of the family and face they
// show is drawn exactly as the text itself.
TEST_F(TextStyleViewTest, ANewTextShowsTheSystemFontItIsDrawnIn)
{
    FontService service;
    TextStyleDriverView::Fonts fonts;
    for (const FontInfo& family : test::awaitTask(service.loadAllFonts()))
        fonts.emplace(family.name(), family);
    ASSERT_FALSE(fonts.empty()) << "the system has fonts";
    setFonts(std::move(fonts));
    // Takes the font from TextBlock::fontOf(), so that two styles can be compared by the pixels
    // they give instead of by family names, which can differ for the same drawing.
    const auto drawn = [](const DrawTextStyle& in) {
        QImage image(240, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(TextBlock::fontOf(in));
        painter.drawText(QPointF(8, 56), QStringLiteral("Hi Ag"));
        return image;
    };
    // Each entry names all four fields, so nothing carries over from the one before: the italic
    // case puts the weight back from 700 to 400.
    const std::vector<DrawTextStyleChanges> styles{
        {.fontFamily = "Arial", .fontSize = 40, .fontStyle = DrawFontStyle::normal, .fontWeight = 400},
        {.fontFamily = "Arial", .fontSize = 40, .fontStyle = DrawFontStyle::normal, .fontWeight = 700},
        {.fontFamily = "Arial", .fontSize = 40, .fontStyle = DrawFontStyle::italic, .fontWeight = 400},
    };
    for (const DrawTextStyleChanges& changes : styles) {
        setStyle(changes);
        const DrawTextStyle asked = style->getValue();
        SCOPED_TRACE(asked.fontWeight() == 700 ? "bold" : asked.fontStyle() == DrawFontStyle::italic ? "italic" : "regular");
        const QString family = test::faceText(view->familyList());
        EXPECT_FALSE(family.isEmpty()) << "the Font field is blank";
        EXPECT_TRUE(familyShown()) << family.toStdString() << " is not in the list";
        EXPECT_TRUE(view->styleList()->isEnabled());
        EXPECT_FALSE(test::faceText(view->styleList()).isEmpty()) << "the Style field names no face";
        const FontInfoStyle face = view->styleList()->value();
        // Rebuilds a style from what the fields say: the family as written in the field and the
        // posture and weight of the face chosen in the style list. The size of 40 comes along from
        // the asked style.
        const DrawTextStyle shown = asked.copyWith(
            {.fontFamily = family,
             .fontStyle = face.style == FontStyle::italic ? DrawFontStyle::italic : DrawFontStyle::normal,
             .fontWeight = weightValue(face.weight)});
        EXPECT_EQ(drawn(shown), drawn(asked)) << "drawn in " << family.toStdString() << " "
                                              << test::faceText(view->styleList()).toStdString();
        EXPECT_EQ(asked.fontFamily(), "Arial") << "showing the family in use changes nothing";
    }
}

TEST_F(TextStyleViewTest, TheFamilyFieldFollowsEveryChangeOfTheFamily)
{
    TextStyleDriverView::Fonts heavy;
    heavy.emplace("Heavy", test::fontFamily("Heavy", {{FontWeight::w700, false}}));
    setFonts(std::move(heavy));
    setStyle({.fontFamily = "Arial", .fontWeight = 400});
    AppDropDownField<FontSelectVariant>* family = view->familyList();
    EXPECT_EQ(test::faceText(family), "") << "neither the family nor the one in its place is in the list";

    test::RealMouse mouse;
    test::chooseRow(mouse, family, "Heavy");
    // Heavy has a single face of weight 700, so choosing it moves the text from 400 to 700.
    EXPECT_EQ(style->getValue().fontWeight(), 700) << "Heavy's face closest to regular";
    EXPECT_EQ(test::faceText(family), "Heavy");
    EXPECT_EQ(test::faceText(view->styleList()), "Bold");
    test::chooseRow(mouse, family, "Duo");
    EXPECT_EQ(test::faceText(family), "Duo");
    // Duo has both 400 and 700. Rows still made for the earlier weight of 400 would have brought
    // the regular face back.
    EXPECT_EQ(style->getValue().fontWeight(), 700) << "the list was made anew for the bold face";
    EXPECT_EQ(test::markedRow(mouse, family), "Duo");

    // Changes the family through the undo history, past the field. The field has to follow the new
    // value, then the undo back to Duo and the redo to Slant.
    ASSERT_TRUE(controller.registerUndo(std::make_shared<UndoDriverAction<DrawTextStyle>>(
        style, style->getValue().copyWith({.fontFamily = "Slant", .fontWeight = 400}))));
    test::settle();
    EXPECT_EQ(test::faceText(family), "Slant");
    controller.undo();
    test::settle();
    EXPECT_EQ(test::faceText(family), "Duo");
    controller.redo();
    test::settle();
    EXPECT_EQ(test::faceText(family), "Slant");
}

} // namespace
} // namespace vandrel
