#pragma once

#include "core/async/reply_channel.h"
#include "core/async/thread_reply.h"
#include "core/modules/sviper_roles.h"
#include "presentation/screens/about/about_screen_interactor.h"
#include "presentation/screens/about/about_screen_router.h"
#include "presentation/screens/about/about_screen_state.h"

#include <optional>

namespace vandrel {

struct AboutTranslation;

using AboutScreenConfiguration = SviperConfiguration<AboutScreenState, IAboutScreenInteractor, IAboutScreenRouter>;

// The About screen's logic. It starts reading the licences as soon as it exists; a reply that
// arrives after the screen has closed is dropped.
class AboutScreenPresenter : public SviperPresenter<AboutScreenConfiguration> {
public:
    explicit AboutScreenPresenter(AboutScreenConfiguration configuration);

    void navigateLicenses(const LicenseData& data) { router->navigateToLicenses(data); }
    void openLink(const QString& target) { router->intentLink(target); }
    void close() { router->close(); }

    // The version line: "Version 1.2.3 / build 7"; an empty build number shows as "0", and nothing
    // shows while the version record is not loaded.
    static QString versionText(const AboutTranslation& texts, const std::optional<PackageInfo>& info);

protected:
    void onDispose() override { replies_.channel()->close(); }

private:
    ReplyChannelOwner replies_;
};

} // namespace vandrel
