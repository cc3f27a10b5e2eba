/*
 * Runs the layers tree: painting, pressing, dragging and renaming. A left press is remembered in
 * pressed_; a long enough move turns it into dragged_, further moves recompute drop_ and
 * dropMark_, and the release passes drop_ to the presenter. After a model reset the tree is
 * expanded again, and after a paint the model learns which rows are in sight. A rename keeps its
 * box in editor_ and its node in renaming_; Enter, a lost focus and the start of another rename
 * meet in finishRename. Painting, presses and tool tips share eyeRect and lockRect, so they agree
 * on where the buttons are.
 */
#include "presentation/screens/editor/layers/layers_list_view.h"

#include "presentation/common/translation.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_popup_menu.h"
#include "presentation/widgets/app_vector.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace vandrel {

namespace {

// The rename box: Enter submits, losing the focus ends the rename.
class LayerRenameEdit : public QLineEdit {
public:
    LayerRenameEdit(QWidget* parent, std::function<void(bool submitted)> done)
        : QLineEdit(parent), done_(std::move(done))
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            finish(true);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // The base class handles the lost focus first, since finish leads to the box being hidden
        // and queued for deletion.
        QLineEdit::focusOutEvent(event);
        finish(false);
    }

private:
    void finish(bool submitted)
    {
        // Reports once only. Enter leads to finishRename, which clears the focus and so comes back
        // here through focusOutEvent; without the flag that would report a second, unsubmitted
        // end.
        if (finished_)
            return;
        finished_ = true;
        done_(submitted);
    }

    std::function<void(bool)> done_;
    bool finished_ = false;
};

} // namespace

// --- rows ---

LayerItemDelegate::LayerItemDelegate(QWidget* view)
    : QStyledItemDelegate(view), view_(view), eye_(vectorRenderer(AppVectorAsset::eye)),
      eyeDisabled_(vectorRenderer(AppVectorAsset::eyeDisabled)), lock_(vectorRenderer(AppVectorAsset::lock)),
      lockDisabled_(vectorRenderer(AppVectorAsset::lockDisabled))
{
}

// Defined here because the header only forward-declares QSvgRenderer, and the unique_ptr members
// need the complete type to delete it.
LayerItemDelegate::~LayerItemDelegate() = default;

QRect LayerItemDelegate::eyeRect(const QRect& row)
{
    // QRect::right() is the last pixel inside, hence the + 1. For a row at 0,0 that is 200 wide
    // and 32 high, right() is 199, so the icon spans x 172 to 195 and y 4 to 27, leaving 4 pixels
    // free on the right.
    return {row.right() - 4 - kIconSize + 1, row.top() + (row.height() - kIconSize) / 2, kIconSize, kIconSize};
}

QRect LayerItemDelegate::lockRect(const QRect& row)
{
    const QRect eye = eyeRect(row);
    // One icon and a gap of 4 to the left of the eye: with the eye at x 172 the lock starts at 144
    // and ends at 167.
    return eye.translated(-kIconSize - 4, 0);
}

QSize LayerItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {100, kRowHeight};
}

void LayerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const LayersListComponentTheme& theme = themeOf(view_).layerListTheme;
    const bool selected = index.data(LayersModel::SelectedRole).toBool();
    const bool hovered = index.data(LayersModel::HoveredRole).toBool();
    const bool visible = index.data(LayersModel::VisibleRole).toBool();
    const bool locked = index.data(LayersModel::LockedRole).toBool();
    const QRect row = option.rect;

    std::optional<Color> background;
    // Selection wins over hover. For other rows, hover is looked up as the theme colour's selected
    // state, and an empty result leaves the row unfilled.
    if (selected)
        background = theme.accentColor;
    else
        background = theme.rowBackgroundColor.resolve(hovered ? WidgetStates{WidgetState::selected} : WidgetStates{});
    if (background)
        painter->fillRect(row, qcolor(*background));

    const Color textColor = selected ? Color::white() : theme.rowTextStyle.color;
    // The painter is shared by the rows, so the font and pen set here must not carry over to the
    // next one.
    painter->save();
    painter->setFont(theme.rowTextStyle.qfont());
    painter->setPen(qcolor(textColor));
    // Leaves 8 pixels on both sides of the name: with the row starting at 0 and the lock at 144,
    // the text starts at 8 and is 128 wide. Longer names are elided to that width.
    const QRect text(row.left() + 8, row.top(), lockRect(row).left() - 8 - (row.left() + 8), row.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->restore();

    // Icons are drawn 16 by 16 inside their 24 by 24 rectangles, so the area that takes a press is
    // larger than the picture.
    paintVector(*painter, locked ? *lockDisabled_ : *lock_, lockRect(row).adjusted(4, 4, -4, -4), textColor);
    paintVector(*painter, visible ? *eye_ : *eyeDisabled_, eyeRect(row).adjusted(4, 4, -4, -4), textColor);
}

// --- the list ---

LayersListView::LayersListView(LayersListComponentPresenter& presenter, QWidget* parent)
    : QTreeView(parent), presenter_(presenter), model_(new LayersModel(presenter.state->currentPage, this)),
      delegate_(new LayerItemDelegate(this))
{
    setHeaderHidden(true);
    // Lets the tree take one height for all rows instead of measuring each, which holds because
    // sizeHint gives a constant height.
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(kIndent);
    // Selection lives in the drawables and is painted from the model's SelectedRole, so Qt's own
    // selection stays off.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves with no button held would not arrive, and those are what drive the
    // hover.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(delegate_);
    setModel(model_);
    // Connected after setModel, so the view's own reset, which forgets the expanded rows, runs
    // before afterReset expands them again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { afterReset(); });
    // The model was filled before the connection existed, so the first expansion is done by hand.
    afterReset();
    // The eye and the lock are painted, not buttons of their own: the rows' parts carry their tips.
    AppTooltip::attachAreas(viewport(), [this](QPoint at) { return buttonHintAt(at); });
}

LayersListView::~LayersListView()
{
    qApp->removeEventFilter(this);
    // A rename box still open is dropped, not submitted.
    renaming_.reset();
    // The box is a child of the viewport, which the base class deletes only after this class's
    // members are gone. Its callback uses those members, so it has to go now.
    delete editor_;
}

void LayersListView::afterReset()
{
    // Every row shows its children: the rows that have any are expanded (asking for all would lay
    // out every row at once).
    std::function<void(const QModelIndex&)> expandParents = [&](const QModelIndex& parent) {
        const int count = model_->rowCount(parent);
        for (int row = 0; row < count; ++row) {
            const QModelIndex at = model_->index(row, 0, parent);
            if (model_->rowCount(at) > 0) {
                expand(at);
                expandParents(at);
            }
        }
    };
    expandParents(QModelIndex());
    // A rename or a drag of a node that left the page ends with it.
    if (editor_ && !model_->indexOf(renaming_.lock().get()).isValid())
        editor_->deleteLater();
}

QRect LayersListView::rowRect(const Drawable* node) const
{
    const QModelIndex at = model_->indexOf(node);
    if (!at.isValid())
        return {};
    QRect r = visualRect(at);
    // The left edge keeps the row's indentation, while the right one is moved to the viewport's
    // edge, where the eye and lock are placed from.
    r.setRight(viewport()->width() - 1);
    return r;
}

void LayersListView::mousePressEvent(QMouseEvent* event)
{
    press(event);
}

// Qt turns a quick second press into a double click; the list times double presses itself.
void LayersListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    press(event);
}

void LayersListView::press(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex at = indexAt(pos);
    DrawablePtr node = model_->sharedNodeOf(at);
    // A press below the rows does nothing and leaves the selection alone.
    if (!node)
        return;
    const QRect row = rowRect(node.get());
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);

    if (event->button() == Qt::RightButton) {
        presenter_.onPressed(node, control);
        const auto& t = textsOf(this).editor.layers;
        // The menu's actions may run after the node or this view is gone, so they hold weak
        // references and check both.
        const std::weak_ptr<Drawable> weak = node;
        QPointer<LayersListView> self(this);
        menu_ = AppPopupMenu({{QStringLiteral("rename"), t.renameContextButton,
                       [self, weak] {
                           if (auto n = weak.lock(); n && self)
                               self->startRename(n);
                       }},
                      {QStringLiteral("delete"), t.deleteContextButton,
                       [self, weak] {
                           if (auto n = weak.lock(); n && self)
                               self->presenter_.onDelete(n);
                       }}})
            .show(window(), viewport()->mapTo(window(), pos));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The buttons are tested before the double press logic, so pressing them neither selects the
    // row nor counts towards a rename.
    if (LayerItemDelegate::eyeRect(row).contains(pos)) {
        presenter_.onVisiblePressed(node);
        return;
    }
    if (LayerItemDelegate::lockRect(row).contains(pos)) {
        presenter_.onLockPressed(node);
        return;
    }
    const qint64 now = clock_();
    // The limit is inclusive: after a press at 1000 ms, one at 1500 on the same node starts a
    // rename, while one at 1501 counts as a new first press. Forgetting the node here keeps a
    // third quick press from pairing with the second, and returning early leaves pressed_ unset,
    // so this press cannot start a drag.
    if (lastPressed_.lock() == node && now - lastPressAt_ <= kDoublePressMs) {
        lastPressed_.reset();
        startRename(node);
        return;
    }
    lastPressed_ = node;
    lastPressAt_ = now;
    presenter_.onPressed(node, control);
    // This only prepares a drag; mouseMoveEvent starts it once the pointer has moved far enough.
    pressed_ = node;
    pressPos_ = pos;
}

void LayersListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        hover(model_->sharedNodeOf(indexAt(pos)));
        return;
    }
    if (!dragged_) {
        DrawablePtr node = pressed_.lock();
        // Only vertical distance counts, as rows are dragged up or down; a sideways move does not
        // start a drag.
        if (!node || std::abs(pos.y() - pressPos_.y()) < QApplication::startDragDistance())
            return;
        // A strong reference, unlike pressed_, so the node stays alive until the drag ends.
        dragged_ = node;
        // The list takes no keyboard focus: Escape reaches it through the application.
        qApp->installEventFilter(this);
        presenter_.onItemReorderStart(node);
    }
    dragTo(pos);
}

void LayersListView::dragTo(QPoint pos)
{
    // Off the list nothing takes the drop: the pointer may have gone to another panel.
    if (!viewport()->rect().contains(pos)) {
        drop_.reset();
        dropMark_ = QRect();
        viewport()->update();
        return;
    }
    const QModelIndex at = indexAt(pos);
    Drawable* target = model_->nodeOf(at);
    const QRect row = target ? rowRect(target) : QRect();
    const LayerDropIndicator indicator =
        target ? layerIndicatorAt(row, pos.y()) : LayerDropIndicator::viewport;
    // Inside the viewport but on no row, the target is -1 and the indicator is viewport. A refused
    // drop comes back empty, which also clears the mark below.
    drop_ = layerDropFor(model_->treeRows(), model_->itemRowOf(dragged_.get()),
                         target ? model_->itemRowOf(target) : -1, indicator);
    dropOnRow_ = indicator == LayerDropIndicator::onItem;
    // A gap's line is 2 high, centred on the gap where it can be, and always wholly inside the list:
    // at its top and bottom edges it lies against the edge instead of half past it.
    const auto gapLine = [this](int left, int gap, int width) {
        // In a viewport 200 high, a gap at 0 gives top 0, one at 64 gives 63 and one at 200 gives
        // 198. The inner max keeps the upper bound from falling below 0, where std::clamp would be
        // undefined.
        const int top = std::clamp(gap - 1, 0, std::max(0, viewport()->height() - 2));
        return QRect(left, top, width, 2);
    };
    if (!drop_)
        dropMark_ = QRect();
    else if (indicator == LayerDropIndicator::onItem)
        dropMark_ = row;
    else if (indicator == LayerDropIndicator::above)
        dropMark_ = gapLine(row.left(), row.top(), row.width());
    else if (indicator == LayerDropIndicator::below)
        dropMark_ = gapLine(row.left(), row.bottom() + 1, row.width());
    else
        dropMark_ = gapLine(0, visualRect(lastShownRow()).bottom() + 1, viewport()->width());
    viewport()->update();
}

void LayersListView::watchRowsInSight()
{
    std::vector<Drawable*> shown;
    const int bottom = viewport()->height();
    // Walks down from the row at the top edge and stops at the first row starting at or past the
    // bottom, so the cost depends on the rows in sight, not on the size of the page.
    for (QModelIndex at = indexAt(QPoint(0, 0)); at.isValid() && visualRect(at).top() < bottom; at = indexBelow(at))
        shown.push_back(model_->nodeOf(at));
    model_->watchShown(shown);
}

QModelIndex LayersListView::lastShownRow() const
{
    // The last top-level row, or its last descendant: every row is shown expanded.
    QModelIndex last;
    QModelIndex parent;
    for (int count = model_->rowCount(parent); count > 0; count = model_->rowCount(parent)) {
        last = model_->index(count - 1, 0, parent);
        parent = last;
    }
    return last;
}

void LayersListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The drop is where the button comes up, which a last move may not have told.
    if (dragged_)
        dragTo(event->position().toPoint());
    // The drag state is cleared before the presenter moves anything, and this local reference
    // keeps the node alive through the move. After a plain click dragged is null and only the
    // press is forgotten.
    std::shared_ptr<Drawable> dragged = endDrag();
    const std::optional<TreeDrop> drop = std::exchange(drop_, std::nullopt);
    if (!dragged || !drop)
        return;
    // A negative parent row means a top-level drop; the pointer stays null and the presenter puts
    // the page's content in its place.
    DrawablePtr parent;
    if (drop->parent >= 0)
        parent = model_->nodeOfRow(drop->parent)->shared_from_this();
    presenter_.onItemReorder(dragged, parent, drop->index);
}

std::shared_ptr<Drawable> LayersListView::endDrag()
{
    qApp->removeEventFilter(this);
    // Forgetting the press as well means that after Escape, moving on with the button still held
    // does not start the drag again.
    pressed_.reset();
    dropMark_ = QRect();
    viewport()->update();
    return std::exchange(dragged_, nullptr);
}

bool LayersListView::eventFilter(QObject* watched, QEvent* event)
{
    // Escape cancels a running drag: the button's release then drops nothing.
    if (dragged_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endDrag();
        drop_.reset();
        // The key is consumed, so the Escape that ends the drag does not reach the widget it was
        // meant for.
        return true;
    }
    return QTreeView::eventFilter(watched, event);
}

void LayersListView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    hover(nullptr);
}

void LayersListView::hover(const DrawablePtr& node)
{
    DrawablePtr before = hovered_.lock();
    // Moves within one row stop here, so the node's hover flag is set only when the pointer
    // changes rows.
    if (before == node)
        return;
    // A hovered node that has since been destroyed locks to null and is skipped.
    if (before)
        before->setHovered(false);
    if (node)
        node->setHovered(true);
    hovered_ = node;
}

std::optional<TooltipArea> LayersListView::buttonHintAt(QPoint at)
{
    const Drawable* node = model_->nodeOf(indexAt(at));
    if (!node)
        return std::nullopt;
    const QRect row = rowRect(node);
    const auto& texts = textsOf(this).editor.layers;
    if (const QRect eye = LayerItemDelegate::eyeRect(row); eye.contains(at))
        return TooltipArea{eye, texts.visibilityButtonHint};
    if (const QRect lock = LayerItemDelegate::lockRect(row); lock.contains(at))
        return TooltipArea{lock, texts.lockButtonHint};
    return std::nullopt;
}

void LayersListView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // Scrolling, resizing and model changes all lead to a repaint, which makes this the one place
    // to refresh the watched rows.
    watchRowsInSight();
    if (dropMark_.isNull())
        return;
    QPainter painter(viewport());
    const QColor highlight(0xFF3E63DD);
    if (dropOnRow_) {
        // A frame 2 wide along the row's inner edges.
        const QRect r = dropMark_;
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 2), highlight);
        // bottom() is the last pixel inside: a row at 32 that is 32 high has bottom 63, so this
        // strip covers 62 and 63.
        painter.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), highlight);
        painter.fillRect(QRect(r.left(), r.top(), 2, r.height()), highlight);
        painter.fillRect(QRect(r.right() - 1, r.top(), 2, r.height()), highlight);
    } else {
        painter.fillRect(dropMark_, highlight);
    }
}

// --- renaming ---

void LayersListView::startRename(const DrawablePtr& node)
{
    // A box still open is ended as if it had lost the focus, so its changed text is applied before
    // the new row's place is read.
    if (editor_)
        finishRename(false);
    const QRect row = rowRect(node.get());
    if (row.isNull())
        return;
    auto found = typed_.find(node.get());
    // The map is keyed by address, which a new drawable may reuse after the old one is destroyed;
    // comparing the stored weak reference keeps it from inheriting a stranger's text.
    const QString text =
        found != typed_.end() && found->second.first.lock() == node ? found->second.second : node->name();
    renaming_ = node;
    auto* edit = new LayerRenameEdit(viewport(), [this](bool submitted) { finishRename(submitted); });
    applyTextStyle(edit, themeOf(this).layerListTheme.rowTextStyle);
    edit->setText(text);
    edit->setGeometry(row.left(), row.top() + (row.height() - 32) / 2, row.width(), 32);
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    editor_ = edit;
}

void LayersListView::finishRename(bool submitted)
{
    // Emptied before anything else, because clearFocus below can call back into this function;
    // that inner call finds no box and returns. For the same reason the node is taken out of
    // renaming_ first.
    QPointer<QLineEdit> edit = std::exchange(editor_, nullptr);
    DrawablePtr node = renaming_.lock();
    renaming_.reset();
    if (!edit)
        return;
    const QString text = edit->text();
    // Given up, not handed on: a hidden focus widget passes the focus to the next one in the tab
    // chain (a button or a field elsewhere in the window), and the editor's keys would stop there.
    if (edit->hasFocus())
        edit->clearFocus();
    edit->hide();
    // Deletion is deferred because this often runs inside the box's own key or focus handler.
    edit->deleteLater();
    if (!node)
        return;
    // The text is kept as typed, before it is made one line, and the next rename of this node
    // starts from it.
    typed_[node.get()] = {node, text};
    // Enter makes a rename step even for an unchanged name. Without Enter the text is still
    // applied, but only if it differs from the name once made one line, as onRename will store it,
    // so merely clicking away adds no step.
    if (submitted || oneLineLayerName(text) != node->name())
        presenter_.onRename(node, text);
}

} // namespace vandrel
