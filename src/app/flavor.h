#pragma once

#include <QString>

#include <array>
#include <memory>
#include <string_view>

namespace vandrel {

// The two builds of the program. Production checks for updates daily against the release feed and
// keeps the crash reporter quiet; development checks hourly against the test feed.
enum class AppFlavor { development, production };

inline constexpr std::array<AppFlavor, 2> kAppFlavors = {AppFlavor::development, AppFlavor::production};

// "development" or "production"
const char* name(AppFlavor flavor);

// The first flavour, in declared order, whose name equals the setting exactly; development when
// none does.
AppFlavor flavorFromSetting(std::string_view setting);

// The flavour this build was configured with (the VANDREL_FLAVOR cache setting).
AppFlavor buildFlavor();

// The values that differ between the flavours.
class Flavor {
public:
    virtual ~Flavor() = default;
    virtual AppFlavor kind() const = 0;

    bool isProduction() const { return kind() == AppFlavor::production; }
    int updateIntervalSeconds() const { return isProduction() ? 86400 : 3600; }
    // The feed file in the "vandrel" folder of the update host.
    QString updateFeedFile() const { return isProduction() ? QStringLiteral("appcast.xml") : QStringLiteral("appcast_dev.xml"); }
    double tracesSampleRate() const { return isProduction() ? 0.1 : 1.0; }
    QString environment() const { return QString::fromLatin1(name(kind())); }
    bool crashReportDebug() const { return !isProduction(); }
};

class DevelopmentFlavor : public Flavor {
public:
    AppFlavor kind() const override { return AppFlavor::development; }
};

class ProductionFlavor : public Flavor {
public:
    AppFlavor kind() const override { return AppFlavor::production; }
};

// ProductionFlavor for production, DevelopmentFlavor otherwise.
std::shared_ptr<const Flavor> makeFlavor(AppFlavor flavor);

} // namespace vandrel
