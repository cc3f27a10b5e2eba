#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/flow/app_router.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace vandrel {

// Where the Settings screen can go.
class ISettingsScreenRouter : public SviperRouter {
public:
    // Asks the question in the question dialog, which takes this screen's place; the value of the
    // chosen button, or none when it had none or the dialog was dismissed.
    virtual QCoro::Task<std::optional<bool>> navigateToDialog(DialogScreenInput<bool> input) = 0;
    // Closes the screen.
    virtual void close() = 0;
};

class SettingsScreenRouter : public ISettingsScreenRouter {
public:
    explicit SettingsScreenRouter(AppRouter router) : router_(router) {}

    QCoro::Task<std::optional<bool>> navigateToDialog(DialogScreenInput<bool> input) override
    {
        return router_.navigateToDialog(std::move(input));
    }
    void close() override { router_.pop(); }

private:
    AppRouter router_;
};

} // namespace vandrel
