#include "presentation/flow/app_router_view.h"

#include "core/except.h"
#include "core/logger.h"
#include "core/views/focus_home.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace vandrel {

namespace {

// The toolkit's usual barrier: black at 54 %.
constexpr QRgb kBarrierColor = 0x8A000000;

// Dims what lies below a dialog and dismisses it when pressed outside the dialog; keeps the keyboard
// among the dialog's controls.
class DialogBarrier : public QWidget {
public:
    DialogBarrier(QWidget* parent, std::function<void()> dismiss) : QWidget(parent), dismiss_(std::move(dismiss))
    {
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setDialog(QWidget* dialog) { dialog_ = dialog; }
    QWidget* dialog() const { return dialog_; }

    // The dialog at its preferred size, centred, never larger than the window.
    void layOut()
    {
        if (!dialog_)
            return;
        QSize size = dialog_->sizeHint().expandedTo(dialog_->minimumSizeHint());
        size = size.boundedTo(this->size());
        dialog_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(kBarrierColor)); }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        // A press the dialog's own controls let through stays inside the dialog.
        const bool insideDialog = dialog_ && dialog_->geometry().contains(event->position().toPoint());
        if (!insideDialog && dismiss_)
            dismiss_();
    }
    void resizeEvent(QResizeEvent*) override { layOut(); }
    // Escape, from the dialog's keyboard, is a dismissal too.
    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_Escape && held == Qt::NoModifier && !event->isAutoRepeat() && dismiss_) {
            event->accept();
            dismiss_();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // Tab and Shift+Tab, from the dialog's keyboard, go round the dialog's own controls in the
    // window's tab order and never on to what the barrier covers.
    bool focusNextPrevChild(bool next) override
    {
        if (!dialog_)
            return QWidget::focusNextPrevChild(next);
        std::vector<QWidget*> stops;
        for (QWidget* w = dialog_->nextInFocusChain(); w && w != dialog_; w = w->nextInFocusChain()) {
            if (dialog_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog_) &&
                w->isEnabled())
                stops.push_back(w);
        }
        if (stops.empty()) {
            dialog_->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        const auto at = std::find(stops.begin(), stops.end(), window()->focusWidget());
        std::size_t index = 0;
        if (at == stops.end())
            index = next ? 0 : stops.size() - 1;
        else if (next)
            index = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
        else
            index = (static_cast<std::size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
        stops[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    std::function<void()> dismiss_;
    QPointer<QWidget> dialog_;
};

} // namespace

AppRouterView::AppRouterView(AppRouterConfig& config, PageBuilders builders, RouterPlatform platform, QWidget* parent)
    : QWidget(parent), config_(config), builders_(std::move(builders)), platform_(std::move(platform))
{
    config_.setView(this);
    // The first route of the window.
    Entry first;
    first.request.pageName = config_.initialRoute().pageName;
    first.route = &config_.initialRoute();
    first.popped = std::make_shared<ResultCompleter<std::any>>();
    stack_.push_back(std::move(first));
    present(stack_.back());
}

AppRouterView::~AppRouterView()
{
    for (Entry& entry : stack_)
        entry.popped->complete(Result<std::any>::cancel());
}

AppRouterView* AppRouterView::of(const QWidget* context)
{
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<const AppRouterView*>(w))
            return const_cast<AppRouterView*>(view);
    }
    return nullptr;
}

std::unique_ptr<QWidget> AppRouterView::buildScreen(const Entry& entry)
{
    auto builder = builders_.find(entry.request.pageName);
    if (builder == builders_.end() || !builder->second)
        return nullptr;
    return builder->second(entry.request);
}

void AppRouterView::present(Entry& entry)
{
    std::unique_ptr<QWidget> screen = buildScreen(entry);
    if (entry.route->kind == AppRouteKind::dialog) {
        auto* barrier = new DialogBarrier(this, [this] { pop(); });
        entry.barrier = barrier;
        if (screen) {
            screen->setParent(barrier);
            barrier->setDialog(screen.get());
        }
        barrier->setGeometry(rect());
        barrier->show();
        barrier->raise();
    } else if (screen) {
        screen->setParent(this);
        screen->setGeometry(rect());
        screen->show();
        screen->raise();
    }
    entry.screen = screen.release();
    // A control done with the keyboard gives it back to its route's screen.
    setFocusHome(entry.screen);
    if (entry.barrier)
        static_cast<DialogBarrier*>(entry.barrier.data())->layOut();
    if (entry.screen)
        entry.screen->setFocus();
}

void AppRouterView::layOut(Entry& entry)
{
    if (entry.barrier)
        entry.barrier->setGeometry(rect());
    else if (entry.screen)
        entry.screen->setGeometry(rect());
}

ResultFuture<std::any> AppRouterView::push(PageRouteInfo request)
{
    const AppRouteDefinition* route = config_.find(request.pageName);
    if (!route || builders_.find(request.pageName) == builders_.end()) {
        const std::string reason = "This window has no screen for " + request.pageName.toStdString();
        return ResultFuture<std::any>::completed(
            Result<std::any>::error(std::make_exception_ptr(AppExcept("RouteNotFoundExcept", reason))));
    }
    if (!stack_.empty()) {
        Entry& covered = stack_.back();
        // The window's own focus widget: it has the keyboard, or gets it when the window is active
        // again (a route opened from the tray icon's menu, which has the keyboard meanwhile).
        QWidget* focus = window()->focusWidget();
        covered.focusWhenCovered = focus && isAncestorOf(focus) ? focus : nullptr;
        // A page covered by a page is dropped; it is built again when it is uncovered.
        if (route->kind == AppRouteKind::page && !covered.route->keepAliveWhenCovered && !covered.barrier)
            delete covered.screen.data();
    }
    Entry entry;
    entry.request = std::move(request);
    entry.route = route;
    entry.popped = std::make_shared<ResultCompleter<std::any>>();
    stack_.push_back(std::move(entry));
    present(stack_.back());
    return ResultFuture<std::any>(stack_.back().popped);
}

bool AppRouterView::pop(std::any output)
{
    if (!canPop())
        return false;
    Entry top = std::move(stack_.back());
    stack_.pop_back();
    Entry& uncovered = stack_.back();
    const bool dropped = !uncovered.screen && !uncovered.barrier;
    // Before the route hides: hiding the widget that has the keyboard would first hand it to the
    // next one in the tab order, wherever that lies.
    if (!dropped)
        giveFocusBack(uncovered);
    // Removed later: the code that asked for the pop may be running inside the route's screen.
    if (top.barrier) {
        top.barrier->hide();
        top.barrier->deleteLater();
    } else if (top.screen) {
        top.screen->hide();
        top.screen->deleteLater();
    }
    if (dropped)
        present(uncovered);
    top.popped->complete(Result<std::any>::success(std::move(output)));
    return true;
}

void AppRouterView::giveFocusBack(Entry& uncovered)
{
    QWidget* focus = uncovered.focusWhenCovered;
    uncovered.focusWhenCovered = nullptr;
    // Gone (a change of language or theme builds the screen's content again) or put out of reach
    // while it was covered: the screen decides what takes the keyboard.
    if (!focus || !focus->isVisible() || !focus->isEnabled())
        focus = uncovered.screen;
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void AppRouterView::popUntilFirst()
{
    while (pop())
        ;
}

std::vector<QString> AppRouterView::pageNames() const
{
    std::vector<QString> names;
    for (const Entry& entry : stack_)
        names.push_back(entry.request.pageName);
    return names;
}

QWidget* AppRouterView::screenAt(std::size_t index) const
{
    return index < stack_.size() ? stack_[index].screen.data() : nullptr;
}

void AppRouterView::resizeEvent(QResizeEvent*)
{
    for (Entry& entry : stack_)
        layOut(entry);
}

} // namespace vandrel
