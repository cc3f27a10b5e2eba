#include "data/png_writer.h"

#include "data/atomic_file_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel {

namespace {

// Where encoded bytes go; a sink that fails keeps its reason and answers false.
class PngSink {
public:
    virtual ~PngSink() = default;
    virtual bool put(const unsigned char* data, std::size_t size) = 0;
    std::string failure;
};

class MemorySink : public PngSink {
public:
    QByteArray bytes;
    bool put(const unsigned char* data, std::size_t size) override
    {
        bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        return true;
    }
};

class FileSink : public PngSink {
public:
    explicit FileSink(AtomicFileWriter& writer) : writer_(writer) {}
    bool put(const unsigned char* data, std::size_t size) override
    {
        try {
            writer_.write(data, size);
            return true;
        } catch (const std::exception& error) {
            failure = error.what();
            return false;
        }
    }

private:
    AtomicFileWriter& writer_;
};

// The rows as libpng reads them, with the transforms that turn Qt's 32-bit pixels into them.
struct PngRows {
    QImage image; // keeps the pixels alive
    int colorType = PNG_COLOR_TYPE_RGB;
    bool swapToRgb = false;   // BGR(A) in memory
    bool stripFiller = false; // a fourth byte to drop
};

bool allOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

PngRows prepare(const QImage& source)
{
    PngRows rows;
    QImage image = source;
    bool alpha = false;
    if (source.hasAlphaChannel()) {
        // An opaque picture in a format with alpha is written as RGB: smaller and the same pixels.
        if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_ARGB32);
        alpha = !allOpaque(image);
    }
    rows.colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // 0xAARRGGBB words are B, G, R, A bytes: libpng swaps them and drops the fourth byte of an
    // opaque picture, so a capture is encoded without a copy.
    if (alpha && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    else if (!alpha && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
             image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
    rows.swapToRgb = true;
    rows.stripFiller = !alpha;
#else
    image = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
#endif
    rows.image = image;
    return rows;
}

void writeData(png_structp png, png_bytep data, png_size_t size)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (!sink->put(data, size))
        png_error(png, "write failed");
}

void flushData(png_structp) {}

void onError(png_structp png, png_const_charp message)
{
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::strncpy(text, message, 255);
    text[255] = '\0';
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Only plain values live in this frame, so a jump back from libpng skips no destructor.
bool encodeRows(const PngRows& rows, PngSink& sink, char* error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onError, onWarning);
    if (!png) {
        std::strcpy(error, "cannot start the encoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    const png_uint_32 width = static_cast<png_uint_32>(rows.image.width());
    const png_uint_32 height = static_cast<png_uint_32>(rows.image.height());
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (!info)
        png_error(png, "cannot start the encoder");
    png_set_write_fn(png, &sink, writeData, flushData);
    png_set_compression_level(png, PngWriter::compressionLevel);
    // libpng picks a filtered strategy when filters are set; the default one packs screen content tighter.
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_IHDR(png, info, width, height, 8, rows.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (rows.swapToRgb)
        png_set_bgr(png);
    if (rows.stripFiller)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, rows.image.constScanLine(static_cast<int>(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

void encodeInto(const QImage& image, PngSink& sink)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw std::runtime_error("Cannot encode an image without pixels as PNG");
    const PngRows rows = prepare(image);
    if (rows.image.isNull())
        throw std::runtime_error("Cannot convert the image for PNG encoding");
    char error[256] = {};
    if (!encodeRows(rows, sink, error))
        throw std::runtime_error(sink.failure.empty() ? std::string("PNG encoding failed: ") + error : sink.failure);
}

} // namespace

QByteArray PngWriter::encode(const QImage& image)
{
    MemorySink sink;
    encodeInto(image, sink);
    return sink.bytes;
}

void PngWriter::writeFile(const QImage& image, const QString& path)
{
    AtomicFileWriter writer(path);
    FileSink sink(writer);
    encodeInto(image, sink);
    writer.commit();
}

} // namespace vandrel
