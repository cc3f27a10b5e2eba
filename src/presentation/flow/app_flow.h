#pragma once

#include "core/modules/sviper_widget.h"
#include "core/observable_core.h"
#include "presentation/flow/app_flow_presenter.h"

#include <QPointer>

#include <memory>

namespace vandrel {

class AppLocalization;

// The flow's view: the window's content, and over it a layer as large as the window that, while the
// application hides the mouse cursor, shows none and keeps presses and hover from the content. A
// capture that begins closes the content's floating panels.
class AppFlowView : public SviperView<AppFlowPresenter> {
    Q_OBJECT
public:
    explicit AppFlowView(std::unique_ptr<QWidget> content);
    ~AppFlowView() override;

    QWidget* content() const { return content_; }
    QWidget* cursorLayer() const { return cursorLayer_; }

protected:
    void init() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyCursorShow();
    // Closes the floating panels shown in the window's content.
    void closeFloatingPanels();

    QPointer<QWidget> content_;
    QPointer<QWidget> cursorLayer_;
    ScopedSubscription captureFollower_;
};

// The outer layer of every window's content (the application root puts it around the routes): the
// tray menu and the capture cycle in the main window (inert in a capture window, whose tray and hot
// keys do nothing), and the cursor layer everywhere.
class AppFlow : public SviperWidget<AppFlowPresenter> {
    Q_OBJECT
public:
    // Without an interactor the flow uses the window's configuration (taken from the view's place
    // in the tree); the localisation gives the tray menu its texts.
    AppFlow(std::unique_ptr<QWidget> content, std::shared_ptr<AppLocalization> localization,
            std::shared_ptr<IAppFlowRouter> router, std::shared_ptr<IAppFlowInteractor> interactor = nullptr,
            QWidget* parent = nullptr);
    ~AppFlow() override;

    AppFlowView* flowView() const { return static_cast<AppFlowView*>(view()); }

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<IAppFlowInteractor> buildInteractor(QWidget* context) override;
    std::shared_ptr<AppFlowState> buildState(IAppFlowInteractor* interactor) override;
    std::shared_ptr<IAppFlowRouter> buildRouter(QWidget* context) override;
    std::unique_ptr<AppFlowPresenter> buildPresenter(AppFlowConfiguration configuration) override;

private:
    std::unique_ptr<QWidget> content_;
    std::shared_ptr<AppLocalization> localization_;
    std::shared_ptr<IAppFlowRouter> router_;
    std::shared_ptr<IAppFlowInteractor> interactor_;
};

} // namespace vandrel
