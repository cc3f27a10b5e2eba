/*
 * Opens the dialog page through the router on top of the editor page, answers or dismisses its
 * question by mouse or keyboard, and checks the returned value and the pages left. The result has
 * two layers: the outcome is done once the dialog has closed, and the value it then holds is
 * itself optional, empty when the user gave no answer. Other tests check the layout of title and
 * message and the contrast of the button labels. A test that leaves its dialog unanswered and goes
 * on to another has to pop it first.
 */
#include "presentation/screens/dialog/dialog_screen.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/test_configuration.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QTest>

#include <optional>

namespace vandrel::test {
namespace {

class DialogScreenTest : public ::testing::Test {
protected:
    using Outcome = TaskOutcome<std::optional<bool>>;

    // Asks through the router as the screens do; the answer lands in the outcome.
    std::shared_ptr<Outcome> ask(DialogScreenInput<bool> input)
    {
        // Shared because the answer arrives after this function has returned: the caller gets the
        // outcome while the dialog is still open and watches its done flag.
        auto outcome = std::make_shared<Outcome>();
        collect<std::optional<bool>>(harness.router().navigateToDialog(std::move(input)), outcome);
        // Lets the page come up, so that callers can search it for buttons and labels straight
        // away.
        settle();
        return outcome;
    }
    std::vector<AppButton*> buttons() const
    {
        std::vector<AppButton*> found;
        // Filtering by object name keeps other buttons on the page out of the indexes the tests
        // use.
        for (AppButton* button : descendants<AppButton>(harness.top()))
            if (button->objectName() == "dialogButton")
                found.push_back(button);
        return found;
    }

    ScreenHarness harness{{{pages::dialog, &buildDialogScreen}}, std::make_shared<TestConfiguration>()};
};

// One button for each kind of result: false, true, and no value. Keeping the file and cancelling
// therefore stay distinguishable, though neither is true. Only Delete is marked primary.
DialogScreenInput<bool> deleteQuestion(QString title = "Delete confirm")
{
    return {std::move(title),
            "Delete 2 screenshots from disk?",
            {{"Keep file, delete from history", false, false}, {"Delete", true, true}, {"Cancel", false, std::nullopt}}};
}

TEST_F(DialogScreenTest, ButtonsInTheGivenOrderThePrimaryOneFilledAndThePressedValueReturned)
{
    auto answer = ask(deleteQuestion());
    ASSERT_EQ(harness.pageNames().back(), pages::dialog);
    harness.keepSample("dialog");
    const std::vector<AppButton*> row = buttons();
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0]->type(), AppButtonType::outline);
    EXPECT_EQ(row[1]->type(), AppButtonType::primary);
    EXPECT_EQ(row[2]->type(), AppButtonType::outline);
    // Positions are mapped to the window so that they can be compared whatever widgets the buttons
    // are nested in.
    EXPECT_LT(row[0]->mapTo(harness.window(), QPoint()).x(), row[1]->mapTo(harness.window(), QPoint()).x());
    EXPECT_LT(row[1]->mapTo(harness.window(), QPoint()).x(), row[2]->mapTo(harness.window(), QPoint()).x());
    EXPECT_EQ(row[1]->height(), DialogScreenViewBase::kButtonHeight);
    // Showing the question must not answer it; the outcome stays open until a button is pressed.
    EXPECT_FALSE(answer->done);

    QTest::mouseClick(row[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return answer->done; }));
    // The outer optional says that a result arrived, the inner one that it is an answer. A plain
    // false must not be confused with no answer.
    EXPECT_EQ(answer->value, std::optional<std::optional<bool>>(false));
    EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor});
}

// Every button of the question works, and its label reads so in either theme: as far from the
// dialog behind it as text needs to be read (a faint grey reads as a disabled button).
TEST_F(DialogScreenTest, EveryButtonsLabelReadsInEitherTheme)
{
    for (const AppThemeType theme : {AppThemeType::light, AppThemeType::dark}) {
        // The theme is set before the dialog opens, so each round builds and grabs the dialog in
        // its own theme.
        harness.setTheme(theme);
        const DialogScreenInput<bool> question = deleteQuestion();
        ask(question);
        const std::vector<AppButton*> row = buttons();
        // Fatal on a mismatch, since the loop uses one index for both the buttons and the
        // question's texts.
        ASSERT_EQ(row.size(), question.buttons.size());
        const QImage shown = grabImage(harness.window());
        for (std::size_t i = 0; i < row.size(); ++i) {
            AppButton* button = row[i];
            SCOPED_TRACE((theme == AppThemeType::light ? "light, " : "dark, ") +
                         question.buttons[i].text.toStdString());
            ASSERT_TRUE(button->isEnabled());
            const QRect area(button->mapTo(harness.window(), QPoint(0, 0)), button->size());
            // Inside the outline, beside the label.
            const QRgb behind = shown.pixel(area.left() + 3, area.center().y());
            // The area is shrunk by 4 pixels on each side so that the button's outline is not
            // taken for the ink of its label.
            const QRgb ink = inkOf(shown, area.adjusted(4, 4, -4, -4), behind);
            EXPECT_GE(contrastRatio(ink, behind), 4.5) << std::hex << ink << " on " << behind;
        }
        // Closes the unanswered dialog, so the next theme starts from the editor page again.
        harness.router().pop();
        settle();
    }
}

TEST_F(DialogScreenTest, ABlankTitleShowsNoTitleLineAndTheMessageMovesUp)
{
    auto titled = ask(deleteQuestion());
    const int titledTop = findNamed<QLabel>(harness.top(), "dialogMessage")->mapTo(harness.top(), QPoint()).y();
    ASSERT_NE(findNamed<QLabel>(harness.top(), "dialogTitle"), nullptr);
    harness.router().pop();
    settle();

    // A title of nothing but spaces counts as blank, just as an empty one would be expected to
    // look.
    auto blank = ask(deleteQuestion("   "));
    EXPECT_EQ(findNamed<QLabel>(harness.top(), "dialogTitle"), nullptr);
    auto* message = findNamed<QLabel>(harness.top(), "dialogMessage");
    ASSERT_NE(message, nullptr);
    const int blankTop = message->mapTo(harness.top(), QPoint()).y();
    const QWidget* card = message->parentWidget();
    // The message must begin right at the card's top margin, which rules out an empty title row or
    // leftover spacing above it.
    EXPECT_EQ(message->y(), card->layout()->contentsMargins().top());
    EXPECT_LT(blankTop - card->mapTo(harness.top(), QPoint()).y(), titledTop) << "no space kept for a title";
}

TEST_F(DialogScreenTest, ALongMessageWrapsAt600)
{
    DialogScreenInput<bool> input = deleteQuestion();
    // Six copies of a 78-character sentence make 468 characters, far too many for one line at the
    // permitted width.
    input.message = QString("Do you want to add images from the selected folder to the screenshot history? ").repeated(6);
    auto answer = ask(input);
    auto* message = findNamed<QLabel>(harness.top(), "dialogMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_LE(message->width(), DialogScreenViewBase::kMessageWidth);
    // The width limit alone would also hold for text that is cut off; the height shows that it
    // really wraps.
    EXPECT_GT(message->height(), 2 * message->fontMetrics().height()) << "several lines";
}

TEST_F(DialogScreenTest, DismissingOutsideGivesWhatAButtonWithoutValueGives)
{
    auto dismissed = ask(deleteQuestion());
    QWidget* barrier = harness.top()->parentWidget(); // the dimmed area around the dialog
    // A point near the corner of the barrier, clear of the dialog itself.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(waitFor([&] { return dismissed->done; }));
    // Checks the outer layer before it is dereferenced below: dismissing still delivers a result,
    // one with no answer in it.
    ASSERT_TRUE(dismissed->value);
    EXPECT_FALSE(dismissed->value->has_value()) << "no answer";

    auto cancelled = ask(deleteQuestion());
    QTest::mouseClick(buttons()[2], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return cancelled->done; }));
    // Cancel carries no value, so a caller cannot tell it from a press outside the dialog.
    EXPECT_EQ(cancelled->value, dismissed->value);
    EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor});
}

// The keyboard answers the question as a user expects: Escape dismisses it (as a press outside it
// does), Enter takes the button that has the keyboard (reached with Tab), else the primary one; a
// question without a primary button, and Enter with a modifier, leave Enter alone.
TEST_F(DialogScreenTest, EscapeDismissesAndEnterTakesTheDefaultButton)
{
    DialogScreenInput<bool> noPrimary = deleteQuestion();
    // By reference, so the flags are cleared in the question itself and not in copies of its
    // buttons.
    for (DialogButtonInfo<bool>& button : noPrimary.buttons)
        button.isPrimary = false;
    // For a case that does not close the dialog the expected answer is not looked at.
    const struct Case {
        const char* name;
        DialogScreenInput<bool> input;
        std::optional<int> tabbedTo; // the button that has the keyboard, if any
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
        std::optional<bool> answer;
    } cases[] = {
        {"Escape", deleteQuestion(), std::nullopt, Qt::Key_Escape, Qt::NoModifier, true, std::nullopt},
        {"Escape on a button", deleteQuestion(), 1, Qt::Key_Escape, Qt::NoModifier, true, std::nullopt},
        {"Enter", deleteQuestion(), std::nullopt, Qt::Key_Return, Qt::NoModifier, true, true},
        {"keypad Enter", deleteQuestion(), std::nullopt, Qt::Key_Enter, Qt::KeypadModifier, true, true},
        {"Enter on a button", deleteQuestion(), 0, Qt::Key_Return, Qt::NoModifier, true, false},
        {"Ctrl+Enter", deleteQuestion(), std::nullopt, Qt::Key_Return, Qt::ControlModifier, false, std::nullopt},
        {"Enter without a primary button", noPrimary, std::nullopt, Qt::Key_Return, Qt::NoModifier, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = ask(c.input);
        ASSERT_EQ(harness.pageNames().back(), pages::dialog);
        if (c.tabbedTo) {
            // Gives the button the focus as Tab would. In the case of Enter on button 0 the
            // expected answer is false, while the primary button would give true, so it shows that
            // focus goes before the primary button.
            buttons()[static_cast<std::size_t>(*c.tabbedTo)]->setFocus(Qt::TabFocusReason);
            settle();
        }
        // The key goes to the window and not to a chosen widget, so Qt delivers it to whatever has
        // the focus, as with a real key press.
        QTest::keyClick(harness.window()->windowHandle(), c.key, c.modifiers);
        settle();
        EXPECT_EQ(outcome->done, c.closes);
        if (c.closes) {
            EXPECT_EQ(outcome->value, std::optional<std::optional<bool>>(c.answer));
            EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor});
        } else {
            // The dialog is still open here and has to go, or the next case would open on top of
            // it.
            harness.router().pop();
            settle();
        }
    }
}

} // namespace
} // namespace vandrel::test
