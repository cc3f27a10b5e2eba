#include "data/image_reading.h"

#include <QFileInfo>
#include <QImageReader>

namespace vandrel {

bool ImageReading::isImportable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0 || info.size() > maxImportBytes)
        return false;
    return headerProblem(path).kind == ImageProblem::Kind::none;
}

ImageProblem ImageReading::headerProblem(const QString& path)
{
    QImageReader reader(path);
    configureImageReader(reader);
    ImageProblem problem;
    acceptedImageSize(reader, problem);
    return problem;
}

} // namespace vandrel
