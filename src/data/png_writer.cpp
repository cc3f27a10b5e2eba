#include "data/png_writer.h"

#include "core/async/run_in_pool.h"
#include "data/deflate_pieces.h"

#include <libdeflate.h>
#include <zlib.h>

#include <immintrin.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vandrel {

namespace {

// The picture as PNG rows: 8-bit RGB, or RGBA when some pixel is not opaque.
struct Source {
    QImage image; // 0xAARRGGBB words: ARGB32 (straight alpha) or RGB32
    bool alpha = false;
    int bytesPerPixel = 3;
    std::size_t rowBytes = 0; // without the filter byte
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

Source prepare(const QImage& image)
{
    Source source;
    if (image.hasAlphaChannel()) {
        source.image = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
        // An opaque picture in a format with alpha is written as RGB: smaller and the same pixels.
        source.alpha = !allOpaque(source.image);
    } else {
        source.image = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    }
    source.bytesPerPixel = source.alpha ? 4 : 3;
    source.rowBytes = static_cast<std::size_t>(source.image.width()) * static_cast<std::size_t>(source.bytesPerPixel);
    return source;
}

// Four pixels a step: the B, G, R bytes of each word reversed into R, G, B, the fourth dropped. The
// sixteen-byte store runs four bytes ahead, so the last pixels of the row are left to the caller.
__attribute__((target("avx2"))) int rgbFromWordsAvx2(const QRgb* line, int width, std::uint8_t* out)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= width; x += 4, out += 12) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(words, order));
    }
    return x;
}

bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// One row of 0xAARRGGBB words as R, G, B (, A) bytes.
void rowBytes(const Source& source, int y, std::uint8_t* out)
{
    const auto* line = reinterpret_cast<const QRgb*>(source.image.constScanLine(y));
    const int width = source.image.width();
    if (source.alpha) {
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = static_cast<std::uint8_t>(qRed(line[x]));
            out[1] = static_cast<std::uint8_t>(qGreen(line[x]));
            out[2] = static_cast<std::uint8_t>(qBlue(line[x]));
            out[3] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
    } else {
        const int done = hasAvx2() ? rgbFromWordsAvx2(line, width, out) : 0;
        out += 3 * done;
        for (int x = done; x < width; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(qRed(line[x]));
            out[1] = static_cast<std::uint8_t>(qGreen(line[x]));
            out[2] = static_cast<std::uint8_t>(qBlue(line[x]));
        }
    }
}

// The Paeth filter of bytes [from, size) of one row against the row above (zeros above the first
// row). Every predictor reads unfiltered bytes, so there is no carried dependency.
void paethScalar(const std::uint8_t* row, const std::uint8_t* above, std::size_t from, std::size_t size, int bpp,
                 std::uint8_t* out)
{
    for (std::size_t i = from; i < size; ++i) {
        if (i < static_cast<std::size_t>(bpp)) {
            out[i] = static_cast<std::uint8_t>(row[i] - above[i]); // nothing to the left: the byte above
            continue;
        }
        const int a = row[i - bpp], b = above[i], c = above[i - bpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        out[i] = static_cast<std::uint8_t>(row[i] - predictor);
    }
}

__attribute__((target("avx2"))) __m256i widen(const std::uint8_t* bytes)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// The same, sixteen bytes a step on 16-bit lanes; the rest of the row by the scalar loop.
__attribute__((target("avx2"))) void paethAvx2(const std::uint8_t* row, const std::uint8_t* above, std::size_t size,
                                                int bpp, std::uint8_t* out)
{
    const std::size_t first = std::min(static_cast<std::size_t>(bpp), size);
    paethScalar(row, above, 0, first, bpp, out);
    std::size_t i = first;
    for (; i + 16 <= size; i += 16) {
        const __m256i a = widen(row + i - bpp), b = widen(above + i), c = widen(above + i - bpp), x = widen(row + i);
        const __m256i pa = _mm256_abs_epi16(_mm256_sub_epi16(b, c));
        const __m256i pb = _mm256_abs_epi16(_mm256_sub_epi16(a, c));
        const __m256i pc = _mm256_abs_epi16(_mm256_sub_epi16(_mm256_add_epi16(a, b), _mm256_add_epi16(c, c)));
        const __m256i notA = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
        const __m256i bOrC = _mm256_blendv_epi8(b, c, _mm256_cmpgt_epi16(pb, pc));
        const __m256i predictor = _mm256_blendv_epi8(a, bOrC, notA);
        const __m256i filtered = _mm256_and_si256(_mm256_sub_epi16(x, predictor), _mm256_set1_epi16(0xFF));
        const __m128i bytes =
            _mm_packus_epi16(_mm256_castsi256_si128(filtered), _mm256_extracti128_si256(filtered, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
    }
    paethScalar(row, above, i, size, bpp, out);
}

void paethRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t size, int bpp, std::uint8_t* out)
{
    if (hasAvx2())
        paethAvx2(row, above, size, bpp, out);
    else
        paethScalar(row, above, 0, size, bpp, out);
}

// One band of rows, filtered and deflated on its own: a raw deflate piece that, but for the last,
// ends on a byte boundary without ending the stream, so the pieces follow each other as one.
struct Strip {
    int firstRow = 0;
    int endRow = 0;
    std::vector<std::uint8_t> compressed;
    std::size_t filteredSize = 0;
    uLong adler = 1;
    // Of the band's IDAT chunk: "IDAT", the zlib header for the first band, the piece.
    uLong crc = 0;
    std::exception_ptr failure;
};

const char kZlibHeader[2] = {0x78, char(0x9c)};

// libdeflate: about twice as fast as zlib at the same level, and a little smaller. It writes whole
// streams only, so a piece that others follow is made continuable afterwards.
bool deflateWithLibdeflate(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out, bool last)
{
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(PngWriter::compressionLevel), libdeflate_free_compressor);
    if (!compressor)
        return false;
    out.resize(libdeflate_deflate_compress_bound(compressor.get(), size));
    const std::size_t written = libdeflate_deflate_compress(compressor.get(), in, size, out.data(), out.size());
    out.resize(written);
    return written > 0 && (last || continueDeflatePiece(out));
}

// zlib, should the piece not come out of libdeflate as expected: a sync flush ends a piece that
// others follow.
void deflateWithZlib(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out, bool last)
{
    z_stream z{};
    if (deflateInit2(&z, PngWriter::compressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ImageEncodeExcept("PNG encoding failed: cannot start deflate");
    out.resize(deflateBound(&z, static_cast<uLong>(size)) + 16);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (!done)
        throw ImageEncodeExcept("PNG encoding failed: deflate stopped early");
}

void encodeStrip(const Source& source, Strip& strip, bool last)
{
    const std::size_t stride = 1 + source.rowBytes;
    const int rows = strip.endRow - strip.firstRow;
    // Written whole below, so not zeroed first (tens of megabytes for a large capture).
    const std::size_t filteredSize = stride * static_cast<std::size_t>(rows);
    const std::unique_ptr<std::uint8_t[]> filtered(new std::uint8_t[filteredSize]);
    std::vector<std::uint8_t> above(source.rowBytes, 0), current(source.rowBytes);
    if (strip.firstRow > 0)
        rowBytes(source, strip.firstRow - 1, above.data());
    // A one-row or one-column picture is written unfiltered: Paeth there only repeats Sub or Up.
    const bool filter = source.image.width() > 1 && source.image.height() > 1;
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* out = filtered.get() + stride * static_cast<std::size_t>(r);
        rowBytes(source, strip.firstRow + r, current.data());
        if (filter) {
            out[0] = 4;
            paethRow(current.data(), above.data(), source.rowBytes, source.bytesPerPixel, out + 1);
        } else {
            out[0] = 0;
            std::memcpy(out + 1, current.data(), source.rowBytes);
        }
        above.swap(current);
    }
    strip.filteredSize = filteredSize;
    strip.adler = libdeflate_adler32(1, filtered.get(), filteredSize);
    if (!deflateWithLibdeflate(filtered.get(), filteredSize, strip.compressed, last))
        deflateWithZlib(filtered.get(), filteredSize, strip.compressed, last);

    strip.crc = crc32(0L, reinterpret_cast<const Bytef*>("IDAT"), 4);
    if (strip.firstRow == 0)
        strip.crc = crc32(strip.crc, reinterpret_cast<const Bytef*>(kZlibHeader), 2);
    strip.crc = crc32(strip.crc, strip.compressed.data(), static_cast<uInt>(strip.compressed.size()));
}

// How many bands and threads: about two bands a thread, none under 512 KiB of filtered rows; one
// band (one plain stream, the smallest file) for small pictures and single cores.
struct Plan {
    int strips = 1;
    int threads = 1;
};

// The cores this process may run on (a taskset or container limit counts): more threads than
// cores only add switching.
int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

Plan plan(const Source& source)
{
    const std::size_t filtered = (1 + source.rowBytes) * static_cast<std::size_t>(source.image.height());
    const int cores = std::clamp(usableCores(), 1, 8);
    Plan p;
    if (cores == 1)
        return p;
    const auto bySize = static_cast<int>(filtered / (512 * 1024));
    p.strips = std::clamp(bySize, 1, std::min(16, source.image.height()));
    p.threads = std::min(cores, p.strips);
    return p;
}

void put32(QByteArray& out, std::uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void putChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
    put32(out, static_cast<std::uint32_t>(crc));
}

QByteArray encodeSource(const Source& source, const std::vector<PngText>& texts)
{
    const int height = source.image.height();
    const Plan p = plan(source);
    std::vector<Strip> strips(static_cast<std::size_t>(p.strips));
    for (int k = 0; k < p.strips; ++k) {
        strips[static_cast<std::size_t>(k)].firstRow = static_cast<int>(static_cast<long long>(height) * k / p.strips);
        strips[static_cast<std::size_t>(k)].endRow = static_cast<int>(static_cast<long long>(height) * (k + 1) / p.strips);
    }

    // Bands are taken one at a time, as threads come free: the work per row varies with the content.
    // The threads are the shared pool's, so several images encoded at once share the cores.
    parallelFor(p.strips, p.threads, [&](int k) {
        Strip& strip = strips[static_cast<std::size_t>(k)];
        try {
            encodeStrip(source, strip, k == p.strips - 1);
        } catch (...) {
            strip.failure = std::current_exception();
        }
    });
    for (const Strip& strip : strips)
        if (strip.failure)
            std::rethrow_exception(strip.failure);

    // One zlib stream over all bands: header, the pieces, the Adler-32 of the whole filtered data.
    uLong adler = strips.front().adler;
    for (std::size_t k = 1; k < strips.size(); ++k)
        adler = adler32_combine(adler, strips[k].adler, static_cast<z_off_t>(strips[k].filteredSize));

    std::size_t total = 8 + 25 + 12;
    for (const PngText& text : texts)
        total += static_cast<std::size_t>(text.keyword.size() + text.text.size()) + 13;
    for (const Strip& strip : strips)
        total += strip.compressed.size() + 12;
    QByteArray out;
    out.reserve(static_cast<qsizetype>(total + 8));
    out.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, static_cast<std::uint32_t>(source.image.width()));
    put32(header, static_cast<std::uint32_t>(height));
    const char fields[5] = {8, char(source.alpha ? 6 : 2), 0, 0, 0};
    header.append(fields, 5);
    putChunk(out, "IHDR", header);
    for (const PngText& text : texts) {
        if (text.keyword.isEmpty() || text.keyword.size() > 79 || text.keyword.contains('\0') || text.text.contains('\0'))
            throw ImageEncodeExcept("PNG encoding failed: a text chunk's keyword or text cannot be written");
        putChunk(out, "tEXt", text.keyword + '\0' + text.text);
    }
    // One IDAT a band: the first starts with the zlib header (deflate, 32K window, level class of 6),
    // the last ends with the checksum, whose CRC joins the one its band computed.
    for (std::size_t k = 0; k < strips.size(); ++k) {
        const Strip& strip = strips[k];
        const bool first = k == 0, last = k + 1 == strips.size();
        put32(out, static_cast<std::uint32_t>(strip.compressed.size() + (first ? 2 : 0) + (last ? 4 : 0)));
        out.append("IDAT", 4);
        if (first)
            out.append(kZlibHeader, 2);
        out.append(reinterpret_cast<const char*>(strip.compressed.data()), static_cast<qsizetype>(strip.compressed.size()));
        uLong crc = strip.crc;
        if (last) {
            const unsigned char trailer[4] = {static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
                                              static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
            out.append(reinterpret_cast<const char*>(trailer), 4);
            crc = crc32_combine(crc, crc32(0L, trailer, 4), 4);
        }
        put32(out, static_cast<std::uint32_t>(crc));
    }
    putChunk(out, "IEND", QByteArray());
    return out;
}

QByteArray encodeImage(const QImage& image, const std::vector<PngText>& texts)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw ImageEncodeExcept("Cannot encode an image without pixels as PNG");
    const Source source = prepare(image);
    if (source.image.isNull())
        throw ImageEncodeExcept("Cannot convert the image for PNG encoding");
    return encodeSource(source, texts);
}

} // namespace

QByteArray PngWriter::encode(const QImage& image, const std::vector<PngText>& texts)
{
    return encodeImage(image, texts);
}

void PngWriter::writeFile(const QImage& image, const QString& path, AtomicFileWriter::Durability durability,
                          const std::vector<PngText>& texts)
{
    const QByteArray png = encodeImage(image, texts);
    AtomicFileWriter writer(path);
    writer.write(png.constData(), static_cast<std::size_t>(png.size()));
    writer.commit(durability);
}

} // namespace vandrel
