#pragma once

#include "draw/controller/draw_controller.h"
#include "presentation/screens/editor/layers/layer_drop.h"
#include "presentation/screens/editor/layers/layers_list_component_presenter.h"
#include "presentation/screens/editor/layers/layers_model.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/control_support.h"

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <memory>
#include <optional>
#include <unordered_map>

class QSvgRenderer;

namespace vandrel {

// Paints a layer row: its background by the node's selection and hover, the name on one line, then
// the lock and the eye icon. No widget per row.
class LayerItemDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 32;
    static constexpr int kIconSize = 24;

    explicit LayerItemDelegate(QWidget* view);
    ~LayerItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the two buttons of a row lie, in the view's coordinates.
    static QRect eyeRect(const QRect& row);
    static QRect lockRect(const QRect& row);

private:
    QWidget* view_;
    std::unique_ptr<QSvgRenderer> eye_, eyeDisabled_, lock_, lockDisabled_;
};

// The layers of the current page: a tree of rows, one per drawable. A press selects (with Control:
// adds to the selection); a second press on the row within 500 ms, or "Rename" in the context
// menu, starts renaming in place; the eye and lock buttons hide and lock; a row dragged up or down
// drops onto another row (becoming its last child) or into a gap between rows, by the tree list's
// rules; released off the list, or after Escape, it drops nothing. Every change goes through the
// presenter, so it is one undoable step.
//
// It is the layers list component's view (LayersListComponent), which gives it its presenter.
class LayersListView : public QTreeView {
public:
    static constexpr qint64 kDoublePressMs = 500;
    static constexpr int kIndent = 16;

    // Shows the page of the presenter's state; every change goes through the presenter.
    explicit LayersListView(LayersListComponentPresenter& presenter, QWidget* parent = nullptr);
    ~LayersListView() override;

    LayersModel& layers() const { return *model_; }
    LayersListComponentPresenter& presenter() { return presenter_; }
    void setClock(MillisClock clock) { clock_ = std::move(clock); }

    // The row rectangle of a node (in the viewport's coordinates), empty when it has no row.
    QRect rowRect(const Drawable* node) const;
    // The rename box while renaming, else none.
    QLineEdit* renameEditor() const { return editor_; }
    void startRename(const DrawablePtr& node);
    // The drop the running drag would make now, none when there is no drag or the place refuses it.
    std::optional<TreeDrop> pendingDrop() const { return drop_; }
    bool isDragging() const { return static_cast<bool>(dragged_); }
    // The context menu while it is open.
    AppMenuPopup* contextMenu() const { return menu_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(QMouseEvent* event);
    void hover(const DrawablePtr& node);
    void dragTo(QPoint pos);
    // Ends the drag, or the press that may start one, and clears its mark; gives what was dragged.
    std::shared_ptr<Drawable> endDrag();
    // The rows in sight follow their nodes' changes.
    void watchRowsInSight();
    // The row shown last, none in an empty list.
    QModelIndex lastShownRow() const;
    void finishRename(bool submitted);
    void afterReset();
    // The eye's or the lock's tool tip under a point of the viewport, none elsewhere.
    std::optional<TooltipArea> buttonHintAt(QPoint at);

    LayersListComponentPresenter& presenter_;
    LayersModel* model_;
    LayerItemDelegate* delegate_;
    MillisClock clock_ = steadyMillis;

    std::weak_ptr<Drawable> lastPressed_;
    qint64 lastPressAt_ = 0;
    std::weak_ptr<Drawable> hovered_;

    std::weak_ptr<Drawable> pressed_;
    QPoint pressPos_;
    std::shared_ptr<Drawable> dragged_;
    std::optional<TreeDrop> drop_;
    QRect dropMark_;
    bool dropOnRow_ = false;

    QPointer<AppMenuPopup> menu_;
    QPointer<QLineEdit> editor_;
    std::weak_ptr<Drawable> renaming_;
    // The text last typed per node: a new rename starts from it (the name when none).
    std::unordered_map<const Drawable*, std::pair<std::weak_ptr<Drawable>, QString>> typed_;
};

} // namespace vandrel
