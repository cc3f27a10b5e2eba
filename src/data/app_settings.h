#pragma once

#include <array>
#include <cstddef>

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

// The key's name as stored.
constexpr const char* name(AppSettings key)
{
    constexpr std::array<const char*, 8> names = {"theme",   "locale",        "tempDirectory", "screenshotDirectory",
                                                  "layoutConfiguration", "hotKeys", "windowOptions", "colors"};
    return names[static_cast<std::size_t>(key)];
}

} // namespace vandrel
