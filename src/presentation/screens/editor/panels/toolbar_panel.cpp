#include "presentation/screens/editor/panels/toolbar_panel.h"

#include "core/callback.h"
#include "presentation/screens/editor/editor_screen_presenter.h"
#include "presentation/screens/editor/tools/tool_set.h"
#include "presentation/widgets/app_button.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace vandrel {

namespace {

constexpr double kButtonSize = 40.0;
constexpr int kRunMargin = 4;

} // namespace

ToolbarPanel::ToolbarPanel(ToolSet& tools, EditorScreenPresenter& presenter, const Translation& texts,
                           std::optional<Color> panelColor, QWidget* parent)
    : BaseLayoutPanel(LayoutPanelIds::toolbar, LayoutConstraints{52, 52, 52, 312, 312, LayoutConstraints::unbounded, 1, 1},
                      LayoutOrientation::both, {}, panelColor, parent),
      tools_(tools)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    run_ = new QBoxLayout(QBoxLayout::TopToBottom, holder);
    run_->setContentsMargins(kRunMargin, kRunMargin, kRunMargin, kRunMargin);
    run_->setSpacing(0);
    for (const std::shared_ptr<ToolController>& tool : tools.tools()) {
        auto* button = new AppButtonIcon(tool->toolIconAsset(), kButtonSize, kButtonSize);
        button->setObjectName(QStringLiteral("toolButton"));
        button->setTooltip(tool->tooltip(texts));
        ToolController* pressed = tool.get();
        button->setOnPressed([&presenter, pressed] { presenter.onToolSelected(*pressed); });
        run_->addWidget(button);
        buttons_.push_back(button);
    }
    scroll->setWidget(holder);
    holder->setAutoFillBackground(false); // the scroll area turned it on: the panel colour shows through
    setContent(scroll);

    activeTool_ = ScopedSubscription(tools.activeTool().addListener(VoidCallback([this] { markActive(); })));
    connect(this, &LayoutWidget::layoutPlacementChanged, this, [this] { followPlacement(); });
    followPlacement();
    markActive();
}

ToolbarPanel::~ToolbarPanel() = default;

void ToolbarPanel::followPlacement()
{
    const bool row = axis() == Axis::horizontal;
    run_->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    Qt::Alignment along;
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
    run_->setAlignment(along | (row ? Qt::AlignVCenter : Qt::AlignHCenter));
}

void ToolbarPanel::markActive()
{
    const std::optional<ModeTool>& active = tools_.activeTool().peek();
    const std::vector<std::shared_ptr<ToolController>>& all = tools_.tools();
    for (std::size_t k = 0; k < all.size(); ++k)
        buttons_[k]->setSelected(active && active->controller == all[k].get());
}

} // namespace vandrel
