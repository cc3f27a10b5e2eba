/*
 * Drives a text field, a drop-down and a segment field in a shown window with simulated mouse and
 * keyboard input, then compares the values they report and the states they show. The text and
 * segment tests build their own window. The drop-down tests share a fixture that records every
 * reported value in order and writes it back into the field, so the recorded list shows previews,
 * restores and choices alike.
 */
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_segment_field.h"
#include "presentation/widgets/app_text_field.h"

#include "widget_test_support.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

using test::RealMouse;
using test::ThemedWindow;

TEST(BaseFieldTest, HoverOnlyWhileEnabledAndFocusFromAnythingInside)
{
    // The fields get the window as parent, which owns them, so the test deletes nothing.
    ThemedWindow window;
    auto* field = new AppTextField({}, &window);
    field->setGeometry(10, 10, 200, 32);
    auto* other = new AppTextField({}, &window);
    other->setGeometry(10, 60, 200, 32);
    window.showExposed();
    EXPECT_EQ(field->height(), static_cast<int>(AppTheme::light()->baseFieldTheme.height));

    // The field spans x 10 to 210 and y 10 to 42, so (50, 20) is inside it, while (50, 150) lies
    // below both fields.
    QTest::mouseMove(&window, QPoint(50, 20));
    EXPECT_TRUE(field->states().has(WidgetState::hovered));
    QTest::mouseMove(&window, QPoint(50, 150));
    EXPECT_FALSE(field->states().has(WidgetState::hovered));

    // Focus goes to the inner line edit, yet the state is read from the field around it. The
    // pointer was moved away first, so the border is compared with the colour for focus alone,
    // without hover.
    field->lineEdit()->setFocus();
    EXPECT_TRUE(field->states().has(WidgetState::focused));
    EXPECT_EQ(field->borderColor(), AppTheme::light()->baseFieldTheme.borderColor.resolve({WidgetState::focused}));
    other->lineEdit()->setFocus();
    EXPECT_FALSE(field->states().has(WidgetState::focused));

    // The pointer is still at (50, 150), so the next move really enters the field after it was
    // disabled.
    field->setEnabled(false);
    QTest::mouseMove(&window, QPoint(50, 20));
    EXPECT_FALSE(field->states().has(WidgetState::hovered)) << "a disabled field shows no hover";
    EXPECT_TRUE(field->states().has(WidgetState::disabled));
}

TEST(AppTextFieldTest, EnterSubmitsAndLeavingDoesNot)
{
    ThemedWindow window;
    std::vector<QString> submitted;
    auto* field = new AppTextField([&](const QString& t) { submitted.push_back(t); }, &window);
    field->setGeometry(10, 10, 200, 32);
    auto* other = new AppTextField({}, &window);
    other->setGeometry(10, 60, 200, 32);
    window.showExposed();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Layer 2"));
    // Moving the keyboard to the other field must leave the list empty. The later Return then
    // yields exactly one entry, which also proves that the typed text outlived the loss of focus.
    other->lineEdit()->setFocus();
    EXPECT_TRUE(submitted.empty());
    field->lineEdit()->setFocus();
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted, std::vector<QString>{QStringLiteral("Layer 2")});
}

class DropDownTest : public testing::Test {
protected:
    ThemedWindow window{QSize(400, 400)};
    std::vector<QString> changes;
    AppDropDownField<QString>* field = nullptr;
    RealMouse mouse;

    // Needed before anything else in a test, since the field is null until then. The default value
    // "A" is row 0; the last lambda gives menu rows the prefix "Item " and the collapsed field the
    // bare value.
    void make(bool livePreview, QString value = QStringLiteral("A"))
    {
        field = new AppDropDownField<QString>(
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, value,
            [this](const QString& v) {
                changes.push_back(v);
                field->setValue(v); // the owner passes the new value back, as a screen rebuild does
            },
            [](const QString& v, bool collapsed) { return collapsed ? v : QStringLiteral("Item ") + v; }, &window);
        // At 120 by 32 the field has its centre at (60, 16), the point the tests click to open the
        // menu.
        field->setGeometry(10, 10, 120, 32);
        field->setMenuWidth(120);
        field->setLivePreviewEnabled(livePreview);
        field->show();
        window.showExposed();
    }

    // Works only while the menu is open, because menu() is null before that. The index counts from
    // 0 and the point is in the menu's own coordinates.
    QPoint row(int index) { return field->menu()->rowRect(index).center(); }
};

TEST_F(DropDownTest, LivePreviewAppliesHoveredRowsAndRestoresOnClose)
{
    make(true);
    mouse.click(field, QPoint(60, 16));
    ASSERT_NE(field->menu(), nullptr);
    EXPECT_EQ(field->menu()->rows(), (std::vector<QString>{"Item A", "Item B", "Item C"}));
    mouse.move(field->menu(), row(1));
    mouse.move(field->menu(), row(2));
    QTest::keyClick(field->menu(), Qt::Key_Escape);
    // Row 1 applies B. Going on to row 2 first restores A and then applies C, and Escape restores
    // A again, so two hovered rows give four calls.
    EXPECT_EQ(changes, (std::vector<QString>{"B", "A", "C", "A"}));
}

TEST_F(DropDownTest, HoveredRowClickedIsKept)
{
    make(true);
    mouse.click(field, QPoint(60, 16));
    mouse.move(field->menu(), row(1));
    mouse.click(field->menu(), row(1));
    // The first B comes from hovering and the second from the click. No A stands between or after
    // them, so a choice is not undone when the menu closes.
    EXPECT_EQ(changes, (std::vector<QString>{"B", "B"}));
    EXPECT_FALSE(field->isPreviewing());
    EXPECT_EQ(field->value(), QStringLiteral("B"));
}

TEST_F(DropDownTest, ItemsGivenWhileTheMenuIsOpenWaitForItToClose)
{
    make(true);
    mouse.click(field, QPoint(60, 16));
    ASSERT_NE(field->menu(), nullptr);
    mouse.move(field->menu(), row(1));
    // Row 1 would now be Y in the new list, but the open menu still shows B there. The click must
    // report B, and the new items must be in place once the menu has closed.
    field->setItems({QStringLiteral("X"), QStringLiteral("Y")});
    mouse.click(field->menu(), row(1));
    EXPECT_EQ(changes, (std::vector<QString>{"B", "B"})) << "the row stands for the item the menu showed";
    EXPECT_EQ(field->items(), (std::vector<QString>{"X", "Y"}));
}

TEST_F(DropDownTest, CurrentRowAndNoPreviewCallNothing)
{
    make(true);
    mouse.click(field, QPoint(60, 16));
    mouse.move(field->menu(), row(0));
    EXPECT_TRUE(changes.empty()) << "the row of the current value";
    QTest::keyClick(field->menu(), Qt::Key_Escape);
    EXPECT_TRUE(changes.empty());

    // The second half needs a field without live preview in the same place, so the old one is
    // deleted before make() overwrites the pointer. Deleting a child also removes it from its
    // parent window.
    delete field;
    make(false);
    mouse.click(field, QPoint(60, 16));
    ASSERT_NE(field->menu(), nullptr);
    mouse.move(field->menu(), row(2));
    // The point is inside the 400 by 400 window but away from the field and its menu, so this is a
    // press outside.
    mouse.click(&window, QPoint(300, 300));
    EXPECT_TRUE(changes.empty()) << "without live preview hovering and closing change nothing";
}

TEST_F(DropDownTest, DisabledFieldDoesNotOpenAndAForeignValueShowsNothing)
{
    // Z is not among the items, so no row matches the current value.
    make(false, QStringLiteral("Z"));
    field->setEnabled(false);
    mouse.click(field, QPoint(60, 16));
    EXPECT_EQ(field->menu(), nullptr);
    field->setEnabled(true);
    mouse.click(field, QPoint(60, 16));
    ASSERT_NE(field->menu(), nullptr);
    // The menu starts at the field's left edge, 10, and directly under it: 10 + 32 = 42.
    EXPECT_EQ(field->menu()->pos(), QPoint(10, 42));
    mouse.click(field->menu(), row(2));
    EXPECT_EQ(changes, std::vector<QString>{"C"}) << "choosing still works";
}

TEST_F(DropDownTest, MenuOpensToTheLeftWithItsOffset)
{
    make(false);
    field->setOpensLeft(true);
    // Narrower than the field on purpose: aligned left the menu would end at 90, aligned right it
    // ends at 130.
    field->setMenuWidth(80);
    field->setMenuOffset(QPointF(0, -4));
    mouse.click(field, QPoint(60, 16));
    ASSERT_NE(field->menu(), nullptr);
    // QRect::right() is one less than left plus width, hence the + 1. The field's right edge is 10
    // + 120 = 130, and the offset lifts the top from 42 to 38.
    EXPECT_EQ(field->menu()->geometry().right() + 1, 130);
    EXPECT_EQ(field->menu()->y(), 38);
}

TEST(SegmentFieldTest, TapReportsTheSegmentAloneAndIgnoresTheSelectedOne)
{
    ThemedWindow window;
    std::vector<std::set<int>> reported;
    auto* field = new AppSegmentField<int>(
        {{0, {AppVectorAsset::brushNone, QStringLiteral("None"), {}}},
         {1, {AppVectorAsset::brushColor, QStringLiteral("Colour"), {}}},
         {2, {AppVectorAsset::brushImage, QStringLiteral("Image"), {}}}},
        {1}, [&](const std::set<int>& s) { reported.push_back(s); }, &window);
    field->setGeometry(0, 0, 300, 40);
    window.showExposed();
    RealMouse mouse;
    // Segment 1 is already selected, so this click must add nothing. The next one reports {2} and
    // not {1, 2}, as the new choice replaces the old.
    mouse.click(field, field->segmentRect(1).center());
    mouse.click(field, field->segmentRect(2).center());
    EXPECT_EQ(reported, std::vector<std::set<int>>{{2}});

    // The new items have no icons and the selection is empty.
    field->setItems({{0, {std::nullopt, QStringLiteral("None"), {}}},
                     {1, {std::nullopt, QStringLiteral("Colour"), {}}}},
                    {});
    mouse.click(field, field->segmentRect(0).center());
    EXPECT_EQ(reported.back(), std::set<int>{0}) << "with nothing selected any segment reports";
}

} // namespace
} // namespace vandrel
