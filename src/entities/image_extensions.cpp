#include "entities/image_extensions.h"

#include "core/except.h"

#include <QBuffer>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QImageWriter>
#include <QPluginLoader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <stdexcept>

namespace vandrel {

namespace {

const char* const kDecodeCode = "ImageDecodeExcept";

// A null image when the reader's image is refused or does not decode, with the reason in `problem`.
QImage readWithLimit(QImageReader& reader, ImageProblem& problem)
{
    configureImageReader(reader);
    if (!acceptedImageSize(reader, problem).isValid())
        return {};
    QImage image = reader.read();
    if (image.isNull())
        problem = {ImageProblem::Kind::damaged, {}, reader.errorString().toStdString()};
    return image;
}

QImage readWithLimit(QImageReader& reader, const QString& what)
{
    ImageProblem problem;
    QImage image = readWithLimit(reader, problem);
    if (image.isNull())
        throw AppExcept(kDecodeCode, "Could not decode " + what.toStdString() + ": " + problem.text);
    return image;
}

int roundHalfAway(double value)
{
    return static_cast<int>(std::round(value));
}

// A plug-in of Qt's image formats, taken by its name: asked to find one for a format, Qt's reader
// and writer ask every plug-in installed, which loads them all (TIFF, MNG and the libraries under
// them) for good. Null when it is not installed.
QImageIOPlugin* imagePlugin(const char* name)
{
    QPluginLoader loader(QStringLiteral("imageformats/") + QLatin1String(name));
    return qobject_cast<QImageIOPlugin*>(loader.instance());
}

// The JPEG plug-in, which writes our JPEGs itself: Qt's writer would first ask every plug-in
// whether it writes JPEG.
QImageIOPlugin* jpegPlugin()
{
    static QImageIOPlugin* const plugin = imagePlugin("qjpeg");
    return plugin;
}

} // namespace

void loadImagePlugins()
{
    // A plug-in's object belongs to the thread that made it, and Qt moves it to the main thread
    // when its reader next asks for it: made on a pool thread, every later ask from another thread
    // warns that it cannot be moved, and two threads asking first at once race to make it.
    static const bool loaded = [] {
        jpegPlugin();
        imagePlugin("qgif");
        imagePlugin("qwebp");
        return true;
    }();
    (void)loaded;
}

QByteArray imageFormatOfHeader(const QByteArray& head)
{
    const auto startsWith = [&head](std::string_view magic, qsizetype at = 0) {
        return head.size() >= at + static_cast<qsizetype>(magic.size()) &&
               std::string_view(head.constData() + at, magic.size()) == magic;
    };
    if (startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return "gif";
    if (startsWith("RIFF") && startsWith("WEBP", 8))
        return "webp";
    if (startsWith("BM"))
        return "bmp";
    return {};
}

void configureImageReader(QImageReader& reader)
{
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
    // The formats we read are told by their first bytes, so the reader goes straight to the one
    // handler: asked to find the format itself, Qt loads every image plug-in installed (TIFF, MNG,
    // WebP and the libraries under them, a megabyte and more that stays mapped) to let each look at
    // the data. Anything else is left to Qt to name, so a refusal can say what the data is.
    QIODevice* device = reader.device();
    if (device && !device->isOpen())
        device->open(QIODevice::ReadOnly);
    const QByteArray format = device && device->isReadable() ? imageFormatOfHeader(device->peek(12)) : QByteArray();
    if (format.isEmpty()) {
        reader.setDecideFormatFromContent(true);
        return;
    }
    // Without detection the reader asks only the handler of that format (a plug-in's or Qt's own);
    // with it, every plug-in would be asked whether it reads the format too.
    reader.setFormat(format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
}

QSize acceptedImageSize(QImageReader& reader, ImageProblem& problem)
{
    using Kind = ImageProblem::Kind;
    static const QByteArray kFormats[] = {"png", "jpeg", "jpg", "webp", "bmp", "gif"};
    const QByteArray format = reader.format();
    if (format.isEmpty()) {
        problem = {Kind::unknownFormat, {}, "not an image of a known format"};
        return {};
    }
    if (std::find(std::begin(kFormats), std::end(kFormats), format) == std::end(kFormats)) {
        problem = {Kind::formatNotRead, {}, "images of format " + format.toStdString() + " are not read"};
        return {};
    }
    QSize size = reader.size();
    if (format == "gif") {
        // Qt reports the first frame's size, but paints every frame into the logical screen the
        // header declares: that is what decoding allocates.
        const QByteArray head = reader.device() ? reader.device()->peek(10) : QByteArray();
        if (head.size() < 10) {
            problem = {Kind::noSize, {}, "the image declares no size"};
            return {};
        }
        const auto word = [&head](int at) { return quint8(head[at]) | (quint8(head[at + 1]) << 8); };
        size = size.expandedTo(QSize(word(6), word(8)));
    }
    if (size.width() <= 0 || size.height() <= 0) {
        problem = {Kind::noSize, {}, "the image declares no size"};
        return {};
    }
    if (qint64(size.width()) * size.height() > kMaxImagePixels) {
        problem = {Kind::tooLarge, size,
                   "the image declares " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                       " pixels, more than any capture"};
        return {};
    }
    return size;
}

QSize acceptedImageSize(QImageReader& reader, std::string& problem)
{
    ImageProblem found;
    const QSize size = acceptedImageSize(reader, found);
    if (!size.isValid())
        problem = found.text;
    return size;
}

QByteArray encodeJpeg(const QImage& picture, int quality)
{
    // The encoder drops the alpha, and a see-through pixel would come out black: it is laid on white.
    // By hand rather than with a painter: previews are encoded on worker threads.
    QImage image = picture;
    if (picture.hasAlphaChannel()) {
        image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                const int clear = 255 - qAlpha(p);
                line[x] = qRgb(qRed(p) + clear, qGreen(p) + clear, qBlue(p) + clear);
            }
        }
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    // The writer is only the way when the JPEG plug-in is missing.
    QImageIOPlugin* const jpeg = jpegPlugin();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (jpeg) {
        const std::unique_ptr<QImageIOHandler> handler(jpeg->create(&buffer, "jpeg"));
        handler->setOption(QImageIOHandler::Quality, quality);
        if (!handler->write(image) || bytes.isEmpty())
            throw AppExcept("ImageEncodeExcept", "The JPEG encoder failed");
        return bytes;
    }
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image) || bytes.isEmpty())
        throw AppExcept("ImageEncodeExcept", "The JPEG encoder failed: " + writer.errorString().toStdString());
    return bytes;
}

QImage decodeImage(const QByteArray& bytes)
{
    std::string problem;
    QImage image = decodeImage(bytes, problem);
    if (image.isNull())
        throw AppExcept(kDecodeCode, "Could not decode image data: " + problem);
    return image;
}

QImage decodeImage(const QByteArray& bytes, ImageProblem& problem)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readWithLimit(reader, problem);
}

QImage decodeImage(const QByteArray& bytes, std::string& problem)
{
    ImageProblem found;
    QImage image = decodeImage(bytes, found);
    if (image.isNull())
        problem = found.text;
    return image;
}

QImage readImageFile(const QString& path)
{
    QImageReader reader(path);
    return readWithLimit(reader, path);
}

QImage copyResize(const QImage& image, std::optional<int> width, std::optional<int> height)
{
    if (!width && !height)
        throw std::invalid_argument("Invalid size");
    if (image.isNull())
        return image;
    const double w = image.width(), h = image.height();
    const int targetWidth = width ? *width : roundHalfAway(*height * w / h);
    const int targetHeight = height ? *height : roundHalfAway(*width * h / w);
    // Qt's smooth scaling averages the source pixels that fall into each target pixel.
    return image.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool isEngineFormat(const QImage& image)
{
    switch (image.format()) {
    // The screen grab's own format: painted natively, so a capture of several displays is not
    // copied (a copy of 100 MB takes a noticeable moment before the overlay can show).
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

ThreadReply<QImage> toEngineImage(const std::shared_ptr<ReplyChannel>& owner, const QImage& image)
{
    if (image.isNull())
        return ThreadReply<QImage>::failed(
            std::make_exception_ptr(AppExcept(kDecodeCode, "The image has no pixel data")));
    if (isEngineFormat(image))
        return ThreadReply<QImage>::completed(image);
    return runInPool<QImage>(owner, [image] {
        QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Without memory for a copy the original still paints, only more slowly.
        return converted.isNull() ? image : converted;
    });
}

} // namespace vandrel
