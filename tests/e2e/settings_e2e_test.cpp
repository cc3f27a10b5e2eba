// The Settings screen's hot-key field in the real program, against a combination another program
// holds as its own hot key.
#include "program_home.h"
#include "program_session.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vandrel::test {
namespace {

const QString kRecording = QStringLiteral("Recording a hot key");

class SettingsEndToEnd : public ProgramSession {
protected:
    // The main window shown with the Settings screen over it: the tray icon brings the window, the
    // title bar's gear opens the screen.
    void openSettings()
    {
        QString icon;
        ASSERT_TRUE(waitFor([&] { return !(icon = trayIconWindow(x)).isEmpty(); }));
        pointer({"mousemove", "--window", icon, "4", "4", "click", "1"});
        ASSERT_TRUE(waitFor([&] { return !(window = shownMainWindow(x).rect).isEmpty() && mainWindowHasTheKeyboard(); }))
            << log().toStdString();
        click(QPoint(window.right() - 191, window.top() + 19));
        ASSERT_TRUE(waitFor([&] { return closeShown(); })) << log().toStdString();
        EXPECT_EQ(redPixels(), 0);
    }
    // Clicks into the hot-key field and waits until it records.
    void startRecording()
    {
        const int before = static_cast<int>(log().count(kRecording));
        click(field());
        ASSERT_TRUE(waitFor([&] { return log().count(kRecording) > before; })) << log().toStdString();
    }
    void click(QPoint at) const
    {
        pointer({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    // The hot-key field sits in the middle of the window, the Close button below it to the right.
    QPoint field() const { return window.center(); }
    QPoint closeButton() const { return window.center() + QPoint(222, 192); }
    // The dialog's blue Close button, left of its caption.
    bool closeShown() const
    {
        const QRgb shown = grabScreen(x.display(), QRect(closeButton() - QPoint(42, 0), QSize(1, 1))).pixel(0, 0);
        return qBlue(shown) > 180 && qRed(shown) < 100;
    }
    // The error text under the field is red.
    int redPixels() const
    {
        const QImage shown = grabScreen(x.display(), QRect(field().x() - 290, field().y() + 10, 580, 40));
        int count = 0;
        for (int row = 0; row < shown.height(); ++row)
            for (int column = 0; column < shown.width(); ++column) {
                const QRgb p = shown.pixel(column, row);
                count += qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110;
            }
        return count;
    }
    // Whether another program could take the whole keyboard now; it lets go at once.
    bool keyboardFree() const
    {
        const XConnection other = connectTo(x.display());
        xcb_connection_t* c = other.get();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* reply = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the server has done it
        return free;
    }

    QRect window;
};

TEST_F(SettingsEndToEnd, AComboAnotherProgramHoldsReachesTheFieldAndIsRefusedVisibly)
{
    // Another program holds Ctrl+Print; the program itself takes Print.
    const XConnection other = connectTo(x.display());
    ASSERT_TRUE(grabPrint(other.get(), XCB_MOD_MASK_CONTROL));
    start();
    ASSERT_TRUE(waitFor([&] { return holdsTheHotKey(); })) << log().toStdString();
    const std::optional<std::string> stored = ProgramHome(home.path()).setting("hotKeys");
    ASSERT_NO_FATAL_FAILURE(openSettings());

    // While the field records, the program holds the whole keyboard.
    ASSERT_NO_FATAL_FAILURE(startRecording());
    EXPECT_FALSE(keyboardFree());
    key("ctrl+Print");
    EXPECT_TRUE(waitFor([&] { return redPixels() > 50; })) << "\"Hotkey is already in use\" under the field";
    EXPECT_TRUE(keyboardFree()) << "the recording has ended";
    EXPECT_EQ(ProgramHome(home.path()).setting("hotKeys"), stored);
    EXPECT_TRUE(waitFor([&] { return holdsTheHotKey(); })) << "the stored key works again";

    // Closing the screen while the field records gives the keyboard back too.
    ASSERT_NO_FATAL_FAILURE(startRecording());
    EXPECT_FALSE(keyboardFree());
    click(closeButton());
    EXPECT_TRUE(waitFor([&] { return !closeShown() && keyboardFree(); })) << log().toStdString();
}

} // namespace
} // namespace vandrel::test
