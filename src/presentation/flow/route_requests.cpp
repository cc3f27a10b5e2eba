/*
 * Builds the requests that open the pages. Pages without arguments get only a name; the others
 * also carry their argument record and its text form.
 */
#include "presentation/flow/route_requests.h"

#include "presentation/flow/app_router_config.h"

namespace vandrel {

std::string CaptureScreenRouteArgs::toString() const
{
    return "CaptureScreenRouteArgs{key: " + key.toStdString() + "}";
}

std::string LicensesScreenRouteArgs::toString() const
{
    // Only the package count is written, not the licences: with 12 packages the text ends in
    // "LicensesScreenInput(12 packages)}".
    return "LicensesScreenRouteArgs{key: " + key.toStdString() + ", input: LicensesScreenInput(" +
           std::to_string(input.data.packages().size()) + " packages)}";
}

namespace {

PageRouteInfo request(const QString& pageName)
{
    PageRouteInfo info;
    info.pageName = pageName;
    return info;
}

} // namespace

PageRouteInfo captureScreenRoute(CaptureScreenRouteArgs args)
{
    PageRouteInfo info = request(pages::capture);
    // The text has to be taken before the record is moved away, or it would be made from a
    // moved-from key.
    info.argsText = args.toString();
    info.args = std::move(args);
    return info;
}

PageRouteInfo editorScreenRoute()
{
    return request(pages::editor);
}

PageRouteInfo settingsScreenRoute()
{
    return request(pages::settings);
}

PageRouteInfo aboutScreenRoute()
{
    return request(pages::about);
}

PageRouteInfo licensesScreenRoute(LicensesScreenRouteArgs args)
{
    PageRouteInfo info = request(pages::licenses);
    info.argsText = args.toString();
    info.args = std::move(args);
    return info;
}

} // namespace vandrel
