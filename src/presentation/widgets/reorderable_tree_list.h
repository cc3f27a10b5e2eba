#pragma once

#include "entities/color.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

namespace vandrel {

// One shown row of a tree list: an item, or the gap just before an item (or just after the last of
// its siblings), with where it sits in the tree.
struct TreeRow {
    bool isGap = false;
    bool before = true;  // for a gap: above its item (true) or below the last sibling (false)
    int level = 0;
    int item = -1;       // the row of the item (for a gap: of the item it belongs to)
    int parent = -1;     // the row of the parent item, -1 at the top level
    int index = 0;       // the item's place among its siblings
    int childCount = 0;  // for an item: how many children it has
    QWidget* child = nullptr;
};

// Appends the rows of a list of siblings at `level` under the parent row (-1: the top level): before
// each item its gap, then the item, then its children's rows, and after the last item the gap below
// it. `childrenOf(node)` gives a node's children (a vector); `onRow(node)` is called once per row
// appended (gaps included) and gives the widget of an item row.
template <class Node, class ChildrenOf, class OnRow>
void appendTreeRows(const std::vector<Node>& siblings, int level, int parent, std::vector<TreeRow>& rows,
                    const ChildrenOf& childrenOf, const OnRow& onRow)
{
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        const Node& node = siblings[i];
        const auto& children = childrenOf(node);
        const int itemRow = static_cast<int>(rows.size()) + 1;
        onRow(node);
        rows.push_back({true, true, level, itemRow, parent, static_cast<int>(i), 0, nullptr});
        QWidget* child = onRow(node);
        rows.push_back({false, true, level, itemRow, parent, static_cast<int>(i), static_cast<int>(children.size()),
                        child});
        if (!children.empty())
            appendTreeRows(children, level + 1, itemRow, rows, childrenOf, onRow);
        if (i + 1 == siblings.size()) {
            onRow(node);
            rows.push_back({true, false, level, itemRow, parent, static_cast<int>(i), 0, nullptr});
        }
    }
}

// Where a drop of the item row `dragged` on `target` (a row of the same list) puts it: under the
// parent row (-1: the top level) at the index among that parent's children as they are before the
// move; none where the list refuses the drop: on the item itself, its descendants, the gaps around
// it or the gap before its next sibling. Every list of tree rows drops by this rule.
struct TreeDrop {
    int dragged = -1;
    int parent = -1;
    int index = 0;
    bool operator==(const TreeDrop&) const = default;
};
std::optional<TreeDrop> treeDropOf(const std::vector<TreeRow>& rows, int dragged, int target);

// The untyped part of ReorderableTreeList: the rows in a vertical scroll view, the drag of an item
// row and the choice of the drop target.
class TreeListBase : public QWidget {
public:
    static constexpr int kGapReach = 4;

    using Drop = TreeDrop;

    TreeListBase(int indent, Color gapColor, Color highlightColor, QWidget* parent = nullptr);
    ~TreeListBase() override;

    const std::vector<TreeRow>& rows() const { return rows_; }
    std::optional<int> draggedRow() const { return dragged_; }
    std::optional<int> targetRow() const { return target_; }
    // The row a pointer at this point of the rows' view hits: gaps first, each within 4 pixels of
    // its line across the full width, then the item rows; none below the last row.
    std::optional<int> rowAt(QPointF point) const;
    // Whether the dragged row may drop on that row.
    bool accepts(int row) const;
    // The rectangle of a row in the rows' view (a gap has no height: its line is its top).
    QRect rowRect(int row) const;
    QWidget* rowsView() const { return view_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void setRows(std::vector<TreeRow> rows);
    virtual void dragStarted(int row) = 0;
    virtual void dropped(const Drop& drop) = 0;

private:
    friend class TreeRowsView;
    void layoutRows();
    void beginDrag(int row);
    void dragTo(QPointF point);
    void endDrag(bool drop);

    int indent_;
    Color gapColor_;
    Color highlightColor_;
    QScrollArea* scroll_;
    QWidget* view_;
    std::vector<TreeRow> rows_;
    std::vector<int> tops_;
    std::optional<int> dragged_;
    std::optional<int> target_;
};

template <class T>
struct TreeItem {
    T value;
    QWidget* child = nullptr; // the row's view; the list takes it
    std::vector<TreeItem<T>> children;
};

// A tree of items as one vertically scrolling list of rows, each indented by its depth. The user
// drags an item (a vertical pointer movement starts the drag; nothing follows the pointer) onto
// another item (it is to become that item's last child) or onto a gap between rows (to be put
// there); the list never changes the tree itself but reports the drop:
//
//     onReorder(moved, newParent or none, index)  // index among the new parent's children as they are now
//
// and the user passes the new tree. Drops on the item itself, its descendants, the gaps around it
// or the gap before its next sibling are refused.
template <class T>
class ReorderableTreeList : public TreeListBase {
public:
    using OnReorder = std::function<void(const T& moved, const std::optional<T>& parent, int index)>;
    using OnReorderStart = std::function<void(const T& value)>;

    ReorderableTreeList(std::vector<TreeItem<T>> items, int indent, OnReorder onReorder, OnReorderStart onStart,
                        Color gapColor, Color highlightColor, QWidget* parent = nullptr)
        : TreeListBase(indent, gapColor, highlightColor, parent), onReorder_(std::move(onReorder)),
          onStart_(std::move(onStart))
    {
        setItems(std::move(items));
    }

    // A new tree: every row is made again (a drag that runs keeps its rows until it ends).
    void setItems(std::vector<TreeItem<T>> items)
    {
        items_ = std::move(items);
        values_.clear();
        std::vector<TreeRow> rows;
        appendTreeRows(
            items_, 0, -1, rows, [](const TreeItem<T>& item) -> const auto& { return item.children; },
            [this](const TreeItem<T>& item) {
                values_.push_back(item.value);
                return item.child;
            });
        setRows(std::move(rows));
    }

    const T& valueOfRow(int row) const { return values_[static_cast<std::size_t>(row)]; }

protected:
    void dragStarted(int row) override
    {
        if (onStart_)
            onStart_(valueOfRow(row));
    }
    void dropped(const Drop& drop) override
    {
        if (onReorder_)
            onReorder_(valueOfRow(drop.dragged),
                       drop.parent < 0 ? std::optional<T>() : std::optional<T>(valueOfRow(drop.parent)), drop.index);
    }

private:
    std::vector<TreeItem<T>> items_;
    std::vector<T> values_; // per row: the value of its item
    OnReorder onReorder_;
    OnReorderStart onStart_;
};

} // namespace vandrel
