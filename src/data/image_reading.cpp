#include "data/image_reading.h"

#include "entities/image_extensions.h"

#include <QFileInfo>
#include <QImageReader>

namespace vandrel {

void ImageReading::configure(QImageReader& reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kImageAllocationLimitMb);
}

bool ImageReading::isImportable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0 || info.size() > maxImportBytes)
        return false;
    QImageReader reader(path);
    configure(reader);
    if (!reader.canRead())
        return false;
    // Most formats tell their size from the header; the others are decoded to find out.
    const QSize size = reader.supportsOption(QImageIOHandler::Size) ? reader.size() : reader.read().size();
    return size.width() > 0 && size.height() > 0;
}

} // namespace vandrel
