/*
 * Turns a capture's colours and PNG files into JSON text and back. Both writers share one template
 * for the message and differ only in how they write an image entry. The reader tells the forms
 * apart by the entry's JSON type, so one message may mix them. Whatever the form, the bytes then
 * pass the same PNG check, which also supplies the image's size.
 */
#include "presentation/flow/capture_screen_output.h"

#include "core/json_record.h"
#include "core/json_writer.h"
#include "data/png_writer.h"

#include <QtEndian>

#include <stdexcept>

namespace vandrel {

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
// Starts with zero bytes, so it has to be compared by an explicit length; as a C string it would
// count as empty.
constexpr char kPngEnd[] = "\0\0\0\0IEND\xae\x42\x60\x82";
// Larger than any screen; a header claiming more is not one of ours.
constexpr quint32 kMaxSide = 1u << 16;

// One entry of "screenshots": the name of lent bytes, base64 text, or a list of byte values (each
// taken to its low 8 bits).
std::optional<QByteArray> entryBytes(const JsonElement& entry)
{
    if (entry.isObject()) {
        const std::optional<std::string_view> name = entry.record().getStringOr("shared");
        return name ? SharedBytesLease::take(*name) : std::nullopt;
    }
    if (entry.isString()) {
        const std::string_view text = entry.string();
        // The raw view avoids copying the text, which only has to last through this call. With the
        // abort option a bad character fails the whole entry instead of being skipped.
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return std::move(decoded.decoded);
    }
    if (!entry.isArray())
        return std::nullopt;
    const JsonEntries values = entry.entries();
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(values.size()));
    for (const JsonElement value : values) {
        // One value that is no integer rejects the entire list, since leaving it out would shift
        // the bytes after it.
        if (!value.isInteger())
            return std::nullopt;
        // For example 255 stays 255, while 300 becomes 44.
        bytes.append(static_cast<char>(value.integer() & 0xFF));
    }
    return bytes;
}

} // namespace

CapturedImage CapturedImage::encode(const QImage& image)
{
    return CapturedImage{PngWriter::encode(image), image.width(), image.height()};
}

std::optional<CapturedImage> CapturedImage::fromPng(QByteArray png)
{
    // Signature, the header chunk (length 13, "IHDR", width, height, ...) and the end chunk.
    constexpr qsizetype kHeaderEnd = 8 + 8 + 13 + 4;
    constexpr qsizetype kEndChunk = 12;
    // The size test comes first: at least 33 + 12 = 45 bytes, which keeps the fixed offsets read
    // below inside the data.
    if (png.size() < kHeaderEnd + kEndChunk || !png.startsWith(QByteArrayView(kPngSignature, 8)) ||
        !png.endsWith(QByteArrayView(kPngEnd, kEndChunk)))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(png.constData());
    if (qFromBigEndian<quint32>(bytes + 8) != 13 || QByteArrayView(png.constData() + 12, 4) != "IHDR")
        return std::nullopt;
    // PNG stores numbers with the high byte first: 00 00 07 80 reads as 7 * 256 + 128 = 1920.
    const quint32 width = qFromBigEndian<quint32>(bytes + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes + 20);
    // A side of 65536 still passes and 65537 does not. The limit also means the casts to int below
    // cannot change the value.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    return CapturedImage{std::move(png), static_cast<int>(width), static_cast<int>(height)};
}

namespace {

// The message around the entries `writeImage` writes, one per region.
template <class WriteImage>
std::string writeOutput(const CaptureScreenOutput& output, std::size_t imagesSize, WriteImage writeImage)
{
    // An estimate of the text's length: two colours and 1000 for the images give 64 + 192 + 1000 =
    // 1256.
    JsonWriter out(64 + output.colors.size() * 96 + imagesSize);
    out.beginObject();
    out.beginArray("colors");
    for (const Color& color : output.colors)
        color.writeJson(out);
    out.endArray();
    out.beginArray("screenshots");
    for (const CapturedImage& image : output.images)
        writeImage(out, image);
    out.endArray();
    out.endObject();
    return out.take();
}

} // namespace

std::string CaptureScreenOutput::toJsonString() const
{
    // Base64 makes 4 characters of every 3 bytes; the 8 covers padding, quotes and comma. A
    // 100-byte file counts 133 + 8 = 141, and its entry takes 136 + 3 = 139. Multiplying before
    // dividing matters, as 4 / 3 alone would be 1.
    std::size_t size = 0;
    for (const CapturedImage& image : images)
        size += static_cast<std::size_t>(image.png.size()) * 4 / 3 + 8;
    return writeOutput(*this, size, [](JsonWriter& out, const CapturedImage& image) {
        const QByteArray text = image.png.toBase64();
        out.string(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    });
}

std::string CaptureScreenOutput::toSharedJsonString(std::vector<SharedBytesLease>& leases) const
{
    return writeOutput(*this, images.size() * 64, [&leases](JsonWriter& out, const CapturedImage& image) {
        // Leases are appended after those already in the vector. The reference is used only within
        // this call, because adding the next lease may move the earlier ones.
        SharedBytesLease& lease = leases.emplace_back(image.png);
        out.beginObject();
        out.string("shared", lease.name());
        out.endObject();
    });
}

CaptureScreenOutput CaptureScreenOutput::fromJsonString(std::string_view text)
{
    const JsonDocument document(text);
    return readAsMap(document.root(), [](const JsonRecord& record) {
        CaptureScreenOutput output;
        if (const std::optional<JsonEntries> colors = record.getListOr("colors")) {
            for (const JsonElement entry : *colors) {
                // An entry that is no colour record is left out.
                if (entry.isObject())
                    output.colors.push_back(Color::fromJson(entry.record()));
            }
        }
        if (const std::optional<JsonEntries> screenshots = record.getListOr("screenshots")) {
            for (const JsonElement entry : *screenshots) {
                std::optional<QByteArray> bytes = entryBytes(entry);
                std::optional<CapturedImage> image = bytes ? CapturedImage::fromPng(std::move(*bytes)) : std::nullopt;
                // Unreadable bytes and bytes that are no PNG file count alike. Of three entries
                // with a bad second one, two images remain and skippedImages is 1, so an image's
                // index can differ from its entry's.
                if (image)
                    output.images.push_back(std::move(*image));
                else
                    ++output.skippedImages;
            }
        }
        return output;
    });
}

} // namespace vandrel
