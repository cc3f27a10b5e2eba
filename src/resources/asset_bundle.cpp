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

bool loadAppAssets()
{
    static const bool loaded = [] {
        initAssetResources();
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

} // namespace vandrel
