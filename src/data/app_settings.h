#pragma once

#include <array>
#include <string_view>

namespace vandrel {

// The keys of the settings table; the stored key is the value's name.
enum class AppSettings {
    theme,
    locale,
    tempDirectory,
    screenshotDirectory,
    layoutConfiguration,
    hotKeys,
    windowOptions,
    colors,
};

inline constexpr std::array<AppSettings, 8> allAppSettings = {
    AppSettings::theme,         AppSettings::locale,  AppSettings::tempDirectory, AppSettings::screenshotDirectory,
    AppSettings::layoutConfiguration, AppSettings::hotKeys, AppSettings::windowOptions, AppSettings::colors,
};

constexpr std::string_view appSettingsName(AppSettings key)
{
    switch (key) {
    case AppSettings::theme:
        return "theme";
    case AppSettings::locale:
        return "locale";
    case AppSettings::tempDirectory:
        return "tempDirectory";
    case AppSettings::screenshotDirectory:
        return "screenshotDirectory";
    case AppSettings::layoutConfiguration:
        return "layoutConfiguration";
    case AppSettings::hotKeys:
        return "hotKeys";
    case AppSettings::windowOptions:
        return "windowOptions";
    case AppSettings::colors:
        return "colors";
    }
    return {};
}

} // namespace vandrel
