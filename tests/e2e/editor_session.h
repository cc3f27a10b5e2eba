#pragma once

// The editor's end-to-end tests' common ground: the real program on a private X server whose
// wallpaper has a block of one colour where the region is captured, with what the tests read off the
// screen and the database, under no window manager or under openbox.
#include "program_home.h"
#include "program_session.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vandrel::test {

// The wallpaper: the test pattern with a block of one colour, where the region is taken.
inline const QColor kBlock(200, 0, 200);
inline const QRect kBlockArea(500, 300, 500, 400);
inline const QRect kRegion(600, 400, 300, 200);

inline QImage blockWallpaper()
{
    QImage image = patternImage(1920, 1080);
    QPainter painter(&image);
    painter.fillRect(kBlockArea, kBlock);
    return image;
}

inline bool isColour(QRgb pixel, const QColor& colour, int tolerance = 12)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The same picture but for antialiasing: a shape drawn again from the same values may round an
// edge pixel a level apart.
inline bool looksAlike(const QImage& a, const QImage& b, int tolerance = 3)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!isColour(a.pixel(x, y), QColor(b.pixel(x, y)), tolerance))
                return false;
    return true;
}

class EditorEndToEnd : public ProgramSession {
protected:
    explicit EditorEndToEnd(XvfbServer::Options screen = screenWithTray()) : ProgramSession(std::move(screen)) {}

    QImage wallpaper() const override { return blockWallpaper(); }

    // The errors the program logged about the editor's drawing or the database (the update check
    // has no network here and fails on its own).
    QStringList errorLines()
    {
        QStringList found;
        const QRegularExpression error("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (error|critical) .*(EditorScreen|EditorClipboard|[Dd]atabase|saved)");
        for (const QString& line : log().split('\n'))
            if (error.match(line).hasMatch())
                found.push_back(line);
        return found;
    }

    // What the program said on its standard error in its own name (the lines "vandrel: ..."): what it
    // tells when nobody can be asked.
    QStringList toldOnStandardError()
    {
        QStringList told;
        for (const QString& line : log().split('\n'))
            if (line.startsWith("vandrel: "))
                told.push_back(line);
        return told;
    }

    struct Row {
        QString filePath;
        int width = 0;
        int height = 0;
        std::optional<std::string> data;
    };
    std::vector<Row> rows() const
    {
        std::vector<Row> found;
        try {
            SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "SELECT file_path, width, height, data FROM screenshot_table ORDER BY id");
            while (query.executeStep()) {
                Row row{QString::fromStdString(query.getColumn(0).getString()), query.getColumn(1).getInt(),
                        query.getColumn(2).getInt(), std::nullopt};
                if (!query.getColumn(3).isNull())
                    row.data = query.getColumn(3).getString();
                found.push_back(std::move(row));
            }
        } catch (const std::exception&) {
        }
        return found;
    }
    // The stored drawing of the first record, empty while none is stored.
    QString storedDrawing() const
    {
        const std::vector<Row> found = rows();
        return found.empty() || !found[0].data ? QString() : QString::fromStdString(*found[0].data);
    }
    // The rectangles drawn on the first page of the first record's stored drawing.
    int storedRectangles() const
    {
        const QJsonArray children = QJsonDocument::fromJson(storedDrawing().toUtf8())
                                        .object()["pages"].toArray()
                                        .at(0).toObject()["content"].toObject()["children"].toArray();
        return static_cast<int>(std::count_if(children.begin(), children.end(), [](const QJsonValue& child) {
            return child.toObject()["type"].toString() == "rectangleShape";
        }));
    }

    void click(QPoint at) const
    {
        pointer({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    void drag(QPoint from, QPoint to) const
    {
        const QPoint middle = (from + to) / 2;
        pointer({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                 QString::number(middle.x()), QString::number(middle.y()), "mousemove", QString::number(to.x()),
                 QString::number(to.y()), "mouseup", "1"});
    }

    // The main window's rectangle on the screen, once it is shown with the keyboard.
    QRect mainWindow() const
    {
        const ShownWindow window = shownMainWindow(x);
        if (window.id.isEmpty() || xdotool({"getwindowfocus"}).trimmed() != window.id)
            return {};
        return window.rect;
    }

    // What a window manager does when a dialog closes: the main window gets the keyboard back.
    void giveMainWindowTheKeyboard() const
    {
        const QString window = mainWindowId();
        if (!window.isEmpty())
            xdotool({"windowfocus", window});
    }

    QImage grab(const QRect& area) const { return grabScreen(x.display(), area); }
    // Where the page (the captured block's colour) shows inside the window, and how much of the
    // page is of another colour: what is drawn over it.
    QRect pageOnScreen(const QRect& window) const
    {
        // The largest patch: the history list shows the same picture small.
        pointerAway();
        QRect found;
        for (const QRect& patch : patchesOf(grab(window), kBlock.rgb(), 2))
            if (patch.width() * patch.height() > found.width() * found.height())
                found = patch;
        return found.translated(window.topLeft());
    }
    static bool showsRegion(const QRect& page)
    {
        return page.width() > 100 &&
               std::abs(static_cast<double>(page.width()) / page.height() - 1.5) < 0.05;
    }
    // Xvfb paints the pointer into the screen: it goes to a corner before the screen is read.
    void pointerAway() const { pointer({"mousemove", "1", "1"}); }
    int inkOn(const QRect& page, const QColor& background = kBlock) const
    {
        pointerAway();
        const QImage shown = grab(page.adjusted(4, 4, -4, -4));
        int ink = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ink += !isColour(shown.pixel(x, y), background, 40);
        return ink;
    }
    int pixelsOf(const QRect& area, const QColor& colour) const
    {
        const QImage shown = grab(area);
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += isColour(shown.pixel(x, y), colour, 20);
        return count;
    }

    // The capture's hot key (one of the program's default ones) and its modifiers as X has them.
    struct HotKey {
        QString keys;
        uint16_t modifiers = 0;
    };
    HotKey hotKey{"Print", 0};

    // The hot key, a drag over the region, Enter: the region becomes a record that the editor opens.
    void captureRegion(const QRect& region = kRegion)
    {
        const std::size_t before = rows().size();
        // A restarted program takes the hot key a moment after it says it has started.
        ASSERT_TRUE(waitFor([&] { return holdsTheHotKey(hotKey.modifiers); })) << log().toStdString();
        key(hotKey.keys);
        ASSERT_TRUE(waitFor([&] { return grab(QRect(10, 10, 1, 1)).pixel(0, 0) != patternPixel(10, 10); }))
            << log().toStdString();
        ASSERT_TRUE(waitFor([&] { return captureHasTheKeyboard(); })) << log().toStdString();
        drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
        key("Return");
        // A drawing on the start page, which the capture takes the place of, comes as a row of its own.
        ASSERT_TRUE(waitFor([&] { return rows().size() > before; })) << log().toStdString();
    }

    // The program started and a region captured: the main window shows it in the editor, fitted.
    void startWithACapture(QRect& window, QRect& page)
    {
        start();
        ASSERT_NO_FATAL_FAILURE(captureRegion());
        ASSERT_TRUE(waitFor([&] { return !(window = mainWindow()).isEmpty(); })) << log().toStdString();
        ASSERT_TRUE(waitFor([&] { return showsRegion(page = pageOnScreen(window)); })) << log().toStdString();
    }

    // The middle of the record's preview in the history list (a small patch of the block's colour),
    // null while the list shows none.
    QPoint historyTile(const QRect& window) const
    {
        pointerAway();
        // The preview is a JPEG file: near the colour.
        for (const QRect& patch : patchesOf(grab(window), kBlock.rgb(), 16))
            if (patch.width() >= 20 && patch.width() <= 96 && patch.height() <= 96)
                return window.topLeft() + patch.center();
        return {};
    }

    // The record's preview in the history list of the shown main window (which is given the
    // keyboard) pressed twice, until `opened` holds; whether it came to hold. A machine under load
    // can deliver the double press as two single ones (or before the list has settled under the
    // pointer): it is pressed again, a few times at most.
    bool openRecordFromHistory(QRect& window, const std::function<bool()>& opened)
    {
        if (!waitFor([&] {
                giveMainWindowTheKeyboard();
                return !(window = mainWindow()).isEmpty();
            }))
            return false;
        QPoint tile;
        if (!waitFor([&] { return !(tile = historyTile(window)).isNull(); }))
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            pointer({"mousemove", QString::number(tile.x()), QString::number(tile.y()), "click", "--repeat", "2",
                     "--delay", "100", "1"});
            if (waitFor(opened))
                return true;
        }
        return false;
    }

    // The toolbar's tool at `index` (see toolButton) clicked while the canvas selects, once it shows
    // selected.
    void chooseTool(const QRect& window, int index)
    {
        QPoint select;
        ASSERT_TRUE(waitFor([&] { return !(select = toolButton(window, 0)).isNull(); })) << "the select tool shows selected";
        ASSERT_TRUE(pickTool(select, index)) << "tool " << index << " shows selected";
    }
    // The tool at `index` clicked, the select tool's button being at `select`; whether it then shows
    // selected.
    bool pickTool(QPoint select, int index) const
    {
        const QPoint tool = select + QPoint(0, index * kToolStep);
        click(tool);
        return waitFor([&] {
            pointerAway();
            return pixelsOf(QRect(tool - QPoint(10, 10), QSize(20, 20)), kSelectedTool) > 100;
        });
    }

    // The rectangle tool (the toolbar's tenth button) and a drag across the middle of the page: a
    // rectangle drawn, on the screen once let go.
    void drawRectangle(const QRect& window, const QRect& page)
    {
        ASSERT_NO_FATAL_FAILURE(chooseTool(window, kRectangleTool));
        const QRect box(page.center() - QPoint(60, 40), page.center() + QPoint(60, 40));
        pointerAway();
        const QImage before = grab(box);
        drag(box.topLeft(), box.bottomRight());
        ASSERT_TRUE(waitFor([&] {
            pointerAway();
            const QImage now = grab(box);
            int changed = 0;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    changed += now.pixel(x, y) != before.pixel(x, y);
            return changed * 2 > now.width() * now.height();
        })) << "the rectangle shows" << log().toStdString();
    }

    // The filled button of a dialog of the main window on the screen: an accent-filled button in the
    // middle of the window, where dialogs are centred (the toolbar's selected tool lies at the
    // window's edge, the canvas bar's Export button above, both dimmed under a dialog's barrier;
    // the history's selected tile has only a border in the accent). Empty while none shows.
    QRect dialogButton() const
    {
        const QRect window = shownMainWindow(x).rect;
        if (window.isEmpty())
            return {};
        pointerAway();
        // Across the widest dialog (its text wraps at 600 px), short of the toolbar on the right,
        // whose selected tool has the same colour.
        const int left = window.center().x() - 330;
        const int right = std::min(window.center().x() + 330, window.right() - 250);
        return filledButtonIn(QRect(left, window.top() + window.height() / 3, right - left, window.height() / 3), 28, 1);
    }
    // The crop tool's Apply button: a filled button at least twice as wide as high, left of the
    // page. Empty while none shows.
    QRect applyButton(const QRect& window, const QRect& page) const
    {
        pointerAway();
        return filledButtonIn(QRect(window.topLeft(), QPoint(page.left() - 1, window.bottom())), 20, 2);
    }
    // The first button filled with the accent (most of its bounding box in the colour) in the area of
    // the screen, at least `minHeight` high (and at most 44) and `widthPerHeight` times as wide.
    QRect filledButtonIn(const QRect& area, int minHeight, int widthPerHeight) const
    {
        const QImage shown = grab(area);
        for (const QRect& patch : patchesOf(shown, kSelectedTool.rgb(), 6)) {
            if (patch.height() < minHeight || patch.height() > 44 || patch.width() < widthPerHeight * patch.height())
                continue;
            int filled = 0;
            for (int y = patch.top(); y <= patch.bottom(); ++y)
                for (int x = patch.left(); x <= patch.right(); ++x)
                    filled += isColour(shown.pixel(x, y), kSelectedTool, 6);
            if (filled * 2 > patch.width() * patch.height())
                return patch.translated(area.topLeft());
        }
        return {};
    }

    // The accent-filled patches in the window's upper quarter (the toolbar's selected tool, the
    // Export button; the history list's selected tile has only a border in that colour).
    std::vector<QRect> accentPatches(const QRect& window) const
    {
        pointerAway();
        std::vector<QRect> found = patchesOf(grab(QRect(window.topLeft(), QSize(window.width(), window.height() / 4))),
                                             kSelectedTool.rgb(), 6);
        for (QRect& patch : found)
            patch.translate(window.topLeft());
        return found;
    }
    // The layers list's selected row: an accent-filled bar one row high in the lower part of the window.
    QRect selectedLayerRow(const QRect& window) const
    {
        pointerAway();
        const QRect lower(window.left(), window.top() + window.height() / 3, window.width(), window.height() * 2 / 3);
        for (const QRect& patch : patchesOf(grab(lower), kSelectedTool.rgb(), 6))
            if (patch.height() >= 24 && patch.height() <= 40 && patch.width() >= 150)
                return patch.translated(lower.topLeft());
        return {};
    }
    // The toolbar's button of the tool, in toolbar order (select 0, text 1, ... arrow 6), found from
    // the select tool's button: the accent-filled square while the canvas selects.
    QPoint toolButton(const QRect& window, int index) const
    {
        for (const QRect& patch : accentPatches(window))
            if (patch.width() >= 24 && patch.width() <= 48 && std::abs(patch.width() - patch.height()) <= 4)
                return patch.center() + QPoint(0, kToolStep * index);
        return {};
    }
    // What the clipboard's owner gives for the type, as another program reads it.
    QByteArray readClipboard(const QString& type) const
    {
        QProcess reader;
        QProcessEnvironment env = x.processEnvironment();
        reader.setProcessEnvironment(env);
        reader.start("xclip", {"-selection", "clipboard", "-t", type, "-o"});
        if (!reader.waitForFinished(scaledMs(kPatienceMs)))
            return {};
        return reader.readAllStandardOutput();
    }

    // Another program offers PNG bytes of a blue image, and Ctrl+V pastes them into the editor.
    void pasteBlueImage()
    {
        const QString blueFile = QDir(files.path()).filePath("blue.png");
        QImage blue(60, 40, QImage::Format_RGB32);
        blue.fill(kBlue);
        ASSERT_TRUE(blue.save(blueFile));
        offerOnClipboard("image/png", blueFile);
        key("ctrl+v");
    }

    // The canvas bar's Export button: the accent-filled button at least twice as wide as high.
    QRect exportButton(const QRect& window) const
    {
        for (const QRect& patch : accentPatches(window))
            if (patch.height() >= 20 && patch.width() >= 2 * patch.height())
                return patch;
        return {};
    }
    QStringList windowsNamed(const QString& name) const
    {
        return xdotool({"search", "--onlyvisible", "--name", name}).split('\n', Qt::SkipEmptyParts);
    }
    int visibleWindowsNamed(const QString& name) const { return static_cast<int>(windowsNamed(name).size()); }

    // The toolbar's buttons: one below the other, the selected one in the theme's accent.
    static constexpr int kToolStep = 40;
    static constexpr int kCropTool = 3;
    static constexpr int kArrowTool = 6;
    static constexpr int kRectangleTool = 9;
    static inline const QColor kSelectedTool{62, 99, 221};
    // The light theme's canvas grid and ruler ticks, and its ruler.
    static inline const QColor kGrid{kLightCanvasGrid};
    static inline const QColor kRuler{245, 245, 245};
    static inline const QColor kBlue{0, 0, 220};
};

// The editor under openbox, a window manager that frames the program's dialogs as most desktops
// do, with no compositing manager: what the screen shows is what each window paints.
class EditorUnderAWindowManager : public EditorEndToEnd {
protected:
    // Openbox takes Print (and Alt+Print) for a screenshot program of its own.
    EditorUnderAWindowManager() : EditorEndToEnd(screenWithTrayUnderOpenbox()) { hotKey = {"ctrl+Print", XCB_MOD_MASK_CONTROL}; }

    QImage wholeScreen() const
    {
        pointerAway();
        return grabScreen(x.display(), QRect(0, 0, 1920, 1080));
    }

    // Empty when the screen shows the window as it paints itself: the screen's pixels over it are
    // the window's own, and they are a picture of its own (neither what lay there before it opened
    // nor black); otherwise what is wrong.
    QString shownAsPainted(const QString& window, const QImage& before) const
    {
        pointerAway();
        const WindowPixels pixels = grabWindow(x.display(), window);
        if (pixels.own.isNull())
            return "the X server has no picture of window " + window;
        const QImage screen = grabScreen(x.display(), pixels.onScreen);
        const qint64 total = qint64(screen.width()) * screen.height();
        qint64 notOwn = 0, black = 0, unchanged = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb shown = screen.pixel(x, y) & 0xFFFFFF;
                notOwn += shown != (pixels.own.pixel(x, y) & 0xFFFFFF);
                black += shown == 0;
                unchanged += shown == (before.pixel(pixels.onScreen.topLeft() + QPoint(x, y)) & 0xFFFFFF);
            }
        if (notOwn > 0)
            return QString("%1 of the %2 pixels on the screen over window %3 are not its own").arg(notOwn).arg(total).arg(window);
        if (black * 2 > total)
            return QString("window %1 shows black").arg(window);
        if (unchanged * 4 > total * 3)
            return QString("the screen over window %1 still shows what lay there before").arg(window);
        return {};
    }

    // The command scripts/run gives for looking at its private X server, as a user would type it.
    static QString lookCommand()
    {
        QFile script(QStringLiteral(VANDREL_SOURCE_DIR "/scripts/run"));
        if (!script.open(QIODevice::ReadOnly))
            return {};
        const QRegularExpression hint("Look at it:\\s+(.*?)\\s{2,}\\(");
        for (const QString& line : QString::fromUtf8(script.readAll()).split('\n'))
            if (const QRegularExpressionMatch found = hint.match(line); found.hasMatch())
                return found.captured(1);
        return {};
    }

    // Empty when the picture that command makes shows the window as it paints itself; otherwise
    // what is wrong.
    QString lookedAtAsPainted(const QString& window) const
    {
        const QString command = lookCommand();
        if (command.isEmpty() || !command.contains("screen.png"))
            return "scripts/run names no command that makes screen.png: " + command;
        pointerAway();
        QTemporaryDir folder;
        QProcess shell;
        shell.setWorkingDirectory(folder.path());
        QProcessEnvironment env = x.processEnvironment();
        shell.setProcessEnvironment(env);
        shell.start("bash", {"-c", command});
        if (!shell.waitForFinished(scaledMs(kPatienceMs)) || shell.exitCode() != 0)
            return command + " failed: " + QString::fromUtf8(shell.readAllStandardError());
        const QImage shot(folder.filePath("screen.png"));
        const WindowPixels pixels = grabWindow(x.display(), window);
        if (shot.isNull() || pixels.own.isNull())
            return "no picture from " + command + " or of window " + window;
        qint64 notOwn = 0;
        for (int y = 0; y < pixels.onScreen.height(); ++y)
            for (int x = 0; x < pixels.onScreen.width(); ++x)
                notOwn += (shot.pixel(pixels.onScreen.topLeft() + QPoint(x, y)) & 0xFFFFFF) != (pixels.own.pixel(x, y) & 0xFFFFFF);
        if (notOwn > 0)
            return QString("%1 of the pixels %2 shows over window %3 are not its own").arg(notOwn).arg(command, window);
        return {};
    }
};

} // namespace vandrel::test
