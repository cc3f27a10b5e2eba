/*
 * Turns a stored theme name back into its enum value; an unknown name throws, which readTheme in
 * the repository catches.
 */
#include "data/app_theme_type.h"

#include "entities/enum_names.h"

#include <stdexcept>

namespace vandrel {

AppThemeType deserializeAppThemeType(const std::optional<std::string>& text)
{
    if (!text)
        return AppThemeType::system;
    if (const auto type = enumFromName(allAppThemeTypes, *text))
        return *type;
    throw std::invalid_argument("No AppThemeType named \"" + *text + "\"");
}

} // namespace vandrel
