#include "entities/image_extensions.h"

#include "core/except.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace vandrel {

namespace {

const char* const kDecodeCode = "ImageDecodeExcept";

QImage readWithLimit(QImageReader& reader, const QString& what)
{
    configureImageReader(reader);
    std::string problem;
    if (!acceptedImageSize(reader, problem).isValid())
        throw AppExcept(kDecodeCode, "Could not decode " + what.toStdString() + ": " + problem);
    QImage image = reader.read();
    if (image.isNull())
        throw AppExcept(kDecodeCode, "Could not decode " + what.toStdString() + ": " + reader.errorString().toStdString());
    return image;
}

int roundHalfAway(double value)
{
    return static_cast<int>(std::round(value));
}

} // namespace

void configureImageReader(QImageReader& reader)
{
    reader.setDecideFormatFromContent(true);
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
}

QSize acceptedImageSize(QImageReader& reader, std::string& problem)
{
    static const QByteArray kFormats[] = {"png", "jpeg", "jpg", "webp", "bmp", "gif"};
    const QByteArray format = reader.format();
    if (format.isEmpty()) {
        problem = "not an image of a known format";
        return {};
    }
    if (std::find(std::begin(kFormats), std::end(kFormats), format) == std::end(kFormats)) {
        problem = "images of format " + format.toStdString() + " are not read";
        return {};
    }
    QSize size = reader.size();
    if (format == "gif") {
        // Qt reports the first frame's size, but paints every frame into the logical screen the
        // header declares: that is what decoding allocates.
        const QByteArray head = reader.device() ? reader.device()->peek(10) : QByteArray();
        if (head.size() < 10) {
            problem = "the image declares no size";
            return {};
        }
        const auto word = [&head](int at) { return quint8(head[at]) | (quint8(head[at + 1]) << 8); };
        size = size.expandedTo(QSize(word(6), word(8)));
    }
    if (size.width() <= 0 || size.height() <= 0) {
        problem = "the image declares no size";
        return {};
    }
    if (qint64(size.width()) * size.height() > kMaxImagePixels) {
        problem = "the image declares " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                  " pixels, more than any capture";
        return {};
    }
    return size;
}

QImage decodeImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readWithLimit(reader, QStringLiteral("image data"));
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
