#include "resources/asset_bundle.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

// Naming the resources here links them into every program that loads the assets.
static void initAssetResources()
{
    Q_INIT_RESOURCE(vandrel_assets);
    Q_INIT_RESOURCE(vandrel_fonts);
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

QByteArray fontDataInPlace(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || resource.size() <= 0)
        return {};
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
}

namespace {

// Qt's font database keeps the data of a font added from a resource path (a copy read from the
// resource) for as long as the program runs, and each face it opens from it reads the resource
// again. Handed the resource's own bytes, both read them in place: in the library's image, mapped
// from the file and shared, not on the heap.
int addAppFont(const QString& path)
{
    const QByteArray inPlace = fontDataInPlace(path);
    return inPlace.isEmpty() ? QFontDatabase::addApplicationFont(path) : QFontDatabase::addApplicationFontFromData(inPlace);
}

} // namespace

bool loadAppFonts()
{
    static const bool loaded = [] {
        loadAppResources();
        if (!QGuiApplication::instance())
            return false;
        const QDir fonts(QStringLiteral(":/fonts"));
        bool all = !fonts.isEmpty();
        for (const QString& file : fonts.entryList(QDir::Files))
            all = addAppFont(fonts.filePath(file)) >= 0 && all;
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
