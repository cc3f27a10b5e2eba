// The capture road of the real program under a private X server with two monitors side by side:
// the hot key, a frozen screen, regions and picks with the pointer, Enter or Escape, then the files,
// the history rows and the colour history, and the main window back; the new record's tile in the
// history list dragged into another program's window. Then, on one 3840 x 2160 monitor with the
// program at the scales a HiDPI desktop sets, regions and the lens to the device pixel.
#include "program_home.h"
#include "real_program.h"
#include "support/logged_by.h"
#include "support/test_support.h"
#include "support/x_pointer.h"
#include "support/xvfb_server.h"
#include "x_screen.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel::test {
namespace {

constexpr int kMonitorWidth = 1920;
constexpr int kHeight = 1080;

XvfbServer::Options twoMonitors(bool windowManager)
{
    XvfbServer::Options options;
    options.windowManager = windowManager;
    // A panel along the bottom: a window manager keeps its windows off it, the overlay covers it.
    options.tray = windowManager;
    options.width = 2 * kMonitorWidth;
    options.height = kHeight;
    options.monitors = {{"LEFT", 0, 0, kMonitorWidth, kHeight, true}, {"RIGHT", kMonitorWidth, 0, kMonitorWidth, kHeight, false}};
    return options;
}

class CaptureEndToEnd : public ::testing::Test {
protected:
    explicit CaptureEndToEnd(bool windowManager = false) : CaptureEndToEnd(twoMonitors(windowManager)) {}
    explicit CaptureEndToEnd(XvfbServer::Options screen) : screenSize(screen.width, screen.height), x(std::move(screen)) {}

    void SetUp() override
    {
        ASSERT_TRUE(x.isRunning());
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(x.setRootBackground(patternImage(screenSize.width(), screenSize.height())));
    }

    void TearDown() override
    {
        if (program)
            endProcess(*program);
    }

    void start()
    {
        stderrText.clear();
        capturesEnded = 0;
        program = startRealProgram(VANDREL_PROGRAM, x, home.path(), true, programVariables);
        ASSERT_EQ(program->state(), QProcess::Running);
        // The start event is the last step of the start.
        ASSERT_TRUE(waitFor([&] { return log().contains("AppOpen"); })) << log().toStdString();
        folder = QDir(settingText("screenshotDirectory"));
        ASSERT_FALSE(folder.path().isEmpty());
    }

    QString databasePath() const { return ProgramHome(home.path()).databasePath(); }
    std::optional<std::string> setting(const std::string& key) const { return ProgramHome(home.path()).setting(key); }
    // A text setting, with or without JSON quotes.
    QString settingText(const std::string& key) const
    {
        QString text = QString::fromStdString(setting(key).value_or(""));
        if (text.startsWith('"') && text.endsWith('"'))
            text = QJsonDocument::fromJson(("[" + text + "]").toUtf8()).array().at(0).toString();
        return text;
    }

    struct Row {
        QString filePath;
        int width = 0;
        int height = 0;
    };
    std::vector<Row> rows() const
    {
        std::vector<Row> found;
        try {
            SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "SELECT file_path, width, height FROM screenshot_table ORDER BY id");
            while (query.executeStep())
                found.push_back({QString::fromStdString(query.getColumn(0).getString()), query.getColumn(1).getInt(),
                                 query.getColumn(2).getInt()});
        } catch (const std::exception&) {
        }
        return found;
    }

    QStringList pngFiles(const QDir& where) const { return where.entryList({"*.png"}, QDir::Files); }

    // The window that has the keyboard, and its size ("3840x1080") or its place on the screen ("0,0").
    QString focusedGeometry(const char* what = "Geometry: (\\d+x\\d+)") const
    {
        const QString geometry = x.run("xdotool", {"getwindowfocus", "getwindowgeometry"});
        const QRegularExpressionMatch size = QRegularExpression(what).match(geometry);
        return size.hasMatch() ? size.captured(1) : QString();
    }
    // The colour depth of the window that has the keyboard (32 for one with an alpha channel).
    int focusedDepth() const
    {
        const xcb_window_t window = x.run("xdotool", {"getwindowfocus"}).trimmed().toUInt();
        xcb_connection_t* c = xcb_connect(x.display().toLatin1().constData(), nullptr);
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        const int depth = reply ? reply->depth : 0;
        std::free(reply);
        xcb_disconnect(c);
        return depth;
    }
    // The capture window's size: it covers every monitor.
    QString captureGeometry() const { return QString("%1x%2").arg(screenSize.width()).arg(screenSize.height()); }
    // The main window, when it is shown (the capture window carries the program's name too).
    QString mainWindow() const
    {
        const QString capture = captureGeometry();
        for (const QString& window :
             x.run("xdotool", {"search", "--onlyvisible", "--name", "^vandrel$"}).split('\n', Qt::SkipEmptyParts)) {
            if (!x.run("xdotool", {"getwindowgeometry", window}).contains(capture))
                return window;
        }
        return {};
    }

    // Print, then waits until the frozen screen over every monitor has the keyboard.
    void openCapture()
    {
        x.run("xdotool", {"key", "Print"});
        ASSERT_TRUE(waitFor([&] { return focusedGeometry() == captureGeometry(); }))
            << x.run("xdotool", {"getwindowfocus", "getwindowgeometry"}).toStdString() << log().toStdString();
        EXPECT_TRUE(mainWindow().isEmpty()) << "the main window is off the screen while capturing";
        EXPECT_EQ(focusedDepth(), 24) << "an opaque overlay, without an alpha channel to clear before each paint";
        // The overlay is painted and takes the pointer once the frozen desktop starts to dim.
        ASSERT_TRUE(waitFor([&] { return grab(QRect(10, 10, 1, 1)).pixel(0, 0) != patternPixel(10, 10); }))
            << log().toStdString();
    }
    void pointer(const QStringList& steps) { drivePointer(x, steps); }

    // Waits until the main window is shown and has the keyboard again, and the program has ended the
    // capture cycle: the window has the keyboard a moment before that, and a press in between is
    // ignored as one during a capture.
    void expectMainWindowBack()
    {
        EXPECT_TRUE(waitFor([&] {
            const QString main = mainWindow();
            return !main.isEmpty() && x.run("xdotool", {"getwindowfocus"}).trimmed() == main;
        })) << log().toStdString();
        ++capturesEnded;
        EXPECT_TRUE(waitFor([&] { return log().count("The capture has ended; the main window is back") >= capturesEnded; }))
            << log().toStdString();
    }

    QImage grab(const QRect& area) const { return grabScreen(x.display(), area); }
    // Whether the window is one the window manager leaves alone (override-redirect).
    bool overridesRedirect(const QString& window) const
    {
        bool result = false;
        const XConnection c = connectTo(x.display());
        if (xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
                c.get(), xcb_get_window_attributes(c.get(), static_cast<xcb_window_t>(window.trimmed().toULong())), nullptr)) {
            result = reply->override_redirect;
            std::free(reply);
        }
        return result;
    }
    static int whitePixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qRed(p) >= 200 && qGreen(p) >= 200 && qBlue(p) >= 200;
            }
        return count;
    }

    QString log() { return gatherLog(program.get(), stderrText); }

    QSize screenSize;
    XvfbServer x;
    // What the test adds to the program's environment.
    QProcessEnvironment programVariables;
    QTemporaryDir home;
    std::unique_ptr<QProcess> program;
    QDir folder;
    QString stderrText;
    int capturesEnded = 0;
};

TEST_F(CaptureEndToEnd, ARegionOnTheSecondMonitorBecomesOneFileAndOneRow)
{
    start();
    openCapture();
    pointer({"mousemove", "2000", "100", "mousedown", "1", "mousemove", "2100", "180", "mousemove", "2200", "250", "mouseup", "1"});
    x.run("xdotool", {"key", "Return"});

    // The file, its row, the main window.
    ASSERT_TRUE(waitFor([&] { return !rows().empty(); })) << log().toStdString();
    const QStringList files = pngFiles(folder);
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.png$")
                    .match(files.front())
                    .hasMatch());
    const QImage saved = QImage(folder.filePath(files.front())).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved, patternImage(2 * kMonitorWidth, kHeight).copy(2000, 100, 200, 150)) << "the undimmed pattern";
    const std::vector<Row> found = rows();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].filePath, folder.filePath(files.front()));
    EXPECT_EQ(found[0].width, 200);
    EXPECT_EQ(found[0].height, 150);
    expectMainWindowBack();

    // The next capture freezes the desktop, not the main window.
    openCapture();
    pointer({"mousemove", "300", "300", "mousedown", "1", "mousemove", "400", "380", "mouseup", "1"});
    x.run("xdotool", {"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; })) << log().toStdString();
    const QImage second = QImage(rows()[1].filePath).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(second, patternImage(2 * kMonitorWidth, kHeight).copy(300, 300, 100, 80));
    expectMainWindowBack();

    // Several regions in one pass, a large one first: their files are written side by side, and
    // each lands with its row, in the order they were drawn.
    openCapture();
    const std::vector<QRect> regions = {QRect(100, 50, 1700, 950), QRect(2000, 700, 60, 40), QRect(3000, 100, 300, 200)};
    for (const QRect& region : regions)
        pointer({"mousemove", QString::number(region.left()), QString::number(region.top()), "mousedown", "1",
                 "mousemove", QString::number(region.center().x()), QString::number(region.center().y()), "mousemove",
                 QString::number(region.left() + region.width()), QString::number(region.top() + region.height()),
                 "mouseup", "1"});
    x.run("xdotool", {"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return rows().size() == 5; })) << log().toStdString();
    const std::vector<Row> all = rows();
    EXPECT_EQ(pngFiles(folder).size(), 5);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Row& row = all[2 + i];
        EXPECT_EQ(QSize(row.width, row.height), regions[i].size()) << "region " << i;
        EXPECT_EQ(QImage(row.filePath).convertToFormat(QImage::Format_RGB32),
                  patternImage(2 * kMonitorWidth, kHeight).copy(regions[i]))
            << "region " << i;
    }
    expectMainWindowBack();
    // Three whole capture cycles, each ending with its window's close: nothing of it is an error, and
    // the replies the closed window will never give are no warning either.
    std::vector<std::string> errors = errorLines(log().toStdString());
    // The update check, 10 s after the window takes the focus, has no network here and fails on its own.
    std::erase_if(errors, [](const std::string& line) { return line.find("UpdateCheckExcept") != std::string::npos; });
    EXPECT_TRUE(errors.empty()) << log().toStdString();
    EXPECT_FALSE(QRegularExpression(" (warning|error) .*ReplyDroppedExcept").match(log()).hasMatch()) << log().toStdString();
    // Their previews are in the test's own temporary folder, not the machine's.
    const QDir previews(QDir(ProgramHome(home.path()).temporaryFolder()).filePath("Vandrel"));
    EXPECT_TRUE(waitFor([&] { return previews.entryList({"*.jpg"}, QDir::Files).size() == 5; }))
        << previews.path().toStdString() << ": " << previews.entryList(QDir::Files).join(", ").toStdString();
    // The captures' previews were written and read on pool threads: the image plug-ins, loaded on
    // the main thread as the first capture showed, gave Qt no object to move between threads.
    EXPECT_FALSE(log().contains("moveToThread")) << log().toStdString();
}

TEST_F(CaptureEndToEnd, ACornerToCornerDragTakesTheWholeScreenButAMonitorsInnerEdgeStaysWhereThePointerIs)
{
    start();
    openCapture();
    // The pointer stops on the screen's last pixel, which the region then takes in.
    pointer({"mousemove", "0", "0", "mousedown", "1", "mousemove", "1000", "500", "mousemove", "3839", "1079", "mouseup", "1"});
    // The left monitor's last column is no end of the screen: the pointer goes on into the right one.
    pointer({"mousemove", "1800", "400", "mousedown", "1", "mousemove", "1850", "450", "mousemove", "1919", "500", "mouseup", "1"});
    x.run("xdotool", {"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; })) << log().toStdString();
    const QImage screen = patternImage(2 * kMonitorWidth, kHeight);
    const std::vector<QRect> expected = {screen.rect(), QRect(1800, 400, 119, 100)};
    const std::vector<Row> found = rows();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(QSize(found[i].width, found[i].height), expected[i].size()) << "region " << i;
        EXPECT_EQ(QImage(found[i].filePath).convertToFormat(QImage::Format_RGB32), screen.copy(expected[i]))
            << "region " << i;
    }
    expectMainWindowBack();
}

TEST_F(CaptureEndToEnd, AClickThenEscapeSavesNothingAndKeepsTheColour)
{
    start();
    openCapture();
    pointer({"mousemove", "2500", "700", "click", "1"});
    x.run("xdotool", {"key", "Escape"});
    expectMainWindowBack();
    ASSERT_TRUE(waitFor([&] { return setting("colors").has_value(); })) << log().toStdString();
    const QJsonArray colours = QJsonDocument::fromJson(QByteArray::fromStdString(*setting("colors"))).array();
    ASSERT_FALSE(colours.isEmpty()) << *setting("colors");
    const QJsonObject first = colours.first().toObject();
    const QRgb expected = patternPixel(2500, 700);
    EXPECT_EQ(std::lround(first["r"].toDouble() * 255), qRed(expected));
    EXPECT_EQ(std::lround(first["g"].toDouble() * 255), qGreen(expected));
    EXPECT_EQ(std::lround(first["b"].toDouble() * 255), qBlue(expected));
    EXPECT_TRUE(pngFiles(folder).isEmpty());
    EXPECT_TRUE(rows().empty());
}

TEST_F(CaptureEndToEnd, AFolderThatCannotBeWrittenKeepsTheRegionAndSaysSo)
{
    // A screenshot folder of its own (the first start chose the application's data folder).
    start();
    endProcess(*program);
    const QString chosen = home.filePath("Pictures/shots");
    ASSERT_TRUE(QDir().mkpath(chosen));
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE settings_table SET value = ? WHERE key = 'screenshotDirectory'");
        update.bind(1, chosen.toStdString());
        ASSERT_EQ(update.exec(), 1);
    }
    start();
    ASSERT_EQ(folder.path(), chosen);
    // The folder turns into a plain file after the start.
    ASSERT_TRUE(folder.removeRecursively());
    QFile blocker(folder.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    openCapture();
    pointer({"mousemove", "2000", "100", "mousedown", "1", "mousemove", "2200", "250", "mouseup", "1"});
    x.run("xdotool", {"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return !rows().empty(); })) << log().toStdString();
    const Row kept = rows().front();
    EXPECT_NE(QFileInfo(kept.filePath).absolutePath(), folder.path());
    EXPECT_EQ(QImage(kept.filePath).convertToFormat(QImage::Format_RGB32),
              patternImage(2 * kMonitorWidth, kHeight).copy(2000, 100, 200, 150));
    expectMainWindowBack();
    EXPECT_TRUE(waitFor([&] { return log().contains("The screenshots were not saved"); })) << log().toStdString();
}

TEST_F(CaptureEndToEnd, AMeasureDragShowsItsLength)
{
    start();
    openCapture();
    // The frozen desktop has dimmed to half: from now on only labels and the cross are near white.
    ASSERT_TRUE(waitFor([&] {
        const QRgb seen = grab(QRect(100, 900, 1, 1)).pixel(0, 0);
        const QRgb wallpaper = patternPixel(100, 900);
        return std::abs(qRed(seen) - qRed(wallpaper) / 2) <= 2 && std::abs(qGreen(seen) - qGreen(wallpaper) / 2) <= 2;
    })) << log().toStdString();
    // Below the middle of the line to be drawn from (2100, 400) to (2400, 400).
    const QRect label(2200, 403, 100, 30);
    EXPECT_EQ(whitePixels(grab(label)), 0);

    x.run("xdotool", {"key", "3"});
    pointer({"mousemove", "2100", "400", "mousedown", "1", "mousemove", "2200", "400", "mousemove", "2400", "400",
             "mouseup", "1", "mousemove", "3000", "800"});
    EXPECT_TRUE(waitFor([&] { return whitePixels(grab(label)) > 10; })) << "the length is written under the line";
    x.run("xdotool", {"key", "Escape"});
    expectMainWindowBack();
    EXPECT_TRUE(rows().empty()) << "a measure is no region";
}

TEST_F(CaptureEndToEnd, AHistoryTileDraggedIntoAnotherProgramHandsOverTheFile)
{
    // A magenta block on the desktop becomes the screenshot, so its preview is the one small
    // magenta patch in the main window (the canvas shows the same picture large).
    const QRgb magenta = qRgb(255, 0, 255);
    QImage desktop = patternImage(2 * kMonitorWidth, kHeight);
    QPainter(&desktop).fillRect(QRect(600, 300, 240, 160), QColor(magenta));
    ASSERT_TRUE(x.setRootBackground(desktop));
    start();
    openCapture();
    pointer({"mousemove", "600", "300", "mousedown", "1", "mousemove", "700", "400", "mousemove", "840", "460",
             "mouseup", "1"});
    x.run("xdotool", {"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; })) << log().toStdString();
    expectMainWindowBack();
    const QString file = rows().front().filePath;

    const QRegularExpressionMatch placed = QRegularExpression("Position: (\\d+),(\\d+).*\\n.*Geometry: (\\d+)x(\\d+)")
                                               .match(x.run("xdotool", {"getwindowgeometry", mainWindow()}));
    ASSERT_TRUE(placed.hasMatch());
    const QRect window(placed.captured(1).toInt(), placed.captured(2).toInt(), placed.captured(3).toInt(),
                       placed.captured(4).toInt());
    QPoint tile;
    ASSERT_TRUE(waitFor([&] {
        pointer({"mousemove", "3000", "1000"});
        for (const QRect& patch : patchesOf(grab(window), magenta, 6)) {
            if (patch.width() >= 20 && patch.width() <= 96 && patch.height() <= 96) {
                tile = window.topLeft() + patch.center();
                return true;
            }
        }
        return false;
    })) << "the history shows the record's preview";

    // Another program's window on the second monitor.
    QProcess client;
    client.setProcessEnvironment(programEnvironment(x, home.path()));
    client.start(VANDREL_DROP_CLIENT, {"2400", "300", "400", "300"});
    QString heard;
    const auto hears = [&](const QString& line) {
        return waitFor([&] {
            heard += QString::fromUtf8(client.readAllStandardOutput());
            for (const QString& said : heard.split('\n'))
                if (said == line || (line.endsWith(' ') && said.startsWith(line)))
                    return true;
            return false;
        });
    };
    ASSERT_TRUE(hears("ready")) << client.readAllStandardError().toStdString();

    const auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    pointer(QStringList{"mousemove"} + at(tile) + QStringList{"mousedown", "1", "mousemove"} + at(tile + QPoint(10, 10)) +
            QStringList{"mousemove"} + at(tile + QPoint(20, 20)));
    ASSERT_TRUE(waitFor([&] { return dragUnderWay(x.display()); })) << "the tile is being dragged" << log().toStdString();
    pointer(QStringList{"mousemove"} + at(QPoint(2600, 450)));
    ASSERT_TRUE(hears("enter")) << log().toStdString();
    heard.clear();
    pointer(QStringList{"mousemove"} + at(QPoint(2610, 455)));
    ASSERT_TRUE(hears("move")) << "the target has answered the drag";
    pointer({"mouseup", "1"});

    ASSERT_TRUE(hears("drop ")) << heard.toStdString() << log().toStdString();
    const QString drop = heard.mid(heard.indexOf("drop ")).section('\n', 0, 0);
    EXPECT_EQ(drop, QString("drop %1 %2").arg(file).arg(QFileInfo(file).size()));
    EXPECT_TRUE(waitFor([&] { return client.state() == QProcess::NotRunning; })) << "the drop ends the other program";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << client.readAllStandardError().toStdString();
}

// The same road under a window manager that fits its windows to its own layout, beside a panel.
class CaptureUnderAWindowManager : public CaptureEndToEnd {
protected:
    CaptureUnderAWindowManager() : CaptureEndToEnd(true) {}
};

TEST_F(CaptureUnderAWindowManager, TheOverlayCoversBothMonitorsAndTheRegionIsWhereItWasDrawn)
{
    start();
    openCapture();
    EXPECT_EQ(focusedGeometry("Position: (-?\\d+,-?\\d+)"), "0,0") << "no frame, no placement of the manager's";
    EXPECT_TRUE(overridesRedirect(x.run("xdotool", {"getwindowfocus"}))) << "the window manager is kept out";
    pointer({"mousemove", "2000", "100", "mousedown", "1", "mousemove", "2100", "180", "mousemove", "2200", "250", "mouseup", "1"});
    x.run("xdotool", {"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return !rows().empty(); })) << log().toStdString();
    const QImage saved = QImage(rows().front().filePath).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved, patternImage(2 * kMonitorWidth, kHeight).copy(2000, 100, 200, 150));
    expectMainWindowBack();
}

// A 3840 x 2160 desktop with the program at a scale of its own. Qt hands the overlay the pointer in
// logical pixels rounded to whole ones, in which neighbouring device pixels look alike; the capture
// works on the device pixel the pointer stands on.
XvfbServer::Options ultraHd()
{
    XvfbServer::Options options;
    options.width = 3840;
    options.height = 2160;
    return options;
}

class ScaledCapture : public CaptureEndToEnd, public ::testing::WithParamInterface<double> {
protected:
    ScaledCapture() : CaptureEndToEnd(ultraHd()) { programVariables.insert("QT_SCALE_FACTOR", QString::number(GetParam())); }

    // The lens panel sits 16 pixels in from the display's top-left corner, its magnifier square
    // (226 units of the scale) 8 further in; below the square, 8 lower, the pointer pixel's colour
    // swatch (20 pixels) and, right of it, the coordinates.
    double box() const { return 226 * GetParam(); }
    QPoint magnifierMiddle() const
    {
        const int middle = 24 + static_cast<int>((box() + 1) / 2);
        return {middle, middle};
    }
    QPoint swatchMiddle() const { return {34, 24 + static_cast<int>(box()) + 8 + 10}; }
    QRect coordinates() const
    {
        return QRect(52, 24 + static_cast<int>(box()) + 8, static_cast<int>(box()) - 28, static_cast<int>(24 * GetParam()));
    }
    // Hovers the device pixel and waits until the lens shows it: its colour in the middle of the
    // magnifier and in the swatch. Answers what the coordinates read then.
    QImage hover(QPoint at)
    {
        pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
        const QRgb expected = patternPixel(at.x(), at.y());
        const bool shown = waitFor([&] {
            return grab(QRect(magnifierMiddle(), QSize(1, 1))).pixel(0, 0) == expected &&
                   grab(QRect(swatchMiddle(), QSize(1, 1))).pixel(0, 0) == expected;
        });
        EXPECT_TRUE(shown) << "the lens shows the pixel at " << at.x() << "," << at.y() << ": magnifier "
                           << std::hex << grab(QRect(magnifierMiddle(), QSize(1, 1))).pixel(0, 0) << ", swatch "
                           << grab(QRect(swatchMiddle(), QSize(1, 1))).pixel(0, 0) << ", expected " << expected;
        return grab(coordinates());
    }
};

TEST_P(ScaledCapture, ADragTakesExactlyThePixelsBetweenPressAndReleaseAndTheLensShowsThePixelUnderThePointer)
{
    start();
    const QPoint before(1501, 901);
    pointer({"mousemove", QString::number(before.x()), QString::number(before.y())});
    openCapture();

    // The lens reads the pixel under the pointer, from where it stood as the capture began on, and
    // each device pixel has coordinates of its own.
    hover(before);
    const QPoint at(1001, 703);
    const QImage both = hover(at);
    const QImage right = hover(at + QPoint(1, 0));
    const QImage below = hover(at + QPoint(0, 1));
    EXPECT_NE(both, right) << "x " << at.x() << " and " << at.x() + 1 << " read alike";
    EXPECT_NE(both, below) << "y " << at.y() << " and " << at.y() + 1 << " read alike";
    EXPECT_NE(right, below);

    // Odd and even starts and sizes, apart enough that no press lands on another region's handle;
    // the last one ends on the screen's last pixel, which the region takes in.
    const std::vector<QRect> regions = {QRect(1001, 703, 1601, 1201), QRect(2800, 101, 503, 305),
                                        QRect(102, 1502, 557, 501), QRect(2998, 1600, 841, 559)};
    for (const QRect& region : regions)
        pointer({"mousemove", QString::number(region.left()), QString::number(region.top()), "mousedown", "1",
                 "mousemove", QString::number(region.center().x()), QString::number(region.center().y()),
                 "mousemove", QString::number(region.left() + region.width()),
                 QString::number(region.top() + region.height()), "mouseup", "1"});
    x.run("xdotool", {"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return rows().size() == regions.size(); })) << log().toStdString();
    const QImage screen = patternImage(screenSize.width(), screenSize.height());
    const std::vector<QRect> expected = {regions[0], regions[1], regions[2], QRect(2998, 1600, 842, 560)};
    const std::vector<Row> found = rows();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("region " + std::to_string(i));
        EXPECT_EQ(QSize(found[i].width, found[i].height), expected[i].size());
        const QImage saved = QImage(found[i].filePath).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(saved.size(), expected[i].size());
        EXPECT_TRUE(saved == screen.copy(expected[i])) << "the pixels of the screen where the drag was";
    }
    expectMainWindowBack();
}

INSTANTIATE_TEST_SUITE_P(AtEveryScale, ScaledCapture, ::testing::Values(1.0, 1.25, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Scale" + std::to_string(static_cast<int>(info.param * 100));
                         });

} // namespace
} // namespace vandrel::test
