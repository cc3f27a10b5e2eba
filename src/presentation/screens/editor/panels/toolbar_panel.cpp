/*
 * Builds the run of tool buttons for the panel's axis, keeps the current tool's button selected
 * and moves the run to the panel's alignment. A placement change goes to followPlacement, which
 * builds a new run only when the axis differs and otherwise has the holder move the one shown. The
 * switcher fades between an old run and a new one, while the panel's pointers and button list
 * refer to the newest run alone. A change of tool touches nothing but the selected marks.
 */
#include "presentation/screens/editor/panels/toolbar_panel.h"

#include "core/callback.h"
#include "core/views/animated_switcher.h"
#include "presentation/screens/editor/editor_screen_presenter.h"
#include "presentation/screens/editor/tools/tool_set.h"
#include "presentation/widgets/app_button.h"

#include <QBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStyle>

namespace vandrel {

namespace {

constexpr double kButtonSize = 40.0;
constexpr int kRunMargin = 4;

} // namespace

// The scroll area's content: at least as large as the run, which it places by the alignment and
// moves to a new alignment over the animation time.
class ToolbarRunHolder : public QWidget {
public:
    // The animation drives the run's position directly, which works because the run sits in no
    // layout that would put it back.
    explicit ToolbarRunHolder(QWidget* run) : run_(run), move_(new QPropertyAnimation(run, "pos", this))
    {
        run_->setParent(this);
        // The size is taken once, here, so the run must already hold its buttons when the holder
        // is made.
        run_->resize(run_->sizeHint());
        // When the viewport is smaller than the run this minimum keeps the holder at full size,
        // and the scroll area scrolls instead of squeezing the buttons.
        setMinimumSize(run_->sizeHint());
        move_->setDuration(ToolbarPanel::kAnimationMs);
        move_->setEasingCurve(QEasingCurve::InOutCubic);
    }

    QWidget& run() const { return *run_; }
    QPropertyAnimation& move() const { return *move_; }

    void setAlignment(Qt::Alignment alignment, bool animated)
    {
        // An unchanged alignment leaves a move in progress alone. A column aligned to the start
        // matches the initial value, so its first placing comes from resizeEvent.
        if (alignment == alignment_)
            return;
        alignment_ = alignment;
        place(animated);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // A resize places the run at once, also cutting short a running move, whose end point was
        // computed for the old size.
        place(false);
    }

private:
    // A run of 48 by 200 in a holder of 52 by 500, aligned to the bottom and the horizontal
    // centre, goes to (2, 300). The fixed direction keeps left as left in right-to-left languages
    // too.
    QPoint target() const { return QStyle::alignedRect(Qt::LeftToRight, alignment_, run_->size(), rect()).topLeft(); }

    void place(bool animated)
    {
        // Stopped first, so that the animation cannot overwrite a direct move, and a new move
        // starts from wherever the old one had brought the run.
        move_->stop();
        const QPoint to = target();
        if (!animated || !isVisible() || run_->pos() == to) {
            run_->move(to);
            return;
        }
        move_->setStartValue(run_->pos());
        move_->setEndValue(to);
        move_->start();
    }

    QWidget* run_;
    QPropertyAnimation* move_;
    Qt::Alignment alignment_ = Qt::AlignTop | Qt::AlignHCenter;
};

ToolbarPanel::ToolbarPanel(ToolSet& tools, EditorScreenPresenter& presenter, const Translation& texts,
                           std::optional<Color> panelColor, QWidget* parent)
    : BaseLayoutPanel(LayoutPanelIds::toolbar, LayoutConstraints{52, 52, 52, 312, 312, LayoutConstraints::unbounded, 1, 1},
                      LayoutOrientation::both, {}, panelColor, parent),
      tools_(tools), presenter_(presenter), texts_(texts),
      // Both runs fill the panel while they fade, each aligned the same way inside.
      switcher_(new AnimatedSwitcher(kAnimationMs, [fill = AnimatedSwitcherLayoutBuilderCustom(Qt::AlignCenter, StackFit::expand)](
                                                       QWidget* stack, QWidget* current, const std::vector<QWidget*>& previous) {
          fill.layoutBuilder(stack, current, previous);
      }))
{
    setContent(switcher_);
    activeTool_ = ScopedSubscription(tools.activeTool().addListener(VoidCallback([this] { markActive(); })));
    connect(this, &LayoutWidget::layoutPlacementChanged, this, [this] { followPlacement(); });
    // The first call builds the run; until then the run, scroll area and holder pointers are null,
    // and the accessors dereference them.
    followPlacement();
}

ToolbarPanel::~ToolbarPanel() = default;

QWidget& ToolbarPanel::runWidget() const
{
    return holder_->run();
}

QPropertyAnimation& ToolbarPanel::runMove() const
{
    return holder_->move();
}

void ToolbarPanel::buildRun(Axis axis)
{
    const bool row = axis == Axis::horizontal;
    auto scroll = std::make_unique<QScrollArea>();
    scroll->setFrameShape(QFrame::NoFrame);
    // A press on a tool leaves the keyboard with the canvas: the editing keys answer only there.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(row ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(row ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* buttons = new QWidget;
    run_ = new QBoxLayout(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, buttons);
    run_->setContentsMargins(kRunMargin, kRunMargin, kRunMargin, kRunMargin);
    run_->setSpacing(0);
    // The old buttons may still be on screen in the fading run, but marks are from now on set on
    // the new ones only.
    buttons_.clear();
    for (const std::shared_ptr<ToolController>& tool : tools_.tools()) {
        auto* button = new AppButtonIcon(tool->toolIconAsset(), kButtonSize, kButtonSize);
        button->setObjectName(QStringLiteral("toolButton"));
        button->setTooltip(tool->tooltip(texts_));
        // Only a plain pointer is captured: the tool set must keep its tools for as long as their
        // buttons can be pressed.
        ToolController* pressed = tool.get();
        button->setOnPressed([this, pressed] { presenter_.onToolSelected(*pressed); });
        run_->addWidget(button);
        buttons_.push_back(button);
    }
    holder_ = new ToolbarRunHolder(buttons);
    scroll->setWidget(holder_);
    holder_->setAutoFillBackground(false); // the scroll area turned it on: the panel colour shows through
    // Taken before the move into the switcher, which leaves `scroll` empty.
    scroll_ = scroll.get();
    runAxis_ = axis;
    switcher_->setChild(std::move(scroll));
    // The new buttons were not there when the tool last changed, so the mark is set again.
    markActive();
}

void ToolbarPanel::followPlacement()
{
    const Axis axis = this->axis();
    // False for the very first run as well; that one is still placed without animation, because
    // the holder is not visible yet.
    const bool turned = runAxis_ && *runAxis_ != axis;
    if (!runAxis_ || turned)
        buildRun(axis);
    const bool row = axis == Axis::horizontal;
    Qt::Alignment along;
    // The end alignment gives right and vertical centre in a row, bottom and horizontal centre in
    // a column. Anything other than start and end is centred along the axis.
    switch (alignment()) {
    case MainAxisAlignment::start:
        along = row ? Qt::AlignLeft : Qt::AlignTop;
        break;
    case MainAxisAlignment::end:
        along = row ? Qt::AlignRight : Qt::AlignBottom;
        break;
    default:
        along = row ? Qt::AlignHCenter : Qt::AlignVCenter;
        break;
    }
    // A new run starts where it belongs; the run shown moves there.
    holder_->setAlignment(along | (row ? Qt::AlignVCenter : Qt::AlignHCenter), !turned);
}

void ToolbarPanel::markActive()
{
    const std::optional<ModeTool>& active = tools_.activeTool().peek();
    const std::vector<std::shared_ptr<ToolController>>& all = tools_.tools();
    // Button k belongs to tool k, since buildRun adds one per tool in the set's order. Both bounds
    // are checked, so lists of different length are marked only as far as they pair up. Without a
    // current tool every paired button is unmarked.
    for (std::size_t k = 0; k < all.size() && k < buttons_.size(); ++k)
        buttons_[k]->setSelected(active && active->controller == all[k].get());
}

} // namespace vandrel
