#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vandrel {

// The user's choice of look: light, dark or following the desktop. Stored as the value's name; the
// UI kit maps it to its themes.
enum class AppThemeType { light, dark, system };

constexpr std::string_view appThemeTypeName(AppThemeType type)
{
    switch (type) {
    case AppThemeType::light:
        return "light";
    case AppThemeType::dark:
        return "dark";
    case AppThemeType::system:
        return "system";
    }
    return "system";
}

// None gives system; "light", "dark" and "system" (exactly) give that value; any other text throws
// std::invalid_argument naming it.
AppThemeType deserializeAppThemeType(const std::optional<std::string>& text);

} // namespace vandrel
