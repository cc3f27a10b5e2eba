/*
 * Drives the colour pad, sliders, channel boxes, editor, format drop-down and copy menu with mouse
 * and key events, then compares reports, texts, thumb positions and grabbed pixels with fixed
 * numbers. The fixture puts the widgets under an area that carries a test configuration, where the
 * drop-down and the editor meet in one observable colour format. The widgets show a ColorItem, and
 * tests let changes to it settle before they read the texts. The shader tests at the end need no
 * window and look at images directly.
 */
#include "presentation/widgets/color_driver_field.h"
#include "presentation/widgets/color_editor.h"
#include "presentation/widgets/color_format_drop_down_field.h"
#include "presentation/widgets/color_sliders.h"
#include "presentation/widgets/copy_color_popup_menu.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/palette_shaders.h"

#include "test_configuration.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace vandrel {
namespace {

using test::RealMouse;
using test::sendMouse;
using test::ThemedWindow;

class ColorTest : public testing::Test {
protected:
    ThemedWindow window{QSize(420, 420)};
    std::shared_ptr<test::TestConfiguration> configuration = std::make_shared<test::TestConfiguration>();
    QWidget* area = nullptr;
    RealMouse mouse;

    void SetUp() override
    {
        area = test::provideConfiguration(window, configuration);
    }

    // The one format setting of this configuration: the drop-down writes it, the editor follows
    // it, and tests change it from outside to see both react.
    Observable<ColorFormatType>& format() { return configuration->repositoryProvider().tools()->colorFormatTypeObs; }

    // The field has area as its parent and goes away with the window, so callers do not delete it.
    // It is shown and exposed before it is returned, since the tests click it and check its focus.
    ColorDriverField* fieldFor(const std::shared_ptr<ColorItem>& item, ColorFormatType type)
    {
        auto* field = new ColorDriverField(item, ColorFormat::of(type), nullptr, area);
        field->setGeometry(10, 10, 240, 32);
        field->show();
        window.showExposed();
        return field;
    }
};

TEST_F(ColorTest, PadMapsItsInsetsToSaturationAndBrightness)
{
    auto item = ColorItem::fromRGB(Color::fromArgb32(0xFF3366CC));
    std::vector<std::pair<double, double>> reports;
    auto* pad = new ColorSlider2D(item, [&](double s, double b) { reports.emplace_back(s, b); }, area);
    pad->setGeometry(0, 0, 200, 200);
    window.showExposed();
    // The usable square runs from 9 to 191, 182 pixels each way. Brightness falls as y grows, so
    // the top-left is saturation 0 with brightness 1 and the bottom-right is 1 with 0.
    mouse.click(pad, QPoint(9, 9));
    mouse.click(pad, QPoint(191, 191));
    // The press makes the third report. The move goes to the window at a point outside the pad and
    // still reaches the pad, as Qt sends moves to the pressed widget until the release. There x =
    // 300 is held to 191 and y = -50 to 9, hence (1, 1).
    mouse.press(pad, QPoint(100, 100));
    mouse.move(&window, pad->mapTo(&window, QPoint(300, -50)));
    mouse.release(&window, pad->mapTo(&window, QPoint(300, -50)));
    // Two clicks, one press and one move make four reports; a release adds none.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0], std::make_pair(0.0, 1.0));
    EXPECT_EQ(reports[1], std::make_pair(1.0, 0.0));
    EXPECT_EQ(reports[3], std::make_pair(1.0, 1.0)) << "beyond the box the thumb stays at the edge";

    // The other direction: values set on the item move the thumb, with the same insets as the
    // clicks.
    item->setSaturation(0.0);
    item->setBrightness(1.0);
    EXPECT_EQ(pad->thumbCentre(), QPointF(9, 9));
}

TEST_F(ColorTest, HueAndAlphaRunFromEndToEnd)
{
    auto item = ColorItem::fromRGB(Color::fromArgb32(0xFF3366CC));
    std::vector<double> hues;
    std::vector<double> alphas;
    auto* hue = new ColorHueSlider(item, [&](double h) { hues.push_back(h); }, area);
    hue->setGeometry(0, 0, 200, 18);
    auto* alpha = new ColorAlphaSlider(item, [&](double a) { alphas.push_back(a); }, area);
    alpha->setGeometry(0, 30, 200, 18);
    window.showExposed();
    // The events go straight to the slider, so x = 200 can be used although the last pixel column
    // is 199. The ends give exactly 0 and 1, one report per press and none on release.
    sendMouse(hue, QEvent::MouseButtonPress, QPointF(0, 9));
    sendMouse(hue, QEvent::MouseButtonRelease, QPointF(0, 9));
    sendMouse(hue, QEvent::MouseButtonPress, QPointF(200, 9));
    sendMouse(hue, QEvent::MouseButtonRelease, QPointF(200, 9));
    sendMouse(alpha, QEvent::MouseButtonPress, QPointF(100, 9));
    EXPECT_EQ(hues, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(alphas, std::vector<double>{0.5});
}

TEST_F(ColorTest, ChannelDragsStepByKind)
{
    auto item = ColorItem::fromRGB(Color::fromArgb8(255, 10, 250, 10));
    ColorDriverField* field = fieldFor(item, ColorFormatType::rgb255);
    ASSERT_EQ(field->boxes().size(), 4u);
    ColorChannelBox* green = field->boxes()[1];
    ColorChannelBox* red = field->boxes()[0];
    // Ten pixels to the right add 10 to red, from 10 to 20; the 2 pixels downwards count for
    // nothing.
    mouse.press(red, QPoint(10, 10));
    mouse.move(red, QPoint(20, 12));
    mouse.release(red, QPoint(20, 12));
    test::settle();
    EXPECT_EQ(item->red(), 20);
    EXPECT_EQ(red->text(), QStringLiteral("20"));
    // Green starts at 250, so ten pixels would give 260, which is held at 255.
    mouse.press(green, QPoint(10, 10));
    mouse.move(green, QPoint(20, 10));
    mouse.release(green, QPoint(20, 10));
    EXPECT_EQ(item->green(), 255) << "clamped";
    EXPECT_FALSE(green->hasFocus()) << "a drag is no tap";

    // Updates of less than a pixel step integers by nothing, however many.
    sendMouse(red, QEvent::MouseButtonPress, QPointF(10, 10));
    // Twenty moves of 0.5 pixel cover 10 pixels in all. Each is cut to 0 and no remainder is
    // carried over, so red stays 20 where a running sum would have made it 30.
    for (int i = 1; i <= 20; ++i)
        sendMouse(red, QEvent::MouseMove, QPointF(10 + i * 0.5, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(red, QEvent::MouseButtonRelease, QPointF(20, 10));
    EXPECT_EQ(item->red(), 20);

    field->setInputs(item, ColorFormat::of(ColorFormatType::rgb1));
    // The box is fetched after the format change, because pointers taken from boxes() belong to
    // the format before it.
    ColorChannelBox* blue = field->boxes()[2];
    const double before = blue->text().toDouble();
    // In the 0 to 1 format a pixel is worth 0.01. Blue is 10 of 255, about 0.04, so a drag of 10
    // ends near 0.14; the tolerance leaves room for rounding in the text.
    blue->driver().onDrag(10);
    test::settle();
    EXPECT_NEAR(blue->text().toDouble(), before + 0.10, 0.005);
}

TEST_F(ColorTest, HexDragTurns0AInto14)
{
    auto item = ColorItem::fromRGB(Color::fromArgb8(255, 0x0A, 0x20, 0x30));
    ColorDriverField* field = fieldFor(item, ColorFormatType::hex);
    ColorChannelBox* red = field->boxes()[1];
    EXPECT_EQ(red->text(), QStringLiteral("0A"));
    EXPECT_EQ(field->boxes()[0]->text(), QStringLiteral("FF")) << "in hex the first box is alpha";
    // The drag works on the number and not on the digits: 0x0A is 10, ten pixels make it 20, and
    // 20 is written 14.
    mouse.press(red, QPoint(5, 10));
    mouse.move(red, QPoint(15, 10));
    mouse.release(red, QPoint(15, 10));
    test::settle();
    EXPECT_EQ(item->red(), 0x14);
    EXPECT_EQ(red->text(), QStringLiteral("14"));
    // 20 - 100 is -80, held at 0. The 0.9 that follows is cut to 0 and not rounded up to 1.
    red->driver().onDrag(-100);
    EXPECT_EQ(item->red(), 0) << "below 0 lands on 0";
    red->driver().onDrag(0.9);
    EXPECT_EQ(item->red(), 0);
}

TEST_F(ColorTest, TypedValuesApplyOnEnterAndTyposChangeNothing)
{
    auto item = ColorItem::fromRGB(Color::fromArgb8(255, 100, 50, 25));
    ColorDriverField* field = fieldFor(item, ColorFormatType::rgb255);
    ColorChannelBox* red = field->boxes()[0];
    // Press and release at one spot count as a tap. The focus also shows on the surrounding field,
    // as its focused state.
    mouse.click(red, QPoint(10, 10));
    ASSERT_TRUE(red->hasFocus()) << "a tap gives the box the focus";
    EXPECT_TRUE(field->states().has(WidgetState::focused));
    // Text that is no number is dropped on Enter: the item keeps 100 and the box goes back to it.
    red->setText(QStringLiteral("abc"));
    QTest::keyClick(red, Qt::Key_Return);
    EXPECT_EQ(item->red(), 100);
    EXPECT_EQ(red->text(), QStringLiteral("100"));
    // A number out of range is not refused but held at the limit, so 300 becomes 255.
    red->setText(QStringLiteral("300"));
    QTest::keyClick(red, Qt::Key_Return);
    EXPECT_EQ(item->red(), 255);

    // Typing not submitted is overwritten when the colour changes.
    red->setText(QStringLiteral("12"));
    // Green changes here and not red, yet the red box is rewritten from the item and loses the 12.
    // The cursor is put inside the text first, and the rewrite must leave nothing selected.
    red->setCursorPosition(1);
    item->setGreen(0);
    test::settle();
    EXPECT_EQ(red->text(), QStringLiteral("255"));
    EXPECT_FALSE(red->hasSelectedText());
}

TEST_F(ColorTest, EditorWorksOnACopyAndFollowsTheFormat)
{
    auto original = ColorItem::fromRGB(Color::fromArgb32(0xFFFF0000));
    std::vector<Color> reported;
    // The callback gets the editor's own item and not the original, so edits can only be read from
    // what is reported.
    auto* editor = new ColorEditor(original, [&](ColorItem& c) { reported.push_back(c.color()); }, area);
    editor->move(10, 10);
    editor->show();
    window.showExposed();
    ASSERT_EQ(editor->field()->boxes().size(), 4u);
    EXPECT_EQ(editor->field()->formatType(), ColorFormatType::rgb255);

    // A channel typed below the sliders moves the matching thumb.
    const QPointF hueBefore = editor->hueSlider()->thumbCentre();
    ColorChannelBox* blue = editor->field()->boxes()[2];
    mouse.click(blue, QPoint(5, 5));
    // Full red with blue at 255 is magenta, 0xFFFF00FF. Its hue is 300 of 360 degrees against 0
    // for red, so the hue thumb has to move.
    blue->setText(QStringLiteral("255"));
    QTest::keyClick(blue, Qt::Key_Return);
    test::settle();
    EXPECT_NE(editor->hueSlider()->thumbCentre(), hueBefore);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), Color::fromArgb32(0xFFFF00FF));
    EXPECT_EQ(original->color(), Color::fromArgb32(0xFFFF0000)) << "the given item stays as it was";

    // Another format replaces the boxes; the sliders keep their state.
    const QPointF padThumb = editor->pad()->thumbCentre();
    // The format reaches the editor through the shared observable, and the swap of the boxes need
    // not be immediate, hence the wait. Box 1 is red in hex, as alpha comes first.
    format().setValue(ColorFormatType::hex);
    ASSERT_TRUE(test::waitFor([&] { return editor->field()->formatType() == ColorFormatType::hex; }));
    EXPECT_EQ(editor->field()->boxes()[1]->text(), QStringLiteral("FF"));
    EXPECT_EQ(editor->pad()->thumbCentre(), padThumb);
}

TEST_F(ColorTest, FormatDropDownSetsTheWindowFormat)
{
    auto* dropDown = new ColorFormatDropDownField(area);
    dropDown->move(10, 10);
    dropDown->show();
    window.showExposed();
    EXPECT_EQ(dropDown->width(), 60);
    mouse.click(dropDown, QPoint(20, 10));
    ASSERT_NE(dropDown->menu(), nullptr);
    EXPECT_EQ(dropDown->menu()->width(), 120);
    EXPECT_EQ(dropDown->menu()->rows(),
              (std::vector<QString>{"RGBA (0-255)", "RGBA (0-1)", "RGBA (0-100)", "HEX", "HSL"}));
    // Rows count from 0, so row 3 is HEX. Choosing it writes the shared format.
    mouse.click(dropDown->menu(), dropDown->menu()->rowRect(3).center());
    EXPECT_EQ(format().peek(), ColorFormatType::hex);
    // The reverse way: a format set from outside has to show up in the field, though perhaps not
    // at once.
    format().setValue(ColorFormatType::hsl);
    ASSERT_TRUE(test::waitFor([&] { return dropDown->value() == ColorFormatType::hsl; }));
}

TEST_F(ColorTest, CopyMenuOffersTheTemplatesAndCopiesTheChoice)
{
    auto red = ColorItem::fromRGB(Color::fromArgb32(0xFFFF0000));
    // The menu makes no button itself: it hands this function the action that opens it and uses
    // the button that comes back. That one is 24 pixels square, so the click at (12, 12) hits its
    // centre.
    auto* copy = new CopyColorPopupMenu(red, [](std::function<void()> open) {
        auto* button = new AppButtonIcon(AppVectorAsset::copyClipboard, 24, 24);
        button->setOnPressed(std::move(open));
        return button;
    }, area);
    copy->move(10, 10);
    copy->show();
    window.showExposed();
    mouse.click(copy->button(), QPoint(12, 12));
    ASSERT_NE(copy->menu(), nullptr);
    const std::vector<QString>& rows = copy->menu()->rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], QStringLiteral("rgb(255, 0, 0)"));
    EXPECT_EQ(rows[1], QStringLiteral("rgba(255, 0, 0, 255)"));
    EXPECT_EQ(rows[2], QStringLiteral("rgba(1.00, 0.00, 0.00, 1.00)"));
    EXPECT_EQ(rows[3], QStringLiteral("rgba(100, 0, 0, 100)"));
    // Eight hex digits begin with alpha; the six-digit row leaves alpha out.
    EXPECT_EQ(rows[4], QStringLiteral("#FFFF0000"));
    EXPECT_EQ(rows[5], QStringLiteral("#FF0000"));
    mouse.click(copy->menu(), copy->menu()->rowRect(5).center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#FF0000"));
}

TEST_F(ColorTest, EditorSample)
{
    // Alpha is 0xC0, so the opaque end of the alpha bar cannot be mistaken for the item's own,
    // partly transparent colour.
    auto item = ColorItem::fromRGB(Color::fromArgb32(0xC03E63DD));
    auto* editor = new ColorEditor(item, {}, area);
    editor->move(20, 20);
    editor->show();
    window.showExposed();
    test::settle();
    const QImage image = test::grabImage(&window);
    test::keepSample(image, "color_editor_light");
    const QPoint pad = editor->pad()->mapTo(&window, QPoint(0, 0));
    // The pad: white at the top-left inset, the pure hue at the top-right, black along the bottom.
    EXPECT_TRUE(test::near(image.pixel(pad + QPoint(9, 9)), qRgb(255, 255, 255), 6));
    // The item's hue with everything else at 1 is the pad's top-right colour, whatever saturation
    // and brightness the item has.
    const QColor hue = HSBColor{1.0, item->hue(), 1.0, 1.0}.toColor().toQColor();
    EXPECT_TRUE(test::near(image.pixel(pad + QPoint(191, 9)), hue.rgb(), 8));
    EXPECT_TRUE(test::near(image.pixel(pad + QPoint(100, 191)), qRgb(0, 0, 0), 6));
    // The thumb's white ring around the colour's place.
    const QPointF thumb = editor->pad()->thumbCentre();
    // Seven pixels right of the centre lies on the ring. The wide tolerance of 40 allows for
    // smoothed edges, as the thumb's place is cut to whole pixels here.
    EXPECT_TRUE(test::near(image.pixel(pad + QPoint(static_cast<int>(thumb.x()) + 7, static_cast<int>(thumb.y()))),
                           qRgb(255, 255, 255), 40));
    // The hue pill runs from red at its left inset.
    const QPoint hueBar = editor->hueSlider()->mapTo(&window, QPoint(0, 0));
    EXPECT_TRUE(test::near(image.pixel(hueBar + QPoint(3, 9)), qRgb(255, 0, 0), 8));
    // The alpha pill is the checkerboard at its left and the opaque colour at its right.
    const QPoint alphaBar = editor->alphaSlider()->mapTo(&window, QPoint(0, 0));
    EXPECT_TRUE(test::near(image.pixel(alphaBar + QPoint(196, 9)), qRgb(0x3E, 0x63, 0xDD), 8));
    const QRgb left = image.pixel(alphaBar + QPoint(4, 9));
    EXPECT_TRUE(qRed(left) > 190 && qGreen(left) > 190) << "the light checkerboard";
}

TEST(PaletteShaderTest, PicturesAreKeptUntilTheirInputsChange)
{
    PaletteRgbShader rgb;
    // QImage's cacheKey identifies its contents, so an equal key after the same size and hue shows
    // that the picture was kept and not made again.
    const qint64 first = rgb.update(QSizeF(200, 200), 0.5).cacheKey();
    EXPECT_EQ(rgb.update(QSizeF(200, 200), 0.5).cacheKey(), first);
    // Hue 0.5 is 180 degrees, cyan. The pixel is read before the next update asks for another
    // picture.
    const QImage& cyan = rgb.update(QSizeF(200, 200), 0.5);
    EXPECT_TRUE(test::near(cyan.pixel(195, 4), qRgb(0, 255, 255), 4))
        << "full saturation and brightness at the top right";
    EXPECT_NE(rgb.update(QSizeF(200, 200), 0.0).cacheKey(), first);
    EXPECT_EQ(rgb.update(QSizeF(100, 50), 0.0, 2.0).size(), QSize(200, 100)) << "made at the pixel ratio";

    PaletteHueShader hue;
    const QImage& hues = hue.update(QSizeF(200, 18));
    // Column 100 of 200 is the middle of the bar, so it shows hue 0.5.
    EXPECT_TRUE(test::near(hues.pixel(100, 9), HSBColor{1.0, 0.5, 1.0, 1.0}.toColor().toQColor().rgb(), 4));
}

TEST(PaletteShaderTest, PixelateEnlargesEachSourcePixelToACell)
{
    // A new QImage holds undefined pixels, so both images are filled before use.
    QImage source(4, 4, QImage::Format_ARGB32);
    source.fill(Qt::white);
    source.setPixel(1, 1, qRgb(255, 0, 0));
    QImage target(40, 40, QImage::Format_ARGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    // Source pixels (1, 1) to (2, 2) become cells of 10 by 10 from the target's top-left corner.
    // The red one covers 0 to 9 both ways, its right neighbour starts at 10, and the cells end at
    // 19 although the target rectangle is 40 wide.
    PixelateShader::paint(painter, QRectF(0, 0, 40, 40), source, QRectF(1, 1, 2, 2), 10);
    // The painter has to be finished before the image it draws on is read.
    painter.end();
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(11, 5), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(25, 25), qRgb(0, 0, 0)) << "only the source rectangle, from the top-left";
}

} // namespace
} // namespace vandrel
