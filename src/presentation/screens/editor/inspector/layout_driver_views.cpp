/*
 * Builds the inspector views for position, anchor point, scale, size, margin and flip. Each number
 * field gets one function that formats the driver's value and one that merges a typed number into
 * the current value, which lets a field for one axis leave the other alone. The anchor grid, the
 * size presets and the flip buttons write through DriverEdits, while the aspect lock is set on the
 * node directly. Views with a button state or a painted grid also listen to their source, so they
 * follow changes made elsewhere.
 */
#include "presentation/screens/editor/inspector/layout_driver_views.h"

#include "presentation/common/translation.h"
#include "presentation/screens/editor/inspector/driver_numbers.h"
#include "presentation/screens/editor/inspector/field_row.h"
#include "presentation/screens/editor/inspector/number_driver_views.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_edits.h"
#include "presentation/widgets/size_presets_floating_panel.h"
#include "presentation/widgets/window_scaffold.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace dn = driver_numbers;

namespace {

// The fixed size matters beyond looks: FieldRow takes a cell's width and height from it when
// minimum and maximum are equal. The button has no parent yet, so the caller must hand it to a row
// or layout.
AppButton* outlineIconButton(AppVectorAsset icon, double size, const std::optional<QString>& tooltip)
{
    auto* button = new AppButton(AppButtonType::outline);
    button->setChild(new AppVector(icon));
    button->setButtonWidth(size);
    button->setButtonHeight(size);
    button->setFixedSize(int(size), int(size));
    button->setTooltip(tooltip);
    return button;
}

} // namespace

// --- anchor grid ---

AnchorPointDriverPainter::AnchorPointDriverPainter(Alignment alignment, Color lineColor)
    : alignment_(alignment), lineColor_(lineColor)
{
}

// Maps an alignment to a grid cell with coordinates -1, 0 or 1 on each axis. (1, -1) is the top
// right cell, while (0.5, 0) lies between cells and gives none.
std::optional<QPoint> AnchorPointDriverPainter::markedCell(Alignment alignment)
{
    // The tolerance lets a value with a tiny rounding error still count as whole.
    const auto whole = [](double v) -> std::optional<int> {
        for (int k : {-1, 0, 1})
            if (std::abs(v - k) < 1e-10)
                return k;
        return std::nullopt;
    };
    const std::optional<int> x = whole(alignment.x());
    const std::optional<int> y = whole(alignment.y());
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

void AnchorPointDriverPainter::paint(QPainter& painter, QSizeF size) const
{
    // The corner cells are centred on the frame's corners, so the frame is inset by at least half
    // a cell to keep them within the given size.
    const double inset = std::ceil(kCell / 2.0);
    const QRectF frame(QPointF(inset, inset), QPointF(size.width() - inset, size.height() - inset));
    const QColor line = qcolor(lineColor_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(line, 2.0));
    painter.drawRect(frame);
    painter.drawLine(QPointF(frame.center().x(), frame.top()), QPointF(frame.center().x(), frame.bottom()));
    painter.drawLine(QPointF(frame.left(), frame.center().y()), QPointF(frame.right(), frame.center().y()));

    // ax and ay run from -1 to 1: -1 puts the cell's centre on the left or top edge of the frame,
    // 0 in the middle, 1 on the right or bottom edge.
    const auto cellAt = [&](int ax, int ay) {
        const QPointF c(frame.center().x() + ax * frame.width() / 2.0, frame.center().y() + ay * frame.height() / 2.0);
        return QRectF(c.x() - kCell / 2.0, c.y() - kCell / 2.0, kCell, kCell);
    };
    const std::optional<QPoint> marked = markedCell(alignment_);
    // The fills go over the frame lines, so they must come after them and before the outlines.
    // With no marked cell the comparison fails for all nine and they stay white.
    for (int ay = -1; ay <= 1; ++ay)
        for (int ax = -1; ax <= 1; ++ax)
            painter.fillRect(cellAt(ax, ay), marked == QPoint(ax, ay) ? QColor(0xFF3E63DD) : QColor(Qt::white));
    // A pen of width 0 is cosmetic in Qt: one pixel wide whatever the painter's scale.
    painter.setPen(QPen(line, 0.0));
    for (int ay = -1; ay <= 1; ++ay)
        for (int ax = -1; ax <= 1; ++ax)
            painter.drawRect(cellAt(ax, ay));
    painter.restore();
}

AnchorPointDriverView::AnchorPointDriverView(std::shared_ptr<AnchorPointDriver> driver, DrawController* controller,
                                             QWidget* parent)
    : QWidget(parent), driver_(std::move(driver)), edits_(controller)
{
    // alignmentAt() divides by the same constant, so the widget's size and the hit test have to
    // change together.
    setFixedSize(int(AnchorPointDriverPainter::kSize), int(AnchorPointDriverPainter::kSize));
    watch_ = ScopedSubscription(driver_->listenable().addListener(VoidCallback([this] { update(); })));
}

// A press a fifth of the way across and halfway down gives (-1, 0). The results are exact whole
// numbers, so markedCell() finds a cell for each of them.
Alignment AnchorPointDriverView::alignmentAt(QPointF pos)
{
    const auto third = [](double v) {
        const double f = v / AnchorPointDriverPainter::kSize;
        return f < 0.33 ? -1.0 : f < 0.66 ? 0.0 : 1.0;
    };
    return {third(pos.x()), third(pos.y())};
}

void AnchorPointDriverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    AnchorPointDriverPainter(driver_->getValue(), themeOf(this).anchorPointDriverViewTheme.lineColor)
        .paint(painter, size());
}

void AnchorPointDriverView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    edits_.set(std::static_pointer_cast<Driver<Alignment>>(driver_), alignmentAt(event->position()));
    update();
}

// --- position, scale ---

PositionDriverView::PositionDriverView(std::shared_ptr<PositionDriver> driver, DrawController* controller,
                                       QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.position, [&] {
          // This lambda runs while the base class is being constructed, so it may use the
          // constructor's parameters but no members of the view. Each field replaces its own
          // coordinate, keeps the other from the current value and sets z to 0.
          auto* x = numberField<Pt, double>(
              driver, [](const Pt& p) { return dn::trimmed(p.x()); }, AppVectorAsset::positionX,
              decimalOptions<Pt>(controller, [](const Pt& cur, const double& v) { return Pt(v, cur.y(), 0.0); }));
          auto* y = numberField<Pt, double>(
              driver, [](const Pt& p) { return dn::trimmed(p.y()); }, AppVectorAsset::positionY,
              decimalOptions<Pt>(controller, [](const Pt& cur, const double& v) { return Pt(cur.x(), v, 0.0); }));
          // The grid edits the separate driver returned by anchorPointDriver(), not the position.
          return new FieldRow({x, y}, {new AnchorPointDriverView(driver->anchorPointDriver(), controller)});
      }(), parent)
{
}

ScaleDriverView::ScaleDriverView(std::shared_ptr<ScaleDriver> driver, DrawController* controller, QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.scale, [&] {
          // The driver holds factors and the fields show percent: 1.5 appears as 150, and typing
          // 50 stores 0.5. The z factor is set to 1.
          auto* x = numberField<Pts, double>(
              driver, [](const Pts& s) { return dn::trimmed(s.x() * 100.0); }, AppVectorAsset::scaleX,
              decimalOptions<Pts>(controller,
                              [](const Pts& cur, const double& v) { return Pts(Pt(v / 100.0, cur.y(), 1.0)); }));
          auto* y = numberField<Pts, double>(
              driver, [](const Pts& s) { return dn::trimmed(s.y() * 100.0); }, AppVectorAsset::scaleY,
              decimalOptions<Pts>(controller,
                              [](const Pts& cur, const double& v) { return Pts(Pt(cur.x(), v / 100.0, 1.0)); }));
          return new FieldRow({x, y}, {});
      }(), parent)
{
}

// --- size ---

QSizeF SizeDriverView::withWidth(QSizeF current, double width, bool locked, double aspect)
{
    // The aspect is width divided by height. With 100 x 50 locked at 2, a width of 300 gives 300 x
    // 150; unlocked it gives 300 x 50. A negative width counts as 0, a non-finite aspect acts as
    // unlocked, and an aspect of 0 gives height 0 instead of a division by zero.
    const double w = std::max(0.0, width);
    if (!locked || !std::isfinite(aspect))
        return {w, current.height()};
    return {w, aspect != 0.0 ? w / aspect : 0.0};
}

// The counterpart of withWidth(): locked at 2, a height of 80 gives 160 x 80. An aspect of 0 needs
// no case of its own here, as the product is simply 0.
QSizeF SizeDriverView::withHeight(QSizeF current, double height, bool locked, double aspect)
{
    const double h = std::max(0.0, height);
    if (!locked || !std::isfinite(aspect))
        return {current.width(), h};
    return {aspect * h, h};
}

// The group starts with an empty child, because the row and the lock button are members and can
// only be made in the body; they are then laid out inside child().
SizeDriverView::SizeDriverView(std::shared_ptr<SizeDriver> driver, DrawController* controller, QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.size, new QWidget, parent)
{
    const std::weak_ptr<SizeDriver> weak = driver;
    // Evaluated when a typed number is merged, so the lock and aspect are those of that moment,
    // not of the view's construction. Without a driver or node the size is edited as unlocked.
    const auto lockOf = [weak]() -> std::pair<bool, double> {
        auto d = weak.lock();
        DrawablePtr node = d ? d->node() : nullptr;
        if (!node)
            return {false, 0.0};
        return {node->aspectLockedObs().peek(), node->aspectObs().peek()};
    };
    auto* w = numberField<QSizeF, double>(
        driver, [](const QSizeF& s) { return dn::trimmed(s.width()); }, AppVectorAsset::sizeX,
        decimalOptions<QSizeF>(controller, [lockOf](const QSizeF& cur, const double& v) {
            const auto [locked, aspect] = lockOf();
            return withWidth(cur, v, locked, aspect);
        }));
    auto* h = numberField<QSizeF, double>(
        driver, [](const QSizeF& s) { return dn::trimmed(s.height()); }, AppVectorAsset::sizeY,
        decimalOptions<QSizeF>(controller, [lockOf](const QSizeF& cur, const double& v) {
            const auto [locked, aspect] = lockOf();
            return withHeight(cur, v, locked, aspect);
        }));
    lock_ = outlineIconButton(AppVectorAsset::chain, 32, textsOf(parent).editor.inspector.aspectLockButtonHint);
    row_ = new FieldRow({w, h}, {lock_});
    auto* layout = new QHBoxLayout(child());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row_);

    if (DrawablePtr node = driver->node()) {
        const std::weak_ptr<Drawable> weakNode = node;
        lock_->setSelected(node->aspectLockedObs().peek());
        // The press only toggles the node's flag; the button's selected state follows through the
        // listener below. A driver without a node leaves the button with no action.
        lock_->setOnPressed([weakNode] {
            if (DrawablePtr n = weakNode.lock())
                n->setAspectLocked(!n->aspectLockedObs().peek());
        });
        lockWatch_ = ScopedSubscription(node->aspectLockedObs().addListener(VoidCallback([this, weakNode] {
            if (DrawablePtr n = weakNode.lock())
                lock_->setSelected(n->aspectLockedObs().peek());
        })));
    }
}

FrameSizeDriverView::FrameSizeDriverView(std::shared_ptr<FrameSizeDriver> driver, DrawController* controller,
                                         QWidget* parent)
    : SizeDriverView(driver, controller, parent)
{
    presets_ = outlineIconButton(AppVectorAsset::presets, 32, std::nullopt);
    // Goes to the right of the lock button, in the row the base constructor has already made.
    row_->addControl(presets_);
    // A preset is one undo step like a typed size: left out of the history, an undo after it would
    // take back the step before it and a redo write an older size over it.
    presets_->setOnPressed([this, driver, edits = DriverEdits(controller)] {
        // The chosen size is written whole, without withWidth() or withHeight(), so no aspect is
        // applied to it here.
        showFloatingPanel(this, new SizePresetsFloatingPanel(presets_, [driver, edits](QSizeF size) {
                              edits.set(std::static_pointer_cast<Driver<QSizeF>>(driver), size);
                          }));
    });
}

MarginDriverView::MarginDriverView(std::shared_ptr<MarginDriver> driver, DrawController* controller, QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.margin,
                  numberField<QMarginsF, double>(
                      driver, [](const QMarginsF& m) { return dn::noDecimals(m.top()); }, AppVectorAsset::padding,
                      decimalOptions<QMarginsF>(controller,
                                                [](const QMarginsF&, const double& p) {
                                                    // One number sets all four sides, though the field
                                                    // shows only the top one: margins of 4 above and 10
                                                    // at the left become 6 on each side after typing 6.
                                                    // Negative input becomes 0.
                                                    const double inset = std::max(0.0, p);
                                                    return QMarginsF(inset, inset, inset, inset);
                                                })),
                  parent)
{
}

// --- flips ---

FlipDriverView::FlipDriverView(std::shared_ptr<FlipDriver> driver, DrawController* controller, QWidget* parent)
    : DriverGroup(QString(), new QWidget, parent), edits_(controller)
{
    // Any driver other than a FlipXDriver gets the icon and hint for the vertical flip.
    const bool horizontal = dynamic_cast<FlipXDriver*>(driver.get()) != nullptr;
    const auto& t = textsOf(parent).editor.inspector;
    button_ = outlineIconButton(horizontal ? AppVectorAsset::flipX : AppVectorAsset::flipY, 24,
                                horizontal ? t.flipXHint : t.flipYHint);
    // Gives the child the height of a number field, in which the 24-pixel button is centred, so it
    // lines up with fields beside it.
    child()->setFixedHeight(int(themeOf(parent).fieldTheme.height));
    auto* layout = new QHBoxLayout(child());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The callbacks hold the driver weakly; a strong pointer in a listener registered with the
    // driver could make it keep itself alive.
    const std::weak_ptr<FlipDriver> weak = driver;
    button_->setSelected(driver->getValue().value());
    // Writes the opposite of the value at the time of the press. The selected state is left to the
    // listener below, so it also follows changes not made with this button.
    button_->setOnPressed([this, weak] {
        if (auto d = weak.lock())
            edits_.set(std::static_pointer_cast<Driver<Flip>>(d), d->getValue().flip());
    });
    watch_ = ScopedSubscription(driver->listenable().addListener(VoidCallback([this, weak] {
        if (auto d = weak.lock())
            button_->setSelected(d->getValue().value());
    })));
}

} // namespace vandrel
