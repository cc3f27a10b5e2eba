// The editor as a user meets it, in the real program under a private X server with a notification
// area: a captured region opens in the editor, is drawn on with the tools, undone and redone by
// keys, saved by the timer, kept through a kill, exported to a file, copied to the clipboard for
// another program (xclip) and pasted into from it, its layers reordered by a drag in the layers list;
// the program's exit stores the last changes, and so do the end of the session (SIGTERM) and the
// loss of the X server, while a drawing left as it was is not written again, and the end does not
// wait for a large drawing still being read, nor does the window move while one is opened. The
// canvas shows its rulers, and its pixel grid once zoomed in.
#include "editor_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vandrel::test {
namespace {

TEST_F(EditorEndToEnd, ACaptureIsDrawnOnKeptThroughAKillExportedCopiedAndPastedInto)
{
    start();
    captureRegion();
    ASSERT_EQ(rows()[0].width, kRegion.width());
    QRect window;
    ASSERT_TRUE(waitFor([&] { return !(window = mainWindow()).isEmpty(); })) << log().toStdString();
    // The editor shows the region, fitted into the canvas (until the window is painted, the wallpaper's
    // larger block shows through).
    QRect page;
    ASSERT_TRUE(waitFor([&] { return showsRegion(page = pageOnScreen(window)); })) << log().toStdString();
    const QRect upper(page.left(), page.top(), page.width(), page.height() / 2);
    const QRect lower(page.left(), page.center().y(), page.width(), page.height() / 2);
    ASSERT_EQ(inkOn(page), 0);

    // The rulers run along the canvas's top and left with their ticks; at this zoom no grid line
    // hides a row or a column of the picture.
    {
        pointerAway();
        const QImage shown = grabScreen(x.display(), window);
        const QRect inWindow = page.translated(-window.topLeft());
        int grid = 0;
        for (int y = inWindow.top() + 2; y < inWindow.bottom() - 2; ++y)
            for (int x = inWindow.left() + 2; x < inWindow.right() - 2; ++x)
                grid += isColour(shown.pixel(x, y), kGrid, 2);
        EXPECT_EQ(grid, 0) << "the picture shows whole";
        QRect top, left;
        for (const QRect& patch : patchesOf(shown, kRuler.rgb(), 2)) {
            if (patch.height() <= 26 && patch.bottom() < inWindow.top() && patch.left() <= inWindow.left() &&
                patch.right() >= inWindow.right())
                top = patch;
            if (patch.width() <= 26 && patch.right() < inWindow.left() && patch.top() <= inWindow.top() &&
                patch.bottom() >= inWindow.bottom())
                left = patch;
        }
        ASSERT_FALSE(top.isEmpty()) << "the ruler along the top";
        ASSERT_FALSE(left.isEmpty()) << "the ruler down the left";
        // Ticks: short marks of the tick colour along the edge toward the canvas, not a line.
        const auto ticks = [&](int count, auto pixel) {
            int marks = 0;
            for (int k = 0; k < count; ++k)
                marks += isColour(pixel(k), kGrid, 8);
            return marks;
        };
        const int topTicks = ticks(top.width(), [&](int k) { return shown.pixel(top.left() + k, top.top() + 23); });
        const int leftTicks = ticks(left.height(), [&](int k) { return shown.pixel(left.left() + 23, left.top() + k); });
        EXPECT_GE(topTicks, 3);
        EXPECT_LT(topTicks, top.width() / 4);
        EXPECT_GE(leftTicks, 3);
        EXPECT_LT(leftTicks, left.height() / 4);
    }

    // An arrow across the upper half with the arrow tool, a text in the lower half with the text tool.
    QPoint select;
    ASSERT_TRUE(waitFor([&] { return !(select = toolButton(window, 0)).isNull(); })) << "the select tool shows selected";
    click(select + QPoint(0, kArrowTool * kToolStep));
    drag(QPoint(upper.left() + 40, upper.center().y()), QPoint(upper.right() - 40, upper.center().y()));
    ASSERT_TRUE(waitFor([&] { return inkOn(upper) > 0; })) << "the arrow shows";
    click(select + QPoint(0, kToolStep));
    click(QPoint(lower.left() + 40, lower.center().y()));
    xdotool({"type", "Hi"});
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return inkOn(lower) > 0; })) << "the text shows";
    // The picture to come back to is the one once the edit has ended, without its caret: the text
    // shows while it is still being edited, and a loaded machine ends the edit later.
    ASSERT_TRUE(waitFor([&] { return toolButton(window, 0) == select; })) << "Escape returns to selecting";
    pointerAway();
    const QImage drawn = grab(page);

    // Undone by Ctrl+Z down to the screenshot alone, redone by Ctrl+Y to the same picture.
    for (int k = 0; k < 12; ++k)
        key("ctrl+z");
    EXPECT_TRUE(waitFor([&] { return inkOn(page) == 0; })) << "all undone";
    for (int k = 0; k < 12; ++k)
        key("ctrl+y");
    EXPECT_TRUE(waitFor([&] {
        pointerAway();
        return grab(page) == drawn;
    })) << "all redone";

    // The timer stores the drawing within a minute; a kill then loses nothing.
    ASSERT_TRUE(waitFor([&] {
        const QString stored = storedDrawing();
        return stored.contains("ArrowLineDrawableJsonFields") && stored.contains("\"Hi\"");
    }, scaledMs(90000))) << storedDrawing().toStdString() << log().toStdString();
    program->kill();
    ASSERT_TRUE(program->waitForFinished(kPatienceMs));
    const QString kept = storedDrawing();
    start();
    EXPECT_EQ(storedDrawing(), kept) << "the stored drawing is untouched by the restart";

    // The tray icon brings the window back; a double press on the record's tile in the history list
    // shows the drawing again.
    QString icon;
    ASSERT_TRUE(waitFor([&] { return !(icon = trayIconWindow(x)).isEmpty(); }));
    pointer({"mousemove", "--window", icon, "4", "4", "click", "1"});
    const auto drawingShown = [&] {
        if (!showsRegion(page = pageOnScreen(window)))
            return false;
        return inkOn(QRect(page.left(), page.top(), page.width(), page.height() / 2)) > 0 &&
               inkOn(QRect(page.left(), page.center().y(), page.width(), page.height() / 2)) > 0;
    };
    ASSERT_TRUE(openRecordFromHistory(window, drawingShown)) << "the arrow and the text show again" << log().toStdString();

    // A second capture opens in the editor: exported to a file the user names without ".png",
    // where a file of that name with ".png" exists and is replaced after the question.
    captureRegion();
    ASSERT_TRUE(waitFor([&] { return !(window = mainWindow()).isEmpty(); })) << log().toStdString();
    ASSERT_TRUE(waitFor([&] { return showsRegion(page = pageOnScreen(window)); })) << log().toStdString();
    const QString exported = QDir(files.path()).filePath("exported.png");
    {
        QFile old(exported);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    // The Export button, once the canvas bar is painted.
    QRect exportAt;
    ASSERT_TRUE(waitFor([&] { return (exportAt = exportButton(window)).width() >= 100; }))
        << "the Export button, " << exportAt.width() << " wide";
    click(exportAt.center());
    const QString dialog = "^Please select an output file:$";
    QString fileDialog;
    ASSERT_TRUE(waitFor([&] {
        const QStringList shown = windowsNamed(dialog);
        fileDialog = shown.value(0);
        return shown.size() == 1 && hasKeyboard(fileDialog);
    })) << log().toStdString();
    key("ctrl+a");
    xdotool({"type", QDir(files.path()).filePath("exported")});
    key("Return");
    ASSERT_TRUE(waitFor([&] {
        const QStringList shown = windowsNamed(dialog);
        return shown.size() == 2 && std::any_of(shown.begin(), shown.end(), [&](const QString& window) {
                   return window != fileDialog && hasKeyboard(window);
               });
    })) << "the replace question for exported.png";
    key("alt+y");
    ASSERT_TRUE(waitFor([&] { return QImage(exported).size() == kRegion.size(); })) << log().toStdString();
    EXPECT_TRUE(isColour(QImage(exported).pixel(kRegion.width() / 2, kRegion.height() / 2), kBlock, 2));
    EXPECT_FALSE(QFile::exists(QDir(files.path()).filePath("exported")));

    // Ctrl+C with nothing selected: another program reads the page as PNG while the program runs.
    // (Without a window manager nobody hands the keyboard back to the window when the dialog closes.)
    ASSERT_TRUE(waitFor([&] { return visibleWindowsNamed(dialog) == 0; }));
    ASSERT_TRUE(waitFor([&] {
        giveMainWindowTheKeyboard();
        return mainWindowHasTheKeyboard();
    }));
    // The keyboard is given from outside while the program may still be handling the dialog's
    // focus leaving (no window manager orders the two): a press that lands before the program has
    // taken the window's focus is lost, so it is pressed again, a few times at most.
    QImage copied;
    bool copiedWhole = false;
    for (int attempt = 0; attempt < 3 && !copiedWhole; ++attempt) {
        key("ctrl+c");
        copiedWhole = waitFor(
            [&] { return (copied = QImage::fromData(readClipboard("image/png"), "PNG")).size() == kRegion.size(); },
            kPatienceMs / 3);
    }
    ASSERT_TRUE(copiedWhole) << log().toStdString();
    EXPECT_TRUE(isColour(copied.pixel(10, 10), kBlock, 2));

    // Pasted from another program: an image file's link, then PNG bytes; each lands centred.
    const QString greenFile = QDir(files.path()).filePath("green.png");
    QImage green(150, 100, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(greenFile));
    const QString link = QDir(files.path()).filePath("link.txt");
    {
        QFile uri(link);
        ASSERT_TRUE(uri.open(QIODevice::WriteOnly));
        uri.write(QUrl::fromLocalFile(greenFile).toEncoded() + "\n");
    }
    offerOnClipboard("text/uri-list", link);
    key("ctrl+v");
    const QRect middle(page.center() - QPoint(10, 10), QSize(20, 20));
    EXPECT_TRUE(waitFor([&] { return pixelsOf(middle, QColor(0, 200, 0)) > 300; })) << log().toStdString();
    pasteBlueImage();
    EXPECT_TRUE(waitFor([&] { return pixelsOf(middle, kBlue) > 300; })) << log().toStdString();

    // The layers list holds a row per image, the lowest first. The blue image's row, selected by a
    // press on the image, dragged above the green image's row: the green image covers the middle,
    // and that is one step to undo and redo.
    click(page.center());
    QRect blueRow;
    ASSERT_TRUE(waitFor([&] { return !(blueRow = selectedLayerRow(window)).isEmpty(); })) << "the selected image's row";
    const QRect greenRow = blueRow.translated(0, -blueRow.height());
    drag(blueRow.center(), QPoint(greenRow.center().x(), greenRow.top() + 3));
    EXPECT_TRUE(waitFor([&] { return pixelsOf(middle, QColor(0, 200, 0)) > 300; })) << "the green image lies above";
    EXPECT_TRUE(waitFor([&] { return selectedLayerRow(window) == greenRow; })) << "the blue image's row leads the list";
    key("ctrl+z");
    EXPECT_TRUE(waitFor([&] { return pixelsOf(middle, kBlue) > 300; })) << "the drag undone";
    key("ctrl+y");
    EXPECT_TRUE(waitFor([&] { return pixelsOf(middle, QColor(0, 200, 0)) > 300; })) << "the drag redone";

    // Zoomed in by the wheel over the picture until each of its pixels is many screen pixels wide:
    // the grid outlines every pixel with one line on its left and top edges, the picture fills the rest.
    {
        const QPoint over = page.topLeft() + QPoint(30, 30);
        pointer({"mousemove", QString::number(over.x()), QString::number(over.y()), "click", "--repeat", "20",
                 "--delay", "20", "4"});
        pointerAway();
        // Right of and below the point the view zoomed about: the picture, whatever the zoom.
        const QRect area(over, QSize(120, 120));
        // The columns wholly of the grid's colour, left to right.
        const auto gridColumns = [&](const QImage& shown) {
            std::vector<int> columns;
            for (int x = 0; x < shown.width(); ++x) {
                bool line = true;
                for (int y = 0; y < shown.height() && line; ++y)
                    line = isColour(shown.pixel(x, y), kGrid, 2);
                if (line)
                    columns.push_back(x);
            }
            return columns;
        };
        QImage shown;
        std::vector<int> columns;
        ASSERT_TRUE(waitFor([&] {
            shown = grab(area);
            columns = gridColumns(shown);
            return columns.size() >= 2;
        })) << "the grid shows over the zoomed picture";
        for (std::size_t k = 1; k < columns.size(); ++k)
            EXPECT_GE(columns[k] - columns[k - 1], 8) << "one line per pixel of the picture, " << columns[k];
        EXPECT_GE(pixelsOf(area, kBlock), area.width() * area.height() * 3 / 4) << "the picture shows between the lines";
    }

    // The exit stores the pasted images before the database closes, and nothing went wrong on the way.
    exitThroughTheTray();
    EXPECT_EQ(program->exitCode(), 0);
    const std::vector<Row> stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    ASSERT_TRUE(stored[1].data);
    EXPECT_EQ(QString::fromStdString(*stored[1].data).count("/temp/"), 2) << *stored[1].data;
    EXPECT_EQ(storedDrawing(), kept);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// Right after each window opens, the screen over it shows the picture it paints: the main window
// brought by the tray icon, the file dialog of Export over it, the question whether to replace a
// file (also in the picture scripts/run's way of looking at the screen makes), and the About screen
// in the main window.
TEST_F(EditorUnderAWindowManager, EveryWindowItOpensShowsOnTheScreenAsItPaintsIt)
{
    start();
    QString icon;
    ASSERT_TRUE(waitFor([&] { return !(icon = trayIconWindow(x)).isEmpty(); }));
    QImage before = wholeScreen();
    pointer({"mousemove", "--window", icon, "4", "4", "click", "1"});
    QRect window;
    ASSERT_TRUE(waitFor([&] {
        giveMainWindowTheKeyboard();
        return !(window = mainWindow()).isEmpty();
    })) << log().toStdString();
    const QString main = mainWindowId();
    QString wrong;
    EXPECT_TRUE(waitFor([&] { return (wrong = shownAsPainted(main, before)).isEmpty(); })) << wrong.toStdString();

    QRect exportAt;
    ASSERT_TRUE(waitFor([&] { return (exportAt = exportButton(window)).width() >= 100; }));
    before = wholeScreen();
    click(exportAt.center());
    const QString title = "^Please select an output file:$";
    QString fileDialog;
    ASSERT_TRUE(waitFor([&] { return !(fileDialog = windowsNamed(title).value(0)).isEmpty() && hasKeyboard(fileDialog); }))
        << log().toStdString();
    EXPECT_TRUE(waitFor([&] { return (wrong = shownAsPainted(fileDialog, before)).isEmpty(); })) << wrong.toStdString();

    const QString existing = QDir(files.path()).filePath("existing.png");
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(existing));
    key("ctrl+a");
    xdotool({"type", existing});
    before = wholeScreen();
    key("Return");
    QString question;
    ASSERT_TRUE(waitFor([&] {
        for (const QString& shown : windowsNamed(title))
            if (shown != fileDialog && hasKeyboard(shown))
                question = shown;
        return !question.isEmpty();
    })) << "the question whether to replace existing.png";
    EXPECT_TRUE(waitFor([&] { return (wrong = shownAsPainted(question, before)).isEmpty(); })) << wrong.toStdString();
    // The way the start script tells a user to look at its private X server shows the question too.
    EXPECT_EQ(lookedAtAsPainted(question).toStdString(), "");
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return windowsNamed(title).size() == 1 && hasKeyboard(fileDialog); }));
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return windowsNamed(title).empty(); }));

    // About, from the tray icon's menu (its last entry but one), in the main window.
    giveMainWindowTheKeyboard();
    ASSERT_TRUE(waitFor([&] { return !mainWindow().isEmpty(); }));
    before = wholeScreen();
    const int windows = static_cast<int>(xdotool({"search", "--onlyvisible", "--class", "vandrel"}).split('\n', Qt::SkipEmptyParts).size());
    pointer({"mousemove", "--window", icon, "4", "4", "click", "3"});
    ASSERT_TRUE(waitFor([&] {
        return xdotool({"search", "--onlyvisible", "--class", "vandrel"}).split('\n', Qt::SkipEmptyParts).size() > windows;
    })) << "the tray icon's menu";
    xdotool({"key", "Up", "Up", "Return"});
    EXPECT_TRUE(waitFor([&] { return (wrong = shownAsPainted(main, before)).isEmpty(); })) << wrong.toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// Zoomed in by three Ctrl+wheel notches, the view eases to its new zoom and comes to rest a hair off
// it. A box then dragged with the rectangle tool shows on the screen as it grows and once let go.
TEST_F(EditorUnderAWindowManager, ABoxDrawnAfterAZoomShowsWhileItIsDraggedAndAfter)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    ASSERT_NO_FATAL_FAILURE(chooseTool(window, kRectangleTool));

    const QPoint centre = page.center();
    pointerAway();
    const QImage fitted = grab(window);
    pointer({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "keydown", "ctrl", "click",
             "--repeat", "3", "--delay", "20", "4", "keyup", "ctrl"});
    // The view has come to rest once two looks at the window in a row find the same zoomed picture.
    QImage last;
    ASSERT_TRUE(waitFor([&] {
        const QImage now = grab(window);
        const bool still = now == last && now != fitted;
        last = now;
        return still;
    })) << "the view comes to rest zoomed in";

    // Whether the box from the drag's start to the point shows filled, apart from the pointer
    // (which the X server paints into the screen) at the point.
    const QPoint from = centre - QPoint(150, 100);
    const auto boxShows = [&](const QPoint& to) {
        const QRect box = QRect(from, to).normalized().adjusted(6, 6, -6, -6);
        const QImage shown = grab(box);
        int covered = 0, counted = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if ((box.topLeft() + QPoint(x, y) - to).manhattanLength() < 40)
                    continue;
                ++counted;
                covered += !isColour(shown.pixel(x, y), kBlock, 40);
            }
        return covered * 10 >= counted * 9;
    };
    // The pointer held down moves toward the point in small steps, as a hand does.
    const auto dragTo = [&](const QPoint& a, const QPoint& b) {
        QStringList steps;
        for (int k = 1; k <= 8; ++k) {
            const QPoint at = a + (b - a) * k / 8;
            steps << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.02";
        }
        pointer(steps);
    };
    pointer({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    const QPoint first = centre - QPoint(20, 20);
    dragTo(from, first);
    EXPECT_TRUE(waitFor([&] { return boxShows(first); })) << "the box shows while it is dragged";
    const QPoint second = centre + QPoint(90, 60);
    dragTo(first, second);
    EXPECT_TRUE(waitFor([&] { return boxShows(second); })) << "the box follows the pointer";
    pointer({"mouseup", "1"});
    pointerAway();
    EXPECT_TRUE(waitFor([&] { return boxShows(second); })) << "the box shows once let go";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A record whose screenshot file was deleted in the file manager, opened again from the history:
// a message says which file is missing, the record stays, and a rectangle drawn on its page is
// stored with it when the program ends.
TEST_F(EditorEndToEnd, ARecordWhoseFileIsGoneSaysSoAndItsDrawingIsStored)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    const QString file = rows()[0].filePath;
    // The history's tile: the one small patch of the captured colour (the page shows it large).
    QPoint tile;
    ASSERT_TRUE(waitFor([&] {
        pointerAway();
        // Its preview is a JPEG file: near the colour.
        for (const QRect& patch : patchesOf(grab(window), kBlock.rgb(), 16))
            if (patch.width() >= 20 && patch.width() <= 120 && patch.height() <= 120)
                tile = window.topLeft() + patch.center();
        return !tile.isNull();
    })) << "the history shows the record's preview";
    ASSERT_TRUE(QFile::remove(file));

    pointer({"mousemove", QString::number(tile.x()), QString::number(tile.y()), "click", "--repeat", "2", "1"});
    QRect close;
    ASSERT_TRUE(waitFor([&] { return !(close = dialogButton()).isEmpty(); })) << log().toStdString();
    EXPECT_TRUE(waitFor([&] { return log().contains("The screenshot file " + file + " of record "); })) << log().toStdString();
    click(close.center());
    ASSERT_TRUE(waitFor([&] { return dialogButton().isEmpty(); })) << "the message closes";

    ASSERT_NO_FATAL_FAILURE(drawRectangle(window, page));
    exitThroughTheTray();
    EXPECT_EQ(program->exitCode(), 0);
    const std::vector<Row> stored = rows();
    ASSERT_EQ(stored.size(), 1u) << "the record stays";
    EXPECT_EQ(stored[0].filePath, file);
    EXPECT_EQ(storedRectangles(), 1) << storedDrawing().toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// A record's drawing, opened from the history and left without an edit, is not written again: at
// the program's end the record holds the very text it held, in the form another writer gave it
// (no key it lacked is added) and with its extreme values (a scale of ±1e308) as they were.
TEST_F(EditorEndToEnd, ADrawingOpenedAndLeftAsItWasIsNotWrittenAgain)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    ASSERT_NO_FATAL_FAILURE(drawRectangle(window, page));
    exitThroughTheTray();
    ASSERT_FALSE(storedDrawing().isEmpty());

    // As another writer may leave it: the rectangle made invisible and scaled to the ends of the
    // range, and no node with its (empty) effects.
    QString edited = storedDrawing();
    const qsizetype shape = edited.indexOf(R"("children":[{)");
    ASSERT_GE(shape, 0) << edited.toStdString();
    const QString unscaled = R"("scale":{"x":1.0,"y":1.0,"z":1.0})";
    const qsizetype scale = edited.indexOf(unscaled, shape);
    ASSERT_GE(scale, 0) << edited.toStdString();
    edited.replace(scale, unscaled.size(), R"("scale":{"x":1e+308,"y":-1e+308,"z":1.0})");
    QString rest = edited.mid(shape);
    rest.replace(QRegularExpression(R"(\{"type":"color","color":\{[^}]*\}\})"), R"({"type":"none"})");
    edited = edited.left(shape) + rest;
    edited.remove(R"(,"effects":[])");
    const std::string stored = edited.toStdString();
    ASSERT_NE(stored.find("1e+308"), std::string::npos) << stored;
    {
        SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE screenshot_table SET data = ?");
        update.bind(1, stored);
        ASSERT_EQ(update.exec(), 1);
    }

    start();
    window = openMainWindow().rect;
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();
    QPoint tile;
    ASSERT_TRUE(waitFor([&] { return !(tile = historyTile(window)).isNull(); })) << "the history shows the record";
    pointer({"mousemove", QString::number(tile.x()), QString::number(tile.y()), "click", "--repeat", "2", "1"});
    ASSERT_TRUE(waitFor([&] { return showsRegion(pageOnScreen(window)); })) << "the record opens" << log().toStdString();
    exitThroughTheTray();
    EXPECT_EQ(program->exitCode(), 0);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].data, stored) << "the record holds the text it held";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// Some 60 MB of small rectangles on the captured region's page: its text takes seconds to parse,
// far longer than the program takes to end.
std::string largeDrawing()
{
    std::string drawing = R"({"pages":[{"name":"Page","content":{"type":"frame","size":{"width":)" +
                          std::to_string(kRegion.width()) + R"(,"height":)" + std::to_string(kRegion.height()) +
                          R"(},"children":[)";
    constexpr int kShapes = 600'000;
    for (int i = 0; i < kShapes; ++i) {
        drawing += R"({"type":"rectangleShape","matrix":{"position":{"x":)" + std::to_string(i % 300) +
                   R"(.5,"y":)" + std::to_string(i / 300 % 200) +
                   R"(.25}},"size":{"width":10.125,"height":7.75}})";
        drawing += i + 1 < kShapes ? "," : "]}}]}";
    }
    return drawing;
}

// A session whose one record holds a drawing too large to read on the window's thread.
class EditorLargeDrawingEndToEnd : public EditorEndToEnd {
protected:
    // The record captured and its drawing replaced by `drawing`, the program ended meanwhile.
    void storeDrawing(const std::string& drawing)
    {
        start();
        ASSERT_NO_FATAL_FAILURE(captureRegion());
        exitThroughTheTray();
        ASSERT_EQ(rows().size(), 1u);
        SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE screenshot_table SET data = ?");
        update.bind(1, drawing);
        ASSERT_EQ(update.exec(), 1);
    }
    // The program started again, and the record pressed twice in the history: its drawing is being
    // read off the window's thread. `select`: where the select tool showed, selected, before.
    void startOpeningTheRecord(QRect& window, QPoint& select)
    {
        start();
        window = openMainWindow().rect;
        ASSERT_FALSE(window.isEmpty()) << log().toStdString();
        ASSERT_TRUE(waitFor([&] { return !(select = toolButton(window, 0)).isNull(); })) << "the select tool shows selected";
        QPoint tile;
        ASSERT_TRUE(waitFor([&] { return !(tile = historyTile(window)).isNull(); })) << "the history shows the record";
        pointer({"mousemove", QString::number(tile.x()), QString::number(tile.y()), "click", "--repeat", "2", "1"});
        ASSERT_TRUE(waitFor([&] { return log().contains("off the window's thread"); })) << log().toStdString();
    }
};

// While a large drawing is being opened, nothing of the window moves: a tool clicked meanwhile is
// the tool chosen.
TEST_F(EditorLargeDrawingEndToEnd, AToolClickedWhileADrawingOpensIsTheToolChosen)
{
    ASSERT_NO_FATAL_FAILURE(storeDrawing(largeDrawing()));
    QRect window;
    QPoint select;
    ASSERT_NO_FATAL_FAILURE(startOpeningTheRecord(window, select));
    // Its screenshot shows meanwhile.
    ASSERT_TRUE(waitFor([&] { return showsRegion(pageOnScreen(window)); })) << log().toStdString();
    EXPECT_EQ(toolButton(window, 0), select) << "the toolbar stays where it was";
    EXPECT_TRUE(pickTool(select, kRectangleTool)) << "the rectangle tool is chosen";
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs))) << log().toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A large drawing is read off the window's thread; the session that ends (SIGTERM) while that read
// is still parsing the drawing's text ends the program without waiting for it, with status 0, and
// the record keeps its drawing as it was. (The tray's Exit ends the same way; its menu takes longer
// to reach than a signal, too long to be sure of coming while the text is parsed.)
TEST_F(EditorLargeDrawingEndToEnd, TheSessionsEndDoesNotWaitForALargeDrawingBeingReadAndKeepsIt)
{
    const std::string drawing = largeDrawing();
    ASSERT_NO_FATAL_FAILURE(storeDrawing(drawing));
    QRect window;
    QPoint select;
    ASSERT_NO_FATAL_FAILURE(startOpeningTheRecord(window, select));

    program->terminate();
    ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs))) << log().toStdString();
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << log().toStdString();
    EXPECT_EQ(program->exitCode(), 0) << log().toStdString();
    const QString said = log();
    EXPECT_TRUE(said.contains("The program ends without waiting for a job told to stop")) << said.toStdString();
    EXPECT_FALSE(said.contains("The drawing being read was left unread")) << "the end waited for the read";
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_TRUE(rows()[0].data == drawing) << "the record keeps its drawing";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// How the program is ended from outside, a moment after an edit.
struct OutsideEnd {
    const char* name;
    std::function<void(QProcess& program, XvfbServer& x)> end;
};

class EditorEndedFromOutside : public EditorEndToEnd, public testing::WithParamInterface<OutsideEnd> {};

TEST_P(EditorEndedFromOutside, StoresTheLastEditAndEndsWithStatusZero)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));

    // An image pasted from another program: on the page, not yet stored (the timer stores a minute on).
    pasteBlueImage();
    const QRect middle(page.center() - QPoint(10, 10), QSize(20, 20));
    ASSERT_TRUE(waitFor([&] { return pixelsOf(middle, kBlue) > 300; })) << log().toStdString();
    ASSERT_FALSE(storedDrawing().contains("/temp/")) << storedDrawing().toStdString();

    GetParam().end(*program, x);
    ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs))) << log().toStdString();
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << log().toStdString();
    EXPECT_EQ(program->exitCode(), 0) << log().toStdString();
    EXPECT_EQ(storedDrawing().count("/temp/"), 1) << storedDrawing().toStdString() << log().toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EditorEndedFromOutside,
    testing::Values(OutsideEnd{"SessionEnds", [](QProcess& program, XvfbServer&) { program.terminate(); }},
                    OutsideEnd{"XServerGoes", [](QProcess&, XvfbServer& x) { x.stop(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vandrel::test
