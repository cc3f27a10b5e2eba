/*
 * Exercises a modal window that shows a title, a message and one button, and that calls back when
 * it is dismissed. Both tests open it through the fixture and find its parts by object name. The
 * window's callback raises a counter in the fixture, which shows how often a dismissal was
 * reported.
 */
#include "presentation/screens/dialog/dialog_screen_view.h"
#include "presentation/screens/dialog/message_window.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/control_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace vandrel::test {
namespace {

class MessageWindowTest : public ::testing::Test {
protected:
    void open()
    {
        // The new window is built before the assignment destroys the one from an earlier call, so
        // a test may open several in turn.
        window = std::make_unique<MessageWindow>(AppTheme::light(), "History unavailable",
                                                 "The folder is read-only.", "Quit", [this] { ++reads; });
        window->show();
        settle();
    }

    template <class T>
    T* part(const char* name) const
    {
        // The first descendant of type T with that object name wins; null when there is none, so
        // callers assert before they dereference.
        for (T* found : descendants<T>(window.get()))
            if (found->objectName() == name)
                return found;
        return nullptr;
    }

    std::unique_ptr<MessageWindow> window;
    int reads = 0;
};

TEST_F(MessageWindowTest, TheDialogCardInAWindowTheProgramWaitsOn)
{
    open();
    EXPECT_EQ(window->windowTitle(), "History unavailable");
    EXPECT_EQ(QApplication::activeModalWidget(), window.get()) << "no other window takes input meanwhile";
    ASSERT_NE(part<QLabel>("dialogTitle"), nullptr);
    EXPECT_EQ(part<QLabel>("dialogTitle")->text(), "History unavailable");
    ASSERT_NE(part<QLabel>("dialogMessage"), nullptr);
    EXPECT_EQ(part<QLabel>("dialogMessage")->text(), "The folder is read-only.");
    AppButton* quit = part<AppButton>("dialogButton");
    ASSERT_NE(quit, nullptr);
    // front() on an empty list is undefined, hence the fatal check first.
    ASSERT_FALSE(descendants<QLabel>(quit).empty());
    EXPECT_EQ(descendants<QLabel>(quit).front()->text(), "Quit");
    EXPECT_EQ(quit->type(), AppButtonType::primary);
    // The card's message width and its padding; tall enough for all of it.
    EXPECT_EQ(window->width(), DialogScreenViewBase::kMessageWidth + 2 * 24);
    // bottomRight() is the button's last pixel, mapped here to window coordinates, so a button
    // flush with the edge still passes.
    EXPECT_TRUE(window->rect().contains(quit->mapTo(window.get(), quit->rect().bottomRight())));
}

TEST_F(MessageWindowTest, EveryWayOfDismissingItTellsOnce)
{
    const std::vector<std::pair<const char*, std::function<void(MessageWindow&)>>> ways = {
        {"the button", [this](MessageWindow&) { QTest::mouseClick(part<AppButton>("dialogButton"), Qt::LeftButton); }},
        {"Return", [](MessageWindow& w) { QTest::keyClick(&w, Qt::Key_Return); }},
        {"Enter", [](MessageWindow& w) { QTest::keyClick(&w, Qt::Key_Enter); }},
        {"Escape", [](MessageWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"closing the window", [](MessageWindow& w) { w.close(); }},
    };
    for (const auto& [name, dismiss] : ways) {
        // All the ways share one fixture, so the count starts again for each.
        reads = 0;
        open();
        dismiss(*window);
        EXPECT_EQ(reads, 1) << name;
        // The fixture still owns the dismissed window, so it can be sent a key and closed again;
        // the count must stay at 1.
        QTest::keyClick(window.get(), Qt::Key_Return);
        window->close();
        EXPECT_EQ(reads, 1) << name << ", then again";
    }
}

} // namespace
} // namespace vandrel::test
