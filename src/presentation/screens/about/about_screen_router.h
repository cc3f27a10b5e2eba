#pragma once

#include "core/modules/sviper_roles.h"
#include "entities/license_data.h"
#include "presentation/flow/app_router.h"

#include <QString>

namespace vandrel {

// Where the About screen can go.
class IAboutScreenRouter : public SviperRouter {
public:
    // Opens the Licenses screen with the data, in place of this screen.
    virtual void navigateToLicenses(LicenseData data) = 0;
    // Opens a web or mail link with the desktop's handler; anything else is ignored.
    virtual void intentLink(QString target) = 0;
    // Closes the screen.
    virtual void close() = 0;
};

class AboutScreenRouter : public IAboutScreenRouter {
public:
    explicit AboutScreenRouter(AppRouter router) : router_(router) {}

    void navigateToLicenses(LicenseData data) override;
    void intentLink(QString target) override;
    void close() override { router_.pop(); }

private:
    AppRouter router_;
};

} // namespace vandrel
