#pragma once

#include "draw/common/alignment.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/drawable_drivers.h"
#include "entities/color.h"
#include "presentation/widgets/driver_edits.h"
#include "presentation/widgets/driver_group.h"
#include "presentation/screens/editor/tools/page_frame_drivers.h"

#include <QWidget>

#include <memory>

class QPainter;

namespace vandrel {

class AppButton;
class FieldRow;

// The anchor grid of the position: nine marks over a framed square, the current anchor's mark
// filled. Painted for a w x h canvas (28 x 28 in the view).
class AnchorPointDriverPainter {
public:
    static constexpr double kSize = 28.0;
    static constexpr double kCell = 7.0;

    AnchorPointDriverPainter(Alignment alignment, Color lineColor);
    void paint(QPainter& painter, QSizeF size) const;
    // The mark filled for the alignment, none unless both coordinates are -1, 0 or 1.
    static std::optional<QPoint> markedCell(Alignment alignment);

private:
    Alignment alignment_;
    Color lineColor_;
};

// The 28 x 28 grid: a press anywhere picks the anchor of that third of each axis (the node stays
// where it is on the canvas, its position follows the anchor). Each press is one undo step: the
// undo of a turn or scale typed before it puts back the whole placement, which would otherwise
// move the node off its place under the new anchor.
class AnchorPointDriverView : public QWidget {
public:
    AnchorPointDriverView(std::shared_ptr<AnchorPointDriver> driver, DrawController* controller,
                          QWidget* parent = nullptr);
    // The anchor a press at `pos` (within the 28 x 28 area) picks.
    static Alignment alignmentAt(QPointF pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<AnchorPointDriver> driver_;
    DriverEdits edits_;
    ScopedSubscription watch_;
};

// X and Y of the node's position (the z put back to 0 on each entry) and its anchor grid.
class PositionDriverView : public DriverGroup {
public:
    PositionDriverView(std::shared_ptr<PositionDriver> driver, DrawController* controller, QWidget* parent = nullptr);
};

// The two scale factors in percent; any factor, negative and zero ones included.
class ScaleDriverView : public DriverGroup {
public:
    ScaleDriverView(std::shared_ptr<ScaleDriver> driver, DrawController* controller, QWidget* parent = nullptr);
};

// Width and height with the node's aspect lock: with the lock on, an entered side sets the other by
// the node's aspect (width / height). An aspect that is not a finite number counts as no lock.
class SizeDriverView : public DriverGroup {
public:
    SizeDriverView(std::shared_ptr<SizeDriver> driver, DrawController* controller, QWidget* parent = nullptr);

    // The size an entry gives: `width` or `height` is the entered number.
    static QSizeF withWidth(QSizeF current, double width, bool locked, double aspect);
    static QSizeF withHeight(QSizeF current, double height, bool locked, double aspect);

    AppButton* lockButton() const { return lock_; }

protected:
    // The width and height with the lock button after them.
    FieldRow* row_ = nullptr;

private:
    AppButton* lock_ = nullptr;
    ScopedSubscription lockWatch_;
};

// The page frame's size: the size row with the frame's own aspect lock, then a button opening the
// size presets. A preset sets the frame's size at once, as one undo step.
class FrameSizeDriverView : public SizeDriverView {
public:
    FrameSizeDriverView(std::shared_ptr<FrameSizeDriver> driver, DrawController* controller,
                        QWidget* parent = nullptr);

    AppButton* presetsButton() const { return presets_; }

private:
    AppButton* presets_ = nullptr;
};

// The frame's margin: one number for all four insets, at least 0, shown without decimals.
class MarginDriverView : public DriverGroup {
public:
    MarginDriverView(std::shared_ptr<MarginDriver> driver, DrawController* controller, QWidget* parent = nullptr);
};

// One flip as a toggle button. Each press is one undo step: the undo of a turn or scale typed before
// it puts back the whole placement, which would otherwise take the flip back with it.
class FlipDriverView : public DriverGroup {
public:
    FlipDriverView(std::shared_ptr<FlipDriver> driver, DrawController* controller, QWidget* parent = nullptr);
    AppButton* button() const { return button_; }

private:
    DriverEdits edits_;
    AppButton* button_ = nullptr;
    ScopedSubscription watch_;
};

} // namespace vandrel
