/*
 * Checks picture files by their content: a quick verdict from the header, or a full decode whose
 * pixels are thrown away. `isImportable` tests the file's size first and then relies on
 * `headerProblem`, while `look` sends PNG content through libpng and other formats through
 * `QImageReader`. On the PNG path the header is read first, then the text chunks are copied and
 * the pixel cap is checked, and only then are the rows decoded. An error inside libpng leaves its
 * message in a string owned by `lookAtPng` and jumps back to the step that was running.
 */
#include "data/image_reading.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <png.h>

#include <cstddef>
#include <memory>

namespace vandrel {

namespace {

// libpng says what went wrong through these; an error ends the read (a jump back to the step that
// met it).
void pngError(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng requires its error handler not to return, so the jump must be the last act here.
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void readFromFile(png_structp png, png_bytep out, std::size_t length)
{
    auto* file = static_cast<QFile*>(png_get_io_ptr(png));
    // A short read and the -1 of a failed one both differ from the length asked for, so either
    // ends the decode.
    if (file->read(reinterpret_cast<char*>(out), static_cast<qint64>(length)) != static_cast<qint64>(length))
        png_error(png, "the file ends before its image does");
}

// The steps libpng may jump out of hold nothing that needs taking down: only what the caller owns.
struct PngRows {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
    std::size_t rowBytes = 0;
};

bool readPngHeader(png_structp png, png_infop info, PngRows& rows)
{
    // Each step sets its own jump target, since a jump into a function that has already returned
    // is undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    rows.width = png_get_image_width(png, info);
    rows.height = png_get_image_height(png, info);
    // Must precede `png_read_update_info`, and the row size must be asked after it. An interlaced
    // image gives 7 passes, any other 1.
    rows.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rows.rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readPngRows(png_structp png, png_infop info, const PngRows& rows, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Each pass goes over the full height, so an interlaced image of 100 rows takes 700 calls, all
    // into the same row buffer.
    for (int pass = 0; pass < rows.passes; ++pass)
        for (png_uint_32 y = 0; y < rows.height; ++y)
            png_read_row(png, row, nullptr);
    // The chunks after the image, up to the end: a file cut short fails here.
    png_read_end(png, info);
    return true;
}

// libpng's reader of one file, taken down with it.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void lookAtPng(QFile& file, PictureLook& look)
{
    // Declared before the reader, so it outlives the libpng structures that hold its address.
    std::string problem;
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, pngError, pngWarning);
    if (reader.png)
        reader.info = png_create_info_struct(reader.png);
    png_structp png = reader.png;
    png_infop info = reader.info;
    // Set first so that each early return reports a failure; only the end of the function turns it
    // to readable.
    look.kind = PictureLook::Kind::unreadable;
    if (!png || !info) {
        look.problem = "no memory to read it";
        return;
    }
    png_set_read_fn(png, &file, readFromFile);
    PngRows rows;
    if (!readPngHeader(png, info, rows)) {
        look.problem = problem;
        return;
    }
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    // The strings belong to libpng's info structure, hence the copies. Taken before the pixel cap,
    // they are reported even for a picture refused as too large.
    for (int k = 0; k < count; ++k)
        look.texts.push_back(PngText{QByteArray(texts[k].key), QByteArray(texts[k].text, static_cast<qsizetype>(texts[k].text_length))});
    // Widened to 64 bits before multiplying: 70000 x 70000 is 4.9 billion, which would wrap in 32
    // bits.
    if (static_cast<qint64>(rows.width) * rows.height > kMaxImagePixels) {
        look.problem = "it declares " + std::to_string(rows.width) + " x " + std::to_string(rows.height) +
                       " pixels, more than are read";
        return;
    }
    std::unique_ptr<png_byte[]> row(new png_byte[rows.rowBytes]);
    if (!readPngRows(png, info, rows, row.get())) {
        look.problem = problem;
        return;
    }
    look.kind = PictureLook::Kind::readable;
}

} // namespace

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

PictureLook ImageReading::look(const QString& path)
{
    PictureLook look;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        look.kind = PictureLook::Kind::missing;
        look.problem = "no such file";
        return look;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        look.kind = PictureLook::Kind::unreadable;
        look.problem = file.errorString().toStdString();
        return look;
    }
    // Peeking leaves the file at its start, so whichever reader follows still sees the signature.
    if (imageFormatOfHeader(file.peek(16)) == "png") {
        lookAtPng(file, look);
        return look;
    }
    QImageReader reader(&file);
    configureImageReader(reader);
    ImageProblem problem;
    // A refused size skips the decode and leaves its reason in `problem`; if the decode itself
    // fails, that text is empty and the reader's own error is used.
    if (!acceptedImageSize(reader, problem).isValid() || reader.read().isNull()) {
        look.kind = PictureLook::Kind::unreadable;
        look.problem = problem.text.empty() ? reader.errorString().toStdString() : problem.text;
    }
    return look;
}

} // namespace vandrel
