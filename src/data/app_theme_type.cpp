#include "data/app_theme_type.h"

#include <stdexcept>

namespace vandrel {

AppThemeType deserializeAppThemeType(const std::optional<std::string>& text)
{
    if (!text)
        return AppThemeType::system;
    for (AppThemeType type : {AppThemeType::light, AppThemeType::dark, AppThemeType::system})
        if (*text == appThemeTypeName(type))
            return type;
    throw std::invalid_argument("No AppThemeType named \"" + *text + "\"");
}

} // namespace vandrel
