#include "data/image_reading.h"

#include "entities/image_extensions.h"

#include <QFileInfo>
#include <QImageReader>

namespace vandrel {

bool ImageReading::isImportable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0 || info.size() > maxImportBytes)
        return false;
    QImageReader reader(path);
    configureImageReader(reader);
    std::string problem;
    return acceptedImageSize(reader, problem).isValid();
}

} // namespace vandrel
