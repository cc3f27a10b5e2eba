#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/flow/app_router.h"
#include "presentation/flow/route_requests.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vandrel {

class IScreenshotListComponentRouter : public SviperRouter {
public:
    // Asks the question; the chosen button's value, none when it was dismissed.
    virtual QCoro::Task<std::optional<bool>> navigateDialog(DialogScreenInput<bool> input) = 0;
    // Shows a folder, or a file selected in its folder, in the file manager.
    virtual void openFileExplorer(const QString& path) = 0;
};

class ScreenshotListComponentRouter : public IScreenshotListComponentRouter {
public:
    explicit ScreenshotListComponentRouter(AppRouter router) : router_(router) {}

    QCoro::Task<std::optional<bool>> navigateDialog(DialogScreenInput<bool> input) override
    {
        return router_.navigateToDialog(std::move(input));
    }
    void openFileExplorer(const QString& path) override { router_.openFileExplorer(path); }

private:
    AppRouter router_;
};

} // namespace vandrel
