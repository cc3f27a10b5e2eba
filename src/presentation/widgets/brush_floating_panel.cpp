/*
 * Turns a tap on a kind segment into a brush of that kind and shows the editor that fits it.
 * choose replaces brush_, tells onChanged_ and rebuilds; buildContent then derives the selected
 * segment and the editor below it from brush_ alone. A colour edit does not rebuild: it goes
 * through edits_ to the brush on show, and the gesture calls the panel takes as a sink group such
 * edits.
 */
#include "presentation/widgets/brush_floating_panel.h"

#include "draw/models/color_brush.h"
#include "draw/models/image_brush.h"
#include "entities/color_item.h"
#include "presentation/widgets/app_segment_field.h"
#include "presentation/widgets/brush_drivers.h"
#include "presentation/widgets/color_editor.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/image_brush_editor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vandrel {

namespace {

constexpr int kDividerGap = 8;

QWidget* divider(QWidget* context)
{
    // The line has no parent until a layout takes it, so its colour is read from the context's
    // theme.
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A child widget shows the Window colour of its palette only when it fills its own background.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, qcolor(themeOf(context).floatingPanel.dividerColor));
    line->setPalette(palette);
    return line;
}

} // namespace

BrushKindChoice brushKindOf(const Brush& brush)
{
    switch (brush.painterType()) {
    case BrushType::none:
        return BrushKindChoice::none;
    case BrushType::color:
        return BrushKindChoice::color;
    case BrushType::image:
        return BrushKindChoice::image;
    case BrushType::linearGradient:
    case BrushType::radialGradient:
    case BrushType::sweepGradient:
    case BrushType::meshGradient:
        return BrushKindChoice::gradient;
    }
    // Reached only by a value outside the cases above, which then counts as no brush.
    return BrushKindChoice::none;
}

// The brush must not be null, since it is cloned at once. initBrush_ is declared before brush_, so
// the clone is made before the pointer is moved away; swapping the two members would clone through
// an empty pointer.
BrushFloatingPanel::BrushFloatingPanel(QWidget* anchor, std::shared_ptr<Brush> brush, DrawController* controller,
                                       std::function<void(std::shared_ptr<Brush>)> onChanged)
    : FloatingPanel(anchor), initBrush_(brush->clone()), brush_(std::move(brush)), edits_(controller),
      onChanged_(std::move(onChanged))
{
}

// Ends a gesture that is still open when the panel goes away in the middle of a drag. It also runs
// when no gesture is open.
BrushFloatingPanel::~BrushFloatingPanel()
{
    edits_.endGesture();
}

QString BrushFloatingPanel::title()
{
    return textsOf(this).panel.brush.title;
}

void BrushFloatingPanel::choose(BrushKindChoice kind)
{
    std::shared_ptr<Brush> next;
    switch (kind) {
    case BrushKindChoice::none:
        next = std::make_shared<NoneBrush>();
        break;
    case BrushKindChoice::color:
        // A panel opened on a colour brush returns to initBrush_ here; one opened on an image
        // brush starts from black.
        next = brushKindOf(*initBrush_) == BrushKindChoice::color ? initBrush_
                                                                  : std::make_shared<ColorBrush>(Color::black());
        break;
    case BrushKindChoice::image:
        next = brushKindOf(*initBrush_) == BrushKindChoice::image ? initBrush_
                                                                  : std::make_shared<ImageBrush>(std::nullopt);
        break;
    case BrushKindChoice::gradient:
        return; // not offered
    }
    // brush_ has to hold the new brush before the rebuild, because buildContent reads it. The
    // gradient case has returned by now, so it neither changes brush_ nor calls onChanged_.
    brush_ = std::move(next);
    if (onChanged_)
        onChanged_(brush_);
    rebuild();
}

QWidget* BrushFloatingPanel::buildContent()
{
    // A kind without one of these editors leaves its pointer null, so the accessors cannot hand
    // out an editor of the previous content.
    colorEditor_ = nullptr;
    imageEditor_ = nullptr;
    // Made under the panel, so that what it builds finds the window's theme and texts.
    auto* content = new QWidget(this);
    content->setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const BrushTranslation& texts = textsOf(this).panel.brush;
    const BrushKindChoice shown = brushKindOf(*brush_);
    const auto segment = [](BrushKindChoice kind, AppVectorAsset icon, const QString& label) {
        return AppSegmentFieldItem<BrushKindChoice>{kind, SegmentView{icon, label, std::nullopt}};
    };
    kinds_ = new AppSegmentField<BrushKindChoice>(
        {segment(BrushKindChoice::none, AppVectorAsset::brushNone, texts.none),
         segment(BrushKindChoice::color, AppVectorAsset::brushColor, texts.color),
         segment(BrushKindChoice::image, AppVectorAsset::brushImage, texts.image)},
        {shown},
        [this](const std::set<BrushKindChoice>& chosen) {
            // Taking the first element of an empty set would be undefined, so an empty choice is
            // ignored.
            if (!chosen.empty())
                choose(*chosen.begin());
        },
        content);
    column->addWidget(kinds_);

    if (auto color = std::dynamic_pointer_cast<ColorBrush>(brush_)) {
        column->addSpacing(kDividerGap);
        column->addWidget(divider(this));
        column->addSpacing(kDividerGap);
        colorEditor_ = new ColorEditor(
            ColorItem::fromRGB(color->color()),
            [this, color, driver = brushColorDriver(color)](ColorItem& item) {
                // The callback holds its own pointer to the colour brush and its driver, so it
                // stays tied to the brush this editor was made for even after brush_ is replaced.
                // The edit comes first, then the owner is told.
                edits_.set(driver, item.color());
                if (onChanged_)
                    onChanged_(color);
            },
            content);
        column->addWidget(colorEditor_);
    } else if (auto image = std::dynamic_pointer_cast<ImageBrush>(brush_)) {
        column->addSpacing(kDividerGap);
        column->addWidget(divider(this));
        column->addSpacing(kDividerGap);
        imageEditor_ = new ImageBrushEditor(image, edits_.controller(), content);
        column->addWidget(imageEditor_);
    } else if (shown == BrushKindChoice::gradient) {
        column->addWidget(new QLabel(QStringLiteral("BrushFloatingPanel"), content));
    }
    return content;
}

} // namespace vandrel
