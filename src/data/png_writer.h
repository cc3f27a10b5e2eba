#pragma once

#include "data/atomic_file_writer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vandrel {

// An image that could not be encoded.
class ImageEncodeExcept : public AppExcept {
public:
    explicit ImageEncodeExcept(const std::string& message) : AppExcept("ImageEncodeExcept", message) {}
};

// Screenshot files: 8-bit RGB (RGBA when the image has an alpha channel), deflate level 6 and the
// Paeth filter on every row. Failures throw ImageEncodeExcept, or FileExcept for the file.
class PngWriter {
public:
    static constexpr int compressionLevel = 6;

    static QByteArray encode(const QImage& image);
    // Written through a temporary file in the same folder, synced and renamed into place (synced
    // later by AtomicFileWriter::makeDurable when so asked).
    static void writeFile(const QImage& image, const QString& path,
                          AtomicFileWriter::Durability durability = AtomicFileWriter::Durability::now);
};

} // namespace vandrel
