/*
 * Checks text and bullet nodes from layout to pixels and JSON. Expected widths and baselines are
 * computed from the installed fonts by measured(), so the tests do not depend on one font's
 * numbers, while line heights follow from font size and height alone. Nodes come mostly from
 * textNode(), which settles the layout before returning; a test that changes a node afterwards
 * settles or paints again before it reads sizes or line metrics. The painting tests count pixels
 * or sample single ones, and the JSON tests compare values read, written and read back.
 */
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/draw_effect.h"
#include "draw/models/value_json.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"
#include "paint_test_support.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>

namespace vandrel {
namespace {

using test::colorNear;
using test::hits;
using test::jsonMap;
using test::kClear;
using test::paintPage;

// What the installed fonts say of a text in a style: the advance of the characters and the
// baseline within a line box.
struct Measured {
    double width;
    double lineHeight;
    double baseline;
};

Measured measured(const QString& text, const DrawTextStyle& style = DrawTextStyle())
{
    // Uses the font that TextBlock itself derives from the style, so the expected values rest on
    // the same font as the style asks for.
    const QFontMetricsF metrics(TextBlock::fontOf(style));
    const double line = style.fontSize() * style.height();
    // The ascent is scaled so that ascent and descent together fill the line box. With an ascent
    // of 12, a descent of 4 and a line of 14, the baseline lies at 12 * 14 / 16 = 10.5.
    return {metrics.horizontalAdvance(text), line, metrics.ascent() * line / (metrics.ascent() + metrics.descent())};
}

std::shared_ptr<TextDrawable> textNode(const QString& characters, TextArgs args = {})
{
    // Replaces whatever text the caller put in args, so a style has to be set later through
    // setText().
    args.text = DrawText(characters);
    auto node = Drawable::make<TextDrawable>(args);
    // Line metrics and size are read right after this call by most tests, so the layout has to be
    // done by then.
    test::settle();
    return node;
}

TEST(Text, ATextOfStoredSizeZeroTakesTheSizeOfItsCharacters)
{
    auto node = textNode("Text");
    const Measured m = measured("Text");
    EXPECT_NEAR(node->size().width(), m.width, 0.5);
    EXPECT_DOUBLE_EQ(node->size().height(), 14.0) << "one line box: font size x height";
    EXPECT_EQ(node->bounds().size(), node->size());
    EXPECT_EQ(node->verticalAlignment(), TextAlignVertical::top());
    EXPECT_EQ(node->textAlign(), TextAlign::left);

    node->setText(DrawText("Text\nand more text"));
    test::settle();
    // The longest line sets the width, and two lines of 14 give the height of 28.
    EXPECT_NEAR(node->size().width(), measured("and more text").width, 0.5);
    EXPECT_DOUBLE_EQ(node->size().height(), 28.0);
    EXPECT_EQ(node->bounds().size(), node->size()) << "the bounds follow the characters";
    ASSERT_EQ(node->lineMetrics().size(), 2u);
    // Baselines count from the top of the whole text, not of their own line: the first line's 14
    // comes on top. The measured baseline still holds, as it depends on the style and not on the
    // characters.
    EXPECT_NEAR(node->lineMetrics()[1].baseline, 14.0 + m.baseline, 1e-9);

    // A line height of 2 doubles each box and moves the baseline by the same factor.
    const DrawTextStyle tall = DrawTextStyle().copyWith({.height = 2.0});
    node->setText(DrawText("Text", tall));
    test::settle();
    EXPECT_DOUBLE_EQ(node->size().height(), 28.0);
    EXPECT_NEAR(node->lineMetrics()[0].baseline, 2.0 * m.baseline, 1e-9);
}

TEST(Text, AStoredWidthWrapsTheLinesAndAStoredHeightPlacesThem)
{
    const QString words = "one two three four five six seven eight nine ten";
    auto node = textNode(words, {.size = QSizeF(100, 40)});
    // Three or more lines need at least 3 * 14 = 42, more than the stored 40, yet the node keeps
    // its stored size: the lines do not stretch it.
    EXPECT_EQ(node->size(), QSizeF(100, 40));
    ASSERT_GT(node->lineMetrics().size(), 2u);
    for (const TextLineMetrics& line : node->lineMetrics())
        EXPECT_LE(line.left + line.width, 100.0 + 1e-6);
    EXPECT_EQ(node->textRect(), Recto::fromLTWH(0, 0, 100, 40));

    // Bottom alignment of one line: the box's height less the line's.
    node->setText(DrawText("one"));
    node->setVerticalAlignment(TextAlignVertical::bottom());
    test::settle();
    // The placement is the offset of the lines within the box. Bottom leaves all the spare 26
    // above the line; centre, further down, leaves half of it, 13.
    EXPECT_DOUBLE_EQ(node->placement().y(), 40.0 - 14.0);
    node->setVerticalAlignment(TextAlignVertical::center());
    test::settle();
    EXPECT_DOUBLE_EQ(node->placement().y(), 13.0);

    // A stored height of 0: the width is taken from the last laid-out box, the height from the lines.
    auto grown = textNode("Text and more");
    const double natural = grown->size().width();
    // The 100 has no effect here: with a height of 0 the width stays what the characters took
    // before.
    grown->setSize(QSizeF(100, 0));
    test::settle();
    EXPECT_DOUBLE_EQ(grown->size().width(), natural);
    EXPECT_DOUBLE_EQ(grown->size().height(), 14.0);
}

TEST(Text, SixAlignmentsPlaceTheLinesInTheBox)
{
    const Measured m = measured("one two");
    struct Case {
        TextAlign align;
        double left;
    };
    // The spare width is 200 less the text's: none of it goes to the left of the line for left and
    // start, all of it for right and end, half for centre.
    for (const Case& c : {Case{TextAlign::left, 0.0}, Case{TextAlign::start, 0.0}, Case{TextAlign::right, 200.0 - m.width},
                          Case{TextAlign::end, 200.0 - m.width}, Case{TextAlign::center, (200.0 - m.width) / 2.0}}) {
        auto node = textNode("one two", {.size = QSizeF(200, 50), .textAlign = c.align});
        ASSERT_EQ(node->lineMetrics().size(), 1u);
        EXPECT_NEAR(node->lineMetrics()[0].left, c.left, 0.5) << enumName(c.align);
    }
    // Justified: every line but the last fills the width.
    auto justified = textNode("aaa bbb ccc ddd eee fff ggg hhh", {.size = QSizeF(90, 50), .textAlign = TextAlign::justify});
    test::paintPage(test::frame(10, 10), {10, 10});
    // The last line is not stretched, so at least two are needed for the first to be a justified
    // one.
    ASSERT_GT(justified->lineMetrics().size(), 1u);
    EXPECT_NEAR(justified->lineMetrics()[0].left, 0.0, 1e-9);

    // Without a stored width the lines align within the longest.
    auto free = textNode("a\nlonger line", {.textAlign = TextAlign::right});
    const double longest = measured("longer line").width;
    EXPECT_NEAR(free->size().width(), longest, 0.5);
    // The short line "a" is pushed right until its end meets the end of the longest line.
    EXPECT_NEAR(free->lineMetrics()[0].left + free->lineMetrics()[0].width, longest, 0.5);
}

TEST(Text, OnlyTheLinesAboveTheirBaselinesHit)
{
    auto root = test::frame(300, 200);
    auto node = textNode("gag", {.position = Pt(50, 50)});
    root->addChildren({node});
    const Measured m = measured("gag");
    const double baseline = node->lineMetrics()[0].baseline;
    // Hit points are given in the parent's coordinates, so the node's position of 50 is added to
    // offsets measured within the text.
    EXPECT_TRUE(hits(*node, Pt(50 + m.width / 2, 50 + baseline - 1)));
    EXPECT_TRUE(hits(*node, Pt(50 + 1, 50 + 0.5)));
    EXPECT_FALSE(hits(*node, Pt(50 + 3, 50 + baseline + 2))) << "a descender";
    EXPECT_FALSE(hits(*node, Pt(50 + m.width + 1, 50 + baseline - 1)));
    // The point is the node's own (3, baseline - 1), over the text of a node at the origin; the
    // lack of a parent alone makes it a miss.
    EXPECT_FALSE(hits(*textNode("gag"), Pt(3, baseline - 1))) << "no parent";
    // A parent is given here, so the miss comes from there being no characters to hit.
    auto empty = textNode("", {.position = Pt(50, 50)});
    root->addChildren({empty});
    EXPECT_FALSE(hits(*empty, Pt(50, 55)));
}

TEST(Text, TheGlyphsTakeTheFillAndTheHoverUnderlinesEachLine)
{
    auto root = test::frame(200, 100);
    auto node = textNode("HHHH\nHHHH", {.fillPainter = test::fillWith(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0))),
                                         .position = Pt(20, 20),
                                         .text = std::nullopt});
    node->setText(DrawText("HHHH\nHHHH", DrawTextStyle().copyWith({.fontSize = 30.0})));
    root->addChildren({node});
    const QImage image = paintPage(root, {200, 100});
    int red = 0, other = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Half-transparent pixels at the glyph edges are skipped. The frame has no fill, so
            // whatever is nearly opaque belongs to the glyphs and has to be red.
            if (c.alpha() > 200)
                (c.red() > 200 && c.green() < 30 ? red : other) += 1;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);

    QImage hover(200, 100, QImage::Format_ARGB32_Premultiplied);
    hover.fill(Qt::transparent);
    {
        QPainter painter(&hover);
        DrawCanvas canvas(painter);
        Paint line;
        line.style = PainterStyleType::stroke;
        line.strokeWidth = 2.0;
        line.setColor(Qt::blue);
        // Called directly on an unshifted canvas, so the pixels read below are in the node's own
        // coordinates and its position of (20, 20) plays no part.
        node->drawHover(canvas, Pts(Pt(1, 1, 1)), line);
    }
    // The row just below the first baseline. The second underline lies one line height, 30,
    // further down, and the row halfway between has to stay empty, which also shows that the
    // glyphs are not painted here.
    const int first = static_cast<int>(std::lround(node->lineMetrics()[0].baseline + 1.0));
    EXPECT_GT(hover.pixelColor(10, first).alpha(), 200);
    EXPECT_GT(hover.pixelColor(10, first + 30).alpha(), 200);
    EXPECT_EQ(hover.pixelColor(10, first + 15).alpha(), 0);
}

TEST(Text, ItsShadowIsTheGlyphsInTheShadowColourAndLeavesTheRestAlone)
{
    const auto paintWith = [](Color shadowColor) {
        auto root = test::frame(200, 100);
        root->background()->setFillPainter(test::fillWith(std::make_shared<ColorBrush>(Color::white())));
        auto node = textNode("", {.position = Pt(20, 10)});
        node->setText(DrawText("HHH", DrawTextStyle().copyWith({.fontSize = 30.0})));
        // The text line covers y = 10 to 40 and the shadow is shifted down by 40, to 50 to 80.
        // Rows from 50 on therefore show the shadow without the glyphs, which is why the loops
        // below start there.
        node->addEffect(std::make_shared<ShadowEffect>(QPointF(0, 40), shadowColor, 1.0));
        root->addChildren({node});
        return paintPage(root, {200, 100});
    };
    const QImage shadowed = paintWith(Color::rgb(0, 0, 1));
    int blue = 0;
    for (int y = 50; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            blue += shadowed.pixelColor(x, y).blue() > 200 && shadowed.pixelColor(x, y).red() < 100 ? 1 : 0;
    EXPECT_GT(blue, 50) << "the glyphs in blue below the text";
    EXPECT_TRUE(colorNear(shadowed.pixelColor(195, 95), QColor(Qt::white))) << "nothing is cut out of the page";
    // Painting the same page twice has to give identical pixels.
    EXPECT_EQ(paintWith(Color::rgb(0, 0, 1, 0)), paintWith(Color::rgb(0, 0, 1, 0)));
    // With an alpha of 0 the shadow must leave no trace: every pixel of the lower half stays
    // white.
    const QImage none = paintWith(Color::rgb(0, 0, 1, 0));
    for (int y = 50; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_TRUE(colorNear(none.pixelColor(x, y), QColor(Qt::white))) << x << ", " << y;
}

class TextJson : public test::JsonReports {};

TEST_F(TextJson, StylesAndTextNodesReadWithTheirDefaults)
{
    // An empty text object is enough: characters and style both fall back to defaults. The
    // vertical alignment becomes centre here, while a node made in code starts at the top.
    auto node = std::dynamic_pointer_cast<TextDrawable>(Drawable::fromJson(jsonMap(R"({"type":"text","text":{}})")));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->text().text(), QString("Text"));
    EXPECT_EQ(node->text().style(), DrawTextStyle());
    EXPECT_EQ(node->verticalAlignment(), TextAlignVertical::center()) << "the reader's default, not the constructor's";
    EXPECT_EQ(node->textAlign(), TextAlign::left);

    // Decoration and weight are wrapped in an object with a "value", the size is a bare number.
    // The decorations keep their order.
    const DrawTextStyle both = textStyleFromJson(
        jsonMap(R"({"decoration":{"value":["underline","lineThrough"]},"fontWeight":{"value":700},"fontSize":20.0})"));
    EXPECT_EQ(both.decoration(),
              (std::vector<HtmlTextDecoration>{HtmlTextDecoration::underline, HtmlTextDecoration::lineThrough}));
    EXPECT_EQ(both.fontWeight(), 700);
    EXPECT_EQ(both.fontSize(), 20.0);
    // The unknown "blink" is dropped and the repeated "underline" is kept once.
    const DrawTextStyle once = textStyleFromJson(jsonMap(R"({"decoration":{"value":["underline","blink","underline"]}})"));
    EXPECT_EQ(once.decoration(), std::vector<HtmlTextDecoration>{HtmlTextDecoration::underline});
    // A bare string in place of the wrapped list leaves the decoration unset, the same as leaving
    // the key out.
    EXPECT_FALSE(textStyleFromJson(jsonMap(R"({"decoration":"underline"})")).decoration());
    EXPECT_FALSE(textStyleFromJson(jsonMap("{}")).decoration());
    // The size of 20 is passed over and the default of 14 stays, while the other two keys are
    // still read: one unusable value does not spoil the rest of the style.
    EXPECT_EQ(textStyleFromJson(jsonMap(R"({"fontSize":20,"fontFamily":"Inter","wordSpacing":2.5})")),
              DrawTextStyle(14, 400, DrawFontStyle::normal, std::nullopt, 0, 2.5, 1, "Inter"))
        << "an integer size is not a real";

    const DrawText value("Hi", DrawTextStyle(18, 700, DrawFontStyle::italic,
                                             std::vector<HtmlTextDecoration>{HtmlTextDecoration::overline}, 0.5, 1.5, 1.2,
                                             "Noto Sans"));
    // The size has to be written as 18.0 and not 18, since the reader ignores an integer size and
    // the round trip below would then lose it.
    EXPECT_EQ(value.toJson().dump(),
              R"({"text":"Hi","style":{"fontSize":18.0,"fontWeight":{"value":700},"fontStyle":{"value":"italic"},)"
              R"("decoration":{"value":["overline"]},"letterSpacing":0.5,"wordSpacing":1.5,"height":1.2,"fontFamily":"Noto Sans"}})");
    EXPECT_EQ(DrawText::fromJson(JsonMap(value.toJson())), value);
    EXPECT_EQ(DrawText("x").toJson()["style"]["decoration"], nullptr);
    EXPECT_EQ(DrawText("x").toJson()["style"]["wordSpacing"], nullptr);
}

// --- BulletDrawable -------------------------------------------------------------------------------

TEST(Bullet, ACircleWithItsNumberForwardingSizeAndPainters)
{
    auto bullet = Drawable::make<BulletDrawable>(BulletArgs{.text = DrawText("7", DrawTextStyle().copyWith({.fontSize = 20.0}))});
    test::settle();
    // The default size; none was given in the arguments.
    EXPECT_EQ(bullet->size(), QSizeF(32, 32));
    EXPECT_EQ(bullet->number(), 7);
    EXPECT_EQ(bullet->label()->textAlign(), TextAlign::center);
    EXPECT_EQ(bullet->label()->verticalAlignment(), TextAlignVertical::center());
    bullet->setText(DrawText("A"));
    EXPECT_EQ(bullet->number(), 1);
    // Setting "A" also replaced the style, so the size of 20 is set again for the next check:
    // setNumber() changes the characters and keeps the style.
    bullet->setText(DrawText("7", DrawTextStyle().copyWith({.fontSize = 20.0})));
    bullet->setNumber(12);
    EXPECT_EQ(bullet->text().text(), QString("12"));
    EXPECT_EQ(bullet->text().style().fontSize(), 20.0);

    bullet->setSize(QSizeF(48, 48));
    // Read without settling, so setSize() has to reach the circle and the label at once. If either
    // kept the old 32, the number would no longer sit in the middle of the circle.
    EXPECT_EQ(bullet->background()->size(), QSizeF(48, 48));
    EXPECT_EQ(bullet->label()->size(), QSizeF(48, 48));
    EXPECT_EQ(bullet->bounds(), Recto::fromLTWH(0, 0, 48, 48));
    EXPECT_EQ(bullet->aspect(), 1.0);

    // A corner drag at aspect 1 keeps it round.
    bullet->onDragCorner(Pt(80, 60), Alignment::bottomRight(), 1.0);
    EXPECT_EQ(bullet->size().width(), bullet->size().height());

    auto fill = test::fillWith(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0)));
    bullet->setFillPainter(fill);
    // Compares pointers: the bullet and its circle share one painter object rather than holding
    // equal copies.
    EXPECT_EQ(bullet->background()->fillPainter(), fill);
    EXPECT_EQ(bullet->fillPainter(), fill);
}

TEST(Bullet, PaintsTheCircleAndTheNumberOnIt)
{
    auto root = test::frame(100, 100);
    auto bullet = Drawable::make<BulletDrawable>(BulletArgs{
        .fillPainter = test::fillWith(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0))),
        .text = DrawText("8", DrawTextStyle().copyWith({.fontSize = 20.0})),
        .textPainter = test::fillWith(std::make_shared<ColorBrush>(Color::white()))});
    root->addChildren({bullet});
    bullet->setPosition(Pt(20, 20));
    const QImage image = paintPage(root, {100, 100});
    // The circle has its centre at (36, 36) and a radius of 16. (24, 36) is 12 from the centre and
    // so inside; (21, 21) is about 21 away and so outside.
    EXPECT_TRUE(colorNear(image.pixelColor(24, 36), QColor(Qt::red))) << "inside the circle, left of the number";
    EXPECT_TRUE(colorNear(image.pixelColor(21, 21), kClear)) << "outside the circle, inside its box";
    int white = 0;
    // The block lies around the centre, where the label is placed. The red fill and clear pixels
    // both have no green, so a high green value means a glyph.
    for (int y = 26; y < 46; ++y)
        for (int x = 28; x < 44; ++x)
            white += image.pixelColor(x, y).green() > 200 ? 1 : 0;
    EXPECT_GT(white, 10) << "the number's glyphs";
}

} // namespace
} // namespace vandrel
