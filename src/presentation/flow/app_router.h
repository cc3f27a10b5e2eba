#pragma once

#include "presentation/flow/app_router_view.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <any>
#include <optional>

namespace vandrel {

// The navigation object of a window, through which every screen's router navigates. Cheap to make
// and owning nothing: it wraps the window's router view. Opening any screen first closes every
// route above the first one (the editor), so at most one dialog is open at a time. Each navigate
// operation completes when the route it opened is popped.
class AppRouter {
public:
    explicit AppRouter(AppRouterView* view) : view_(view) {}
    // The router of the window the context is in.
    static AppRouter of(const QWidget* context) { return AppRouter(AppRouterView::of(context)); }
    // The router serving the table (for code above the router's views, such as the application flow).
    static AppRouter of(const AppRouterConfig& config) { return AppRouter(config.view()); }

    bool isValid() const { return view_ != nullptr; }

    QCoro::Task<void> navigateToSettingsScreen();
    QCoro::Task<void> navigateToAboutScreen();
    QCoro::Task<void> navigateLicensesScreen(LicensesScreenInput input);
    // The value of the output the dialog was closed with; none when it was closed without one.
    template <class T>
    QCoro::Task<std::optional<T>> navigateToDialog(DialogScreenInput<T> input)
    {
        DialogScreenRouteArgs<T> args;
        args.input = std::move(input);
        return dialogResult<T>(navigate(dialogScreenRoute(std::move(args))));
    }

    // Pops the top route with the output when it can; answers whether it did.
    bool pop(std::any output = {});

    // Shows the path in the file manager: a folder opened, a file selected in its folder, or else
    // the path's parent folder when that exists. False when nothing could be shown. The file
    // manager is started without waiting for it.
    bool openFileExplorer(const QString& path);
    // Opens a web or mail link; false for a text that is no such link, or that no program takes.
    QCoro::Task<bool> intentLink(QString url);

private:
    // Pops every route above the first, pushes the request and waits until it is popped; gives the
    // output it was popped with.
    QCoro::Task<std::any> navigate(PageRouteInfo request);

    template <class T>
    static QCoro::Task<std::optional<T>> dialogResult(QCoro::Task<std::any> navigation)
    {
        const std::any output = co_await navigation;
        if (const auto* closed = std::any_cast<DialogScreenOutput<T>>(&output))
            co_return closed->value;
        co_return std::nullopt;
    }

    QPointer<AppRouterView> view_;
};

} // namespace vandrel
