// Cropping an annotated capture as a user does in the real program: marks drawn over parts of the
// picture, the crop tool's top-left and bottom-right handles dragged inward, Apply. The copied page
// is then exactly the kept part of the page copied before, marks and all; Ctrl+Z gives that back,
// Ctrl+Y the cropped page again, and so does the record reopened after a restart.
#include "editor_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cmath>
#include <optional>

namespace vandrel::test {
namespace {

class CropEndToEnd : public EditorEndToEnd {
protected:
    // Parts of the captured region whose pixels all differ from their neighbours (a "button" and a
    // "word" in the block): where the picture lands after the crop shows there to the pixel.
    static constexpr QRect kButton{50, 40, 40, 30};
    static constexpr QRect kWord{150, 110, 60, 16};
    static constexpr int kBulletTool = 5;

    QImage wallpaper() const override
    {
        QImage image = blockWallpaper();
        for (const QRect& part : {kButton, kWord})
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    image.setPixel(kRegion.topLeft() + part.topLeft() + QPoint(x, y), patternPixel(x * 5, y * 3));
        return image;
    }

    // The screen point that shows a point of the page, with the page at `page` on the screen.
    static QPoint onScreen(const QRect& page, QPointF at)
    {
        const double scale = page.width() / static_cast<double>(kRegion.width());
        return page.topLeft() + QPoint(static_cast<int>(std::lround(at.x() * scale)),
                                       static_cast<int>(std::lround(at.y() * scale)));
    }

    // The page as another program reads it after a press on the empty canvas at `empty` (nothing
    // selected) and Ctrl+C; a null image when none comes. The clipboard is another program's
    // first, so what is read is the program's new copy.
    QImage copyPage(QPoint empty)
    {
        const QString text = QDir(files.path()).filePath("text.txt");
        {
            QFile file(text);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not an image");
        }
        offerOnClipboard("text/plain", text);
        click(empty);
        QImage copied;
        // A press that lands before the window has taken the keyboard is lost: pressed again.
        for (int attempt = 0; attempt < 3 && copied.isNull(); ++attempt) {
            key("ctrl+c");
            waitFor([&] { return !(copied = QImage::fromData(readClipboard("image/png"), "PNG")).isNull(); },
                    kPatienceMs / 3);
        }
        return copied;
    }

    static bool same(const QImage& a, const QImage& b)
    {
        return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
    }

    // The offset near `estimate` at which `part` is exactly a part of `whole`; none when there is none.
    static std::optional<QPoint> placeIn(const QImage& whole, const QImage& part, QPoint estimate)
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QRect at(estimate + QPoint(dx, dy), part.size());
                if (whole.rect().contains(at) && same(whole.copy(at), part))
                    return at.topLeft();
            }
        return std::nullopt;
    }

    // The crop tool's Apply button pressed, and the canvas back to selecting, the select tool's
    // button at `select`.
    void apply(const QRect& window, const QRect& page, QPoint select)
    {
        QRect button;
        ASSERT_TRUE(waitFor([&] { return !(button = applyButton(window, page)).isEmpty(); })) << "the Apply button";
        click(button.center());
        ASSERT_TRUE(waitFor([&] { return toolButton(window, 0) == select; })) << "back to selecting";
    }

    static bool opaque(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 255)
                    return false;
        return true;
    }
};

TEST_F(CropEndToEnd, TheMarksStayOnWhatTheyMarkedAndTheExportHoldsExactlyTheKeptPixels)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    const QPoint empty = page.bottomRight() + QPoint(20, 20);

    // An arrow pointing at the button, a rectangle over part of the word, a bullet; each tool stays
    // picked after its drawing, Escape returns to selecting.
    QPoint select;
    ASSERT_TRUE(waitFor([&] { return !(select = toolButton(window, 0)).isNull(); })) << "the select tool shows selected";
    ASSERT_TRUE(pickTool(select, kArrowTool));
    drag(onScreen(page, {150, 150}), onScreen(page, {95, 75}));
    ASSERT_TRUE(pickTool(select, kRectangleTool));
    drag(onScreen(page, {190, 100}), onScreen(page, {240, 140}));
    ASSERT_TRUE(pickTool(select, kBulletTool));
    click(onScreen(page, {240, 50}));
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return toolButton(window, 0) == select; })) << "back to selecting";
    const QImage drawn = copyPage(empty);
    ASSERT_EQ(drawn.size(), kRegion.size()) << log().toStdString();

    // Crop: the top-left handle to about page (25, 20), the bottom-right one to about (270, 175).
    ASSERT_TRUE(pickTool(select, kCropTool));
    const QPoint topLeft = onScreen(page, {25, 20});
    drag(page.topLeft(), topLeft);
    drag(page.bottomRight() + QPoint(1, 1), onScreen(page, {270, 175}));
    ASSERT_NO_FATAL_FAILURE(apply(window, page, select));

    const QImage cropped = copyPage(empty);
    ASSERT_FALSE(cropped.isNull()) << log().toStdString();
    EXPECT_LT(cropped.width(), kRegion.width() - 20);
    EXPECT_LT(cropped.height(), kRegion.height() - 20);
    EXPECT_TRUE(opaque(cropped)) << "no transparent row or column";
    const double scale = page.width() / static_cast<double>(kRegion.width());
    const QPoint estimate(static_cast<int>(std::lround((topLeft.x() - page.left()) / scale)),
                          static_cast<int>(std::lround((topLeft.y() - page.top()) / scale)));
    const std::optional<QPoint> kept = placeIn(drawn, cropped, estimate);
    ASSERT_TRUE(kept.has_value()) << "the cropped page, marks and all, is the part of the page before that it keeps; "
                                  << cropped.width() << " x " << cropped.height() << " near " << estimate.x() << ", "
                                  << estimate.y();
    EXPECT_GT(kept->x(), 10);
    EXPECT_GT(kept->y(), 10);

    // One step takes the crop back, marks included; redo crops again.
    key("ctrl+z");
    EXPECT_TRUE(same(copyPage(empty), drawn)) << "undone";
    key("ctrl+y");
    EXPECT_TRUE(same(copyPage(empty), cropped)) << "redone";

    // The exit stores the drawing; after a restart the record opens as it was left.
    exitThroughTheTray();
    start();
    ASSERT_TRUE(openMainWindow().id.size() > 0) << log().toStdString();
    const auto croppedShown = [&] {
        page = pageOnScreen(window);
        return page.width() > 100 && std::abs(static_cast<double>(page.width()) / page.height() -
                                               static_cast<double>(cropped.width()) / cropped.height()) < 0.05;
    };
    ASSERT_TRUE(openRecordFromHistory(window, croppedShown)) << log().toStdString();
    EXPECT_TRUE(same(copyPage(page.bottomRight() + QPoint(20, 20)), cropped)) << "reopened after a restart";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// The page cropped at its top-left corner; the crop tool opened again, its bottom-right handle
// dragged a little inward, then Ctrl+Z: the first crop is taken back and the tool's frame follows
// the page, so Apply keeps the whole page as the undo left it, to the pixel, marks and all.
TEST_F(CropEndToEnd, CtrlZInsideTheCropToolThenApplyKeepsThePageAsTheUndoLeftIt)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    const QPoint empty = page.bottomRight() + QPoint(20, 20);
    QPoint select;
    ASSERT_TRUE(waitFor([&] { return !(select = toolButton(window, 0)).isNull(); })) << "the select tool shows selected";
    ASSERT_TRUE(pickTool(select, kRectangleTool));
    drag(onScreen(page, {190, 100}), onScreen(page, {240, 140}));
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return toolButton(window, 0) == select; })) << "back to selecting";
    const QImage drawn = copyPage(empty);
    ASSERT_EQ(drawn.size(), kRegion.size()) << log().toStdString();

    ASSERT_TRUE(pickTool(select, kCropTool));
    drag(page.topLeft(), onScreen(page, {25, 20}));
    ASSERT_NO_FATAL_FAILURE(apply(window, page, select));
    const QImage cropped = copyPage(empty);
    ASSERT_LT(cropped.width(), kRegion.width() - 20) << log().toStdString();
    QRect shown;
    ASSERT_TRUE(waitFor([&] {
        shown = pageOnScreen(window);
        return shown.width() > 100 && std::abs(static_cast<double>(shown.width()) / shown.height() -
                                               static_cast<double>(cropped.width()) / cropped.height()) < 0.05;
    })) << "the cropped page";

    ASSERT_TRUE(pickTool(select, kCropTool));
    drag(shown.bottomRight() + QPoint(1, 1), shown.bottomRight() - QPoint(30, 20));
    key("ctrl+z");
    ASSERT_NO_FATAL_FAILURE(apply(window, page, select));
    const QImage applied = copyPage(empty);
    EXPECT_EQ(applied.width(), drawn.width());
    EXPECT_EQ(applied.height(), drawn.height());
    EXPECT_TRUE(opaque(applied)) << "no transparent row or column";
    EXPECT_TRUE(same(applied, drawn)) << "the page as the undo left it, not a squeezed picture";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

} // namespace
} // namespace vandrel::test
