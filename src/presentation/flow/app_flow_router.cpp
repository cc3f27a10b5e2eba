/*
 * Opens the flow's screens and dialogs through an AppRouter looked up from the route configuration
 * for each request. A window without a valid router is tolerated: navigation and messages are
 * dropped, and the quit question is answered with no. Only that question is awaited by its caller;
 * the rest runs on by itself.
 */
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

// Waits for the dialog but drops its answer, as a message with one button has nothing to decide.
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

QCoro::Task<bool> AppFlowRouter::askToQuitWithoutDrawing(QString title, QString message, QString keepLabel,
                                                         QString quitLabel)
{
    AppRouter router = AppRouter::of(routes_);
    // With nobody to ask, the answer is the one that keeps the program open.
    if (!router.isValid())
        co_return false;
    // Keeping it open is the filled button: the one that loses nothing.
    DialogScreenInput<bool> input{std::move(title),
                                  std::move(message),
                                  {DialogButtonInfo<bool>{std::move(quitLabel), false, true},
                                   DialogButtonInfo<bool>{std::move(keepLabel), true, false}}};
    // Quit comes back as true and keep as false, while a dialog closed without a button gives no
    // value.
    QCoro::Task<std::optional<bool>> asking = router.navigateToDialog(std::move(input));
    const std::optional<bool> answer = co_await asking;
    // A missing answer counts as false, so a dismissal never quits the program.
    co_return answer.value_or(false);
}

void AppFlowRouter::showMessage(AppRouter router, QString title, QString message, QString closeLabel)
{
    if (!router.isValid())
        return;
    DialogScreenInput<bool> input{std::move(title), std::move(message), {DialogButtonInfo<bool>{std::move(closeLabel), true, true}}};
    runUnawaited(askOnce(router, std::move(input)), "showMessage");
}

} // namespace vandrel
