#include "presentation/flow/app_flow_router.h"

#include "core/async/async.h"
#include "presentation/flow/app_router.h"

namespace vandrel {

namespace {

// The router goes into the coroutine's frame: its navigation runs on after the caller returns.
QCoro::Task<void> openAbout(AppRouter router)
{
    QCoro::Task<void> opening = router.navigateToAboutScreen();
    co_await opening;
}

QCoro::Task<void> askOnce(AppRouter router, DialogScreenInput<bool> input)
{
    QCoro::Task<std::optional<bool>> asking = router.navigateToDialog(std::move(input));
    co_await asking;
}

} // namespace

void AppFlowRouter::navigateToAboutScreen()
{
    AppRouter router = AppRouter::of(routes_);
    if (router.isValid())
        runUnawaited(openAbout(router), "navigateToAboutScreen");
}

void AppFlowRouter::showSaveFailure(QString title, QString message, QString closeLabel)
{
    showMessage(AppRouter::of(routes_), std::move(title), std::move(message), std::move(closeLabel));
}

void AppFlowRouter::showMessage(AppRouter router, QString title, QString message, QString closeLabel)
{
    if (!router.isValid())
        return;
    DialogScreenInput<bool> input{std::move(title), std::move(message), {DialogButtonInfo<bool>{std::move(closeLabel), true, true}}};
    runUnawaited(askOnce(router, std::move(input)), "showMessage");
}

} // namespace vandrel
