/*
 * Checks the small brush preview by its pixels, and the image brush field by the brush it writes
 * to. The widgets share their brush with the test, so a change on one side can be read on the
 * other. The fixture supplies a window with a test configuration, whose dialogs stand in for the
 * file chooser, and an area that parents the widgets.
 */
#include "draw/models/color_brush.h"
#include "draw/models/image_brush.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/brush_preview.h"
#include "presentation/widgets/image_brush_field.h"

#include "test_configuration.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

using test::RealMouse;
using test::ThemedWindow;

class BrushPreviewTest : public testing::Test {
protected:
    ThemedWindow window{QSize(300, 300)};
    std::shared_ptr<test::TestConfiguration> configuration = std::make_shared<test::TestConfiguration>();
    QWidget* area = nullptr;

    void SetUp() override
    {
        area = test::provideConfiguration(window, configuration);
        window.showExposed();
    }
};

TEST_F(BrushPreviewTest, NoneIsWhiteWithARedDiagonalAndAColourFillsTheSquare)
{
    auto* none = new BrushPreview(std::make_shared<NoneBrush>(), area);
    none->setGeometry(0, 0, 28, 28);
    // The test keeps its own pointer to the brush so that it can recolour it later, behind the
    // preview's back.
    auto brush = std::make_shared<ColorBrush>(Color::fromArgb32(0xFF2040C0));
    auto* color = new BrushPreview(brush, area);
    color->setGeometry(40, 0, 28, 28);
    none->show();
    color->show();
    test::settle();
    QImage image = test::grabImage(none);
    const QRgb diagonal = image.pixel(14, 14);
    EXPECT_TRUE(qRed(diagonal) == 255 && qGreen(diagonal) < 160 && qBlue(diagonal) < 160) << "the red diagonal";
    EXPECT_TRUE(test::near(image.pixel(20, 8), qRgb(255, 255, 255), 10)) << "white beside it";
    // The leftmost column belongs to the space around the square, so it must not be white like the
    // square itself.
    EXPECT_FALSE(test::near(image.pixel(0, 14), qRgb(255, 255, 255), 10)) << "2 pixels of space around";
    image = test::grabImage(color);
    EXPECT_TRUE(test::near(image.pixel(14, 14), qRgb(0x20, 0x40, 0xC0), 2));

    brush->setColor(Color::fromArgb32(0xFF00FF00));
    test::settle();
    EXPECT_TRUE(test::near(test::grabImage(color).pixel(14, 14), qRgb(0, 255, 0), 2)) << "it follows the brush";
}

TEST_F(BrushPreviewTest, TheImageFieldTakesAPickedImageAndIgnoresACancel)
{
    RealMouse mouse;
    auto brush = std::make_shared<ImageBrush>(std::nullopt);
    auto* field = new ImageBrushField(brush, {}, area);
    field->setGeometry(10, 10, 200, 200);
    field->show();
    test::settle();
    EXPECT_EQ(field->buttonOpacity(), 0.0);
    // No answer has been set on the test dialog yet, so this click plays a cancelled choice; the
    // counter proves that the dialog was asked at all.
    mouse.click(field->selectButton(), QPoint(10, 10));
    EXPECT_EQ(configuration->dialogs().asked, 1) << "the button takes clicks while not shown";
    test::settle();
    EXPECT_FALSE(brush->imagePath()) << "a cancelled dialog changes nothing";

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString file = test::tempFolder() + QStringLiteral("/pick.png");
    ASSERT_TRUE(picture.save(file));
    configuration->dialogs().answer = file;
    mouse.click(field->selectButton(), QPoint(10, 10), 1000);
    ASSERT_TRUE(test::waitFor([&] { return brush->imagePath().has_value(); }));
    // The brush's path is not the picked one, so code that needs the chosen file must not compare
    // the two.
    EXPECT_NE(*brush->imagePath(), file) << "the brush loads a copy";

    // With the pointer over the field the button shows at half opacity; the test waits for that
    // value because it need not be reached at once.
    QTest::mouseMove(&window, field->mapTo(&window, QPoint(100, 100)));
    ASSERT_TRUE(test::waitFor([&] { return field->buttonOpacity() == 0.5; }));
}

} // namespace
} // namespace vandrel
