/*
 * Checks that the crop tool's apply button fills the width of its part, is enabled only while the
 * crop can be applied, and carries it out when clicked. The test changes the crop on the open
 * image mode, flushes microtasks, then reads the button.
 */
#include "draw/models/image_brush.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_select.h"
#include "presentation/common/translation_manager.h"
#include "presentation/screens/editor/tools/crop_apply_part.h"
#include "presentation/widgets/app_button.h"
#include "tool_test_support.h"
#include "presentation/widgets/widget_test_support.h"

namespace vandrel {
namespace {

struct CropApplyPartTest : test::ToolFixture {
    CropApplyPartTest()
    {
        image = addRect({100, 50, 200, 100});
        image->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(std::nullopt)));
        // Must come before the crop tool is picked, since the tool takes the single selected image
        // as the one to crop.
        select({image});
        tools.crop()->onToolSelected();
        flushMicrotasks();
    }

    std::shared_ptr<RectangleShapeDrawable> image;
    test::ThemedWindow window;
};

TEST_F(CropApplyPartTest, TheButtonFollowsTheCropAndAppliesIt)
{
    TranslationManager manager;
    const auto english = manager.loadTranslation("en");
    ASSERT_NE(english, nullptr);
    auto* part = new CropApplyPart(tools.crop(), *english, &window);
    part->setGeometry(0, 0, 240, 60);
    window.showExposed();
    AppButton* button = part->applyButton();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->geometry().left(), 8);
    // A margin of 8 on each side leaves 224 of the 240.
    EXPECT_EQ(button->geometry().width(), 240 - 16) << "across the full width";

    const auto crop = tools.crop()->imageMode();
    ASSERT_NE(crop, nullptr);
    crop->setCrop(CropRect::fromLTWH(0.5, 0.0, 0.0, 1.0));
    flushMicrotasks();
    EXPECT_FALSE(button->isEnabled()) << "a crop without width";

    crop->setCrop(CropRect::fromLTWH(0.0, 0.0, 0.5, 1.0));
    flushMicrotasks();
    ASSERT_TRUE(button->isEnabled());
    test::RealMouse mouse;
    mouse.click(button, button->rect().center());
    flushMicrotasks();
    // Half of the image's width of 200 is kept.
    EXPECT_NEAR(image->size().width(), 100.0, 1e-9);
    // Applying also closes the crop and returns the canvas to selecting.
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(mode()), nullptr);
}

} // namespace
} // namespace vandrel
