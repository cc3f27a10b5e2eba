#pragma once

#include <QString>

class QImageReader;

namespace vandrel {

// How the library reads images: by content, never by file name, and with room for our own largest
// captures (several 8K displays) while a hostile file still meets a limit.
class ImageReading {
public:
    // Files larger than this are not taken into the library.
    static constexpr qint64 maxImportBytes = qint64(512) << 20;

    static void configure(QImageReader& reader);
    // A file within the size cap whose content is an image of a known format with a positive size.
    static bool isImportable(const QString& path);
};

} // namespace vandrel
