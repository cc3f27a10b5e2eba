// Dialogs of the editor's window under openbox: one open when a capture begins comes back above the
// main window with the keyboard once the capture ends; one opened while a text is being typed gives
// the keyboard back to the text when it closes; Escape and Enter answer the program's own dialogs;
// the page stays drawn around a dialog over it; the history's Delete, reached with Tab, asks only
// about records chosen.
#include "editor_session.h"
#include "program_home.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace vandrel::test {
namespace {

// The light theme's focus colour: the border of a field, the frame of a list that has the keyboard.
const QColor kFocusColour(0x40, 0xA7, 0xE3);

// A window of the editor's Export open when the hot key is pressed, and how the capture ends.
struct DialogAcrossACapture {
    const char* name;
    // The question whether to replace a file, over the file dialog; otherwise the file dialog alone.
    bool question;
    // A region marked and kept with Enter; otherwise the capture is left with Escape.
    bool keepRegion;
};

class EditorDialogAcrossACapture : public EditorUnderAWindowManager,
                                   public testing::WithParamInterface<DialogAcrossACapture> {};

// The main window comes back after the capture with the dialog that blocks it above it: on the
// screen as it paints itself, with the keyboard, and answering it (Escape closes it).
TEST_P(EditorDialogAcrossACapture, ComesBackAboveTheEditor)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    QRect exportAt;
    ASSERT_TRUE(waitFor([&] { return (exportAt = exportButton(window)).width() >= 100; }));
    const QImage editor = wholeScreen();
    click(exportAt.center());
    const QString title = "^Please select an output file:$";
    QString dialog;
    ASSERT_TRUE(waitFor([&] { return !(dialog = windowsNamed(title).value(0)).isEmpty() && hasKeyboard(dialog); }))
        << log().toStdString();
    if (GetParam().question) {
        const QString existing = QDir(files.path()).filePath("existing.png");
        ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(existing));
        key("ctrl+a");
        xdotool({"type", existing});
        key("Return");
        const QString fileDialog = dialog;
        ASSERT_TRUE(waitFor([&] {
            for (const QString& shown : windowsNamed(title))
                if (shown != fileDialog && hasKeyboard(shown))
                    dialog = shown;
            return dialog != fileDialog;
        })) << "the question whether to replace existing.png";
    }
    QString wrong;
    ASSERT_TRUE(waitFor([&] { return (wrong = shownAsPainted(dialog, editor)).isEmpty(); })) << wrong.toStdString();

    const std::size_t records = rows().size();
    const QString main = mainWindowId();
    const auto mainShown = [&] { return windowsNamed("^vandrel$").contains(main); };
    key(hotKey.keys);
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "the capture takes the main window away";
    ASSERT_TRUE(waitFor([&] { return grab(QRect(10, 10, 1, 1)).pixel(0, 0) != patternPixel(10, 10); }))
        << "the capture screen";
    ASSERT_TRUE(waitFor([&] { return captureHasTheKeyboard(); })) << log().toStdString();
    if (GetParam().keepRegion) {
        drag(kRegion.topLeft(), kRegion.bottomRight() + QPoint(1, 1));
        key("Return");
        ASSERT_TRUE(waitFor([&] { return rows().size() == records + 1; })) << log().toStdString();
    } else {
        key("Escape");
    }
    ASSERT_TRUE(waitFor(mainShown)) << log().toStdString();
    EXPECT_TRUE(waitFor([&] { return (wrong = shownAsPainted(dialog, editor)).isEmpty() && hasKeyboard(dialog); }))
        << wrong.toStdString();
    key("Escape");
    EXPECT_TRUE(waitFor([&] { return !windowsNamed(title).contains(dialog); })) << "Escape reaches the dialog";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, EditorDialogAcrossACapture,
    testing::Values(DialogAcrossACapture{"FileDialogThenEscape", false, false},
                    DialogAcrossACapture{"FileDialogThenARegion", false, true},
                    DialogAcrossACapture{"QuestionThenEscape", true, false},
                    DialogAcrossACapture{"QuestionThenARegion", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A dialog opened and closed between two runs of typing into one text, as a user does it.
enum class DialogWhileTyping { settings, settingsInAnotherLanguage, exportFile, deleteQuestion };

struct TypingAcrossADialog {
    const char* name;
    DialogWhileTyping dialog;
};

// The editor's window and the program's own dialogs over its page.
class EditorWithADialog : public EditorUnderAWindowManager {
protected:
    // Whether something lies over the page's corner (a dialog, or the barrier that dims the window
    // around one).
    bool pageCovered(const QRect& page) const
    {
        pointerAway();
        return !isColour(grab(QRect(page.topLeft() + QPoint(6, 6), QSize(1, 1))).pixel(0, 0), kBlock);
    }
    // The title bar's gear opens Settings.
    void openSettings(const QRect& window, const QRect& page)
    {
        click(QPoint(window.right() - 191, window.top() + 19));
        ASSERT_TRUE(waitFor([&] { return pageCovered(page); })) << "the Settings dialog";
    }
    // The record chosen in the history list, once the list's bar offers to delete it: a busy program
    // may take the click on the trash button before it has enabled the button for the choice.
    void chooseTheRecord(const QRect& window)
    {
        QPoint tile;
        ASSERT_TRUE(waitFor([&] { return !(tile = historyTile(window)).isNull(); }))
            << "the history shows the record's preview";
        click(tile);
        ASSERT_TRUE(waitFor([&] { return trashEnabled(window); })) << "the trash button offers to delete the record";
    }
    // The trash button at the right end of the history list's bar asks whether to delete the record.
    static QPoint trashButton(const QRect& window) { return {window.right() - 25, window.bottom() - 26}; }
    void askToDelete(const QRect& window, const QRect& page)
    {
        click(trashButton(window));
        ASSERT_TRUE(waitFor([&] { return pageCovered(page); })) << "the question whether to delete the record";
    }
    // Whether the trash button shows as the folder button two places before it, which is always
    // enabled (a disabled button is drawn lighter).
    bool trashEnabled(const QRect& window) const
    {
        pointerAway();
        const auto darkest = [&](QPoint centre) {
            const QImage shown = grab(QRect(centre - QPoint(8, 8), QSize(16, 16)));
            int found = 255;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    found = std::min(found, qGray(shown.pixel(x, y)));
            return found;
        };
        const QPoint trash = trashButton(window);
        return darkest(trash) == darkest(trash - QPoint(2 * kFooterButtonStep, 0));
    }
    // The history bar's buttons, side by side.
    static constexpr int kFooterButtonStep = 24;
};

class EditorTypingAcrossADialog : public EditorWithADialog, public testing::WithParamInterface<TypingAcrossADialog> {
protected:
    // Opens the dialog with the pointer and closes it again without changing anything in the drawing.
    void openAndClose(const QRect& window, const QRect& page)
    {
        switch (GetParam().dialog) {
        case DialogWhileTyping::settings:
        case DialogWhileTyping::settingsInAnotherLanguage: {
            // The dialog's Close button lies below the hot-key field, to the right.
            ASSERT_NO_FATAL_FAILURE(openSettings(window, page));
            if (GetParam().dialog == DialogWhileTyping::settingsInAnotherLanguage) {
                // The language field, the dialog's first; its list starts with Russian.
                click(window.center() + QPoint(0, -137));
                key("Down");
                key("Return");
                ASSERT_TRUE(waitFor([&] { return ProgramHome(home.path()).setting("locale") == "ru"; }))
                    << "Russian chosen" << log().toStdString();
            }
            click(window.center() + QPoint(222, 192));
            break;
        }
        case DialogWhileTyping::exportFile: {
            QRect exportAt;
            ASSERT_TRUE(waitFor([&] { return (exportAt = exportButton(window)).width() >= 100; }));
            click(exportAt.center());
            QString dialog;
            ASSERT_TRUE(waitFor([&] {
                return !(dialog = windowsNamed("^Please select an output file:$").value(0)).isEmpty() && hasKeyboard(dialog);
            })) << log().toStdString();
            key("Escape");
            ASSERT_TRUE(waitFor([&] { return windowsNamed("^Please select an output file:$").isEmpty(); }));
            break;
        }
        case DialogWhileTyping::deleteQuestion:
            // Cancel, the question's last button.
            ASSERT_NO_FATAL_FAILURE(askToDelete(window, page));
            click(window.center() + QPoint(139, 33));
            break;
        }
        ASSERT_TRUE(waitFor([&] { return !pageCovered(page); })) << "the dialog has closed";
        ASSERT_TRUE(waitFor([&] { return mainWindowHasTheKeyboard(); })) << "the window manager gives the window the keyboard";
    }
};

// Text tool, a click on the page, "abc"; the dialog opened and closed; "def": the text holds "abcdef",
// and a click beside it ends the editing as usual.
TEST_P(EditorTypingAcrossADialog, TheTypingGoesOnIntoTheText)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    QPoint select;
    ASSERT_TRUE(waitFor([&] { return !(select = toolButton(window, 0)).isNull(); })) << "the select tool shows selected";
    if (GetParam().dialog == DialogWhileTyping::deleteQuestion) {
        ASSERT_NO_FATAL_FAILURE(chooseTheRecord(window));
    }
    const QRect lower(page.left(), page.center().y(), page.width(), page.height() / 2);
    click(select + QPoint(0, kToolStep));
    click(QPoint(lower.left() + 40, lower.center().y()));
    xdotool({"type", "abc"});
    ASSERT_TRUE(waitFor([&] { return inkOn(lower) > 0; })) << "the text shows";

    ASSERT_NO_FATAL_FAILURE(openAndClose(window, page));
    xdotool({"type", "def"});
    click(QPoint(page.center().x(), page.top() + 20));
    ASSERT_TRUE(waitFor([&] { return toolButton(window, 0) == select; })) << "the click ends the editing";

    // Ended by the desktop session, the program stores the drawing as it is.
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs))) << log().toStdString();
    const QString stored = storedDrawing();
    EXPECT_TRUE(stored.contains("\"abcdef\"")) << stored.toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, EditorTypingAcrossADialog,
    testing::Values(TypingAcrossADialog{"Settings", DialogWhileTyping::settings},
                    TypingAcrossADialog{"SettingsInAnotherLanguage", DialogWhileTyping::settingsInAnotherLanguage},
                    TypingAcrossADialog{"Export", DialogWhileTyping::exportFile},
                    TypingAcrossADialog{"DeleteQuestion", DialogWhileTyping::deleteQuestion}),
    [](const auto& info) { return std::string(info.param.name); });

// A key pressed while one of the program's own dialogs is open over the page.
struct KeyOnADialog {
    const char* name;
    // The question whether to delete the record; otherwise Settings.
    bool deleteQuestion;
    const char* key;
    // Whether the key deletes the record.
    bool deletes;
};

class EditorDialogKeys : public EditorWithADialog, public testing::WithParamInterface<KeyOnADialog> {};

// Escape closes Settings and cancels the question whether to delete the record; Enter takes the
// question's default button, Delete.
TEST_P(EditorDialogKeys, AnswerTheDialog)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    ASSERT_EQ(rows().size(), 1u);
    const QString file = rows()[0].filePath;
    if (GetParam().deleteQuestion) {
        ASSERT_NO_FATAL_FAILURE(chooseTheRecord(window));
        ASSERT_NO_FATAL_FAILURE(askToDelete(window, page));
    } else {
        ASSERT_NO_FATAL_FAILURE(openSettings(window, page));
    }
    key(GetParam().key);
    EXPECT_TRUE(waitFor([&] { return !pageCovered(page); })) << "the dialog closes";
    if (GetParam().deletes) {
        EXPECT_TRUE(waitFor([&] { return rows().empty() && !QFile::exists(file); })) << "the record is deleted";
    } else {
        EXPECT_EQ(rows().size(), 1u);
        EXPECT_TRUE(QFile::exists(file));
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, EditorDialogKeys,
    testing::Values(KeyOnADialog{"SettingsEscape", false, "Escape", false},
                    KeyOnADialog{"DeleteQuestionEscape", true, "Escape", false},
                    KeyOnADialog{"DeleteQuestionEnter", true, "Return", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Tab from the drawing takes the keyboard to the history list, which shows it has it with a frame
// in the focus colour; with no record chosen there, Delete asks nothing and the rectangle stays;
// Ctrl+A chooses the records, and Delete then asks whether to delete them.
TEST_F(EditorWithADialog, TabThenDeleteAsksNothingWhileNoRecordIsChosen)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    ASSERT_NO_FATAL_FAILURE(drawRectangle(window, page));
    const int ink = inkOn(page);
    QPoint tile;
    ASSERT_TRUE(waitFor([&] { return !(tile = historyTile(window)).isNull(); }));
    const QRect aroundTile(tile - QPoint(50, 50), QSize(100, 100));
    const int accentBefore = pixelsOf(aroundTile, kSelectedTool);
    // The frame's sides: lines of the focus colour at least as long as the list is wide.
    const auto framed = [&] {
        pointerAway();
        for (const QRect& patch : patchesOf(grab(window), kFocusColour.rgb(), 6))
            if (patch.width() <= 4 && patch.height() >= 100)
                return true;
        return false;
    };
    ASSERT_FALSE(framed());

    key("Tab");
    ASSERT_TRUE(waitFor(framed)) << "the history list shows it has the keyboard";
    key("Delete");
    key("ctrl+a");
    ASSERT_TRUE(waitFor([&] { return pixelsOf(aroundTile, kSelectedTool) > accentBefore + 100; }))
        << "Ctrl+A after Delete reaches the list and chooses the record";
    EXPECT_FALSE(pageCovered(page)) << "Delete with no record chosen asks nothing";
    EXPECT_GT(inkOn(page), ink / 2) << "the rectangle stays";

    key("Delete");
    EXPECT_TRUE(waitFor([&] { return pageCovered(page); })) << "the question whether to delete the chosen record";
    key("Escape");
    EXPECT_TRUE(waitFor([&] { return !pageCovered(page); }));
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A dialog over the page: Settings (the program's own, behind a barrier that dims the window) or
// Export's file dialog (a window of its own).
enum class DialogOverThePage { settings, exportFile };

struct PageBehindADialog {
    const char* name;
    DialogOverThePage dialog;
};

class EditorPageBehindADialog : public EditorWithADialog, public testing::WithParamInterface<PageBehindADialog> {
protected:
    bool dims() const { return GetParam().dialog == DialogOverThePage::settings; }

    // The main window maximised or restored by the window manager, once it shows so.
    void setMaximised(bool maximised, QRect& window)
    {
        const QString id = mainWindowId();
        ASSERT_FALSE(id.isEmpty());
        const QString refused = requestMaximised(x.display(), id, maximised);
        ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
        ASSERT_TRUE(waitFor([&] {
            window = shownMainWindow(x).rect;
            return !window.isEmpty() && (window.width() > 1800) == maximised;
        })) << (maximised ? "maximised" : "restored");
    }

    // The wheel over the middle of the page zooms in until the page is at least `width` wide.
    void zoomInTo(int width, const QRect& window, QRect& page)
    {
        for (int step = 0; step < 40 && page.width() < width; ++step) {
            const int shown = page.width();
            pointer({"mousemove", QString::number(page.center().x()), QString::number(page.center().y()), "click", "4"});
            ASSERT_TRUE(waitFor([&] { return (page = pageOnScreen(window)).width() > shown; })) << "the wheel zooms in";
        }
        ASSERT_GE(page.width(), width);
    }

    // The screen once the view has come to rest after the zoom's glide: the page in the same place
    // and its pixels the same at two looks in a row.
    void atRest(const QRect& window, QRect& page, QImage& screen) const
    {
        QRect last;
        ASSERT_TRUE(waitFor([&] {
            const QImage before = screen;
            const QRect shown = pageOnScreen(window);
            screen = wholeScreen();
            const bool same = shown == last && !before.isNull() && before.copy(shown) == screen.copy(shown);
            last = shown;
            return same;
        })) << "the view comes to rest";
        page = last;
    }

    void openDialog(const QRect& window, const QRect& page)
    {
        if (GetParam().dialog == DialogOverThePage::settings) {
            ASSERT_NO_FATAL_FAILURE(openSettings(window, page));
            return;
        }
        QRect exportAt;
        ASSERT_TRUE(waitFor([&] { return (exportAt = exportButton(window)).width() >= 100; }));
        click(exportAt.center());
        ASSERT_TRUE(waitFor([&] { return !exportDialog().isEmpty(); })) << log().toStdString();
    }
    void closeDialog(const QRect& window, const QRect& page)
    {
        if (GetParam().dialog == DialogOverThePage::settings) {
            // Its Close button, below the hot-key field to the right.
            click(window.center() + QPoint(222, 192));
        } else {
            QString dialog;
            ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog = exportDialog()); }));
            key("Escape");
            ASSERT_TRUE(waitFor([&] { return exportDialog().isEmpty(); }));
        }
        ASSERT_TRUE(waitFor([&] { return !pageCovered(page); })) << "the dialog has closed";
    }
    QString exportDialog() const { return windowsNamed("^Please select an output file:$").value(0); }

    // Where the open dialog lies on the screen, with room for its rounded corners or the window
    // manager's frame around it.
    QRect dialogArea(const QRect& window) const
    {
        if (GetParam().dialog == DialogOverThePage::settings) {
            // Settings is 600 by 450, in the middle of the window.
            QRect area(0, 0, 640, 490);
            area.moveCenter(window.center());
            return area;
        }
        const QString dialog = exportDialog();
        return dialog.isEmpty() ? QRect() : grabWindow(x.display(), dialog).onScreen.adjusted(-40, -40, 40, 40);
    }

    // What the screen showed under the barrier: black at 54 % over it.
    static QRgb underTheBarrier(QRgb pixel)
    {
        const auto dim = [](int channel) { return channel * (255 - 0x8A) / 255; };
        return qRgb(dim(qRed(pixel)), dim(qGreen(pixel)), dim(qBlue(pixel)));
    }

    // Whether the pixel is inside a patch of one colour (five by five): what shows there does not hang
    // on how an edge was last antialiased.
    static bool solid(const QImage& image, QPoint at)
    {
        const QRect near = QRect(at - QPoint(2, 2), QSize(5, 5));
        if (!image.rect().contains(near))
            return false;
        for (int y = near.top(); y <= near.bottom(); ++y)
            for (int x = near.left(); x <= near.right(); ++x)
                if (image.pixel(x, y) != image.pixel(at))
                    return false;
        return true;
    }

    // Empty when the screen shows in `area`, outside `hole`, what `before` showed there (dimmed by
    // the barrier where `dimmed`), and the page filled much of it; otherwise what is wrong.
    QString showsAsBefore(const QImage& before, const QRect& area, const QRect& hole, bool dimmed) const
    {
        pointerAway();
        const QImage now = grab(area);
        qint64 page = 0, wrong = 0, notPage = 0;
        QPoint first;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                const QPoint at = area.topLeft() + QPoint(x, y);
                if (hole.contains(at) || !solid(before, at))
                    continue;
                const QRgb was = before.pixel(at);
                page += isColour(was, kBlock, 2);
                if (isColour(now.pixel(x, y), QColor(dimmed ? underTheBarrier(was) : was), 4))
                    continue;
                if (wrong++ == 0)
                    first = at;
                notPage += !isColour(now.pixel(x, y), QColor(dimmed ? underTheBarrier(kBlock.rgb()) : kBlock.rgb()), 4);
            }
        // Enough of the page lies outside the dialog for a blank canvas to show.
        if (page < 100000)
            return QString("only %1 pixels of the page lie outside the dialog").arg(page);
        if (wrong == 0)
            return {};
        return QString("%1 of the pixels around the dialog do not show what was there (%2 of them not the page's colour); "
                       "the first at %3,%4 is #%5 where #%6 was")
            .arg(wrong)
            .arg(notPage)
            .arg(first.x())
            .arg(first.y())
            .arg(now.pixel(first - area.topLeft()) & 0xFFFFFF, 6, 16, QChar('0'))
            .arg(before.pixel(first) & 0xFFFFFF, 6, 16, QChar('0'));
    }
    QString pageAroundTheDialog(const QImage& before, const QRect& window, const QRect& area) const
    {
        const QRect hole = dialogArea(window);
        return hole.isEmpty() ? QString("no dialog shows") : showsAsBefore(before, area, hole, dims());
    }
};

// The page shows around a dialog while it is open: at once, after the window was restored and
// maximised again, and after it was minimised and brought back; once the dialog closes it shows as
// before. In the window's first size a page fitted to the canvas lies wholly behind either dialog,
// which are as large as the canvas and centred on it: the window is maximised and the page zoomed in
// until it reaches well past the dialog on every side.
TEST_P(EditorPageBehindADialog, ShowsAroundTheDialog)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    ASSERT_NO_FATAL_FAILURE(setMaximised(true, window));
    ASSERT_TRUE(waitFor([&] { return showsRegion(page = pageOnScreen(window)); }));
    ASSERT_NO_FATAL_FAILURE(zoomInTo(900, window, page));
    QImage before;
    ASSERT_NO_FATAL_FAILURE(atRest(window, page, before));
    // The page and a rim of the canvas around it.
    const QRect area = page.adjusted(-16, -16, 16, 16) & window;
    QString wrong;

    ASSERT_NO_FATAL_FAILURE(openDialog(window, page));
    EXPECT_TRUE(waitFor([&] { return (wrong = pageAroundTheDialog(before, window, area)).isEmpty(); }))
        << "with the dialog just opened: " << wrong.toStdString();

    ASSERT_NO_FATAL_FAILURE(setMaximised(false, window));
    ASSERT_NO_FATAL_FAILURE(setMaximised(true, window));
    EXPECT_TRUE(waitFor([&] { return (wrong = pageAroundTheDialog(before, window, area)).isEmpty(); }))
        << "after the window was restored and maximised again: " << wrong.toStdString();

    const QString id = mainWindowId();
    // WM_CHANGE_STATE to IconicState, then _NET_ACTIVE_WINDOW as a task bar sends it.
    const QString minimised = sendClientMessage(x.display(), id, "WM_CHANGE_STATE", {}, {3u}, true);
    ASSERT_TRUE(minimised.isEmpty()) << minimised.toStdString();
    ASSERT_TRUE(waitFor([&] { return mainWindowId().isEmpty(); })) << "the window is minimised";
    const QString activated = sendClientMessage(x.display(), id, "_NET_ACTIVE_WINDOW", {}, {2u, 0u, 0u}, true);
    ASSERT_TRUE(activated.isEmpty()) << activated.toStdString();
    ASSERT_TRUE(waitFor([&] { return mainWindowId() == id; })) << "the window is back";
    EXPECT_TRUE(waitFor([&] { return (wrong = pageAroundTheDialog(before, window, area)).isEmpty(); }))
        << "after the window was minimised and brought back: " << wrong.toStdString();

    ASSERT_NO_FATAL_FAILURE(closeDialog(window, page));
    EXPECT_TRUE(waitFor([&] { return (wrong = showsAsBefore(before, area, QRect(), false)).isEmpty(); }))
        << "once the dialog has closed: " << wrong.toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EditorPageBehindADialog,
                         testing::Values(PageBehindADialog{"Settings", DialogOverThePage::settings},
                                         PageBehindADialog{"Export", DialogOverThePage::exportFile}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vandrel::test
