#include "core/views/focus_home.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace vandrel {
namespace {

using test::waitFor;

// A window holding a screen (with a canvas that stands for it and a field) and a field outside
// the screen.
class FocusHomeTest : public ::testing::Test {
protected:
    FocusHomeTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(screen);
        layout->addWidget(outside);
        auto* inner = new QVBoxLayout(screen);
        inner->addWidget(canvas);
        inner->addWidget(field);
        canvas->setFocusPolicy(Qt::StrongFocus);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(waitFor([&] { return window.isActiveWindow(); }));
    }

    void focus(QWidget* widget)
    {
        widget->setFocus();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == widget; }));
    }

    QWidget window;
    QWidget* screen = new QWidget;
    QWidget* canvas = new QWidget;
    QLineEdit* field = new QLineEdit;
    QLineEdit* outside = new QLineEdit;
};

TEST_F(FocusHomeTest, AControlHandsTheKeyboardToTheNearestHomeAndWhatItsProxyNames)
{
    setFocusHome(&window);
    setFocusHome(screen);
    screen->setFocusProxy(canvas);
    EXPECT_EQ(focusHomeOf(field), screen);
    EXPECT_EQ(focusHomeOf(outside), &window);
    EXPECT_EQ(focusHomeOf(screen), screen);

    focus(field);
    handKeyboardHome(field);
    EXPECT_EQ(QApplication::focusWidget(), canvas);
}

// Without a home that can take it, a control only lets go of the keyboard it holds.
TEST_F(FocusHomeTest, WithoutAHomeTheControlLetsGoOfTheKeyboardItHolds)
{
    EXPECT_EQ(focusHomeOf(field), nullptr);
    focus(outside);
    handKeyboardHome(field);
    EXPECT_EQ(QApplication::focusWidget(), outside) << "the keyboard is elsewhere: it stays there";
    focus(field);
    handKeyboardHome(field);
    EXPECT_EQ(window.focusWidget(), nullptr);
}

} // namespace
} // namespace vandrel
