#pragma once

#include "draw/models/brush.h"
#include "draw/models/driver.h"
#include "entities/color.h"
#include "presentation/widgets/driver_edits.h"
#include "presentation/widgets/floating_panel.h"

#include <functional>
#include <memory>
#include <set>

namespace vandrel {

class ColorEditor;
class ImageBrushEditor;
template <class T>
class AppSegmentField;

// The kinds of brush the panel tells apart, in this order; every gradient is one kind.
enum class BrushKindChoice { none, color, gradient, image };
BrushKindChoice brushKindOf(const Brush& brush);

// The brush panel of a fill or a stroke: the kind of brush (none, colour or image) and, below it,
// the editor of the brush shown: the colour editor for a colour brush, the image editor for an
// image brush. Choosing a kind shows a new brush of it, except that the kind of the brush the panel
// opened with gives back that brush as it was then; either way onChanged hears of the new brush.
// Colour changes are undoable edits of the brush, a pulled slider one step:
//
//     showFloatingPanel(this, new BrushFloatingPanel(field, painter->brush(), controller,
//                                                    [](std::shared_ptr<Brush> b) { … }));
class BrushFloatingPanel : public FloatingPanel, public EditGestureSink {
public:
    static constexpr int kWidth = 200;

    BrushFloatingPanel(QWidget* anchor, std::shared_ptr<Brush> brush, DrawController* controller,
                       std::function<void(std::shared_ptr<Brush>)> onChanged);
    ~BrushFloatingPanel() override;

    const std::shared_ptr<Brush>& brush() const { return brush_; }
    // The copy of the brush taken when the panel opened.
    const std::shared_ptr<Brush>& initBrush() const { return initBrush_; }
    // Shows a brush of the kind (as a tap on its segment does).
    void choose(BrushKindChoice kind);

    AppSegmentField<BrushKindChoice>* kindField() const { return kinds_; }
    ColorEditor* colorEditor() const { return colorEditor_; }
    ImageBrushEditor* imageEditor() const { return imageEditor_; }

    void editGestureStarted() override { edits_.beginGesture(); }
    void editGestureEnded() override { edits_.endGesture(); }

protected:
    QString title() override;
    QWidget* buildContent() override;

private:
    std::shared_ptr<Brush> initBrush_;
    std::shared_ptr<Brush> brush_;
    DriverEdits edits_;
    std::function<void(std::shared_ptr<Brush>)> onChanged_;
    AppSegmentField<BrushKindChoice>* kinds_ = nullptr;
    ColorEditor* colorEditor_ = nullptr;
    ImageBrushEditor* imageEditor_ = nullptr;
};

} // namespace vandrel
