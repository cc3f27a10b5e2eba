/*
 * Makes JPEG previews of image files and runs requests away from the thread that wants the answer.
 * `send` queues a request on the worker, where the handler turns it into a reply, and the reply is
 * then posted to the owner's channel. `makePreview` has that same text-in, text-out shape: it
 * reads the source, decodes it, scales it, writes the JPEG and dates it like the source.
 * Exceptions raised along the way become a failure reply. `isOutdated` relies on that dating to
 * tell when a preview must be made again.
 */
#include "data/preview_worker.h"

#include "data/atomic_file_writer.h"
#include "data/image_reading.h"
#include "entities/image_extensions.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace vandrel {

namespace {

QByteArray readSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const std::string message = "Failed to read file: " + file.errorString().toStdString();
        // Asked only after the open has failed, to tell a source that is gone from one that exists
        // but cannot be read.
        if (!QFileInfo::exists(path))
            throw PreviewExcept::sourceGone(message);
        throw PreviewExcept(message);
    }
    // No image we read is larger than an import may be; reading more would only exhaust memory.
    if (file.size() > ImageReading::maxImportBytes)
        throw PreviewExcept("Failed to read file: larger than " +
                             std::to_string(ImageReading::maxImportBytes >> 20) + " MiB");
    QByteArray bytes = file.readAll();
    // `readAll` returns whatever it got before an error, so the error state has to be checked
    // separately.
    if (file.error() != QFileDevice::NoError)
        throw PreviewExcept("Failed to read file: " + file.errorString().toStdString());
    return bytes;
}

struct Decoded {
    QSize sourceSize;
    QImage image; // already the preview's size where the format can decode at that size
};

Decoded decode(const QByteArray& bytes)
{
    QBuffer buffer;
    // The data must be set before opening, as an open `QBuffer` refuses new data.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    configureImageReader(reader);
    if (reader.format().isEmpty())
        throw PreviewExcept("Failed to decode image size");
    std::string problem;
    const QSize size = acceptedImageSize(reader, problem);
    if (!size.isValid())
        throw PreviewExcept("Failed to decode image: " + problem);
    // Decoding at the preview's size keeps a large source from being held whole in memory.
    const QSize target = PreviewWorker::previewSize(size);
    // Both sides must shrink, so small sources and very thin ones are decoded at full size and
    // left for `makePreview` to scale.
    if (target.width() < size.width() && target.height() < size.height() &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        throw PreviewExcept("Failed to decode image: " + reader.errorString().toStdString());
    if (image.width() <= 0 || image.height() <= 0)
        throw PreviewExcept("Failed to decode image size");
    // The source's size travels with the image, whose own size may already be the preview's.
    return {size, std::move(image)};
}

// The preview dated as its source was when it was read (clocks of other machines, where the source
// may lie, included); left at its own time, it can only be later than the source's.
void dateAsSource(const QString& preview, const QDateTime& sourceTime)
{
    // Opened for reading and writing because write-only would truncate the finished preview.
    QFile file(preview);
    if (sourceTime.isValid() && file.open(QIODevice::ReadWrite))
        file.setFileTime(sourceTime, QFileDevice::FileModificationTime);
}

QByteArray encodeJpeg(const QImage& image)
{
    try {
        // The qualified name reaches the two-argument function outside this unnamed namespace,
        // which the wrapper would otherwise hide.
        return vandrel::encodeJpeg(image, PreviewWorker::jpegQuality);
    } catch (const AppExcept& failed) {
        throw PreviewExcept("Cannot encode the preview as JPEG: " + failed.message().value_or(failed.what()));
    }
}

} // namespace

PreviewWorker::PreviewWorker(std::shared_ptr<ReplyChannel> owner, ReplyHandler onReply, Handler handler)
    : owner_(std::move(owner)), onReply_(std::move(onReply)), handler_(std::move(handler))
{
}

PreviewWorker::~PreviewWorker() = default;

void PreviewWorker::send(std::string request)
{
    // The reply task carries its own copy of the callback, so it does not use this object when it
    // runs on the owner's channel.
    worker_.post([this, request = std::move(request)] {
        std::string reply = handler_(request);
        owner_->post([onReply = onReply_, reply = std::move(reply)] { onReply(reply); });
    });
}

// The longer side becomes `previewSide` and the other follows in proportion, so small sources are
// enlarged. Were `previewSide` 256, 1920 x 1080 would give 256 x 144, and 10000 x 1 would give a
// height of 0.0256, rounded to 0 and raised to 1.
QSize PreviewWorker::previewSize(QSize source)
{
    const double w = source.width();
    const double h = source.height();
    auto side = [](double value) { return std::max(1, static_cast<int>(std::lround(value))); };
    if (w > h)
        return {previewSide, side(previewSide * h / w)};
    if (h > w)
        return {side(previewSide * w / h), previewSide};
    return {previewSide, previewSide};
}

// Compares whole seconds, so a source at 10.9 s does not outdate a preview at 10.2 s. Equal times
// count as current, and if either file is missing the answer is false.
bool PreviewWorker::isOutdated(const QString& previewPath, const QString& sourcePath)
{
    const QDateTime source = QFileInfo(sourcePath).lastModified();
    const QDateTime preview = QFileInfo(previewPath).lastModified();
    return source.isValid() && preview.isValid() && source.toSecsSinceEpoch() > preview.toSecsSinceEpoch();
}

std::string PreviewWorker::makePreview(const std::string& requestText)
{
    // Kept outside the try block so that a failure reply can name the source; it stays empty if
    // the request itself cannot be parsed.
    QString sourcePath;
    try {
        const PreviewRequest request = PreviewRequest::fromJson(requestText);
        sourcePath = request.sourcePath;
        const QString folder = QFileInfo(request.previewPath).absolutePath();
        if (!QDir().mkpath(folder))
            throw PreviewExcept("Cannot create the preview folder " + folder.toStdString());
        // Taken before the source is read: if the file changes meanwhile, the preview carries the
        // older time and `isOutdated` can notice.
        const QDateTime sourceTime = QFileInfo(request.sourcePath).lastModified();
        const Decoded decoded = decode(readSource(request.sourcePath));
        const QSize target = previewSize(decoded.sourceSize);
        // The target already has the source's proportions up to rounding, so the aspect ratio is
        // ignored to hit that size exactly.
        const QImage preview = decoded.image.size() == target
                                   ? decoded.image
                                   : decoded.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (preview.isNull())
            throw PreviewExcept("Cannot scale the image");
        AtomicFileWriter::writeFile(request.previewPath, encodeJpeg(preview));
        // Must follow the write, which would otherwise leave the preview with its own time.
        dateAsSource(request.previewPath, sourceTime);
        return PreviewResponseSuccess{request.sourcePath, request.previewPath, decoded.sourceSize.width(),
                                      decoded.sourceSize.height()}
            .toJson();
    } catch (const std::exception& error) {
        return PreviewResponseFailed{sourcePath, QString::fromStdString(errorMessage(error))}.toJson();
    } catch (...) {
        return PreviewResponseFailed{sourcePath, "Unknown error"}.toJson();
    }
}

} // namespace vandrel
