// Export as a user meets it under openbox: the question before a file is replaced is about the file
// the export writes, which is the typed name with ".png" added where it does not end so; a name the
// file system takes is written, however long. On a page of 10000×7500 the dialog opens at once and
// takes what is typed after the press, three presses open one dialog, the button turns a spinner
// while the file is written, and a capture begun meanwhile goes on.
#include "editor_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QThread>

#include <algorithm>

namespace vandrel::test {
namespace {

class ExportUnderAWindowManager : public EditorUnderAWindowManager {
protected:
    // The file dialog and its question have the same title.
    const QString title = "^Please select an output file:$";

    // Export pressed in the main window: the file dialog, once it has the keyboard.
    QString openExportDialog()
    {
        QRect window, exportAt;
        EXPECT_TRUE(waitFor([&] {
            giveMainWindowTheKeyboard();
            return !(window = mainWindow()).isEmpty() && (exportAt = exportButton(window)).width() >= 100;
        })) << "the Export button";
        click(exportAt.center());
        QString dialog;
        EXPECT_TRUE(waitFor([&] { return !(dialog = windowsNamed(title).value(0)).isEmpty() && hasKeyboard(dialog); }))
            << log().toStdString();
        return dialog;
    }
    // The path typed into the dialog's name field, and Enter.
    void choose(const QString& path) const
    {
        key("ctrl+a");
        xdotool({"type", path});
        key("Return");
    }
    // The question over the file dialog, once it has the keyboard; empty when none comes.
    QString questionOver(const QString& fileDialog) const
    {
        QString question;
        waitFor([&] {
            for (const QString& shown : windowsNamed(title))
                if (shown != fileDialog && hasKeyboard(shown))
                    question = shown;
            return !question.isEmpty();
        });
        return question;
    }
    bool holdsTheRegion(const QString& path) const { return QImage(path).size() == kRegion.size(); }
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Each typed name is asked about as the file it writes. No writes nothing and leaves the file as it
// was, byte for byte, with the dialog open for another name; Yes replaces it.
TEST_F(ExportUnderAWindowManager, AsksBeforeReplacingTheFileItWrites)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    struct Case {
        const char* typed;
        const char* written;
        bool replace;
    };
    const Case cases[] = {
        {"keep.v2", "keep.v2.png", false}, {"shot.PNG", "shot.PNG.png", false}, {"a.jpg", "a.jpg.png", true},
        {"report 1.5", "report 1.5.png", false}, {"keep", "keep.png", true},
    };
    int fresh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString target = QDir(files.path()).filePath(c.written);
        const QByteArray older = QByteArray("an older file, ") + c.written;
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        const QString fileDialog = openExportDialog();
        ASSERT_FALSE(fileDialog.isEmpty());
        choose(QDir(files.path()).filePath(c.typed));
        const QString question = questionOver(fileDialog);
        ASSERT_FALSE(question.isEmpty()) << "the question whether to replace " << c.written << log().toStdString();
        if (c.replace) {
            key("alt+y");
            EXPECT_TRUE(waitFor([&] { return holdsTheRegion(target); })) << log().toStdString();
        } else {
            key("Escape");
            ASSERT_TRUE(waitFor([&] { return windowsNamed(title) == QStringList{fileDialog} && hasKeyboard(fileDialog); }))
                << "No goes back to the file dialog";
            // Another name in the same dialog is written: the question's answer has long been taken.
            const QString other = QDir(files.path()).filePath(QString("fresh %1.png").arg(++fresh));
            choose(other);
            ASSERT_TRUE(waitFor([&] { return holdsTheRegion(other); })) << log().toStdString();
            EXPECT_EQ(contentOf(target), older) << "left as it was";
        }
        ASSERT_TRUE(waitFor([&] { return windowsNamed(title).isEmpty(); }));
    }
    EXPECT_FALSE(QFile::exists(QDir(files.path()).filePath("keep.v2")));
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// Two clicks on Export, the second before the dialog shows (a double click, or two clicks up to
// 800 ms apart): one dialog, with the keyboard, and the window stays on the screen beneath it; once
// the dialog is closed the window has the keyboard again.
TEST_F(ExportUnderAWindowManager, ASecondClickBeforeTheDialogShowsDoesNothing)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    for (const int apartMs : {100, 300, 500, 750}) {
        SCOPED_TRACE(apartMs);
        QRect exportAt;
        ASSERT_TRUE(waitFor([&] {
            giveMainWindowTheKeyboard();
            return !(window = mainWindow()).isEmpty() && (exportAt = exportButton(window)).width() >= 100;
        })) << "the Export button";
        const QPoint at = exportAt.center();
        pointer({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        // The user's pace between the two clicks, not a wait for anything.
        QThread::msleep(static_cast<unsigned long>(apartMs));
        pointer({"click", "1"});
        QString dialog;
        ASSERT_TRUE(waitFor([&] { return !(dialog = windowsNamed(title).value(0)).isEmpty() && hasKeyboard(dialog); }))
            << "the dialog with the keyboard; the window is " << (mainWindowId().isEmpty() ? "gone" : "shown")
            << log().toStdString();
        EXPECT_FALSE(mainWindowId().isEmpty()) << "the window stays on the screen";
        EXPECT_EQ(windowsNamed(title).size(), 1);
        key("Escape");
        ASSERT_TRUE(waitFor([&] { return windowsNamed(title).isEmpty(); }));
        ASSERT_TRUE(waitFor([&] { return !mainWindow().isEmpty(); })) << "the window has the keyboard again";
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A name of 244 bytes (the file system takes 255) is exported like any other.
TEST_F(ExportUnderAWindowManager, WritesALongNameTheFileSystemTakes)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    const QString target = QDir(files.path()).filePath(QString(240, 'n') + ".png");
    ASSERT_FALSE(openExportDialog().isEmpty());
    choose(target.chopped(4));
    EXPECT_TRUE(waitFor([&] { return holdsTheRegion(target); })) << log().toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A bare name is written where the dialog opened: the pictures folder at first, then the folder of
// the last export; never the folder the program was started in.
TEST_F(ExportUnderAWindowManager, OpensInThePicturesFolderThenWhereTheLastExportWent)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    const QString pictures = QDir(home.path()).filePath("Pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    const struct {
        QString typed;
        QString written;
    } exports[] = {
        {"first", QDir(pictures).filePath("first.png")},
        {QDir(files.path()).filePath("elsewhere"), QDir(files.path()).filePath("elsewhere.png")},
        {"second", QDir(files.path()).filePath("second.png")},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.typed.toStdString());
        ASSERT_FALSE(openExportDialog().isEmpty());
        choose(e.typed);
        ASSERT_TRUE(waitFor([&] { return holdsTheRegion(e.written); })) << log().toStdString();
        ASSERT_TRUE(waitFor([&] { return windowsNamed(title).isEmpty(); }));
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A page of 10000×7500: a region of 400×300 of the wallpaper (its left and top edges on the
// pattern, the rest on the block) taken, and 10000 typed into the Dimension's width field, whose
// aspect is locked. The field keeps the keyboard.
class LargePageExport : public ExportUnderAWindowManager {
protected:
    static inline const QRect kLargeRegion{450, 250, 400, 300};
    static constexpr int kScale = 25;
    // The Dimension's width field, from the window's top-left corner, in the inspector's first row.
    static inline const QPoint kWidthField{64, 148};

    void startWithALargePage(QRect& window, QRect& exportAt)
    {
        start();
        ASSERT_NO_FATAL_FAILURE(captureRegion(kLargeRegion));
        ASSERT_TRUE(waitFor([&] {
            return !(window = mainWindow()).isEmpty() && (exportAt = exportButton(window)).width() >= 100;
        })) << log().toStdString();
        click(window.topLeft() + kWidthField);
        key("ctrl+a");
        xdotool({"type", "10000"});
        key("Return");
    }

    // Whether the button shows a spinner in place of its label: its rectangle filled with its
    // colour (at rest, under the pointer or in an inactive window; not what a closed dialog left
    // there), and the light content no wider than a spinner.
    bool turnsASpinner(const QRect& button) const
    {
        const QImage shown = grab(button.adjusted(2, 2, -2, -2));
        int filled = 0;
        int left = shown.width();
        int right = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                filled += isColour(pixel, kSelectedTool, 8) || isColour(pixel, kSelectedToolLight, 8);
                if (qRed(pixel) > 220 && qGreen(pixel) > 220 && qBlue(pixel) > 220) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        return filled * 2 > shown.width() * shown.height() && right >= left && right - left < 24;
    }

    // Whether the written picture is the region scaled 25 times: the middle of each scaled pixel
    // holds that pixel's colour, on a grid across the region.
    static QString differenceFromTheRegion(const QImage& written)
    {
        if (written.size() != kLargeRegion.size() * kScale)
            return QString("the picture is %1×%2").arg(written.width()).arg(written.height());
        const QImage wallpaper = blockWallpaper();
        for (int y = 0; y < kLargeRegion.height(); y += 13)
            for (int x = 0; x < kLargeRegion.width(); x += 17) {
                const QRgb expected = wallpaper.pixel(kLargeRegion.topLeft() + QPoint(x, y));
                const QRgb found = written.pixel(x * kScale + kScale / 2, y * kScale + kScale / 2);
                if (!isColour(found, QColor(expected), 3))
                    return QString("pixel %1,%2 of the region is %3, written %4")
                        .arg(x).arg(y).arg(expected, 0, 16).arg(found, 0, 16);
            }
        return {};
    }

    // The export button's lighter look (under the pointer, or in a window without the keyboard).
    static inline const QColor kSelectedToolLight{112, 146, 253};
};

// Three quick presses of Export and "123" typed at once: one dialog, which has the keyboard; the
// page keeps its width (the keys never reached the Dimension field); the button turns a spinner
// while the chosen file is written, and the file holds the page.
TEST_F(LargePageExport, OpensOneDialogAtOnceAndShowsTheWorkWhileTheFileIsWritten)
{
    QRect window, exportAt;
    ASSERT_NO_FATAL_FAILURE(startWithALargePage(window, exportAt));
    const QPoint at = exportAt.center();
    pointer({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "3", "--delay", "1", "1"});
    xdotool({"type", "123"});
    QString dialog;
    ASSERT_TRUE(waitFor([&] { return !(dialog = windowsNamed(title).value(0)).isEmpty() && hasKeyboard(dialog); }))
        << log().toStdString();
    EXPECT_EQ(windowsNamed(title).size(), 1);

    const QString target = QDir(files.path()).filePath("large.png");
    choose(target);
    bool spinner = false;
    ASSERT_TRUE(waitFor([&] {
        spinner = spinner || turnsASpinner(exportAt);
        return QFile::exists(target);
    })) << log().toStdString();
    EXPECT_TRUE(spinner) << "the button shows the work while the file is written";
    EXPECT_TRUE(waitFor([&] {
        giveMainWindowTheKeyboard();
        return exportButton(window) == exportAt;
    })) << "the label comes back";
    // 300 MB of pixels: more than Qt reads by default.
    QImageReader::setAllocationLimit(512);
    const QString difference = differenceFromTheRegion(QImage(target));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    EXPECT_TRUE(windowsNamed(title).isEmpty()) << "no other dialog";

    // Ended by the desktop session, the program stores the drawing: the page as wide as it was made.
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs))) << log().toStdString();
    EXPECT_TRUE(storedDrawing().contains("\"size\":{\"width\":10000.0,\"height\":7500.0}")) << storedDrawing().left(2000).toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A name in a folder that does not exist, on the page of 10000×7500: refused at once, before the
// page is painted (the button never turns a spinner), and nothing is written.
TEST_F(LargePageExport, AFolderThatDoesNotExistIsRefusedBeforeThePageIsPainted)
{
    QRect window, exportAt;
    ASSERT_NO_FATAL_FAILURE(startWithALargePage(window, exportAt));
    click(exportAt.center());
    QString dialog;
    ASSERT_TRUE(waitFor([&] { return !(dialog = windowsNamed(title).value(0)).isEmpty() && hasKeyboard(dialog); }))
        << log().toStdString();
    const QString missing = QDir(files.path()).filePath("missing");
    choose(QDir(missing).filePath("shot"));
    bool spinner = false;
    ASSERT_TRUE(waitFor([&] {
        spinner = spinner || turnsASpinner(exportAt);
        return log().contains("The page could not be exported");
    })) << log().toStdString();
    EXPECT_FALSE(spinner) << "refused before the page was painted";
    EXPECT_TRUE(log().contains(missing)) << log().toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}

// The copy button on the page of 10000×7500: a tool chosen at once is taken while the page is still
// being made (the clipboard offers no picture yet); once it does, another program reads the PNG
// whole, and the window takes another tool meanwhile.
TEST_F(LargePageExport, CopyingThePageLeavesTheWindowAnswering)
{
    QRect window, exportAt;
    ASSERT_NO_FATAL_FAILURE(startWithALargePage(window, exportAt));
    QPoint select;
    ASSERT_TRUE(waitFor([&] { return !(select = toolButton(window, 0)).isNull(); })) << "the select tool shows selected";
    const auto offersThePicture = [&] {
        return x.run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"}).split('\n').contains("image/png");
    };
    ASSERT_FALSE(offersThePicture());
    // The copy button: left of Export, as high as it, 8 apart.
    click(QPoint(exportAt.left() - 8 - exportAt.height() / 2, exportAt.center().y()));
    ASSERT_TRUE(pickTool(select, kRectangleTool)) << log().toStdString();
    EXPECT_FALSE(offersThePicture()) << "the tool was taken while the page was being made";
    // 75 megapixels painted and encoded twice: on a busy machine longer than the usual guard.
    ASSERT_TRUE(waitFor(offersThePicture, scaledMs(3 * kPatienceMs))) << log().toStdString();

    QProcess reader;
    reader.setProcessEnvironment(x.processEnvironment());
    const QString copied = QDir(files.path()).filePath("copied.png");
    reader.setStandardOutputFile(copied);
    reader.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_TRUE(reader.waitForStarted(scaledMs(kPatienceMs)));
    EXPECT_TRUE(pickTool(select, 0)) << "the window takes a tool while the page is read";
    // It may have ended while the tool was taken.
    ASSERT_TRUE(reader.state() == QProcess::NotRunning || reader.waitForFinished(scaledMs(kPatienceMs)))
        << log().toStdString();
    EXPECT_EQ(reader.exitCode(), 0);
    QImageReader::setAllocationLimit(512);
    const QString difference = differenceFromTheRegion(QImage(copied));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// The hot key pressed at once after Export: the capture goes on with the dialog open beneath it,
// and its region becomes a record; the dialog comes back once it has ended, and writes the page on
// which Export was pressed, not the new record's.
TEST_F(LargePageExport, ACaptureBegunAsTheDialogOpensGoesOn)
{
    QRect window, exportAt;
    ASSERT_NO_FATAL_FAILURE(startWithALargePage(window, exportAt));
    const std::size_t records = rows().size();
    click(exportAt.center());
    key(hotKey.keys);
    ASSERT_TRUE(waitFor([&] { return grab(QRect(10, 10, 1, 1)).pixel(0, 0) != patternPixel(10, 10); }))
        << "the capture screen" << log().toStdString();
    ASSERT_TRUE(waitFor([&] { return !windowsNamed(title).isEmpty(); })) << "the export dialog" << log().toStdString();
    ASSERT_TRUE(waitFor([&] { return captureHasTheKeyboard(); })) << log().toStdString();
    drag(kRegion.topLeft(), kRegion.bottomRight() + QPoint(1, 1));
    key("Return");
    ASSERT_TRUE(waitFor([&] { return rows().size() == records + 1; })) << log().toStdString();
    // The window comes back and gives the keyboard to the dialog as the capture cycle ends; a key
    // typed before that may reach the window on its way.
    ASSERT_TRUE(waitFor([&] { return log().contains("The capture has ended; the main window is back"); }))
        << log().toStdString();
    QString dialog;
    ASSERT_TRUE(waitFor([&] { return !(dialog = windowsNamed(title).value(0)).isEmpty() && hasKeyboard(dialog); }))
        << "the dialog comes back with the keyboard" << log().toStdString();
    const QString target = QDir(files.path()).filePath("pressed on.png");
    choose(target);
    EXPECT_TRUE(waitFor([&] { return windowsNamed(title).isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(target); })) << log().toStdString();
    QImageReader::setAllocationLimit(512);
    const QString difference = differenceFromTheRegion(QImage(target));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    EXPECT_FALSE(log().contains("lost the keyboard: the capture ends")) << log().toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

} // namespace
} // namespace vandrel::test
