/*
 * Fills a window's route list once, in the constructor, and searches it from the front, so a
 * pointer or reference to a route stays good as long as the table lives.
 */
#include "presentation/flow/app_router_config.h"

#include "presentation/flow/app_router_view.h"

#include <stdexcept>

namespace vandrel {

AppRouterConfig::AppRouterConfig(bool mainWindow) : mainWindow_(mainWindow)
{
    if (!mainWindow) {
        routes_.push_back({"/capture", pages::capture, AppRouteKind::page, true, false});
        return;
    }
    routes_.push_back({"/editor", pages::editor, AppRouteKind::page, true, false});
    for (const QString& dialog : {pages::settings, pages::licenses, pages::about, pages::dialog})
        routes_.push_back({"/dialog", dialog, AppRouteKind::dialog, false, true});
}

const AppRouteDefinition* AppRouterConfig::find(const QString& pageName) const
{
    for (const AppRouteDefinition& route : routes_) {
        if (route.pageName == pageName)
            return &route;
    }
    return nullptr;
}

// Null until setView is called and again once the view is destroyed, because the QPointer clears
// itself. It holds a plain QObject, hence the cast.
AppRouterView* AppRouterConfig::view() const
{
    return qobject_cast<AppRouterView*>(view_.data());
}

void AppRouterConfig::setView(AppRouterView* view)
{
    view_ = view;
}

const AppRouteDefinition& AppRouterConfig::initialRoute() const
{
    for (const AppRouteDefinition& route : routes_) {
        if (route.initial)
            return route;
    }
    // Not reached with the constructor's tables: either branch adds one initial route.
    throw std::logic_error("A route table has an initial route");
}

} // namespace vandrel
