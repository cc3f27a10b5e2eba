/*
 * Starts the About screen's navigation as tasks nobody waits for, so the calls return without a
 * result.
 */
#include "presentation/screens/about/about_screen_router.h"

#include "core/async/run_unawaited.h"

namespace vandrel {

namespace {

// The router and the target are taken by value: the task may outlast its caller, and references
// could dangle once it is suspended.
QCoro::Task<void> openLink(AppRouter router, QString target)
{
    QCoro::Task<bool> opening = router.intentLink(std::move(target));
    co_await opening; // a link nothing can open is ignored
}

} // namespace

void AboutScreenRouter::navigateToLicenses(LicenseData data)
{
    runUnawaited(router_.navigateLicensesScreen(LicensesScreenInput{std::move(data)}), "navigateLicensesScreen");
}

void AboutScreenRouter::intentLink(QString target)
{
    runUnawaited(openLink(router_, std::move(target)), "intentLink");
}

} // namespace vandrel
