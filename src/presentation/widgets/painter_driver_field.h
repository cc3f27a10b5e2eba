#pragma once

#include "core/observable.h"
#include "draw/models/painter.h"
#include "entities/color_formatter.h"
#include "entities/color_item.h"
#include "presentation/widgets/driver_edits.h"

#include <QPointer>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;

namespace vandrel {

class BrushPreview;

// The inspector's field of one fill or stroke, over the driver of its painter:
//
//     new PainterDriverField(std::make_shared<FillPainterDriver>(node), controller);
//
// A colour brush shows as the colour field (its channel boxes in the window's colour format) with
// the brush's preview before it; any other brush as a box naming its kind. A press on the preview
// (on a colour brush) or anywhere on the field (otherwise) opens the brush panel below the field.
// Every change, typed, scrubbed or made in the panel, is an undoable edit; a scrub is one step.
class PainterDriverField : public QWidget, public EditGestureSink {
public:
    // Any driver whose value is a painter (a fill or a stroke painter driver of a node).
    template <class D>
        requires std::derived_from<D, DriverBase> && requires(D& d) {
            { d.getValue() } -> std::convertible_to<std::shared_ptr<Painter>>;
        }
    PainterDriverField(std::shared_ptr<D> driver, DrawController* controller, QWidget* parent = nullptr)
        : PainterDriverField(
              driver, [driver]() -> std::shared_ptr<Painter> { return driver->getValue(); }, controller, parent)
    {
    }
    ~PainterDriverField() override;

    std::shared_ptr<Painter> painter() const { return painter_; }
    // The field shown now: a ColorDriverField for a colour brush, a DriverField otherwise.
    QWidget* field() const { return field_; }
    BrushPreview* preview() const { return preview_; }
    // The text of a brush that is not a colour brush, or of a colour brush in the given format.
    static QString describe(QWidget* context, const Brush& brush, ColorFormatType format);

    // Opens the brush panel below the field.
    void openBrushPanel();

    void editGestureStarted() override { edits_.beginGesture(); }
    void editGestureEnded() override { edits_.endGesture(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PainterDriverField(std::shared_ptr<DriverBase> driver, std::function<std::shared_ptr<Painter>()> painterOf,
                       DrawController* controller, QWidget* parent);

    void rebuild();
    void showColor(const std::shared_ptr<Brush>& brush);
    void showDescription(const std::shared_ptr<Brush>& brush);
    void replaceField(QWidget* field);

    std::shared_ptr<DriverBase> driver_;
    std::function<std::shared_ptr<Painter>()> painterOf_;
    DriverEdits edits_;
    ColorFormatType format_ = ColorFormatType::rgb255;
    QHBoxLayout* row_;
    QPointer<QWidget> field_;
    BrushPreview* preview_ = nullptr;

    std::shared_ptr<Painter> painter_;
    std::shared_ptr<Driver<std::shared_ptr<Brush>>> brushDriver_;
    // What the field shows: the brush, and for a colour brush its driver, the colour item the boxes
    // edit and the format they show.
    std::shared_ptr<Brush> shownBrush_;
    std::optional<ColorFormatType> shownFormat_;
    std::shared_ptr<Driver<Color>> colorDriver_;
    std::shared_ptr<ColorItem> item_;
    // The item's value as last set from the brush: its notification is no edit of the user's.
    std::optional<HSBColor> synced_;

    ScopedSubscription driverWatch_;
    ScopedSubscription painterWatch_;
    ScopedSubscription itemWatch_;
};

} // namespace vandrel
