// The inspector of the editor as a user meets it, in the real program under openbox with a
// notification area: a choice from one of its drop-downs is undone and redone by keys.
#include "editor_session.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace vandrel::test {
namespace {

// The inspector's fields and the menus of its drop-downs, as the screen shows them in the light theme.
constexpr QRgb kFieldBackground = 0xFFFDFDFF;
// The rows of the line-end lists: none, edge, arrow, triangle, diamond, circle, square.
constexpr int kDiamondRow = 4;

int darkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            dark += qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
        }
    return dark;
}

class InspectorUnderAWindowManager : public EditorUnderAWindowManager {
protected:
    // The inspector's drop-downs, top first: the fields of a whole column's width whose right end
    // shows the drop-down's arrow, other than the stroke's colour field (a swatch at or before its
    // left).
    std::vector<QRect> dropDowns(const QRect& window) const
    {
        pointerAway();
        const QRect column(window.topLeft(), QSize(window.width() / 5, window.height()));
        const QImage shown = grab(column);
        std::vector<QRect> found;
        for (const QRect& patch : patchesOf(shown, kFieldBackground, 2)) {
            if (patch.width() < 150 || patch.height() < 26 || patch.height() > 40)
                continue;
            const QRect arrow(patch.right() - 26, patch.top() + 6, 20, patch.height() - 12);
            const QRect swatch = QRect(patch.left() - 30, patch.top() + 2, 60, patch.height() - 4) & shown.rect();
            if (darkPixels(shown, arrow) > 4 && darkPixels(shown, swatch) < 150)
                found.push_back(patch.translated(column.topLeft()));
        }
        return found;
    }
    // The open menu's row marking the drop-down's value: an accent-filled row just below the field.
    QRect markedRow(const QRect& window, const QRect& field) const
    {
        pointerAway();
        for (const QRect& patch : patchesOf(grab(window), kSelectedTool.rgb(), 6)) {
            const QRect row = patch.translated(window.topLeft());
            if (row.height() >= 24 && row.height() <= 40 && row.width() >= field.width() / 2 &&
                row.top() >= field.bottom() && row.top() <= field.bottom() + 12)
                return row;
        }
        return {};
    }
    QImage pageNow(const QRect& page) const
    {
        pointerAway();
        return grab(page);
    }
};

// An arrow drawn, then Start → Diamond: Ctrl+Z takes back the diamond alone and keeps the arrow,
// Ctrl+Y gives the diamond again.
TEST_F(InspectorUnderAWindowManager, ALineEndChoiceIsOneUndoStep)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    // The whole screen, so that the inspector shows the arrow's line ends without scrolling.
    const QString id = mainWindowId();
    xdotool({"windowmove", id, "0", "0", "windowsize", id, "1920", "1050"});
    ASSERT_TRUE(waitFor([&] { return (window = mainWindow()).width() >= 1900; })) << log().toStdString();
    QImage rest;
    ASSERT_TRUE(waitFor([&] {
        pointerAway();
        const QImage now = grab(window);
        const bool still = now == rest;
        rest = now;
        return still && showsRegion(page = pageOnScreen(window));
    })) << "the window comes to rest at its new size";

    ASSERT_NO_FATAL_FAILURE(chooseTool(window, kArrowTool));
    drag(QPoint(page.left() + 40, page.center().y()), QPoint(page.right() - 40, page.center().y()));
    ASSERT_TRUE(waitFor([&] { return inkOn(page) > 0; })) << "the arrow shows";

    // The arrow shows while it is dragged, when the inspector still shows the tool's own options
    // (their line ends higher up); the release selects it and the inspector shows its own, so the
    // lists are looked for once its layer row is marked.
    ASSERT_TRUE(waitFor([&] { return !selectedLayerRow(window).isEmpty(); })) << "the arrow is selected";
    // The start's list is the first of the line ends' (start, then end) the inspector shows.
    std::vector<QRect> lists;
    ASSERT_TRUE(waitFor([&] { return !(lists = dropDowns(window)).empty(); })) << "the start's list";
    const QRect start = lists[0];
    QImage plain;
    ASSERT_TRUE(waitFor([&] {
        const QImage now = pageNow(page);
        const bool still = !plain.isNull() && now == plain;
        plain = now;
        return still;
    })) << "the page comes to rest";

    click(start.center());
    QRect marked;
    ASSERT_TRUE(waitFor([&] { return !(marked = markedRow(window, start)).isEmpty(); })) << "the menu opens";
    const QPoint diamond = marked.center() + QPoint(0, kDiamondRow * marked.height());
    xdotool({"mousemove", QString::number(diamond.x()), QString::number(diamond.y())});
    click(diamond);
    QImage withDiamond;
    ASSERT_TRUE(waitFor([&] {
        const QImage now = pageNow(page);
        const bool still = now != plain && now == withDiamond;
        withDiamond = now;
        return still;
    })) << "the diamond shows";

    key("ctrl+z");
    EXPECT_TRUE(waitFor([&] { return looksAlike(pageNow(page), plain); })) << "undo takes back the diamond and keeps the arrow";
    key("ctrl+y");
    EXPECT_TRUE(waitFor([&] { return looksAlike(pageNow(page), withDiamond); })) << "redo gives the diamond again";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

} // namespace
} // namespace vandrel::test
