// The inspector of the editor as a user meets it, in the real program under openbox with a
// notification area: a choice from one of its drop-downs is undone and redone by keys, and the keys
// answer after a value typed into one of its fields and after a drag of a panel's header.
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
    // Waits until the page holds still (and differs from `before` when one is given): `now` is what
    // it shows then.
    bool pageAtRest(const QRect& page, QImage& now, const QImage& before = QImage()) const
    {
        QImage last;
        return waitFor([&] {
            now = pageNow(page);
            const bool still = now == last && (before.isNull() || now != before);
            last = now;
            return still;
        });
    }

    // The program on the whole screen with a capture, an arrow drawn across it and selected: the
    // inspector shows the arrow's fields, the start's line-end list among them.
    void startWithASelectedArrow(QRect& window, QRect& page, QRect& start)
    {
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
        start = lists[0];
    }

    // The stroke's width: the field of the column's width right above the start's list.
    QRect widthField(const QRect& window, const QRect& start) const
    {
        pointerAway();
        const QRect column(window.topLeft(), QSize(window.width() / 5, window.height()));
        QRect found;
        for (const QRect& patch : patchesOf(grab(column), kFieldBackground, 2)) {
            const QRect field = patch.translated(column.topLeft());
            if (field.width() >= 150 && field.height() >= 26 && field.height() <= 40 && field.bottom() < start.top() &&
                field.top() > found.top())
                found = field;
        }
        return found;
    }

    // The row of the line-end list's menu, opened by a click on the list, chosen by a click.
    void chooseLineEnd(const QRect& window, const QRect& list, int row)
    {
        click(list.center());
        QRect marked;
        ASSERT_TRUE(waitFor([&] { return !(marked = markedRow(window, list)).isEmpty(); })) << "the menu opens";
        const QPoint at = marked.center() + QPoint(0, row * marked.height());
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        click(at);
    }

    // The middle of the layers panel's header: the strip of the header's grey right above the
    // marked row of the list.
    QPoint layersHeader(const QRect& window) const
    {
        const QRect row = selectedLayerRow(window);
        if (row.isEmpty())
            return {};
        const QImage shown = grab(QRect(QPoint(row.left() + 4, window.top()), QPoint(row.left() + 4, row.top() - 1)));
        int top = shown.height();
        while (top > 0 && isColour(shown.pixel(0, top - 1), kHeader, 4))
            --top;
        const int height = shown.height() - top;
        if (height < 16)
            return {};
        return QPoint(row.center().x(), row.top() - height / 2);
    }

    // The light theme's panel header strip.
    static inline const QColor kHeader{233, 233, 233};
};

// An arrow drawn, then Start → Diamond: Ctrl+Z takes back the diamond alone and keeps the arrow,
// Ctrl+Y gives the diamond again.
TEST_F(InspectorUnderAWindowManager, ALineEndChoiceIsOneUndoStep)
{
    QRect window, page, start;
    ASSERT_NO_FATAL_FAILURE(startWithASelectedArrow(window, page, start));
    QImage plain, withDiamond;
    ASSERT_TRUE(pageAtRest(page, plain)) << "the page comes to rest";
    ASSERT_NO_FATAL_FAILURE(chooseLineEnd(window, start, kDiamondRow));
    ASSERT_TRUE(pageAtRest(page, withDiamond, plain)) << "the diamond shows";

    key("ctrl+z");
    EXPECT_TRUE(waitFor([&] { return looksAlike(pageNow(page), plain); })) << "undo takes back the diamond and keeps the arrow";
    key("ctrl+y");
    EXPECT_TRUE(waitFor([&] { return looksAlike(pageNow(page), withDiamond); })) << "redo gives the diamond again";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// Arrow drawn; stroke width: select all, 8, Enter; Start → Diamond; Ctrl+Z takes back the diamond,
// a second Ctrl+Z the width: the field gave the keyboard back when its value went in.
TEST_F(InspectorUnderAWindowManager, UndoAnswersAfterATypedWidthAndALineEndChoice)
{
    QRect window, page, start;
    ASSERT_NO_FATAL_FAILURE(startWithASelectedArrow(window, page, start));
    const QRect width = widthField(window, start);
    ASSERT_FALSE(width.isEmpty()) << "the stroke's width field";
    QImage plain, wide, withDiamond;
    ASSERT_TRUE(pageAtRest(page, plain)) << "the page comes to rest";

    click(width.center());
    key("ctrl+a");
    xdotool({"type", "8"});
    key("Return");
    ASSERT_TRUE(pageAtRest(page, wide, plain)) << "the arrow is 8 wide";
    ASSERT_NO_FATAL_FAILURE(chooseLineEnd(window, start, kDiamondRow));
    ASSERT_TRUE(pageAtRest(page, withDiamond, wide)) << "the diamond shows";

    key("ctrl+z");
    EXPECT_TRUE(waitFor([&] { return looksAlike(pageNow(page), wide); })) << "Ctrl+Z takes back the diamond";
    key("ctrl+z");
    EXPECT_TRUE(waitFor([&] { return looksAlike(pageNow(page), plain); })) << "a second Ctrl+Z takes back the width";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// Start → Diamond, Ctrl+Z; a click into the width field; the "Layers" header pressed, dragged over
// the canvas and let go there (the layout stays): Ctrl+Y gives the diamond again.
TEST_F(InspectorUnderAWindowManager, RedoAnswersAfterAPanelsHeaderIsDragged)
{
    QRect window, page, start;
    ASSERT_NO_FATAL_FAILURE(startWithASelectedArrow(window, page, start));
    const QRect width = widthField(window, start);
    ASSERT_FALSE(width.isEmpty()) << "the stroke's width field";
    QPoint header;
    ASSERT_TRUE(waitFor([&] { return !(header = layersHeader(window)).isNull(); })) << "the layers' header";
    QImage plain, withDiamond;
    ASSERT_TRUE(pageAtRest(page, plain)) << "the page comes to rest";
    ASSERT_NO_FATAL_FAILURE(chooseLineEnd(window, start, kDiamondRow));
    ASSERT_TRUE(pageAtRest(page, withDiamond, plain)) << "the diamond shows";
    key("ctrl+z");
    ASSERT_TRUE(waitFor([&] { return looksAlike(pageNow(page), plain); })) << "undo takes back the diamond";

    click(width.center());
    const QPoint over = page.center();
    xdotool({"mousemove", QString::number(header.x()), QString::number(header.y()), "mousedown", "1", "mousemove",
             QString::number((header.x() + over.x()) / 2), QString::number((header.y() + over.y()) / 2), "mousemove",
             QString::number(over.x()), QString::number(over.y()), "mouseup", "1"});
    ASSERT_TRUE(waitFor([&] { return layersHeader(window) == header; })) << "the layout stays as it was";
    key("ctrl+y");
    EXPECT_TRUE(waitFor([&] { return looksAlike(pageNow(page), withDiamond); })) << "Ctrl+Y gives the diamond again";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

} // namespace
} // namespace vandrel::test
