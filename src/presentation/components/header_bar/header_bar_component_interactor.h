#pragma once

#include "core/modules/sviper_roles.h"
#include "data/app_theme_type.h"

namespace vandrel {

class IAppConfiguration;

class IHeaderBarComponentInteractor : public SviperInteractor {
public:
    // Sets and stores the window's theme type (the whole window follows); not awaited.
    virtual void setThemeType(AppThemeType type) = 0;
};

class HeaderBarComponentInteractor : public IHeaderBarComponentInteractor {
public:
    explicit HeaderBarComponentInteractor(IAppConfiguration& configuration) : configuration_(configuration) {}

    void setThemeType(AppThemeType type) override;

private:
    IAppConfiguration& configuration_;
};

} // namespace vandrel
