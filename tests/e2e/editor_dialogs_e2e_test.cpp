// Dialogs of the editor's window under openbox: one open when a capture begins comes back above the
// main window with the keyboard once the capture ends; one opened while a text is being typed gives
// the keyboard back to the text when it closes; Escape and Enter answer the program's own dialogs.
#include "editor_session.h"
#include "program_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace vandrel::test {
namespace {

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
    // The record chosen in the history list, so that its trash button asks.
    void chooseTheRecord(const QRect& window)
    {
        QPoint tile;
        ASSERT_TRUE(waitFor([&] { return !(tile = historyTile(window)).isNull(); }))
            << "the history shows the record's preview";
        click(tile);
    }
    // The trash button at the right end of the history list's bar asks whether to delete the record.
    void askToDelete(const QRect& window, const QRect& page)
    {
        click(QPoint(window.right() - 25, window.bottom() - 26));
        ASSERT_TRUE(waitFor([&] { return pageCovered(page); })) << "the question whether to delete the record";
    }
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
    if (GetParam().dialog == DialogWhileTyping::deleteQuestion)
        ASSERT_NO_FATAL_FAILURE(chooseTheRecord(window));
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

} // namespace
} // namespace vandrel::test
