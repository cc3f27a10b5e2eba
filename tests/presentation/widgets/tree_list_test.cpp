#include "presentation/widgets/reorderable_tree_list.h"

#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace vandrel {
namespace {

using test::RealMouse;
using test::ThemedWindow;

struct Reported {
    QString moved;
    std::optional<QString> parent;
    int index;
    bool operator==(const Reported&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Reported& r)
{
    return os << r.moved.toStdString() << " -> " << (r.parent ? r.parent->toStdString() : "top") << " @" << r.index;
}

TreeItem<QString> node(const QString& name, std::vector<TreeItem<QString>> children = {})
{
    auto* label = new QLabel(name);
    label->setFixedHeight(24);
    return TreeItem<QString>{name, label, std::move(children)};
}

// A (A1, A2), B, C: rows 0 gap, 1 A, 2 gap, 3 A1, 4 gap, 5 A2, 6 gap after A2, 7 gap, 8 B, 9 gap,
// 10 C, 11 gap after C.
std::vector<TreeItem<QString>> sample()
{
    std::vector<TreeItem<QString>> items;
    items.push_back(node("A", {}));
    items[0].children.push_back(node("A1"));
    items[0].children.push_back(node("A2"));
    items.push_back(node("B"));
    items.push_back(node("C"));
    return items;
}

class TreeListTest : public testing::Test {
protected:
    ThemedWindow window{QSize(300, 400)};
    std::vector<Reported> reported;
    std::vector<QString> started;
    ReorderableTreeList<QString>* list = nullptr;
    RealMouse mouse;

    void SetUp() override
    {
        list = new ReorderableTreeList<QString>(
            sample(), 16,
            [this](const QString& moved, const std::optional<QString>& parent, int index) {
                reported.push_back({moved, parent, index});
            },
            [this](const QString& v) { started.push_back(v); }, Color::fromArgb32(0xFFCCCCCC),
            Color::fromArgb32(0xFF3E63DD), &window);
        list->setGeometry(0, 0, 300, 200);
        window.showExposed();
    }

    QWidget* view() { return list->rowsView(); }
    QPoint lineOf(int gapRow, int dy = 0) { return list->rowRect(gapRow).topLeft() + QPoint(40, dy); }
    QPoint middleOf(int itemRow) { return list->rowRect(itemRow).center(); }

    // Drags the item row to a point of the rows' view; answers the highlighted row before the drop.
    std::optional<int> drag(int itemRow, QPoint to, bool drop = true)
    {
        QWidget* child = list->rows()[static_cast<std::size_t>(itemRow)].child;
        mouse.press(child, QPoint(20, 12));
        const QPoint start = child->mapTo(view(), QPoint(20, 12));
        mouse.move(view(), start + QPoint(0, to.y() > start.y() ? 12 : -12));
        mouse.move(view(), to);
        const std::optional<int> target = list->targetRow();
        if (drop)
            mouse.release(view(), to);
        return target;
    }
};

TEST_F(TreeListTest, FlattensIntoItemAndGapRows)
{
    const std::vector<TreeRow>& rows = list->rows();
    ASSERT_EQ(rows.size(), 12u);
    const std::vector<bool> gaps = {true, false, true, false, true, false, true, true, false, true, false, true};
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].isGap, gaps[r]) << r;
    EXPECT_EQ(list->valueOfRow(3), QStringLiteral("A1"));
    EXPECT_EQ(rows[3].level, 1);
    EXPECT_EQ(list->rowRect(3).left(), 16);
    EXPECT_FALSE(rows[6].before) << "the gap after the last child";
    EXPECT_EQ(list->rowRect(6).height(), 0);
}

TEST_F(TreeListTest, DropTable)
{
    struct Case {
        int dragged;
        std::function<QPoint()> to;
        std::optional<Reported> expected;
    };
    const std::vector<Case> cases = {
        // First of three siblings onto the gap before the second: refused; after the third: index 3.
        {1, [&] { return lineOf(7); }, std::nullopt},
        {1, [&] { return lineOf(11); }, Reported{"A", std::nullopt, 3}},
        // Onto itself, the gap before it, a descendant and a descendant's gap: refused.
        {8, [&] { return middleOf(8); }, std::nullopt},
        {8, [&] { return lineOf(7, 2); }, std::nullopt},
        {1, [&] { return middleOf(3); }, std::nullopt},
        {1, [&] { return lineOf(4); }, std::nullopt},
        // Onto an item with two children: its last child.
        {8, [&] { return middleOf(1); }, Reported{"B", "A", 2}},
        // The gap before the first top-level item.
        {10, [&] { return lineOf(0, 2); }, Reported{"C", std::nullopt, 0}},
        // Into the children of another item, before its first child.
        {10, [&] { return lineOf(2); }, Reported{"C", "A", 0}},
        // The gap after A's last child lies on the gap before B, which is later in the list and wins.
        {10, [&] { return lineOf(6, -2); }, Reported{"C", std::nullopt, 1}},
        {8, [&] { return lineOf(6, -2); }, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        reported.clear();
        const std::optional<int> target = drag(cases[i].dragged, cases[i].to());
        if (cases[i].expected) {
            ASSERT_EQ(reported.size(), 1u) << "case " << i;
            EXPECT_EQ(reported[0], *cases[i].expected) << "case " << i;
        } else {
            EXPECT_TRUE(reported.empty()) << "case " << i << ": " << (reported.empty() ? Reported{} : reported[0]);
            EXPECT_FALSE(target) << "case " << i << ": no highlight";
        }
        EXPECT_FALSE(list->draggedRow());
    }
    EXPECT_EQ(started.size(), cases.size());
}

TEST_F(TreeListTest, TheBandAroundAGapBelongsToTheGap)
{
    // Row 9 is the gap before C, at the top of C's row and the bottom of B's.
    EXPECT_EQ(list->rowAt(lineOf(9, 3)), 9);
    EXPECT_EQ(list->rowAt(lineOf(9, -3)), 9);
    EXPECT_EQ(list->rowAt(lineOf(9, 6)), 10);
    EXPECT_EQ(drag(1, lineOf(9, 3)), 9);
    EXPECT_EQ(reported.back(), (Reported{"A", std::nullopt, 2}));
}

TEST_F(TreeListTest, AHorizontalMoveStartsNoDragAndEdgesDoNotScroll)
{
    QWidget* child = list->rows()[8].child;
    mouse.press(child, QPoint(20, 12));
    mouse.move(child, QPoint(60, 13));
    EXPECT_FALSE(list->draggedRow());
    mouse.release(child, QPoint(60, 13));
    EXPECT_TRUE(started.empty());

    list->setGeometry(0, 0, 300, 100);
    test::settle();
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    drag(1, QPoint(40, 98), false);
    mouse.move(view(), QPoint(40, 99));
    EXPECT_EQ(bar->value(), 0);
    mouse.release(view(), QPoint(40, 99));
}

TEST_F(TreeListTest, NewItemsRebuildRowsAndTheDragKeepsItsRows)
{
    drag(8, middleOf(1), false);
    ASSERT_EQ(list->draggedRow(), 8);
    ASSERT_EQ(list->targetRow(), 1);
    std::vector<TreeItem<QString>> next;
    next.push_back(node("X"));
    list->setItems(std::move(next));
    EXPECT_EQ(list->rows().size(), 3u);
    EXPECT_EQ(list->draggedRow(), 8);
    EXPECT_EQ(list->targetRow(), 1);
    mouse.release(view(), QPoint(10, 10));
    EXPECT_TRUE(reported.empty()) << "rows that no longer exist take no drop";
    EXPECT_FALSE(list->draggedRow());
}

} // namespace
} // namespace vandrel
