#pragma once

#include <QString>

#include <array>
#include <string>

namespace vandrel {

// Bitmap assets by name, each with its path in the asset bundle.
enum class AppImageAsset { logoTrayICO };

inline constexpr std::array<AppImageAsset, 1> kAppImageAssets = {AppImageAsset::logoTrayICO};

inline QString assetPath(AppImageAsset asset)
{
    switch (asset) {
    case AppImageAsset::logoTrayICO:
        return QStringLiteral("packages/resources/assets/images/logo/logo_48.png");
    }
    return {};
}

// "AppImageAsset.logoTrayICO"
inline std::string toString(AppImageAsset asset)
{
    switch (asset) {
    case AppImageAsset::logoTrayICO:
        return "AppImageAsset.logoTrayICO";
    }
    return {};
}

} // namespace vandrel
