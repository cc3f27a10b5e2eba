#pragma once

#include <array>
#include <optional>
#include <string>

namespace vandrel {

// The user's choice of look: light, dark or following the desktop. Stored as the value's name; the
// UI kit maps it to its themes.
enum class AppThemeType { light, dark, system };

inline constexpr std::array<AppThemeType, 3> allAppThemeTypes = {AppThemeType::light, AppThemeType::dark,
                                                                AppThemeType::system};

// "light", "dark" or "system".
constexpr const char* name(AppThemeType type)
{
    constexpr std::array<const char*, 3> names = {"light", "dark", "system"};
    return names[static_cast<std::size_t>(type)];
}

// None gives system; "light", "dark" and "system" (exactly) give that value; any other text throws
// std::invalid_argument naming it.
AppThemeType deserializeAppThemeType(const std::optional<std::string>& text);

} // namespace vandrel
