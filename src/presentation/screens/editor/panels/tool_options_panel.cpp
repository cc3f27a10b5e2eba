/*
 * Shows the current tool's drivers in a scrolling column, with the crop's Apply part below them
 * while an image is cropped. Changes of the tool, the selection frame, the selection's drivers,
 * the page and the page's rectangles all end in requestRefresh, which queues one refresh for the
 * whole burst. The refresh is not told what changed: it reads the tools again and compares the
 * result with what is shown. followMode and followPage renew the subscriptions that hang on the
 * current mode and page, so they run again whenever those are replaced.
 */
#include "presentation/screens/editor/panels/tool_options_panel.h"

#include "core/callback.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/group_drawable.h"
#include "draw/modes/draw_mode_select.h"
#include "platform/microtask_queue.h"
#include "presentation/common/app_localization.h"
#include "presentation/screens/editor/inspector/drivers_column.h"
#include "presentation/screens/editor/tools/crop_apply_part.h"
#include "presentation/screens/editor/tools/crop_tool_controller.h"
#include "presentation/screens/editor/tools/tool_set.h"
#include "presentation/widgets/app_scrollbar.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vandrel {

ToolOptionsPanel::ToolOptionsPanel(ToolSet& tools, DrawController& controller, const Translation& texts,
                                   QWidget* parent)
    : BaseLayoutPanel(LayoutPanelIds::toolOptions,
                      LayoutConstraints{250, 250, LayoutConstraints::unbounded, 200, 400, LayoutConstraints::unbounded, 1, 1},
                      LayoutOrientation::vertical,
                      [](QWidget* context) { return vandrel::tr(context).editor.inspector.title; }, std::nullopt, parent),
      tools_(tools), controller_(controller), texts_(texts), scroll_(new QScrollArea)
{
    scroll_->setFrameShape(QFrame::NoFrame);
    // A press on the panel leaves the keyboard with the canvas: the editing keys answer only there.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The holder takes the viewport's width, so nothing needs the horizontal bar that is switched
    // off below.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    stack_ = new QVBoxLayout(holder);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    // Starts without drivers; the refresh queued at the end of the constructor brings the first
    // ones.
    column_ = new DriversColumn({}, &controller_, holder);
    stack_->addWidget(column_);
    // The stretch stays last and takes the spare height, which keeps the column and the Apply part
    // at the top.
    stack_->addStretch(1);
    scroll_->setWidget(holder);
    holder->setAutoFillBackground(false); // the scroll area turned it on: the panel colour shows through
    setContent(new AppScrollbar(scroll_));

    const VoidCallback changed([this] { requestRefresh(); });
    // The listener on the selection's drivers belongs to the mode being left, so it is renewed
    // before the refresh is asked for.
    follows_.add(tools_.activeTool().addListener(VoidCallback([this] {
        followMode();
        requestRefresh();
    })));
    // A creation tool lists the selection's drivers; the page frame's drivers belong to the page.
    follows_.add(controller_.transformRect().addListener(changed));
    follows_.add(controller_.drawableController().currentPage().addListener(VoidCallback([this] {
        followPage();
        requestRefresh();
    })));
    // The tool and page that are current already are followed by these direct calls; the listeners
    // above serve the later changes.
    followMode();
    followPage();
    // Once the panel is in its window: the views take the window's theme when they are made.
    requestRefresh();
}

ToolOptionsPanel::~ToolOptionsPanel() = default;

CropApplyPart* ToolOptionsPanel::cropApplyPart() const
{
    return cropPart_.data();
}

void ToolOptionsPanel::followMode()
{
    // Dropped before the checks, so that with no tool, or with a mode that is not the selection
    // mode, no earlier mode is still followed.
    modeDrivers_.reset();
    const std::optional<ModeTool>& active = tools_.activeTool().peek();
    if (!active)
        return;
    if (const auto select = std::dynamic_pointer_cast<DrawModeSelect>(active->mode))
        modeDrivers_ = ScopedSubscription(select->selectionDrivers().addListener(VoidCallback([this] { requestRefresh(); })));
}

void ToolOptionsPanel::followPage()
{
    // Dropped first for the same reason: a page without a root leaves nothing followed.
    pageRectangles_.reset();
    if (const auto& root = controller_.drawableController().root())
        pageRectangles_ = ScopedSubscription(root->rectanglesObs().addListener(VoidCallback([this] { requestRefresh(); })));
}

void ToolOptionsPanel::requestRefresh()
{
    // Of three changes in one burst the first queues the refresh and the other two return here.
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // Once per burst: a selection change reaches the frame, the mode's list and the page in turns.
    MicrotaskQueue::current().schedule(
        [](void* panel) {
            auto* self = static_cast<ToolOptionsPanel*>(panel);
            // Cleared before the refresh, so a change made while it runs queues another one and is
            // not lost.
            self->refreshQueued_ = false;
            self->refresh();
        },
        this, alive_);
}

void ToolOptionsPanel::refresh()
{
    const std::optional<ModeTool>& active = tools_.activeTool().peek();
    // The crop tool being current is not enough: the Apply part is shown in its image mode only.
    const bool cropping = active && active->controller == tools_.crop().get() && tools_.crop()->imageMode();
    column_->setVisible(active.has_value());
    DriverList drivers = active ? tools_.activeToolOptions() : DriverList{};
    // An equal list is not set again, so a refresh that brings nothing new leaves the column
    // untouched.
    if (drivers != column_->drivers())
        column_->setDrivers(std::move(drivers));

    const std::shared_ptr<IDrawMode> cropMode = cropping ? active->mode : nullptr;
    // Going from crop mode A to crop mode B passes through both blocks: A's part is deleted, then
    // one is made for B. Another refresh in mode B enters neither and keeps the part.
    if (cropPart_ && (!cropping || cropPartMode_.lock() != cropMode)) {
        // Deleting the widget takes it out of the layout and empties the QPointer, which is what
        // the next check relies on.
        delete cropPart_.data();
        cropPartMode_.reset();
    }
    if (cropping && !cropPart_) {
        cropPart_ = new CropApplyPart(tools_.crop(), texts_);
        // Held weakly, so the panel does not keep a mode alive after it was left; an expired one
        // locks to null and counts as different from the current mode.
        cropPartMode_ = cropMode;
        // Index 1 lies between the column at 0 and the stretch.
        stack_->insertWidget(1, cropPart_);
    }
}

} // namespace vandrel
