/*
 * Gives the header's presenter an abstract way to the settings, implemented over AppRouter.
 */
#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/flow/app_router.h"

namespace vandrel {

class IHeaderBarComponentRouter : public SviperRouter {
public:
    // Opens the Settings screen above the editor.
    virtual void navigateToSettings() = 0;
};

class HeaderBarComponentRouter : public IHeaderBarComponentRouter {
public:
    explicit HeaderBarComponentRouter(AppRouter router) : router_(router) {}

    void navigateToSettings() override;

private:
    // An own copy: the object given to the constructor need not live on.
    AppRouter router_;
};

} // namespace vandrel
