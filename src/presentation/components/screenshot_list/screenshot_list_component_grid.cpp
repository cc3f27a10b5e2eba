/*
 * Turns a model of rows grouped by day into a painted, scrolling grid and hands presses on it to
 * the presenter. Model changes mark the layout dirty, and ensureLayout works it out again before a
 * position is read, using the style that sets the header heights. Painting drives the rest:
 * paintEvent finds the rows to draw, lookOf gathers a tile's state and asks for a missing preview,
 * and watchVisible listens to the records in sight so that a change repaints its tile. Per-record
 * state is keyed by raw pointers, so forgetRows drops it before a record leaves the model.
 */
#include "presentation/components/screenshot_list/screenshot_list_component_grid.h"

#include "core/views/inherited_value.h"
#include "presentation/common/datetime_format.h"
#include "presentation/components/screenshot_list/screenshot_drag_data.h"
#include "presentation/widgets/app_button.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace vandrel {

// Linear between from and to over kChipFadeMs, held at either end by the clamp. A fade from 0 to 1
// begun at 1000 reads 0.4 at 1040 and stays at 1 from 1100 on. A default fade has both ends at 0
// and so reads 0 at whatever time.
double ScreenshotListComponentGrid::ChipFade::at(qint64 now) const
{
    const double t = std::clamp(static_cast<double>(now - start) / static_cast<double>(kChipFadeMs), 0.0, 1.0);
    return from + (to - from) * t;
}

// The model is a reference into the presenter's state, so the presenter and its state must outlive
// this view. Thumbnails get the tile's greatest side in device pixels, rounded up: at a ratio of
// 1.5 that is 96 * 1.5 = 144. The ratio is read once, here.
ScreenshotListComponentGrid::ScreenshotListComponentGrid(ScreenshotListComponentPresenter& presenter, QWidget* parent,
                                                         ScreenshotThumbnails::Reader reader)
    : QAbstractItemView(parent), presenter_(presenter), model_(presenter.state->records),
      delegate_(new ScreenshotListComponentDelegate(*this)),
      thumbnails_([this](const ScreenshotItemPtr& item) { presenter_.onThumbnailFailed(item); },
                  [this](const ScreenshotItem& item) { updateTile(item); },
                  static_cast<int>(std::ceil(kMaxTileSide * qApp->devicePixelRatio())), std::move(reader))
{
    // setItemDelegate takes no ownership, so the parent is what deletes the delegate.
    delegate_->setParent(this);
    setModel(&model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The selection lives in the presenter's state; the item view must not keep a second one
    // beside it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    // Without tracking, moves would arrive only while a button is held and hovering would go
    // unnoticed.
    viewport()->setMouseTracking(true);
    // The keys go to whoever the view's owner names as its focus proxy.
    setFocusPolicy(Qt::ClickFocus);
    animation_.setInterval(16);
    // A tick repaints the whole viewport, not just the moving tiles, because only a full frame
    // lets paintEvent find that nothing moves any more and stop the timer.
    connect(&animation_, &QTimer::timeout, this, [this] { viewport()->update(); });
    // A record coming or going moves the rows after it; the whole list set anew is read anew.
    connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { forgetRows(first, last); });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] { rowsMoved(); });
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this] { rowsMoved(); });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { reload(); });
    selectionWatch_ =
        ScopedSubscription(presenter_.state->selection.addListener(VoidCallback([this] { viewport()->update(); })));
    // The interactor may have no problem list; lookOf makes the same check and then treats the
    // picture as having no problem.
    if (PreviewProblems* problems = presenter_.interactor->previewProblems())
        problemsWatch_ = ScopedSubscription(problems->addListener(VoidCallback([this] { viewport()->update(); })));
    reload();
}

ScreenshotListComponentGrid::~ScreenshotListComponentGrid()
{
    // The watches call into this view: they go first.
    watched_.clear();
    selectionWatch_ = ScopedSubscription();
    problemsWatch_ = ScopedSubscription();
    // The connections would otherwise last until the QObject base is destroyed, by which time the
    // members their lambdas use are gone.
    disconnect(&model_, nullptr, this, nullptr);
}

// Used at construction and after a model reset, when no row-by-row removal was announced. State of
// records that are still listed is kept, so a running fade or a preview already asked for survives
// the reset; the rest is dropped.
void ScreenshotListComponentGrid::reload()
{
    headerTexts_.clear();
    const auto listed = [this](const ScreenshotItem& item) { return model_.rowOf(&item) >= 0; };
    thumbnails_.prune(listed);
    for (auto it = chips_.begin(); it != chips_.end();)
        it = model_.rowOf(it->first) >= 0 ? std::next(it) : chips_.erase(it);
    for (auto it = watched_.begin(); it != watched_.end();)
        it = model_.rowOf(it->first) >= 0 ? std::next(it) : watched_.erase(it);
    for (auto it = asked_.begin(); it != asked_.end();)
        it = model_.rowOf(*it) >= 0 ? std::next(it) : asked_.erase(it);
    relayout();
    viewport()->update();
}

// Runs before the rows go, while model_.entry can still name their records. If an entry stayed
// behind, a new record allocated at the same address would take over the old one's fade, watch and
// asked mark.
void ScreenshotListComponentGrid::forgetRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        // Header rows have no record and nothing to forget.
        const ScreenshotItemPtr item = model_.entry(row).item;
        if (!item)
            continue;
        chips_.erase(item.get());
        watched_.erase(item.get());
        asked_.erase(item.get());
        thumbnails_.forget(*item);
    }
}

void ScreenshotListComponentGrid::rowsMoved()
{
    // Marked at once, although the scroll range waits: a position read before the queued call runs
    // must already come from the new rows.
    layoutDirty_ = true;
    viewport()->update();
    if (geometryPending_)
        return;
    // The scroll range once per burst of rows, not once per row.
    geometryPending_ = true;
    // Queued, so it runs after the current burst has returned to the event loop. With this view as
    // the context, the call is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            geometryPending_ = false;
            updateGeometries();
        },
        Qt::QueuedConnection);
}

// Copies the theme and texts once and keeps them until restyle clears styled_. It must run before
// the layout is measured, since header heights depend on the header style and on the date's
// wording.
void ScreenshotListComponentGrid::ensureStyled()
{
    if (styled_)
        return;
    const AppTheme& theme = themeOf(this);
    theme_ = theme.screenshotListComponentTheme;
    tileButton_ = effectiveButtonTheme(theme, AppButtonType::normal, theme_.tileButton);
    const Translation& texts = textsOf(this);
    datetime_ = texts.datetime;
    pictureMissing_ = texts.editor.history.pictureMissing;
    pictureUnreadable_ = texts.editor.history.pictureUnreadable;
    // The cached dates were worded with the previous texts.
    headerTexts_.clear();
    styled_ = true;
    // Not yet under the window's theme: read again once placed.
    provisional_ = InheritedValue<const AppTheme>::of(this) == nullptr;
}

void ScreenshotListComponentGrid::restyle()
{
    styled_ = false;
    relayout();
    viewport()->update();
}

// Unlike rowsMoved, updates the scroll range immediately.
void ScreenshotListComponentGrid::relayout()
{
    ensureStyled();
    layoutDirty_ = true;
    updateGeometries();
}

// Does nothing unless the layout is dirty, so readers can call it freely. It stores three
// positions per day and no tile rectangles; tileRect derives those from the day's grid top.
void ScreenshotListComponentGrid::ensureLayout() const
{
    if (!layoutDirty_)
        return;
    layoutDirty_ = false;
    available_ = std::max(0.0, viewport()->width() - 2 * kInset);
    // The column count is rounded up and the tiles then shrink to fill the width. A viewport of
    // 516 leaves 500 inside the insets: 500 / 102 gives 5 columns, and (500 - 4 * 6) / 5 makes the
    // side 95.2.
    columns_ = std::max(1, static_cast<int>(std::ceil(available_ / (kMaxTileSide + kSpacing))));
    side_ = std::max(0.0, (available_ - kSpacing * (columns_ - 1)) / columns_);
    const std::vector<ScreenshotListModel::Group>& groups = model_.groups();
    groupTops_.resize(groups.size());
    gridTops_.resize(groups.size());
    groupBottoms_.resize(groups.size());
    double y = 0.0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Division rounded up: 11 tiles in 5 columns make (11 + 4) / 5 = 3 lines, the last one
        // partly filled.
        const int lines = (static_cast<int>(groups[g].tiles.size()) + columns_ - 1) / columns_;
        groupTops_[g] = y;
        y += ScreenshotListComponentHeader::height(theme_.groupHeaderStyle, headerText(groups[g].firstRow), available_);
        gridTops_[g] = y;
        // Spacing lies between lines only, so 3 lines take 3 sides and 2 gaps. The next day's
        // header starts right at this bottom.
        y += lines * side_ + std::max(0, lines - 1) * kSpacing;
        groupBottoms_[g] = y;
    }
    contentHeight_ = y;
}

void ScreenshotListComponentGrid::updateGeometries()
{
    QAbstractItemView::updateGeometries();
    ensureLayout();
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    // The height is rounded up so the last fraction of a pixel can be reached: content of 1000.4
    // in a page of 600 scrolls to 401. Content shorter than the page gives the range 0 to 0.
    bar->setRange(0, std::max(0, static_cast<int>(std::ceil(contentHeight_)) - page));
    bar->setPageStep(page);
    bar->setSingleStep(24);
    horizontalScrollBar()->setRange(0, 0);
}

QRectF ScreenshotListComponentGrid::tileRect(std::size_t group, int index) const
{
    const double gridTop = gridTops_[group];
    const int line = index / columns_;
    const int column = index % columns_;
    return QRectF(kInset + column * (side_ + kSpacing), gridTop + line * (side_ + kSpacing), side_, side_);
}

// A day's first row is its header, so the tile index is the row's distance from it less one. A row
// outside the model gives an empty rectangle.
QRectF ScreenshotListComponentGrid::rowRect(int row) const
{
    if (row < 0 || row >= model_.rowCount())
        return {};
    ensureLayout();
    const int g = model_.groupOfRow(row);
    const ScreenshotListModel::Group& group = model_.groups()[static_cast<std::size_t>(g)];
    if (row == group.firstRow)
        return QRectF(kInset, groupTops_[static_cast<std::size_t>(g)], available_,
                      gridTops_[static_cast<std::size_t>(g)] - groupTops_[static_cast<std::size_t>(g)]);
    return tileRect(static_cast<std::size_t>(g), row - group.firstRow - 1);
}

QRectF ScreenshotListComponentGrid::shownRect(int row) const
{
    return rowRect(row).translated(0, -verticalOffset());
}

int ScreenshotListComponentGrid::verticalOffset() const
{
    return verticalScrollBar()->value();
}

// Binary searches over the days' bottoms and tops find the first and last day, then arithmetic
// finds the line inside each, so the cost does not grow with the tiles in a day. Edges count as
// inside. The range may hold rows that merely touch it, which is why indexAt still tests each
// rectangle.
std::pair<int, int> ScreenshotListComponentGrid::rowsWithin(double top, double bottom) const
{
    ensureLayout();
    const std::vector<ScreenshotListModel::Group>& groups = model_.groups();
    const int rows = model_.rowCount();
    const double step = side_ + kSpacing;
    // The first row reaching down to the top: rows are laid out in their order, so those in sight
    // run from it to the last row starting above the bottom.
    const auto reaching = std::lower_bound(groupBottoms_.begin(), groupBottoms_.end(), top);
    // The top lies below the last day: an empty range at the end.
    if (reaching == groupBottoms_.end())
        return {rows, rows};
    const std::size_t g = static_cast<std::size_t>(reaching - groupBottoms_.begin());
    int first = groups[g].firstRow;
    const double gridTop = gridTops_[g];
    if (gridTop < top) {
        int line = std::max(0, static_cast<int>(std::ceil((top - gridTop - side_) / step)));
        while (line > 0 && gridTop + (line - 1) * step + side_ >= top)
            --line;
        while (gridTop + line * step + side_ < top)
            ++line;
        first = groups[g].firstRow + 1 + line * columns_;
    }
    const auto starting = std::upper_bound(groupTops_.begin(), groupTops_.end(), bottom);
    if (starting == groupTops_.begin())
        return {first, first};
    const std::size_t h = static_cast<std::size_t>(starting - groupTops_.begin()) - 1;
    const int tiles = static_cast<int>(groups[h].tiles.size());
    int last = groups[h].firstRow + 1; // the header
    const double lastGridTop = gridTops_[h];
    if (lastGridTop <= bottom) {
        const int lines = (tiles + columns_ - 1) / columns_;
        int line = std::min(lines - 1, static_cast<int>(std::floor((bottom - lastGridTop) / step)));
        while (line + 1 < lines && lastGridTop + (line + 1) * step <= bottom)
            ++line;
        while (line > 0 && lastGridTop + line * step > bottom)
            --line;
        // The last line may be partly filled, so the end is capped at the day's tile count.
        last = groups[h].firstRow + 1 + std::min(tiles, (line + 1) * columns_);
    }
    // A height in the gap between two lines gives first equal to last, an empty range; the max
    // keeps the range from running backwards.
    return {first, std::max(first, last)};
}

// Rounded outwards, so a repaint of this rectangle covers a tile's fractional edges.
QRect ScreenshotListComponentGrid::visualRect(const QModelIndex& index) const
{
    return index.isValid() ? shownRect(index.row()).toAlignedRect() : QRect();
}

// Scrolls by the least that brings the row into sight and ignores the hint. Rounding down at the
// top and up at the bottom keeps a fractional edge from being cut off.
void ScreenshotListComponentGrid::scrollTo(const QModelIndex& index, ScrollHint)
{
    if (!index.isValid())
        return;
    const QRectF rect = rowRect(index.row());
    const int offset = verticalOffset();
    if (rect.top() < offset)
        verticalScrollBar()->setValue(static_cast<int>(std::floor(rect.top())));
    else if (rect.bottom() > offset + viewport()->height())
        verticalScrollBar()->setValue(static_cast<int>(std::ceil(rect.bottom())) - viewport()->height());
}

QModelIndex ScreenshotListComponentGrid::indexAt(const QPoint& point) const
{
    const double y = point.y() + verticalOffset();
    const auto [first, last] = rowsWithin(y, y);
    for (int row = first; row < last; ++row)
        if (rowRect(row).contains(QPointF(point.x(), y)))
            return model_.index(row, 0);
    return {};
}

// Null for a header as well as for a gap, since a header's entry holds no record.
ScreenshotItemPtr ScreenshotListComponentGrid::tileAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? model_.entry(index.row()).item : nullptr;
}

// The current index stays put, so the item view's cursor actions move nothing.
QModelIndex ScreenshotListComponentGrid::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return currentIndex();
}

// Cached by day because a new layout measures the header of every day. Invalid dates share one
// key, the lowest 64-bit value.
QString ScreenshotListComponentGrid::headerText(int row) const
{
    const QDate day = model_.entry(row).day;
    const std::int64_t key = day.isValid() ? day.toJulianDay() : std::numeric_limits<std::int64_t>::min();
    auto found = headerTexts_.find(key);
    if (found == headerTexts_.end())
        found = headerTexts_.emplace(key, ScreenshotListComponentHeader::text(datetime_, day)).first;
    return found->second;
}

// On a change of target the fade restarts from its present opacity, so turning back halfway does
// not jump: left at 0.4 on the way in, it runs from 0.4 to 0 over a full 100 ms. The flag moving
// is only ever raised here, so one flag can serve several fades.
double ScreenshotListComponentGrid::chipOpacity(ChipFade& fade, bool shown, qint64 now, bool& moving)
{
    const double target = shown ? 1.0 : 0.0;
    if (fade.to != target) {
        // Read before to and start are overwritten, as at depends on both.
        fade.from = fade.at(now);
        fade.to = target;
        fade.start = now;
    }
    const double value = fade.at(now);
    if (value != fade.to)
        moving = true;
    return value;
}

// Needs an entry with a record, not a header. More than a read: it may ask for a preview, starts
// or advances the fades and raises animating_ when the tile needs another frame.
ScreenshotTileLook ScreenshotListComponentGrid::lookOf(const ScreenshotListEntry& entry)
{
    const ScreenshotItemPtr& item = entry.item;
    const qint64 now = clock_();
    ScreenshotTileLook look;
    const bool selected = presenter_.state->selection.peek().contains(item);
    const bool hovering = hovered_.lock() == item;
    look.states.set(WidgetState::selected, selected);
    look.states.set(WidgetState::hovered, hovering);
    const bool known = ScreenshotListComponentPresenter::hasPreview(*item);
    // A tile without a usable preview asks for one when it first shows and after each change of
    // its record; the preview maker ignores records it is already working on.
    if (!known && asked_.insert(item.get()).second)
        presenter_.requestThumbnail(item);
    look.thumbnail = thumbnails_.show(item, &look.image);
    if (!item->thumbnail()) {
        PreviewProblems* problems = presenter_.interactor->previewProblems();
        look.problem = problems ? problems->of(item->filePath()) : std::nullopt;
        if (look.problem) {
            look.problemText = *look.problem == PreviewProblem::missing ? pictureMissing_ : pictureUnreadable_;
        } else {
            // One turn a second, taken from the clock itself: 2250 ms gives 0.25. Tiles painted at
            // the same time therefore turn in step.
            look.spinnerTurn = static_cast<double>(now % 1000) / 1000.0;
            animating_ = true;
        }
    }
    Chips& chips = chips_[item.get()];
    look.time = formatTime(datetime_, item->createdAt().time());
    look.timeOpacity = chipOpacity(chips.time, hovering || selected, now, animating_);
    // The check guards the dereference of width and height.
    if (known)
        look.size = QString::number(*item->width()) + QChar(0x2A2F) + QString::number(*item->height());
    look.sizeOpacity = chipOpacity(chips.size, hovering && known, now, animating_);
    // Fades at rest at 0 need no entry. The targets are checked too, because a fade-in that starts
    // in this very frame also has opacity 0 and would lose its start time.
    if (look.timeOpacity == 0.0 && look.sizeOpacity == 0.0 && chips.time.to == 0.0 && chips.size.to == 0.0)
        chips_.erase(item.get());
    return look;
}

void ScreenshotListComponentGrid::paintEvent(QPaintEvent* event)
{
    // Styled before a theme could be found above this view: now that one is there, restyle before
    // rows are measured or painted.
    if (provisional_ && InheritedValue<const AppTheme>::of(this))
        restyle();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    thumbnails_.nextFrame();
    const QRect area = event->rect();
    const bool whole = area.contains(viewport()->rect());
    // A partial repaint does not visit the other tiles, so it must not conclude that they are
    // still.
    if (whole)
        animating_ = false;
    const double offset = verticalOffset();
    // QRect::bottom is the last pixel inside the rectangle, hence the 1 added to reach its lower
    // edge.
    const auto [first, last] = rowsWithin(offset + area.top(), offset + area.bottom() + 1);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row < last; ++row) {
        const QModelIndex index = model_.index(row, 0);
        option.rect = visualRect(index);
        delegate_->paint(&painter, option, index);
    }
    // The watches follow the whole viewport, not the repainted area; otherwise repainting a single
    // tile would drop the watches of its neighbours.
    const auto [shownFirst, shownLast] = rowsWithin(offset, offset + viewport()->height());
    watchVisible(shownFirst, shownLast);
    // A full frame decides whether anything still moves; a partial one can only start the ticks.
    if (animating_ && !animation_.isActive())
        animation_.start();
    else if (whole && !animating_)
        animation_.stop();
}

// Subscribes to records that came into sight and lets go of those that left, so the number of
// listeners follows the viewport and not the length of the history.
void ScreenshotListComponentGrid::watchVisible(int first, int last)
{
    std::unordered_set<const ScreenshotItem*> shown;
    for (int row = first; row < last; ++row) {
        const ScreenshotItemPtr item = model_.entry(row).item;
        if (!item)
            continue;
        const ScreenshotItem* key = item.get();
        shown.insert(key);
        if (watched_.count(key))
            continue;
        watched_.emplace(key, ScopedSubscription(item->addListener(VoidCallback([this, key] {
                             thumbnails_.changed(*key);
                             // Lets the next paint ask for a preview again if the changed record
                             // still has none.
                             asked_.erase(key);
                             updateTile(*key);
                         }))));
    }
    for (auto it = watched_.begin(); it != watched_.end();)
        it = shown.count(it->first) ? std::next(it) : watched_.erase(it);
}

// A record that is no longer listed has no row and is passed over.
void ScreenshotListComponentGrid::updateTile(const ScreenshotItem& item)
{
    const int row = model_.rowOf(&item);
    if (row >= 0)
        viewport()->update(visualRect(model_.index(row, 0)));
}

// Repaints the tile left and the tile entered; that paint gives their chips new targets and so
// starts the fades.
void ScreenshotListComponentGrid::setHovered(const ScreenshotItemPtr& item)
{
    const ScreenshotItemPtr before = hovered_.lock();
    if (before == item)
        return;
    hovered_ = item;
    if (before)
        updateTile(*before);
    if (item)
        updateTile(*item);
}

void ScreenshotListComponentGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    relayout();
}

// Other buttons do nothing. A header or a gap counts as background and also breaks a double press
// in progress.
void ScreenshotListComponentGrid::press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const ScreenshotItemPtr item = tileAt(event->position().toPoint());
    if (!item) {
        lastPressed_.reset();
        presenter_.onBackgroundPressed();
        return;
    }
    const qint64 now = clock_();
    // Presses on the same record at 1000 and 1500 open it; at 1501 the second counts as a new
    // first press. Forgetting the record after opening makes a third quick press a first one
    // again.
    if (lastPressed_.lock() == item && now - lastPressAt_ <= kDoublePressMs) {
        lastPressed_.reset();
        presenter_.onItemDoublePressed(item);
        return;
    }
    lastPressed_ = item;
    lastPressAt_ = now;
    dragCandidate_ = item;
    pressPos_ = event->position().toPoint();
    const Qt::KeyboardModifiers keys = event->modifiers();
    presenter_.onItemPressed(item, keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier));
}

void ScreenshotListComponentGrid::mousePressEvent(QMouseEvent* event)
{
    press(event);
    event->accept();
}

// Qt delivers the second of two quick presses here instead of to mousePressEvent, so it has to be
// passed on or it would be lost.
void ScreenshotListComponentGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The toolkit's own double-click timing plays no part: the 500 ms rule above decides.
    press(event);
    event->accept();
}

void ScreenshotListComponentGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setHovered(tileAt(pos));
    // The pointer must travel the platform's drag distance first, so a slight slip during a click
    // starts no drag.
    if ((event->buttons() & Qt::LeftButton) && !dragCandidate_.expired() &&
        (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance())
        startDrag(Qt::CopyAction);
    event->accept();
}

void ScreenshotListComponentGrid::mouseReleaseEvent(QMouseEvent* event)
{
    dragCandidate_.reset();
    event->accept();
}

void ScreenshotListComponentGrid::keyPressEvent(QKeyEvent* event)
{
    // No keys of the item view's own (its Ctrl+A would select its rows): they travel on.
    event->ignore();
}

// No mouse move arrives once the pointer is outside, so the hover is cleared here; otherwise the
// last tile would keep its chips.
bool ScreenshotListComponentGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)
        setHovered(nullptr);
    return QAbstractItemView::viewportEvent(event);
}

void ScreenshotListComponentGrid::startDrag(Qt::DropActions)
{
    const ScreenshotItemPtr item = dragCandidate_.lock();
    // Cleared before the drag runs: exec blocks until the drop, and the release that ends it may
    // not reach this view.
    dragCandidate_.reset();
    // Nothing to carry when the file is gone.
    if (!item || !QFileInfo::exists(item->filePath()))
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(new ScreenshotDragData(item->filePath()));
    const QPixmap* image = nullptr;
    // The drag carries a picture only if the preview is already loaded; otherwise it goes ahead
    // without one.
    if (thumbnails_.show(item, &image) == ScreenshotThumbnails::Status::loaded && image)
        drag->setPixmap(image->scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace vandrel
