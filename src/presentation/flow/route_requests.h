#pragma once

#include "entities/license_data.h"

#include <QString>

#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// One button of the question dialog: its label, whether it is the filled one, and the value it
// hands back (none: the same as a dismissal).
template <class T>
struct DialogButtonInfo {
    QString text;
    bool isPrimary = false;
    std::optional<T> value;
};

// What the question dialog asks.
template <class T>
struct DialogScreenInput {
    QString title;
    QString message;
    std::vector<DialogButtonInfo<T>> buttons;
};

// What the question dialog is closed with.
template <class T>
struct DialogScreenOutput {
    std::optional<T> value;
};

// What the Licenses screen shows.
struct LicensesScreenInput {
    LicenseData data;
};

struct CaptureScreenRouteArgs {
    QString key;
    // "CaptureScreenRouteArgs{key: …}"
    std::string toString() const;
};

struct LicensesScreenRouteArgs {
    QString key;
    LicensesScreenInput input;
    std::string toString() const;
};

template <class T>
struct DialogScreenRouteArgs {
    QString key;
    DialogScreenInput<T> input;
    std::string toString() const
    {
        return "DialogScreenRouteArgs{key: " + key.toStdString() + ", input: DialogScreenInput(" +
               input.title.toStdString() + ")}";
    }
};

// A request to open a route: the page's name, its arguments (none for pages without) and their
// text form. Path and query parameters and the fragment are always empty.
struct PageRouteInfo {
    QString pageName;
    std::any args;
    std::string argsText;
    std::map<QString, QString> pathParams;
    std::map<QString, QString> queryParams;
    QString fragment;

    // The arguments as the page's record; none when the request carries none of that type.
    template <class A>
    const A* argsAs() const
    {
        return std::any_cast<A>(&args);
    }
};

// The requests, one per page.
PageRouteInfo captureScreenRoute(CaptureScreenRouteArgs args = {});
PageRouteInfo editorScreenRoute();
PageRouteInfo settingsScreenRoute();
PageRouteInfo aboutScreenRoute();
PageRouteInfo licensesScreenRoute(LicensesScreenRouteArgs args);
template <class T>
PageRouteInfo dialogScreenRoute(DialogScreenRouteArgs<T> args)
{
    PageRouteInfo info;
    info.pageName = QStringLiteral("DialogScreenRoute"); // pages::dialog
    info.argsText = args.toString();
    info.args = std::move(args);
    return info;
}

} // namespace vandrel
