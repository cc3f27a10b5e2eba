#pragma once

#include "entities/update_info.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace vandrel {

class IUpdaterService {
public:
    using UpdateCallback = std::function<void(const UpdateInfo&)>;

    virtual ~IUpdaterService() = default;
    virtual void setUpdateAvailableCallback(UpdateCallback callback) = 0;
    // Due when no check ran yet, or when more whole seconds than the interval have passed.
    virtual bool itsTimeToCheckForUpdate() = 0;
    // A silent check swallows its failure; otherwise the failure is thrown to the caller.
    virtual QCoro::Task<void> checkForUpdates(bool silent) = 0;
};

// The updater of a window that never checks (capture windows).
class UpdaterServiceEmpty : public IUpdaterService {
public:
    void setUpdateAvailableCallback(UpdateCallback) override {}
    bool itsTimeToCheckForUpdate() override { return false; }
    QCoro::Task<void> checkForUpdates(bool) override { co_return; }
};

} // namespace vandrel
