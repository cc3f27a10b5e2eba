#pragma once

#include "core/observable_core.h"
#include "presentation/components/screenshot_list/screenshot_list_component_delegate.h"
#include "presentation/components/screenshot_list/screenshot_list_component_presenter.h"
#include "presentation/components/screenshot_list/screenshot_list_model.h"
#include "presentation/components/screenshot_list/screenshot_thumbnails.h"
#include "presentation/widgets/control_support.h"

#include <QAbstractItemView>
#include <QTimer>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vandrel {

// The history's scrolling grid: for each day its header, then its records as square tiles of at
// most 96 px across (as many columns as fit), 6 px apart, 8 px in from both sides. One view over the
// state's model of rows, painted by a delegate: no widget per tile, only the rows in sight are
// painted, and a tile's place is worked out from its day's place and its turn in the day, so a
// hundred thousand records lay out in one step per day and scroll at frame rate.
//
// A tile turns a spinner only while its preview is being made: one whose preview cannot be made
// (the picture is gone or does not decode) shows a still mark saying so, and with no fade or
// spinner on screen nothing is painted until something changes.
//
// A press on a tile applies the selection rules with the keys held, a second press on it within
// 500 ms opens it instead, a press elsewhere clears the selection; a drag from a tile carries the
// record's file out. The time chip shows while a tile is hovered or selected and the size chip
// while it is hovered and the size is known, each fading over 100 ms.
class ScreenshotListComponentGrid : public QAbstractItemView {
public:
    static constexpr double kMaxTileSide = 96.0;
    static constexpr double kSpacing = 6.0;
    static constexpr double kInset = 8.0;
    static constexpr qint64 kDoublePressMs = 500;
    static constexpr qint64 kChipFadeMs = 100;

    explicit ScreenshotListComponentGrid(ScreenshotListComponentPresenter& presenter, QWidget* parent = nullptr,
                                         ScreenshotThumbnails::Reader reader = {});
    ~ScreenshotListComponentGrid() override;

    ScreenshotListModel& records() const { return model_; }
    ScreenshotThumbnails& thumbnails() { return thumbnails_; }
    void setClock(MillisClock clock) { clock_ = std::move(clock); }

    // Where a row lies in the content (unscrolled), and the content's height.
    QRectF rowRect(int row) const;
    // The same in the viewport, as scrolled now.
    QRectF shownRect(int row) const;
    double contentHeight() const
    {
        ensureLayout();
        return contentHeight_;
    }
    // The columns of the grids at the current width.
    int columns() const
    {
        ensureLayout();
        return columns_;
    }
    // The tile under a point of the viewport, none between tiles.
    ScreenshotItemPtr tileAt(const QPoint& point) const;
    // The record under the pointer.
    ScreenshotItemPtr hovered() const { return hovered_.lock(); }
    // Whether something on the tiles moves (a spinner, a fading chip): the frames keep coming.
    bool isAnimating() const { return animation_.isActive(); }

    // The theme or the language changed: lay out and paint with the new ones.
    void restyle();

    // What a tile shows now (for its painting).
    ScreenshotTileLook lookOf(const ScreenshotListEntry& entry);
    const AppButtonIconTheme& tileButton() const { return tileButton_; }
    const ScreenshotListComponentTheme& theme() const { return theme_; }
    QString headerText(int row) const;

    // QAbstractItemView
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    struct ChipFade {
        double from = 0.0;
        double to = 0.0;
        qint64 start = 0;
        double at(qint64 now) const;
    };
    struct Chips {
        ChipFade time;
        ChipFade size;
    };

    void reload();
    // The rows changed: the layout is worked out again before it is next read.
    void rowsMoved();
    void forgetRows(int first, int last);
    void relayout();
    void ensureLayout() const;
    // The group's tile rectangle at its place in the day.
    QRectF tileRect(std::size_t group, int index) const;
    void ensureStyled();
    void press(QMouseEvent* event);
    void setHovered(const ScreenshotItemPtr& item);
    void updateTile(const ScreenshotItem& item);
    // The rows in sight, as [first, last).
    std::pair<int, int> rowsWithin(double top, double bottom) const;
    void watchVisible(int first, int last);
    double chipOpacity(ChipFade& fade, bool shown, qint64 now, bool& moving);

    ScreenshotListComponentPresenter& presenter_;
    ScreenshotListModel& model_;
    ScreenshotListComponentDelegate* delegate_;
    ScreenshotThumbnails thumbnails_;
    MillisClock clock_ = steadyMillis;

    bool styled_ = false;
    bool provisional_ = false;
    bool animating_ = false;
    ScreenshotListComponentTheme theme_;
    AppButtonIconTheme tileButton_;
    DatetimeTranslation datetime_;

    // Per day: the top of its header, the top of its tiles (below the header, as high as its date
    // needs) and the bottom of its last line of tiles.
    mutable std::vector<double> groupTops_;
    mutable std::vector<double> gridTops_;
    mutable std::vector<double> groupBottoms_;
    mutable double contentHeight_ = 0.0;
    mutable int columns_ = 1;
    mutable double side_ = 0.0;
    mutable double available_ = 0.0;
    mutable bool layoutDirty_ = true;
    bool geometryPending_ = false;
    // Per day (its Julian day).
    mutable std::unordered_map<std::int64_t, QString> headerTexts_;

    std::weak_ptr<ScreenshotItem> hovered_;
    std::weak_ptr<ScreenshotItem> lastPressed_;
    qint64 lastPressAt_ = 0;
    std::weak_ptr<ScreenshotItem> dragCandidate_;
    QPoint pressPos_;

    std::unordered_map<const ScreenshotItem*, Chips> chips_;
    std::unordered_map<const ScreenshotItem*, ScopedSubscription> watched_;
    // Records whose preview was asked for since they last changed.
    std::unordered_set<const ScreenshotItem*> asked_;
    QTimer animation_;
    ScopedSubscription selectionWatch_;
    ScopedSubscription problemsWatch_;
    // What a tile says of a picture that is missing or does not decode.
    QString pictureMissing_;
    QString pictureUnreadable_;
};

} // namespace vandrel
