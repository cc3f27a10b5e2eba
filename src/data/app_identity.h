#pragma once

namespace vandrel {

// The program's name as users see it; the translations give this same text in every language.
inline constexpr const char* appNameText = "Vandrel";

} // namespace vandrel
