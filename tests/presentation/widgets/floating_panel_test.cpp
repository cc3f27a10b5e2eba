/*
 * Opens floating panels over a scaffold and checks where they land, which of them stay shown, and
 * what closes them. Tests place an anchor button in the scaffold and open a size presets panel
 * from it; sizes picked there are collected in a list, and the scaffold's own list of panels tells
 * what is still open, the topmost last. A small second kind of panel serves the tests that need
 * two at once. The last test reads the preset table directly, without a window.
 */
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/size_presets_floating_panel.h"
#include "presentation/widgets/window_scaffold.h"

#include "drawn_text_checks.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

namespace vandrel {
namespace {

using test::RealMouse;
using test::ThemedWindow;

// The shown label with that text below the widget, if any.
QLabel* visibleLabel(QWidget* root, const QString& text)
{
    // The text must match exactly. Hidden labels are passed over, since a click needs one that is
    // on screen.
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible())
            return label;
    // Null lets a caller poll until a label appears, as the presets test does after changing
    // category.
    return nullptr;
}

// A second panel kind, to check that kinds stack.
class OtherPanel : public FloatingPanel {
public:
    using FloatingPanel::FloatingPanel;

protected:
    QString title() override { return QStringLiteral("Other"); }
    QWidget* buildContent() override
    {
        auto* box = new QWidget;
        box->setFixedSize(50, 50);
        return box;
    }
};

// Holds an 800 by 600 window with a scaffold in it. The scaffold and body pointers only observe:
// the window's child tree owns both widgets.
class FloatingPanelTest : public testing::Test {
protected:
    // Kept here so that a test can switch the language while the window is shown. Being declared
    // before the window, it is destroyed after it.
    std::shared_ptr<AppLocalization> localization = std::make_shared<AppLocalization>();
    ThemedWindow window{QSize(800, 600)};
    WindowScaffold* scaffold = nullptr;
    QWidget* body = nullptr;
    std::vector<QSizeF> chosen;
    RealMouse mouse;

    void SetUp() override
    {
        body = new QWidget;
        scaffold = new WindowScaffold(nullptr, body);
        // Ownership passes from the scaffold pointer to the provider and from there to the window,
        // so nothing here may delete the scaffold.
        window.setChild(std::make_unique<InheritedValue<AppLocalization>>(localization, std::unique_ptr<QWidget>(scaffold)));
        window.showExposed();
    }

    // The position is in the scaffold's coordinates. The button is 60 by 24, so a panel opening
    // right below it starts 24 further down.
    AppButton* buttonAt(QPoint inScaffold)
    {
        auto* button = new AppButton(AppButtonType::normal, scaffold);
        button->setText(QStringLiteral("Size"));
        button->setGeometry(QRect(inScaffold, QSize(60, 24)));
        button->show();
        return button;
    }

    // Each size chosen in the panel is appended to the list, so an empty list later means that
    // nothing was picked.
    SizePresetsFloatingPanel* open(QWidget* anchor)
    {
        auto* panel = new SizePresetsFloatingPanel(anchor, [this](QSizeF s) { chosen.push_back(s); });
        showFloatingPanel(anchor, panel);
        return panel;
    }
};

TEST_F(FloatingPanelTest, OpensBelowItsAnchorAndKeepsInsideRightAndBottomEdges)
{
    SizePresetsFloatingPanel* below = open(buttonAt(QPoint(100, 50)));
    // The button's top at 50 plus its height of 24 gives 74, with the left edges aligned.
    EXPECT_EQ(below->pos(), QPoint(100, 74));
    EXPECT_EQ(below->width(), 300 + 2 * 8 + 2);

    // The panel is 318 wide, so from 700 it would reach 1018. It is shifted left until it ends at
    // 800, and its height in the window stays as it was.
    SizePresetsFloatingPanel* right = open(buttonAt(QPoint(700, 50)));
    EXPECT_EQ(right->geometry().right() + 1, 800) << "its right edge on the window's";
    EXPECT_EQ(right->y(), 74);

    // Below this button the panel would start at 524 and run past the bottom, so it is pushed up
    // to end at 600. Its horizontal place does not change, as 100 + 318 fits.
    SizePresetsFloatingPanel* low = open(buttonAt(QPoint(100, 500)));
    EXPECT_EQ(low->geometry().bottom() + 1, 600) << "moved up onto the bottom edge";
    EXPECT_EQ(low->x(), 100);
}

TEST_F(FloatingPanelTest, OneOfEachKind)
{
    AppButton* button = buttonAt(QPoint(10, 50));
    SizePresetsFloatingPanel* first = open(button);
    auto* other = new OtherPanel(button);
    showFloatingPanel(button, other);
    SizePresetsFloatingPanel* second = open(button);
    const std::vector<FloatingPanel*> shown = scaffold->floatingPanels();
    // Opening a second presets panel drops the first and adds the new one after the other kind, so
    // the newest comes last.
    EXPECT_EQ(shown, (std::vector<FloatingPanel*>{other, second}));
    EXPECT_NE(first, second);
    // The replaced panel is still read here, so it has to be hidden at once but not yet deleted.
    EXPECT_TRUE(first->isHidden());
}

TEST_F(FloatingPanelTest, PresetsReportTheirSizeAndClose)
{
    AppButton* button = buttonAt(QPoint(10, 50));
    SizePresetsFloatingPanel* panel = open(button);
    ASSERT_EQ(panel->categories().size(), 10u);
    mouse.click(visibleLabel(panel, panel->categories()[1].title), QPoint(2, 2));
    // The presets of the chosen category may appear only after events have run, so the test waits
    // for a label instead of looking once.
    ASSERT_TRUE(test::waitFor([&] { return visibleLabel(panel, QStringLiteral("16:9")) != nullptr; }));
    QLabel* ratio = visibleLabel(panel, QStringLiteral("1.78"));
    ASSERT_NE(ratio, nullptr) << "16:9 shows its ratio with two decimals";
    mouse.click(ratio, QPoint(2, 2));
    ASSERT_EQ(chosen.size(), 1u);
    // The ratio is turned into a size 1000 high: 1000 * 16 / 9 = 1777.777..., which is why the
    // width is compared with a tolerance and the height exactly.
    EXPECT_NEAR(chosen[0].width(), 1777.777, 0.001);
    EXPECT_EQ(chosen[0].height(), 1000.0);
    EXPECT_TRUE(scaffold->floatingPanels().empty());

    SizePresetsFloatingPanel* again = open(button);
    EXPECT_EQ(again->categoryObs().peek(), 0) << "a reopened panel starts afresh";
    // Found without picking a category, because this preset belongs to the first one, which a new
    // panel shows.
    QLabel* fullHd = visibleLabel(again, QStringLiteral("1920x1080"));
    ASSERT_NE(fullHd, nullptr);
    mouse.click(fullHd, QPoint(2, 2));
    EXPECT_EQ(chosen.back(), QSizeF(1920, 1080));
    EXPECT_TRUE(scaffold->floatingPanels().empty());
}

// In either language every category title and every preset shows whole: a title too long for the
// column of categories wraps between its words, never inside one.
TEST_F(FloatingPanelTest, EveryTitleAndPresetShowsWholeInEitherLanguage)
{
    AppButton* button = buttonAt(QPoint(10, 50));
    // The language is switched and settled before the panel opens. The second round's panel
    // replaces the first, being of the same kind.
    for (const char* language : {"en", "ru"}) {
        localization->setLocale(Locale{language, std::nullopt});
        test::settle();
        SizePresetsFloatingPanel* panel = open(button);
        for (int category = 0; category < static_cast<int>(panel->categories().size()); ++category) {
            // Selecting through the observable shows each category's presets in turn, so that all
            // their texts are measured and not just those of the first category.
            panel->categoryObs().setValue(category);
            test::settle();
            SCOPED_TRACE(std::string(language) + ", " + panel->categories()[category].title.toStdString());
            test::expectTextsWhole(panel);
        }
        for (const SizePresetCategory& category : panel->categories()) {
            QLabel* title = visibleLabel(panel, category.title);
            ASSERT_NE(title, nullptr) << category.title.toStdString();
            // Each word of each drawn line must be a whole word of the title. If a word were split
            // over two lines, its halves would not be in this list.
            const QStringList words = category.title.split(' ', Qt::SkipEmptyParts);
            for (const test::DrawnText& line : test::drawnTexts(title))
                for (const QString& word : line.text.split(' ', Qt::SkipEmptyParts))
                    EXPECT_TRUE(words.contains(word)) << "\"" << category.title.toStdString() << "\" broken at \""
                                                      << line.text.toStdString() << "\"";
        }
    }
}

TEST_F(FloatingPanelTest, PressOutsideClosesAndDragMovesAnywhere)
{
    AppButton* button = buttonAt(QPoint(10, 50));
    SizePresetsFloatingPanel* panel = open(button);
    // The panel opens at (10, 74), so the drag ends at (-340, -136), wholly outside the window.
    // That shows that the edge limits used when opening do not apply to dragging.
    const QPoint start = panel->pos();
    // The header takes no pointer input of its own: dragging it drags the panel.
    const QPoint grab = panel->mapTo(&window, QPoint(150, 10));
    mouse.press(&window, grab);
    // The drag takes two steps, and both offsets count from the grab point, so the total is the
    // last one and not their sum.
    mouse.move(&window, grab + QPoint(-50, -5));
    mouse.move(&window, grab + QPoint(-350, -210));
    mouse.release(&window, grab + QPoint(-350, -210));
    EXPECT_EQ(panel->pos(), start + QPoint(-350, -210)) << "no clamping while dragging";
    EXPECT_EQ(scaffold->floatingPanels().size(), 1u);

    int pressed = 0;
    button->setOnPressed([&] { ++pressed; });
    // The panel was dragged off the button, so this press lands outside the panel. It must close
    // the panel, report no size and still reach the button.
    mouse.click(button, QPoint(5, 5));
    EXPECT_TRUE(scaffold->floatingPanels().empty());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(pressed, 1) << "the press goes on to the button";
}

// Escape, wherever the window's keyboard is, closes the panel on top and goes no further; a panel
// under it waits for the next one; with none shown Escape reaches the control that has the keyboard.
// Escape pressed with a modifier or held down, in a menu open over the panel, or in another window
// closes no panel.
TEST_F(FloatingPanelTest, EscapeClosesThePanelOnTop)
{
    // A control of the window that notes the Escape presses that reach it.
    class EscapeCounter : public QWidget {
    public:
        using QWidget::QWidget;
        int escapes = 0;

    protected:
        void keyPressEvent(QKeyEvent* event) override
        {
            // The comparison adds 1 for Escape and 0 for other keys. The base handler then ignores
            // the event, so it can travel on to the parent.
            escapes += event->key() == Qt::Key_Escape;
            QWidget::keyPressEvent(event);
        }
    };
    auto* control = new EscapeCounter(body);
    control->setFocusPolicy(Qt::StrongFocus);
    control->show();
    // A widget has focus only in an active window, and activation may come later, hence the wait
    // before any key is sent.
    window.activateWindow();
    control->setFocus();
    ASSERT_TRUE(test::waitFor([&] { return control->hasFocus(); }));

    AppButton* button = buttonAt(QPoint(10, 50));
    SizePresetsFloatingPanel* presets = open(button);
    auto* other = new OtherPanel(button);
    showFloatingPanel(button, other);
    ASSERT_EQ(scaffold->floatingPanels().size(), 2u);

    QTest::keyClick(control, Qt::Key_Escape, Qt::ShiftModifier);
    // The last argument marks the press as an auto-repeat. sendEvent delivers it at once and does
    // not take ownership, so the event can live on the stack.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(control, &held);
    QWidget elsewhere;
    elsewhere.show();
    QTest::keyClick(&elsewhere, Qt::Key_Escape);
    EXPECT_EQ(scaffold->floatingPanels().size(), 2u) << "Shift+Escape, a held Escape, another window's Escape";

    // The other panel was shown last and so is on top; this plain Escape removes it alone.
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(scaffold->floatingPanels(), std::vector<FloatingPanel*>{presets});

    // A menu opened from the panel takes its Escape itself: it closes, the panel stays.
    bool menuClosed = false;
    PopupAnchor below;
    below.control = presets->geometry();
    AppMenuPopup* menu = AppMenuPopup::open(presets, below, {"one", "two"},
                                            std::nullopt, AppMenuStyle{},
                                            {.onClosed = [&](std::optional<int>) { menuClosed = true; }});
    // The menu has to hold the keyboard before Escape is sent to it.
    ASSERT_TRUE(test::waitFor([&] { return menu->hasFocus(); }));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(menuClosed);
    EXPECT_EQ(scaffold->floatingPanels(), std::vector<FloatingPanel*>{presets});

    // The menu had taken the keyboard, so it is given back to the control before the last panel is
    // closed.
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_TRUE(scaffold->floatingPanels().empty());
    // Earlier presses, such as Shift+Escape, may already have been counted, so only the increase
    // from here on is checked.
    const int reached = control->escapes;
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(control->escapes, reached + 1) << "with no panel shown the control has it";
    EXPECT_TRUE(chosen.empty());
}

TEST(SizePresetTableTest, DetailsAndSizes)
{
    // The two arguments become the titles of the first two categories. The checks below go by
    // position, so reordering categories or presets changes what they read.
    const std::vector<SizePresetCategory> table = sizePresetCategories("Common", "Aspect");
    EXPECT_EQ(table[0].title, QStringLiteral("Common"));
    EXPECT_EQ(table[1].title, QStringLiteral("Aspect"));
    // A ratio preset is described by its quotient with two decimals, a pixel preset by width and
    // height.
    EXPECT_EQ(presetDetail(table[1].items[0]), QStringLiteral("1.00"));
    EXPECT_EQ(presetDetail(table[0].items[3]), QStringLiteral("1920x1080"));
    EXPECT_EQ(presetSize(table[9].items[2]), QSizeF(1920, 1080)) << "Pinterest Story is landscape";
    EXPECT_EQ(presetSize(table[4].items[1]), QSizeF(2800, 3200));
    std::size_t count = 0;
    for (const SizePresetCategory& c : table)
        count += c.items.size();
    // Counts the presets of all categories together, so adding or removing one means changing this
    // number.
    EXPECT_EQ(count, 40u);
}

} // namespace
} // namespace vandrel
