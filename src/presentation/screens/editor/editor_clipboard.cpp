#include "presentation/screens/editor/editor_clipboard.h"

#include "core/async/run_unawaited.h"
#include "core/except.h"
#include "core/logger.h"
#include "draw/controller/offstage_capture.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace vandrel {

namespace {

const Logger& clipboardLog()
{
    static const Logger log("EditorClipboard");
    return log;
}

void readingFailed(const QString& why)
{
    clipboardLog().log(LogLevel::debug, "Error reading value " + why.toStdString());
}

// Only the header is read: enough to refuse what is no image before it becomes a file.
bool looksLikeImage(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

bool isImageFile(const QString& path)
{
    return QImageReader(path).canRead();
}

QByteArray jpegOf(const QImage& page)
{
    // JPEG has no alpha: what is transparent shows white, as on a page.
    QImage flat(page.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, page);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    flat.save(&buffer, "JPEG", 90);
    return bytes;
}

// Each image becomes a temporary file and then a rectangle filled with it, one undo step each, in
// order; once decoded it takes the image's size (fitted into the page) and the page's centre.
QCoro::Task<void> addImagesInOrder(std::weak_ptr<EditorScreenState> target, std::shared_ptr<IEditorScreenInteractor> interactor,
                            std::vector<ByteChunks> images)
{
    for (ByteChunks& chunks : images) {
        QCoro::Task<QString> saving = interactor->saveTempFile(std::move(chunks));
        const QString path = co_await saving;
        const std::shared_ptr<EditorScreenState> state = target.lock();
        if (!state)
            co_return;
        DrawController& draw = *state->drawController;
        std::weak_ptr<FrameDrawable> frame = draw.drawableController().root();
        auto brush = std::make_shared<ImageBrush>(path);
        auto shape = Drawable::make<RectangleShapeDrawable>(RectangleArgs{0.0, std::make_shared<FillPainter>(brush)});
        std::weak_ptr<RectangleShapeDrawable> placed = shape;
        brush->setOnImageLoaded([placed, frame](const QImage& image) {
            const std::shared_ptr<RectangleShapeDrawable> node = placed.lock();
            const std::shared_ptr<FrameDrawable> page = frame.lock();
            if (!node || !page)
                return;
            const QRectF box = pastedImageRect(QSizeF(image.size()), page->size());
            node->setSize(box.size());
            node->recalculateAspect();
            node->recalculateBounds();
            node->setPosition(Pt(box.x(), box.y()));
        });
        draw.addDrawable(shape);
        draw.commitStep();
        interactor->focusWindow();
    }
}

QCoro::Task<void> exportFile(std::weak_ptr<EditorScreenState> target, std::shared_ptr<IEditorScreenInteractor> interactor,
                             ThreadReply<QByteArray> rendering)
{
    try {
        const QByteArray png = co_await rendering;
        SaveFileDialogActionParams params;
        params.bytes = png;
        QCoro::Task<bool> saving = interactor->saveFileDialog(std::move(params));
        const bool written = co_await saving;
        if (const std::shared_ptr<EditorScreenState> state = target.lock(); state && written)
            state->exportError.setValue(std::nullopt);
    } catch (...) {
        const std::string reason = describeException(std::current_exception());
        clipboardLog().error("The page could not be exported: " + reason);
        if (const std::shared_ptr<EditorScreenState> state = target.lock())
            state->exportError.setValue(QString::fromStdString(reason));
    }
}

} // namespace

QRectF pastedImageRect(const QSizeF& image, const QSizeF& frame)
{
    if (image.width() <= 0 || image.height() <= 0)
        return QRectF(QPointF(frame.width() / 2, frame.height() / 2), QSizeF(0, 0));
    const double scale = std::min({1.0, frame.width() / image.width(), frame.height() / image.height()});
    const QSizeF size = image * scale;
    return QRectF(QPointF((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2), size);
}

void EditorClipboard::onCopy()
{
    DrawableList selected = state_->drawController->getSelectedDrawables();
    if (selected.empty()) {
        copied_ = DrawableList();
        exportToClipboard();
        return;
    }
    copied_ = std::move(selected);
    interactor_->clipboard().write({});
}

void EditorClipboard::onCut()
{
    DrawController& draw = *state_->drawController;
    DrawableList selected = draw.getSelectedDrawables();
    if (!selected.empty())
        draw.removeDrawables(selected);
    copied_ = std::move(selected);
    interactor_->clipboard().write({});
}

void EditorClipboard::onPaste()
{
    DrawController& draw = *state_->drawController;
    const QPointF centre(draw.viewportSize().width() / 2, draw.viewportSize().height() / 2);
    const std::unique_ptr<IClipReader> reader = interactor_->clipboard().read();
    std::vector<ByteChunks> images;
    const bool taken = paste(*reader, centre, images);
    addImages(std::move(images));
    if (taken || !copied_)
        return;
    // Clones of the remembered drawables as they are now, all on the view's centre, one step.
    const Pt at = draw.worldToScreen(centre);
    DrawableList clones;
    for (const DrawablePtr& drawable : *copied_) {
        DrawablePtr clone = drawable->clone();
        if (!clone)
            continue;
        clone->setPosition(at);
        clones.push_back(std::move(clone));
    }
    if (clones.empty())
        return;
    draw.addDrawables(clones, draw.drawableController().root());
    draw.commitStep();
}

void EditorClipboard::onFilesDropped(const std::vector<std::unique_ptr<IClipReader>>& items, const QPointF& at)
{
    // One run for all the images, so they land in the order they were dropped.
    std::vector<ByteChunks> images;
    for (const std::unique_ptr<IClipReader>& item : items)
        paste(*item, at, images);
    addImages(std::move(images));
}

void EditorClipboard::addImages(std::vector<ByteChunks> images)
{
    if (!images.empty())
        runUnawaited(addImagesInOrder(state_, interactor_, std::move(images)), "paste an image");
}

bool EditorClipboard::paste(const IClipReader& reader, const QPointF& at, std::vector<ByteChunks>& images)
{
    const std::size_t imagesBefore = images.size();
    if (reader.canProvide(ClipFormat::png) || reader.canProvide(ClipFormat::jpeg)) {
        const ClipFormat format = reader.canProvide(ClipFormat::png) ? ClipFormat::png : ClipFormat::jpeg;
        ClipRead read = reader.read(format);
        if (!read.value)
            readingFailed(read.error);
        else if (!looksLikeImage(*read.value))
            readingFailed(QStringLiteral("the %1 data is no image").arg(mimeTypeOf(format)));
        else
            images.push_back(byteChunksOf(std::move(*read.value)));
    } else if (reader.canProvide(ClipFormat::fileUri)) {
        // Linked files that are no images fall through to the text (a path is text too).
        for (const QString& file : reader.localFiles())
            if (isImageFile(file))
                images.push_back(byteChunksOfFile(file));
        if (images.size() == imagesBefore && !reader.canProvide(ClipFormat::plainText)) {
            readingFailed(QStringLiteral("no linked file is an image"));
            return true;
        }
    }
    if (images.size() > imagesBefore)
        return true;
    if (reader.canProvide(ClipFormat::png) || reader.canProvide(ClipFormat::jpeg))
        return true;
    if (!reader.canProvide(ClipFormat::plainText))
        return false;
    const ClipRead read = reader.read(ClipFormat::plainText);
    if (!read.value) {
        readingFailed(read.error);
        return true;
    }
    DrawController& draw = *state_->drawController;
    TextArgs args;
    args.position = draw.worldToScreen(at);
    args.text = DrawText(QString::fromUtf8(*read.value), DrawTextStyle());
    draw.addDrawable(Drawable::make<TextDrawable>(std::move(args)));
    draw.commitStep();
    interactor_->focusWindow();
    return true;
}

void EditorClipboard::exportToClipboard()
{
    DrawController& draw = *state_->drawController;
    const Result<QImage> captured = draw.captureImage(draw.drawableController().root());
    if (!captured.isSuccess()) {
        showExportError(captured.errorCase().error());
        return;
    }
    auto page = std::make_shared<const QImage>(*captured.value());
    ClipItem item;
    item.values.emplace_back(ClipFormat::png, [page] {
        Result<QByteArray> png = OffStageCapture::encodePng(*page);
        return png.isSuccess() ? *png.value() : QByteArray();
    });
    item.values.emplace_back(ClipFormat::jpeg, [page] { return jpegOf(*page); });
    interactor_->clipboard().write({std::move(item)});
    state_->exportError.setValue(std::nullopt);
}

void EditorClipboard::exportToFile()
{
    DrawController& draw = *state_->drawController;
    runUnawaited(exportFile(state_, interactor_, draw.capture(draw.drawableController().root())), "export the page");
}

void EditorClipboard::showExportError(std::exception_ptr error)
{
    const std::string reason = describeException(error);
    clipboardLog().error("The page could not be exported: " + reason);
    state_->exportError.setValue(QString::fromStdString(reason));
}

} // namespace vandrel
