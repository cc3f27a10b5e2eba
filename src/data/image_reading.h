#pragma once

#include "entities/image_extensions.h"

#include <QString>

namespace vandrel {

// How the library reads images: by content, never by file name, and with room for our own largest
// captures (several 8K displays) while a hostile file still meets a limit.
class ImageReading {
public:
    // Files larger than this are not taken into the library.
    static constexpr qint64 maxImportBytes = qint64(512) << 20;

    // A file within the size cap whose content is an image of a format we read, with a positive
    // size within the pixel cap (read from its header).
    static bool isImportable(const QString& path);
    // Why the content of a file within the size cap is no image we take (its header read alone);
    // of kind none when it is one.
    static ImageProblem headerProblem(const QString& path);
};

} // namespace vandrel
