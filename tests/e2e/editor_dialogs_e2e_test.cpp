// A dialog of the editor's window open when a capture begins, under openbox: once the capture ends,
// the main window comes back with the dialog above it and the dialog takes the keyboard.
#include "editor_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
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

} // namespace
} // namespace vandrel::test
