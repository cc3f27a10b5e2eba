#pragma once

#include "data/atomic_file_writer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace vandrel {

// An image that could not be encoded.
class ImageEncodeExcept : public AppExcept {
public:
    explicit ImageEncodeExcept(const std::string& message) : AppExcept("ImageEncodeExcept", message) {}
};

// A text chunk of a PNG file (tEXt): a keyword of 1 to 79 Latin-1 letters, digits, spaces and
// marks, and its Latin-1 text.
struct PngText {
    QByteArray keyword;
    QByteArray text;

    bool operator==(const PngText&) const = default;
};

// Screenshot files: 8-bit RGB (RGBA when the image has an alpha channel), deflate level 6 and the
// Paeth filter on every row; the text chunks given come before the image data, where a reader of
// the header finds them. Failures throw ImageEncodeExcept, or FileExcept for the file.
class PngWriter {
public:
    static constexpr int compressionLevel = 6;

    static QByteArray encode(const QImage& image, const std::vector<PngText>& texts = {});
    // Written through a temporary file in the same folder, synced and renamed into place (synced
    // later by AtomicFileWriter::makeDurable when so asked).
    static void writeFile(const QImage& image, const QString& path,
                          AtomicFileWriter::Durability durability = AtomicFileWriter::Durability::now,
                          const std::vector<PngText>& texts = {});
};

} // namespace vandrel
