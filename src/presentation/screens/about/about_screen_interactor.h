#pragma once

#include "core/async/reply_channel.h"
#include "core/async/thread_reply.h"
#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "entities/license_data.h"
#include "entities/package_info.h"

#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

class IAppConfiguration;

// What the About screen needs of the rest of the program.
class IAboutScreenInteractor : public SviperInteractor {
public:
    // The program's version record, owned by the application repository.
    virtual IObservable<std::optional<PackageInfo>>& packageInfoObs() = 0;
    // Reads the licences of the software the program ships; the reply comes back on the owner's
    // thread, or not at all once the owner's channel has closed.
    virtual ThreadReply<std::vector<LicenseEntry>> licenses(const std::shared_ptr<ReplyChannel>& owner) = 0;
};

class AboutScreenInteractor : public IAboutScreenInteractor {
public:
    explicit AboutScreenInteractor(IAppConfiguration& configuration);

    IObservable<std::optional<PackageInfo>>& packageInfoObs() override;
    ThreadReply<std::vector<LicenseEntry>> licenses(const std::shared_ptr<ReplyChannel>& owner) override;

private:
    IAppConfiguration& configuration_;
};

} // namespace vandrel
