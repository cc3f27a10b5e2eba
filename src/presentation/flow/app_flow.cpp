#include "presentation/flow/app_flow.h"

#include "app/app_configuration.h"
#include "core/views/inherited_value.h"
#include "presentation/widgets/window_scaffold.h"

#include <QList>
#include <QResizeEvent>

namespace vandrel {

AppFlowView::AppFlowView(std::unique_ptr<QWidget> content)
{
    content_ = content.release();
    if (content_)
        content_->setParent(this);
    cursorLayer_ = new QWidget(this);
    cursorLayer_->setObjectName(QStringLiteral("AppFlowCursorLayer"));
    cursorLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    cursorLayer_->raise();
}

AppFlowView::~AppFlowView()
{
    if (presenterBase())
        presenter().state->cursorShowObs.removeListener(VoidCallback::bind<&AppFlowView::applyCursorShow>(this).key());
}

void AppFlowView::init()
{
    presenter().state->cursorShowObs.addListener(VoidCallback::bind<&AppFlowView::applyCursorShow>(this));
    applyCursorShow();
    // A floating panel left open would outlive the record it edits: the capture may put another one
    // on the canvas.
    captureFollower_ = ScopedSubscription(presenter().state->captureBegins.addListenerValue(
        Callback<void(const Unit&)>([this](const Unit&) { closeFloatingPanels(); })));
}

void AppFlowView::closeFloatingPanels()
{
    if (!content_)
        return;
    // A scaffold has no meta-object of its own to be found by.
    QList<QWidget*> widgets = content_->findChildren<QWidget*>();
    widgets.push_back(content_);
    for (QWidget* widget : widgets)
        if (auto* scaffold = dynamic_cast<WindowScaffold*>(widget))
            scaffold->hideFloatingPanels();
}

void AppFlowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
    if (cursorLayer_)
        cursorLayer_->setGeometry(rect());
}

void AppFlowView::applyCursorShow()
{
    const bool shown = presenter().state->cursorShowObs.peek();
    // Hidden: the layer takes every hit, so the content gets no new presses and no hover. A press
    // already under way keeps its grab on the widget that took it.
    cursorLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, shown);
    if (shown)
        cursorLayer_->unsetCursor();
    else
        cursorLayer_->setCursor(Qt::BlankCursor);
    cursorLayer_->raise();
    cursorLayer_->setVisible(!shown);
}

AppFlow::AppFlow(std::unique_ptr<QWidget> content, std::shared_ptr<AppLocalization> localization,
                 std::shared_ptr<IAppFlowRouter> router, std::shared_ptr<IAppFlowInteractor> interactor, QWidget* parent)
    : SviperWidget(parent), content_(std::move(content)), localization_(std::move(localization)),
      router_(std::move(router)), interactor_(std::move(interactor))
{
}

AppFlow::~AppFlow() = default;

std::unique_ptr<SviperViewBase> AppFlow::buildView()
{
    return std::make_unique<AppFlowView>(std::move(content_));
}

std::shared_ptr<IAppFlowInteractor> AppFlow::buildInteractor(QWidget* context)
{
    if (interactor_)
        return interactor_;
    return std::make_shared<AppFlowInteractor>(get<IAppConfiguration>(context));
}

std::shared_ptr<AppFlowState> AppFlow::buildState(IAppFlowInteractor* interactor)
{
    return std::make_shared<AppFlowState>(*interactor);
}

std::shared_ptr<IAppFlowRouter> AppFlow::buildRouter(QWidget*)
{
    return router_;
}

std::unique_ptr<AppFlowPresenter> AppFlow::buildPresenter(AppFlowConfiguration configuration)
{
    return std::make_unique<AppFlowPresenter>(std::move(configuration), localization_);
}

} // namespace vandrel
