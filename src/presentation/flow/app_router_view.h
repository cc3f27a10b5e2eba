#pragma once

#include "core/result_future.h"
#include "presentation/flow/app_router_config.h"
#include "presentation/flow/route_requests.h"

#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vandrel {

class FileExplorerService;
class IUrlLauncher;

// Makes a page's screen from the request that opened it (its arguments).
using PageBuilder = std::function<std::unique_ptr<QWidget>(const PageRouteInfo& request)>;
// The screens a window can show, by page name. A route without a builder cannot be opened.
using PageBuilders = std::map<QString, PageBuilder>;

// What the router reaches outside the window: the file manager and the URL launcher.
struct RouterPlatform {
    std::shared_ptr<FileExplorerService> fileExplorer;
    std::shared_ptr<IUrlLauncher> urlLauncher;
};

// The stack of routes of one window. Pages fill the view; a dialog sits over everything below it,
// centred, behind a dimming barrier that takes every press outside the dialog and dismisses it, as
// Escape does while the dialog has the keyboard; Tab and Shift+Tab go round the dialog's controls.
// Navigation never runs a nested event loop: a pushed route hands back a future that completes
// when the route is popped. The initial route of the table is shown when the view is made. A popped
// route gives the keyboard back to where it was when that route was pushed. Each route's screen is
// the focus home of its controls.
class AppRouterView : public QWidget {
    Q_OBJECT
public:
    AppRouterView(AppRouterConfig& config, PageBuilders builders, RouterPlatform platform, QWidget* parent = nullptr);
    ~AppRouterView() override;

    // The router of the window the context is in (the nearest router view at or above it).
    static AppRouterView* of(const QWidget* context);

    // Pushes the route. The future completes with what it is popped with (an empty value when it
    // is popped without one), or as cancelled when the router ends first; with an error when the
    // window has no such route or no screen for it.
    ResultFuture<std::any> push(PageRouteInfo request);
    // Pops the top route with the output when there is one above the first; answers whether it did.
    bool pop(std::any output = {});
    bool canPop() const { return stack_.size() > 1; }
    // Pops every route above the first one.
    void popUntilFirst();

    std::size_t depth() const { return stack_.size(); }
    // The page names on the stack, bottom first.
    std::vector<QString> pageNames() const;
    // The screen of the route at that depth (0 is the first); none while a covered page is dropped.
    QWidget* screenAt(std::size_t index) const;

    AppRouterConfig& config() const { return config_; }
    const RouterPlatform& platform() const { return platform_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        PageRouteInfo request;
        const AppRouteDefinition* route = nullptr;
        QPointer<QWidget> screen;
        QPointer<QWidget> barrier; // dialogs only
        // The widget that had the window's keyboard when a route was pushed over this one.
        QPointer<QWidget> focusWhenCovered;
        std::shared_ptr<ResultCompleter<std::any>> popped;
    };

    std::unique_ptr<QWidget> buildScreen(const Entry& entry);
    void present(Entry& entry);
    void layOut(Entry& entry);
    // The keyboard goes back to the widget of the uncovered route that had it, or to its screen
    // (which may hand it on to what stands for that widget now) when that one is gone.
    void giveFocusBack(Entry& uncovered);

    AppRouterConfig& config_;
    PageBuilders builders_;
    RouterPlatform platform_;
    std::vector<Entry> stack_;
};

} // namespace vandrel
