/*
 * Starts the licence reading on construction and puts the result into the state, where the view
 * observes it. It also forms the version line.
 */
#include "presentation/screens/about/about_screen_presenter.h"

#include "core/except.h"
#include "core/logger.h"
#include "presentation/common/translation.h"

namespace vandrel {

AboutScreenPresenter::AboutScreenPresenter(AboutScreenConfiguration configuration)
    : SviperPresenter(std::move(configuration))
{
    // The callback holds the state weakly and doesn't capture the presenter, so a pending reply
    // neither keeps the state alive nor touches a presenter that is gone.
    std::weak_ptr<AboutScreenState> target = state;
    interactor->licenses(replies_.channel()).onDone([target](const ThreadReply<std::vector<LicenseEntry>>& done) {
        const std::shared_ptr<AboutScreenState> live = target.lock();
        if (!live)
            return;
        if (done.isFailed()) {
            // The built-on line keeps its inert link.
            Logger("AboutScreen").error("The licences could not be read: " + describeException(done.error()));
            return;
        }
        live->licenseData.setValue(LicenseData(done.value()));
    });
}

QString AboutScreenPresenter::versionText(const AboutTranslation& texts, const std::optional<PackageInfo>& info)
{
    if (!info)
        return {};
    // Version "1.2.3" with an empty build number is passed on as "1.2.3" and "0".
    const QString build = info->buildNumber.isEmpty() ? QStringLiteral("0") : info->buildNumber;
    return texts.version(info->version, build);
}

} // namespace vandrel
