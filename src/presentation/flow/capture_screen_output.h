#pragma once

#include "core/shared_bytes.h"
#include "entities/color.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

// One captured region as it travels: the complete PNG file and the size its header gives. The bytes
// are written to disk as they are; nobody decodes them on the way.
struct CapturedImage {
    QByteArray png;
    int width = 0;
    int height = 0;

    // Encodes the pixels with the program's PNG writer (slow for large regions: call it off the UI
    // thread). Throws std::runtime_error for an image without pixels.
    static CapturedImage encode(const QImage& image);
    // The image of a PNG file, its size read from the header; none unless the bytes have a PNG
    // signature, a header of a sensible size and an end chunk.
    static std::optional<CapturedImage> fromPng(QByteArray png);

    bool operator==(const CapturedImage&) const = default;
};

// What a capture window reports to the main window, once: the picked colours and the regions, each
// in the order of the capture screen's items. Both lists may be empty.
//
// Its text is one JSON object without white space: "colors", a list of {"r","g","b","a"} reals, then
// "screenshots", one entry per region: {"shared": name}, the PNG file lent to the receiver through
// SharedBytesLease (what this program's windows send each other: nothing is copied into the text);
// the PNG file in base64 (a third larger than the file); or a list of byte values 0..255.
class CaptureScreenOutput {
public:
    std::vector<Color> colors;
    std::vector<CapturedImage> images;
    // Entries of the text that were no PNG file and were left out (reading only).
    std::size_t skippedImages = 0;

    // Each region in base64.
    std::string toJsonString() const;
    // Each region lent under a name; the lends last as long as the leases added to `leases`, which
    // the sender keeps until the receiver has answered.
    std::string toSharedJsonString(std::vector<SharedBytesLease>& leases) const;
    // Throws JsonException when the text is not a JSON object. A missing or malformed list reads as
    // empty; a colour component that is missing or not a real takes its default (alpha 1, others 0);
    // an entry of "screenshots" that is not a PNG file (or names no lent bytes) is skipped and
    // counted. Lent bytes are taken out of the store.
    static CaptureScreenOutput fromJsonString(std::string_view text);
};

} // namespace vandrel
