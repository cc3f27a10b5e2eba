/*
 * Shows a tree as a flat, scrolling column of indented rows and lets the user drag an item row to
 * another place in it. setRows takes over the row widgets and layoutRows gives each row a top,
 * which painting and hit testing both read. The inner view filters the row widgets' mouse events
 * and turns them into beginDrag, dragTo and endDrag. These hold the dragged and target rows as
 * indices into the current rows, and treeDropOf decides both which target lights up and what a
 * release reports. The tree itself is not changed here: the result goes to the derived class
 * through dropped.
 */
#include "presentation/widgets/reorderable_tree_list.h"

#include "presentation/widgets/control_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vandrel {

// The rows' view: places the row views, paints the gap lines and the highlight, and runs the drag.
class TreeRowsView : public QWidget {
public:
    explicit TreeRowsView(TreeListBase* list) : list_(list) {}

    void watch(QWidget* child) { child->installEventFilter(this); }
    // Qt ignores the removal of a filter that is not installed, so this may be called with no drag
    // running, as the destructor does.
    void dragEnded() { qApp->removeEventFilter(this); }

protected:
    void resizeEvent(QResizeEvent*) override { list_->layoutRows(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const auto& rows = list_->rows_;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const TreeRow& row = rows[static_cast<std::size_t>(r)];
            const QRect box = list_->rowRect(r);
            const bool target = list_->target_ == r;
            if (row.isGap) {
                // Gaps can share a top, such as the one below a last child and the one before its
                // parent's next sibling. The later row is painted over the earlier, and rowAt
                // prefers it too, so the highlight stays visible.
                painter.fillRect(QRect(box.left(), box.top(), box.width(), 1),
                                 qcolor(target ? list_->highlightColor_ : list_->gapColor_));
            } else if (target) {
                painter.fillRect(box, qcolor(list_->highlightColor_.withAlpha(list_->highlightColor_.a * 0.6)));
            }
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While a drag runs, the view watches the whole application: every move and the release
        // belong to the drag, wherever the pointer is and whatever became of the pressed row.
        if (list_->dragged_) {
            if (event->type() == QEvent::MouseMove) {
                list_->dragTo(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
                return true;
            }
            if (event->type() == QEvent::MouseButtonRelease) {
                pressRow_.reset();
                list_->endDrag(true);
                return true;
            }
            return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        }
        // Presses and moves over a row view start drags; the rest goes on to the row's own controls.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                pressRow_ = rowOf(widget);
                pressAt_ = mapFromGlobal(mouse->globalPosition());
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!pressRow_ || !(mouse->buttons() & Qt::LeftButton))
                return false;
            const QPointF at = mapFromGlobal(mouse->globalPosition());
            const QPointF moved = at - pressAt_;
            // Only a vertical movement starts a drag.
            const double dy = std::abs(moved.y());
            // With a start distance of 10, moving 3 across and 12 down starts the drag, while 12
            // across and 12 down does not, as the vertical part must be strictly larger.
            if (dy < QApplication::startDragDistance() || dy <= std::abs(moved.x()))
                return false;
            qApp->installEventFilter(this);
            // beginDrag has to come before dragTo, because accepts refuses every row while
            // dragged_ is empty.
            list_->beginDrag(*pressRow_);
            list_->dragTo(at);
            return true;
        }
        case QEvent::MouseButtonRelease:
            pressRow_.reset();
            return false;
        default:
            return false;
        }
    }

private:
    // Climbs from the widget that got the event to the row view holding it, since a press may land
    // on a nested control. Gaps have no widget and are skipped.
    std::optional<int> rowOf(QWidget* widget) const
    {
        const auto& rows = list_->rows_;
        for (QWidget* w = widget; w && w != this; w = w->parentWidget())
            for (int r = 0; r < static_cast<int>(rows.size()); ++r)
                if (!rows[static_cast<std::size_t>(r)].isGap && rows[static_cast<std::size_t>(r)].child == w)
                    return r;
        return std::nullopt;
    }

    TreeListBase* list_;
    std::optional<int> pressRow_;
    QPointF pressAt_;
};

TreeListBase::TreeListBase(int indent, Color gapColor, Color highlightColor, QWidget* parent)
    : QWidget(parent), indent_(indent), gapColor_(gapColor), highlightColor_(highlightColor),
      scroll_(new QScrollArea(this)), view_(new TreeRowsView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(view_);
    // QScrollArea::setWidget turns autoFillBackground on for its widget, so it can only be
    // switched off after that call.
    view_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
}

TreeListBase::~TreeListBase()
{
    static_cast<TreeRowsView*>(view_)->dragEnded();
}

void TreeListBase::setRows(std::vector<TreeRow> rows)
{
    for (const TreeRow& row : rows_)
        if (row.child) {
            row.child->hide();
            // Deletion is deferred, so an old row widget whose event handler led here can still
            // return. The new rows must bring other widgets: one present in both lists would still
            // be deleted.
            row.child->deleteLater();
        }
    rows_ = std::move(rows);
    for (const TreeRow& row : rows_)
        if (row.child) {
            row.child->setParent(view_);
            static_cast<TreeRowsView*>(view_)->watch(row.child);
            // A nested control that accepts a press does not pass it up to the row, so the inner
            // widgets are watched as well. Widgets added to a row after this point are not.
            for (QWidget* inner : row.child->findChildren<QWidget*>())
                static_cast<TreeRowsView*>(view_)->watch(inner);
            row.child->show();
        }
    layoutRows();
}

// An item moves y on by the height of its size hint; a gap records y and adds nothing, so it
// shares its top with the row that follows. With an indent of 16 and a width of 200, an item at
// level 2 starts at x 32 and is 168 wide.
void TreeListBase::layoutRows()
{
    tops_.assign(rows_.size(), 0);
    int y = 0;
    const int width = scroll_->viewport()->width();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        tops_[r] = y;
        const TreeRow& row = rows_[r];
        if (row.isGap || !row.child)
            continue;
        const int x = row.level * indent_;
        const int h = row.child->sizeHint().height();
        row.child->setGeometry(x, y, std::max(0, width - x), h);
        y += h;
    }
    view_->setMinimumHeight(y);
    view_->update();
}

QRect TreeListBase::rowRect(int row) const
{
    const TreeRow& r = rows_[static_cast<std::size_t>(row)];
    const int x = r.level * indent_;
    const int h = r.isGap || !r.child ? 0 : r.child->height();
    return QRect(x, tops_[static_cast<std::size_t>(row)], view_->width() - x, h);
}

// Gaps come first because their reach overlaps the items' edges: for an item from 40 to 60, y 44
// still hits the gap above, 45 to 55 the item and 56 the gap below. Both scans run from the end,
// so of several gaps on one line the last row wins.
std::optional<int> TreeListBase::rowAt(QPointF point) const
{
    for (int r = static_cast<int>(rows_.size()) - 1; r >= 0; --r)
        if (rows_[static_cast<std::size_t>(r)].isGap) {
            const int line = tops_[static_cast<std::size_t>(r)];
            if (point.y() >= line - kGapReach && point.y() <= line + kGapReach)
                return r;
        }
    for (int r = static_cast<int>(rows_.size()) - 1; r >= 0; --r)
        if (!rows_[static_cast<std::size_t>(r)].isGap) {
            const QRect box(0, tops_[static_cast<std::size_t>(r)], view_->width(), rowRect(r).height());
            if (box.contains(point.toPoint()))
                return r;
        }
    return std::nullopt;
}

// Top-level items A and B without children make the rows gap 0, A 1, gap 2, B 3 and gap 4.
// Dragging A to 0, 1 or 2 gives nothing, to 3 gives parent 3 and index 0, and to 4 gives parent -1
// and index 2, counted with A still in its old place.
std::optional<TreeDrop> treeDropOf(const std::vector<TreeRow>& rows, int dragged, int target)
{
    const int count = static_cast<int>(rows.size());
    if (dragged < 0 || dragged >= count || target < 0 || target >= count)
        return std::nullopt;
    const TreeRow& to = rows[static_cast<std::size_t>(target)];
    const TreeRow& from = rows[static_cast<std::size_t>(dragged)];
    // The dragged item's own row and its gaps, and every row within its subtree.
    for (int r = to.item; r >= 0; r = rows[static_cast<std::size_t>(r)].parent)
        if (r == dragged)
            return std::nullopt;
    // The gap just before the next sibling leaves the item where it is.
    if (to.isGap && to.before && to.parent == from.parent && to.index == from.index + 1)
        return std::nullopt;
    TreeDrop d;
    d.dragged = dragged;
    if (to.isGap) {
        d.parent = to.parent;
        d.index = to.before ? to.index : to.index + 1;
    } else {
        d.parent = target;
        d.index = to.childCount;
    }
    return d;
}

bool TreeListBase::accepts(int row) const
{
    return dragged_ && treeDropOf(rows_, *dragged_, row).has_value();
}

void TreeListBase::beginDrag(int row)
{
    dragged_ = row;
    target_.reset();
    // The row under the press holds the pointer until the release (Qt's implicit grab); the view's
    // filter takes its events from here on.
    view_->update();
    dragStarted(row);
}

void TreeListBase::dragTo(QPointF point)
{
    const std::optional<int> hit = rowAt(point);
    const std::optional<int> next = hit && accepts(*hit) ? hit : std::nullopt;
    if (next != target_) {
        target_ = next;
        view_->update();
    }
}

void TreeListBase::endDrag(bool drop)
{
    static_cast<TreeRowsView*>(view_)->dragEnded();
    const std::optional<TreeDrop> found = drop && dragged_ && target_ ? treeDropOf(rows_, *dragged_, *target_)
                                                                        : std::nullopt;
    if (found) {
        const TreeDrop d = *found;
        target_.reset();
        dragged_.reset();
        view_->update();
        // The drag state is cleared before this call, since the receiver may answer with a new
        // tree through setRows, and the old indices would then refer to other rows.
        dropped(d);
        return;
    }
    target_.reset();
    dragged_.reset();
    view_->update();
}

} // namespace vandrel
