#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/flow/app_router.h"

#include <optional>

namespace vandrel {

template <class T>
class IDialogScreenRouter : public SviperRouter {
public:
    // Closes the dialog; whoever asked gets the value (none: as if it had been dismissed).
    virtual void closeWithResult(std::optional<T> value) = 0;
};

template <class T>
class DialogScreenRouter : public IDialogScreenRouter<T> {
public:
    explicit DialogScreenRouter(AppRouter router) : router_(router) {}

    void closeWithResult(std::optional<T> value) override { router_.pop(DialogScreenOutput<T>{std::move(value)}); }

private:
    AppRouter router_;
};

} // namespace vandrel
