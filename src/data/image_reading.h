#pragma once

#include "data/png_writer.h"
#include "entities/image_extensions.h"

#include <QString>

#include <string>
#include <vector>

namespace vandrel {

// What a look through a picture file finds: whether it is there and its whole image decodes, and
// the text chunks a PNG file carries before its image data.
struct PictureLook {
    enum class Kind { readable, missing, unreadable };
    Kind kind = Kind::readable;
    // Why it cannot be read, for the log.
    std::string problem;
    std::vector<PngText> texts;
};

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

    // Reads the whole picture to see whether it decodes, keeping nothing of it: a PNG file a row at
    // a time (however large, it costs a row of memory), another format whole. Off the UI thread: it
    // takes as long as a decode.
    static PictureLook look(const QString& path);
};

} // namespace vandrel
