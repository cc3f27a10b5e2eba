#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/flow/app_router.h"

namespace vandrel {

// Where the Licenses screen can go: only back.
class ILicensesScreenRouter : public SviperRouter {
public:
    virtual void close() = 0;
};

class LicensesScreenRouter : public ILicensesScreenRouter {
public:
    explicit LicensesScreenRouter(AppRouter router) : router_(router) {}
    void close() override { router_.pop(); }

private:
    AppRouter router_;
};

} // namespace vandrel
