#include "resources/asset_bundle.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

// Naming the resources here links them into every program that loads the assets.
static void initAssetResources()
{
    Q_INIT_RESOURCE(vandrel_assets);
}

namespace vandrel {

void loadAppResources()
{
    static const bool registered = [] {
        initAssetResources();
        return true;
    }();
    (void)registered;
}

bool loadAppFonts()
{
    static const bool loaded = [] {
        loadAppResources();
        if (!QGuiApplication::instance())
            return false;
        const QDir fonts(QStringLiteral(":/fonts"));
        bool all = !fonts.isEmpty();
        for (const QString& file : fonts.entryList(QDir::Files))
            all = QFontDatabase::addApplicationFont(fonts.filePath(file)) >= 0 && all;
        return all;
    }();
    return loaded;
}

bool loadAppAssets()
{
    loadAppResources();
    return loadAppFonts();
}

} // namespace vandrel
