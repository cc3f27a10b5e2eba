/*
 * Shows a painter's brush in one replaceable field and keeps that field in step with the driver,
 * the painter and the window's colour format. Notifications from all three end in rebuild(), which
 * picks the colour boxes or the description and keeps the existing field when it still fits. Edits
 * go the other way: the boxes change a colour item, whose listener writes through the colour
 * driver, and the panel writes through the brush driver. Both use the same edits helper, which
 * also receives the gesture start and end.
 */
#include "presentation/widgets/painter_driver_field.h"

#include "draw/models/color_brush.h"
#include "presentation/common/brush_type_names.h"
#include "presentation/common/color_format.h"
#include "presentation/widgets/brush_drivers.h"
#include "presentation/widgets/brush_floating_panel.h"
#include "presentation/widgets/brush_preview.h"
#include "presentation/widgets/color_driver_field.h"
#include "presentation/widgets/context_follower.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/tools_access.h"
#include "presentation/widgets/window_scaffold.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace vandrel {

namespace {

// A brush as the value of a field that only shows it: it reads as itself and writes nothing.
std::shared_ptr<Driver<std::shared_ptr<Brush>>> shownBrushDriver(const std::shared_ptr<Brush>& brush)
{
    return std::make_shared<Driver<std::shared_ptr<Brush>>>(
        brush, [](Brush& b) { return b.shared_from_this(); }, *brush, [](Brush&, std::shared_ptr<Brush>) {});
}

} // namespace

PainterDriverField::PainterDriverField(std::shared_ptr<DriverBase> driver,
                                       std::function<std::shared_ptr<Painter>()> painterOf,
                                       DrawController* controller, QWidget* parent)
    : QWidget(parent), driver_(std::move(driver)), painterOf_(std::move(painterOf)), edits_(controller),
      row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    driverWatch_ = ScopedSubscription(driver_->listenable().addListener(VoidCallback([this] { rebuild(); })));
    // The colour text follows the window's format; the follower applies the current one at once.
    new ContextFollower<ColorFormatType>(
        this, [](QWidget* context) { return ToolsAccess(context).colorFormatType(); },
        [this](const ColorFormatType& type) {
            format_ = type;
            rebuild();
        },
        ColorFormatType::rgb255);
}

// An open gesture is closed first, and the listener is removed before the item it watches is
// disposed.
PainterDriverField::~PainterDriverField()
{
    edits_.endGesture();
    itemWatch_.reset();
    if (item_)
        item_->dispose();
}

QString PainterDriverField::describe(QWidget* context, const Brush& brush, ColorFormatType format)
{
    if (const auto* color = dynamic_cast<const ColorBrush*>(&brush))
        return ColorFormat::of(format).toText(color->color());
    return brushTypeName(textsOf(context), brush.painterType());
}

// Runs on each notification, so it must be cheap to repeat. The brush driver and the painter
// subscription are renewed only when the painter object itself differs; a change inside the same
// painter goes straight on to the brush.
void PainterDriverField::rebuild()
{
    std::shared_ptr<Painter> painter = painterOf_();
    if (painter != painter_) {
        painter_ = painter;
        painterWatch_.reset();
        brushDriver_.reset();
        if (painter_) {
            brushDriver_ = painterBrushDriver(painter_);
            // The painter notifies when its brush is replaced and whenever the brush changes.
            painterWatch_ = ScopedSubscription(painter_->addListener(VoidCallback([this] { rebuild(); })));
        }
    }
    // Without a painter the row is emptied, and forgetting the shown brush makes a later painter
    // build its field anew, even with the same brush.
    if (!painter_) {
        replaceField(nullptr);
        shownBrush_.reset();
        return;
    }
    const std::shared_ptr<Brush>& brush = painter_->brush();
    if (std::dynamic_pointer_cast<ColorBrush>(brush))
        showColor(brush);
    else
        showDescription(brush);
}

void PainterDriverField::showColor(const std::shared_ptr<Brush>& brush)
{
    // The cast holds because rebuild() comes here only after a dynamic cast to ColorBrush
    // succeeded.
    auto color = std::static_pointer_cast<ColorBrush>(brush);
    // Both the brush object and the format must match, because the boxes are built for one format;
    // a new format needs new boxes.
    if (brush == shownBrush_ && shownFormat_ == format_) {
        // The same boxes stay (one may be scrubbed right now); they follow the brush's colour.
        if (item_->color() != color->color()) {
            const HSBColor hsb = ColorItem(color->color()).hsb();
            // Recorded before the setters run, so that the listener can recognise the notification
            // carrying exactly these four values and does not write the brush's own colour back as
            // an edit.
            synced_ = hsb;
            item_->setAlpha(hsb.alpha);
            item_->setHue(hsb.hue);
            item_->setSaturation(hsb.saturation);
            item_->setBrightness(hsb.brightness);
        }
        return;
    }
    shownBrush_ = brush;
    shownFormat_ = format_;
    colorDriver_ = brushColorDriver(color);
    // The old listener goes before its item is disposed and replaced, so it can't write through
    // the new `colorDriver_`.
    itemWatch_.reset();
    if (item_)
        item_->dispose();
    item_ = ColorItem::fromRGB(color->color());
    synced_.reset();
    itemWatch_ = ScopedSubscription(item_->addListener(VoidCallback([this] {
        if (synced_ && item_->hsb() == *synced_) {
            synced_.reset();
            return;
        }
        // A value other than the synced one comes from the boxes, so the mark is dropped and the
        // colour is written to the brush.
        synced_.reset();
        edits_.set(colorDriver_, item_->color());
    })));
    // Assigned before replaceField(), which clears `preview_` only when it is given no field.
    preview_ = new BrushPreview(brush);
    preview_->setFixedSize(32, 32);
    preview_->installEventFilter(this);
    preview_->setCursor(Qt::PointingHandCursor);
    replaceField(new ColorDriverField(item_, ColorFormat::of(format_), preview_, this));
}

void PainterDriverField::showDescription(const std::shared_ptr<Brush>& brush)
{
    // The format is not compared, because describe() uses it for colour brushes only.
    if (brush == shownBrush_)
        return; // the field follows the brush by itself
    shownBrush_ = brush;
    shownFormat_.reset();
    colorDriver_.reset();
    itemWatch_.reset();
    if (item_)
        item_->dispose();
    item_.reset();
    preview_ = new BrushPreview(brush);
    auto* field = new DriverField<std::shared_ptr<Brush>, int>(
        shownBrushDriver(brush),
        [this](const std::shared_ptr<Brush>& b) { return describe(this, *b, format_); }, preview_, {}, this);
    field->installEventFilter(this);
    field->setCursor(Qt::PointingHandCursor);
    replaceField(field);
}

void PainterDriverField::replaceField(QWidget* field)
{
    if (field_) {
        // It leaves the row now and dies later (this may run inside one of its own handlers).
        row_->removeWidget(field_);
        field_->hide();
        field_->deleteLater();
    }
    field_ = field;
    if (field_)
        row_->addWidget(field_);
    else
        preview_ = nullptr;
}

void PainterDriverField::openBrushPanel()
{
    if (!painter_)
        return;
    // The panel may outlive this field: what it calls back holds copies, not the field.
    auto onChanged = [edits = edits_, driver = brushDriver_](std::shared_ptr<Brush> brush) {
        // Compares pointers: only a different brush object is written, while a call with the brush
        // already held adds no edit.
        if (driver->getValue() != brush)
            edits.set(driver, std::move(brush));
    };
    showFloatingPanel(this, new BrushFloatingPanel(this, painter_->brush(), edits_.controller(), onChanged));
}

bool PainterDriverField::eventFilter(QObject* watched, QEvent* event)
{
    // The null check matters because `preview_` and `field_` can both be null. For a colour brush
    // the filter sits on the preview alone, so presses in the channel boxes are not caught here.
    if (event->type() == QEvent::MouseButtonPress && watched && (watched == preview_ || watched == field_.data())) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            openBrushPanel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vandrel
