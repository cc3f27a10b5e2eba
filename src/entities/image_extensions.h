#pragma once

#include "core/async/run_in_pool.h"
#include "entities/color.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QImageReader;

namespace vandrel {

// What our own image reads may allocate. Qt's default (128 MB) refuses the capture of several
// large displays; this still refuses absurd sizes from hostile files.
inline constexpr int kImageAllocationLimitMb = 1024;

// The most pixels we decode from anything: the capture of the largest real set of displays
// (16384 × 8192). The allocation limit holds per allocation only, and a header of a few bytes can
// declare billions of pixels.
inline constexpr qint64 kMaxImagePixels = qint64(16384) * 8192;

// The format the first bytes of an image name, when it is one we read (PNG, JPEG, GIF, WebP, BMP);
// empty otherwise.
QByteArray imageFormatOfHeader(const QByteArray& head);
// Sets a reader up the one way we read outside images: the format from the content, never from the
// name, and the allocation limit.
void configureImageReader(QImageReader& reader);
// Why an image is refused or does not decode: the kind, for telling the user, and the words, for
// the log.
struct ImageProblem {
    enum class Kind {
        none,
        unknownFormat, // no image of a format we know
        formatNotRead, // an image of a format we do not read from outside (SVG, XPM, ...)
        noSize,        // the header declares no size
        tooLarge,      // the header declares more than kMaxImagePixels (`declared`)
        damaged,       // the header reads, the image data does not decode
    };
    Kind kind = Kind::none;
    QSize declared;
    std::string text;
};

// The size a configured reader's header declares, when its format is one we mean to read (PNG,
// JPEG, WebP, BMP, GIF: never SVG, XPM or the other plug-ins') and the size is positive and within
// kMaxImagePixels. Otherwise an invalid size, with the reason in `problem`.
QSize acceptedImageSize(QImageReader& reader, ImageProblem& problem);
QSize acceptedImageSize(QImageReader& reader, std::string& problem);

// Loads the image plug-ins of the formats we read and write (JPEG, GIF, WebP; PNG and BMP are
// Qt's own), and no other. Once per program, on the main thread, before any pool thread reads or
// writes an image: Qt's plug-in objects belong to the thread that first asks for them.
void loadImagePlugins();

// The image as JPEG of the quality (0 to 100); throws AppExcept ("ImageEncodeExcept") when it cannot
// be encoded. JPEG has no alpha: what is transparent shows white, as on a page.
QByteArray encodeJpeg(const QImage& image, int quality);

// Decodes an image (PNG, JPEG, WebP, BMP, GIF) within the limits above; throws AppExcept
// ("ImageDecodeExcept") when the data is refused or cannot be decoded.
QImage decodeImage(const QByteArray& bytes);
// The same without a failure: a null image, with the reason in `problem`. For data that is often no
// image, where a refusal is no error.
QImage decodeImage(const QByteArray& bytes, ImageProblem& problem);
QImage decodeImage(const QByteArray& bytes, std::string& problem);
// Reads an image file within the limits above; throws AppExcept ("ImageDecodeExcept").
QImage readImageFile(const QString& path);

// A resized copy by averaging. With both sizes the result has exactly that size; with one, the
// other follows from the aspect ratio, rounded to the nearest whole pixel. Neither: throws
// std::invalid_argument ("Invalid size"). A null image stays null.
QImage copyResize(const QImage& image, std::optional<int> width, std::optional<int> height);

// Whether painting takes an image as it is: 8-bit channels with alpha, or Qt's opaque 32-bit RGB
// (0xffRRGGBB, the screen grab's format).
bool isEngineFormat(const QImage& image);

// The image ready for painting: an image in any other form (16-bit, packed three channels, grey,
// palette) is converted to premultiplied ARGB off the owner's thread, and the reply comes back on
// it (a running event loop is needed), unless the owner has closed its channel first. An image in
// the painting form completes at once; one without pixel data fails at once with an AppExcept
// ("ImageDecodeExcept").
ThreadReply<QImage> toEngineImage(const std::shared_ptr<ReplyChannel>& owner, const QImage& image);

// The colour of one pixel: each 8-bit channel divided by 255.
inline Color toColor(QRgb pixel)
{
    return Color::fromArgb8(qAlpha(pixel), qRed(pixel), qGreen(pixel), qBlue(pixel));
}

} // namespace vandrel
