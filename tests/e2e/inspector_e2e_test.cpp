// The inspector of the editor as a user meets it, in the real program under openbox with a
// notification area: a choice from one of its drop-downs and a size preset of the page are undone
// and redone by keys, a typed rotation and a flip after it by the canvas bar's buttons, and the keys
// answer after a value typed into one of its fields and after a drag of a panel's header.
#include "editor_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <cstdlib>
#include <vector>

namespace vandrel::test {
namespace {

// The inspector's fields and the menus of its drop-downs, as the screen shows them in the light theme.
constexpr QRgb kFieldBackground = 0xFFFDFDFF;
// The rows of the line-end lists: none, edge, arrow, triangle, diamond, circle, square.
constexpr int kDiamondRow = 4;

// The pixels of a picture of the page that are not the page's own colour: what is drawn on it.
int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += !isColour(image.pixel(x, y), kBlock, 40);
    return ink;
}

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
    // The picture of the area once it shows the same twice in a row (and differs from `unlike`).
    QImage restingPicture(const QRect& area, const QImage& unlike = {}) const
    {
        QImage last;
        waitFor([&] {
            const QImage now = pageNow(area);
            const bool still = now == last && !looksAlike(now, unlike);
            last = now;
            return still;
        });
        return last;
    }

    // Whether the area comes to show the picture (but for antialiasing).
    bool comesTo(const QRect& area, const QImage& picture) const
    {
        return waitFor([&] { return looksAlike(pageNow(area), picture); });
    }

    // A capture in the window over the whole screen, and an arrow drawn across the page, which
    // shows selected.
    void startWithASelectedArrow(QRect& window, QRect& page)
    {
        ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
        ASSERT_NO_FATAL_FAILURE(fillTheScreen(window, page));
        ASSERT_NO_FATAL_FAILURE(chooseTool(window, kArrowTool));
        drag(QPoint(page.left() + 40, page.center().y()), QPoint(page.right() - 40, page.center().y()));
        ASSERT_TRUE(waitFor([&] { return inkOn(page) > 0; })) << "the arrow shows";
        // The arrow shows while it is dragged, when the inspector still shows the tool's own
        // options; the release selects it and the inspector shows its own.
        ASSERT_TRUE(waitFor([&] { return !selectedLayerRow(window).isEmpty(); })) << "the arrow is selected";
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

    // The same, and the start's line-end list: the first of the line ends' (start, then end) the
    // inspector shows.
    void startWithASelectedArrow(QRect& window, QRect& page, QRect& start)
    {
        ASSERT_NO_FATAL_FAILURE(startWithASelectedArrow(window, page));
        std::vector<QRect> lists;
        ASSERT_TRUE(waitFor([&] { return !(lists = dropDowns(window)).empty(); })) << "the start's list";
        start = lists[0];
    }

    // The main window over the whole screen, so that the inspector shows its fields without
    // scrolling, once it comes to rest there; `page` where the page shows in it.
    void fillTheScreen(QRect& window, QRect& page)
    {
        const QString id = mainWindowId();
        xdotool({"windowmove", id, "0", "0", "windowsize", id, "1920", "1050"});
        ASSERT_TRUE(waitFor([&] { return (window = mainWindow()).width() >= 1900; })) << log().toStdString();
        // A busy program shows its old layout in the corner of the larger window for a while, which
        // holds still as well: its title bar's close button at the window's new right end tells that
        // it has laid itself out anew.
        const QRect closeButton(window.width() - 44, 9, 20, 20);
        QImage rest;
        ASSERT_TRUE(waitFor([&] {
            pointerAway();
            const QImage now = grab(window);
            const bool still = now == rest;
            rest = now;
            int glyph = 0;
            for (int y = closeButton.top(); y <= closeButton.bottom(); ++y)
                for (int x = closeButton.left(); x <= closeButton.right(); ++x)
                    glyph += qGray(now.pixel(x, y)) < 160;
            return still && glyph > 40 && showsRegion(page = pageOnScreen(window));
        })) << "the window comes to rest at its new size";
    }

    // The inspector's fields, top first: patches of the fields' background one field high, left of
    // the canvas (whose bar begins with the zoom field).
    std::vector<QRect> inspectorFields(const QRect& window) const
    {
        const QRect zoom = zoomField(window);
        if (zoom.isEmpty())
            return {};
        pointerAway();
        const QRect column(window.topLeft(), QPoint(zoom.left() - 1, window.bottom()));
        std::vector<QRect> found;
        for (const QRect& patch : patchesOf(grab(column), kFieldBackground, 2))
            if (patch.height() >= 22 && patch.height() <= 40 && patch.width() >= 30)
                found.push_back(patch.translated(column.topLeft()));
        return found;
    }
    // The first field below the top row of fields.
    static QRect fieldBelowTheFirstRow(const std::vector<QRect>& fields)
    {
        for (const QRect& field : fields)
            if (field.top() > fields.front().bottom())
                return field;
        return {};
    }

    // The canvas bar's zoom field: the field level with the Export button, left of it.
    QRect zoomField(const QRect& window) const
    {
        const QRect exportAt = exportButton(window);
        if (exportAt.isEmpty())
            return {};
        const QRect band(window.left(), exportAt.top() - 4, exportAt.left() - window.left(), exportAt.height() + 8);
        pointerAway();
        for (const QRect& patch : patchesOf(grab(band), kFieldBackground, 2))
            if (patch.height() >= 20 && patch.width() >= 40)
                return patch.translated(band.topLeft());
        return {};
    }
    // The bar's undo and redo buttons, 32 px each, 12 px after the zoom field.
    static QPoint undoButton(const QRect& zoom) { return {zoom.right() + 1 + 12 + 16, zoom.center().y()}; }
    static QPoint redoButton(const QRect& zoom) { return undoButton(zoom) + QPoint(32, 0); }

    // What shows the page while nothing is selected: from the inspector's first row of fields (the
    // page's size) down, as far right as the canvas bar's Export button: the size's fields, the
    // layers list and the canvas, which may show only part of a page grown by a preset.
    QRect pageView(const QRect& window) const
    {
        const std::vector<QRect> fields = inspectorFields(window);
        const QRect exportAt = exportButton(window);
        if (fields.empty() || exportAt.isEmpty())
            return {};
        return QRect(QPoint(window.left(), fields.front().top() - 2), QPoint(exportAt.right(), window.bottom() - 4));
    }

    // While nothing is selected the inspector shows the page: its size row (width, height, aspect
    // lock, presets) over the insets field, whose right end the presets button's lines up with.
    QPoint presetsButton(const QRect& window) const
    {
        const std::vector<QRect> fields = inspectorFields(window);
        if (fields.empty())
            return {};
        const QRect insets = fieldBelowTheFirstRow(fields);
        if (insets.width() < 2 * fields.front().width())
            return {};
        return {insets.right() - 15, fields.front().center().y()};
    }

    // Opens the page's size presets and picks the `fromLast`-th preset from the end of the first
    // category (1: VGA, 2: HD). The panel is what the press on the presets button changed on the
    // screen; its presets stand right of the category titles, each a name over its size.
    void pickPreset(const QRect& window, int fromLast)
    {
        const QPoint button = presetsButton(window);
        ASSERT_FALSE(button.isNull()) << "the page's size row";
        pointerAway();
        const QImage before = grab(window);
        click(button);
        QRect panel;
        ASSERT_TRUE(waitFor([&] {
            pointerAway();
            const QImage now = grab(window);
            QRect changed;
            for (int y = 0; y < now.height(); y += 2)
                for (int x = 0; x < now.width(); x += 2)
                    if (now.pixel(x, y) != before.pixel(x, y))
                        changed |= QRect(x, y, 1, 1);
            const bool still = !changed.isEmpty() && changed == panel;
            panel = changed;
            return still && panel.width() > 250 && panel.height() > 300;
        })) << "the presets panel opens";
        const QImage shown = grab(window);
        const int left = panel.left() + panel.width() * 42 / 100;
        // Runs of rows with text; a preset's two lines lie closer than two presets.
        std::vector<QRect> presets;
        int lastDark = -100;
        for (int y = panel.top() + 30; y <= panel.bottom(); ++y) {
            QRect ink;
            for (int x = left; x < panel.right() - 2; ++x)
                if (qGray(shown.pixel(x, y)) < 140)
                    ink |= QRect(x, y, 1, 1);
            if (ink.isEmpty())
                continue;
            if (y - lastDark > 14)
                presets.emplace_back();
            presets.back() |= ink;
            lastDark = y;
        }
        ASSERT_EQ(presets.size(), 6u) << "the common presets";
        const QRect chosen = presets[presets.size() - static_cast<std::size_t>(fromLast)];
        click(window.topLeft() + QPoint(chosen.left() + 8, chosen.center().y()));
        // Where the panel was, the screen shows something else than it for the most part (what lay
        // below it, the canvas changed by the preset).
        const QImage open = shown.copy(panel);
        ASSERT_TRUE(waitFor([&] {
            const QImage now = pageNow(panel.translated(window.topLeft()));
            int same = 0;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    same += now.pixel(x, y) == open.pixel(x, y);
            return same * 2 < now.width() * now.height();
        })) << "the panel closes";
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

    // The selected arrow's stroke width typed 8 with Enter: `plain` is the page before, `wide` after.
    void typeWidthEight(const QRect& window, const QRect& page, const QRect& start, QImage& plain, QImage& wide)
    {
        const QRect width = widthField(window, start);
        ASSERT_FALSE(width.isEmpty()) << "the stroke's width field";
        ASSERT_TRUE(pageAtRest(page, plain)) << "the page comes to rest";
        click(width.center());
        key("ctrl+a");
        xdotool({"type", "8"});
        key("Return");
        ASSERT_TRUE(pageAtRest(page, wide, plain)) << "the arrow is 8 wide";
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

    // The toolbar's button that shows selected, wherever it lies in the window (the accent-filled
    // square); null while none shows.
    QPoint selectedToolButton(const QRect& window) const
    {
        pointerAway();
        QPoint found;
        for (const QRect& patch : patchesOf(grab(window), kSelectedTool.rgb(), 6))
            if (patch.width() >= 24 && patch.width() <= 48 && std::abs(patch.width() - patch.height()) <= 4)
                found = window.topLeft() + patch.center();
        return found;
    }

    // The light theme's panel header strip.
    static inline const QColor kHeader{233, 233, 233};
};

// An arrow drawn, then Start → Diamond: Ctrl+Z takes back the diamond alone and keeps the arrow,
// Ctrl+Y gives the diamond again.
TEST_F(InspectorUnderAWindowManager, ALineEndChoiceIsOneUndoStep)
{
    QRect window, page;
    // The tool's own options have line ends higher up than the arrow's: the lists are looked for
    // once the arrow is selected.
    ASSERT_NO_FATAL_FAILURE(startWithASelectedArrow(window, page));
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

// An arrow drawn and the page clicked beside it (nothing selected), then a size preset: Ctrl+Z takes
// back the preset alone (the page's size before it, the arrow not selected again), Ctrl+Y gives it
// again. A preset chosen with a step undone ends what could be redone: Ctrl+Y then has nothing to
// write over it.
TEST_F(InspectorUnderAWindowManager, APagePresetIsOneUndoStep)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithASelectedArrow(window, page));
    // The select tool: the arrow's button (the accent-filled square now) counted back to the first.
    QPoint arrowTool;
    ASSERT_TRUE(waitFor([&] { return !(arrowTool = selectedToolButton(window)).isNull(); })) << "the arrow tool";
    click(arrowTool - QPoint(0, kArrowTool * kToolStep));
    ASSERT_TRUE(waitFor([&] { return toolButton(window, kArrowTool) == arrowTool; })) << "the select tool";
    click(QPoint(page.right() + 30, page.center().y()));
    ASSERT_TRUE(waitFor([&] { return selectedLayerRow(window).isEmpty(); })) << "nothing selected";
    QRect shown;
    ASSERT_TRUE(waitFor([&] { return !(shown = pageView(window)).isEmpty(); })) << "the page's fields and canvas";
    const QImage deselected = restingPicture(shown);

    ASSERT_NO_FATAL_FAILURE(pickPreset(window, 1));
    const QImage withVga = restingPicture(shown, deselected);
    ASSERT_FALSE(looksAlike(withVga, deselected)) << "the page takes the preset's size";

    key("ctrl+z");
    EXPECT_TRUE(comesTo(shown, deselected)) << "undo gives back the size before the preset, and nothing else";
    key("ctrl+y");
    EXPECT_TRUE(comesTo(shown, withVga)) << "redo gives the preset again";

    key("ctrl+z");
    ASSERT_TRUE(comesTo(shown, deselected)) << "the preset undone";
    ASSERT_NO_FATAL_FAILURE(pickPreset(window, 2));
    const QImage withHd = restingPicture(shown, deselected);
    ASSERT_FALSE(looksAlike(withHd, withVga));
    key("ctrl+y");
    key("ctrl+z");
    EXPECT_TRUE(comesTo(shown, deselected)) << "the second preset undone: the Ctrl+Y before had nothing to redo";
    key("ctrl+y");
    EXPECT_TRUE(comesTo(shown, withHd)) << "redo gives the second preset";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// An image pasted (blue on the left, green on the right) and selected; Rotation typed 90 with
// Enter, then the flip button beside it: the bar's Undo takes back the flip alone, a second Undo
// the rotation, and Redo brings each back in turn.
TEST_F(InspectorUnderAWindowManager, ATypedRotationAndAFlipAfterItAreTwoUndoSteps)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    ASSERT_NO_FATAL_FAILURE(fillTheScreen(window, page));
    const QString file = QDir(files.path()).filePath("halves.png");
    QImage halves(60, 40, QImage::Format_RGB32);
    halves.fill(kBlue);
    QPainter(&halves).fillRect(QRect(30, 0, 30, 40), QColor(0, 200, 0));
    ASSERT_TRUE(halves.save(file));
    ASSERT_NO_FATAL_FAILURE(offerOnClipboard("image/png", file));
    key("ctrl+v");
    ASSERT_TRUE(waitFor([&] { return pixelsOf(page, kBlue) > 300; })) << "the image is pasted";
    ASSERT_TRUE(waitFor([&] { return !selectedLayerRow(window).isEmpty(); })) << "and selected";

    // The position's row of fields, then the rotation's field with the flips after it.
    QRect rotation;
    ASSERT_TRUE(waitFor([&] { return !(rotation = fieldBelowTheFirstRow(inspectorFields(window))).isEmpty(); }))
        << "the rotation's field";
    const QPoint flipX(rotation.right() + 1 + 8 + 12, rotation.center().y());
    QRect zoom;
    ASSERT_TRUE(waitFor([&] { return !(zoom = zoomField(window)).isEmpty(); })) << "the canvas bar";
    const QImage plain = restingPicture(page);

    click(rotation.center());
    key("ctrl+a");
    xdotool({"type", "90"});
    key("Return");
    const QImage turned = restingPicture(page, plain);
    ASSERT_FALSE(looksAlike(turned, plain)) << "the image turns";
    click(flipX);
    const QImage flipped = restingPicture(page, turned);
    ASSERT_FALSE(looksAlike(flipped, turned)) << "the image flips";

    click(undoButton(zoom));
    EXPECT_TRUE(comesTo(page, turned)) << "undo takes back the flip alone";
    click(undoButton(zoom));
    EXPECT_TRUE(comesTo(page, plain)) << "a second undo the rotation";
    click(redoButton(zoom));
    EXPECT_TRUE(comesTo(page, turned)) << "redo gives the rotation alone";
    click(redoButton(zoom));
    EXPECT_TRUE(comesTo(page, flipped)) << "and then the flip";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// Arrow drawn; stroke width: select all, 8, Enter; Start → Diamond; Ctrl+Z takes back the diamond,
// a second Ctrl+Z the width: the field gave the keyboard back when its value went in.
TEST_F(InspectorUnderAWindowManager, UndoAnswersAfterATypedWidthAndALineEndChoice)
{
    QRect window, page, start;
    ASSERT_NO_FATAL_FAILURE(startWithASelectedArrow(window, page, start));
    QImage plain, wide, withDiamond;
    ASSERT_NO_FATAL_FAILURE(typeWidthEight(window, page, start, plain, wide));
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
    pointer({"mousemove", QString::number(header.x()), QString::number(header.y()), "mousedown", "1", "mousemove",
             QString::number((header.x() + over.x()) / 2), QString::number((header.y() + over.y()) / 2), "mousemove",
             QString::number(over.x()), QString::number(over.y()), "mouseup", "1"});
    ASSERT_TRUE(waitFor([&] { return layersHeader(window) == header; })) << "the layout stays as it was";
    key("ctrl+y");
    EXPECT_TRUE(waitFor([&] { return looksAlike(pageNow(page), withDiamond); })) << "Ctrl+Y gives the diamond again";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// Arrow drawn; stroke width typed 8; the page cropped at its top-left corner with the crop tool and
// Apply. Ctrl+Z takes back the crop, a second Ctrl+Z the width: the state before the crop is still
// reached; Ctrl+Y twice gives the wide arrow, then the crop again.
TEST_F(InspectorUnderAWindowManager, AWidthTypedBeforeACropIsUndoneAndRedoneAcrossIt)
{
    QRect window, page, start;
    ASSERT_NO_FATAL_FAILURE(startWithASelectedArrow(window, page, start));
    QImage plain, wide, cropped;
    ASSERT_NO_FATAL_FAILURE(typeWidthEight(window, page, start, plain, wide));

    // The crop tool: three buttons above the arrow tool, which shows selected.
    QPoint arrowTool;
    ASSERT_TRUE(waitFor([&] { return !(arrowTool = selectedToolButton(window)).isNull(); })) << "the arrow tool";
    ASSERT_TRUE(pickTool(arrowTool, kCropTool - kArrowTool)) << "the crop tool";
    drag(page.topLeft(), page.topLeft() + QPoint(40, 30));
    QRect apply;
    ASSERT_TRUE(waitFor([&] { return !(apply = applyButton(window, page)).isEmpty(); })) << "the Apply button";
    click(apply.center());
    ASSERT_TRUE(pageAtRest(page, cropped, wide)) << "the page is cropped";

    key("ctrl+z");
    QImage uncropped, narrow;
    ASSERT_TRUE(pageAtRest(page, uncropped, cropped)) << "Ctrl+Z takes back the crop";
    key("ctrl+z");
    EXPECT_TRUE(pageAtRest(page, narrow, uncropped)) << "a second Ctrl+Z takes back the width";
    EXPECT_LT(inkOf(narrow), inkOf(uncropped)) << "the arrow is thinner again";
    key("ctrl+y");
    EXPECT_TRUE(comesTo(page, uncropped)) << "Ctrl+Y gives the width again";
    key("ctrl+y");
    EXPECT_TRUE(comesTo(page, cropped)) << "and then the crop";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

} // namespace
} // namespace vandrel::test
