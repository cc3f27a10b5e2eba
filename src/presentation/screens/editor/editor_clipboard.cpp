#include "presentation/screens/editor/editor_clipboard.h"

#include "core/async/run_in_pool.h"
#include "core/async/run_unawaited.h"
#include "core/except.h"
#include "core/logger.h"
#include "data/file_refusal.h"
#include "data/image_reading.h"
#include "draw/controller/offstage_capture.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"
#include "entities/image_extensions.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <deque>
#include <exception>
#include <string>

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

void skipped(const std::string& what)
{
    clipboardLog().log(LogLevel::debug, "Skipped " + what);
}

// Why a linked file is not taken; empty when it is an image we read. Only a regular file is opened:
// opening a FIFO waits for a writer, a device may never end.
std::string refusalOf(const QFileInfo& info)
{
    if (!info.exists())
        return "no such file";
    if (!info.isFile())
        return "not a regular file";
    if (info.size() > ImageReading::maxImportBytes)
        return "larger than " + std::to_string(ImageReading::maxImportBytes >> 20) + " MiB";
    if (!ImageReading::isImportable(info.filePath()))
        return "no image of a format we read";
    return {};
}

std::string describe(const EditorClipboard::PastedImage& image)
{
    return image.file.isEmpty() ? "the " + image.type.toStdString() + " data" : image.file.toStdString();
}

void addText(DrawController& draw, IEditorScreenInteractor& interactor, const QString& text, const QPointF& at)
{
    TextArgs args;
    args.position = draw.worldToScreen(at);
    args.text = DrawText(text, DrawTextStyle());
    draw.addDrawable(Drawable::make<TextDrawable>(std::move(args)));
    draw.commitStep();
    interactor.focusWindow();
}

// A rectangle filled with the brush, at the image's size fitted into the page and on the page's
// centre from the start: a frame around what lands holds it.
DrawablePtr pastedImageShape(std::shared_ptr<ImageBrush> brush, const QSize& image, const FrameDrawable& page)
{
    auto shape = Drawable::make<RectangleShapeDrawable>(RectangleArgs{0.0, std::make_shared<FillPainter>(std::move(brush))});
    const QRectF box = pastedImageRect(QSizeF(image), page.size());
    shape->setSize(box.size());
    shape->recalculateAspect();
    shape->recalculateBounds();
    shape->setPosition(Pt(box.x(), box.y()));
    return shape;
}

QByteArray jpegOf(const QImage& page)
{
    try {
        return encodeJpeg(page, 90);
    } catch (const AppExcept& failed) {
        skipped(std::string("the JPEG form of the copy: ") + failed.what());
        return {};
    }
}

// The images are checked on a pool thread, those taken are read and decoded on pool threads, each
// that decodes becomes a temporary file in order, and then all land as one undo step.
// With none taken, the text the paste also offered lands instead.
QCoro::Task<void> addImagesInOrder(std::weak_ptr<EditorScreenState> target, std::shared_ptr<IEditorScreenInteractor> interactor,
                                   std::shared_ptr<ReplyChannel> replies, EditorClipboard::Paste paste)
{
    try {
        ThreadReply<CheckedPaste> checking = runInPool<CheckedPaste>(
            replies, [images = std::move(paste.images)]() mutable { return checkPastedImages(std::move(images), kMaxPastedBytes); });
        CheckedPaste checked = co_await checking;
        for (const std::string& refusal : checked.refused)
            skipped(refusal);
        if (checked.skipped > 0)
            clipboardLog().log(LogLevel::debug, "A paste copies at most " + std::to_string(kMaxPastedBytes >> 20) +
                                                    " MiB of images: " + std::to_string(checked.skipped) +
                                                    " images skipped");
        // A few decodes at a time: Qt spreads large fills and scalings of the UI thread's painting
        // over the same pool and waits for them, so a queue of a hundred decodes would stall frames.
        const std::size_t window = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount() / 2));
        std::vector<EditorClipboard::PastedImage>& taken = checked.taken;
        std::deque<ThreadReply<DecodedPastedImage>> decoding;
        std::size_t next = 0;
        const auto decodeNext = [&] {
            decoding.push_back(runInPool<DecodedPastedImage>(
                replies, [image = std::move(taken[next++])] { return decodePastedImage(image); }));
        };
        while (next < taken.size() && decoding.size() < window)
            decodeNext();
        std::vector<std::pair<QString, QImage>> copies;
        while (!decoding.empty()) {
            ThreadReply<DecodedPastedImage> reply = std::move(decoding.front());
            decoding.pop_front();
            DecodedPastedImage decoded = co_await reply;
            if (next < taken.size())
                decodeNext();
            if (!decoded.refusal.empty()) {
                skipped(decoded.refusal);
                continue;
            }
            if (target.expired())
                co_return;
            try {
                QCoro::Task<QString> saving = interactor->saveTempFile(byteChunksOf(std::move(decoded.bytes)));
                const QString path = co_await saving;
                copies.emplace_back(path, std::move(decoded.image));
            } catch (const ReplyDroppedExcept&) {
                throw;
            } catch (...) {
                readingFailed(QString::fromStdString(describeException(std::current_exception())));
            }
        }
        const std::shared_ptr<EditorScreenState> state = target.lock();
        if (!state)
            co_return;
        DrawController& draw = *state->drawController;
        if (copies.empty()) {
            if (paste.text)
                addText(draw, *interactor, *paste.text, paste.textAt);
            else
                readingFailed(QStringLiteral("no pasted image could be taken"));
            co_return;
        }
        const std::shared_ptr<FrameDrawable>& root = draw.drawableController().root();
        DrawableList shapes;
        std::vector<std::pair<std::shared_ptr<ImageBrush>, ImagePtr>> images;
        for (auto& [path, image] : copies) {
            auto brush = std::make_shared<ImageBrush>(path, ImageBrushOptions(), ImageBrush::Loading::given);
            shapes.push_back(pastedImageShape(brush, image.size(), *root));
            images.emplace_back(std::move(brush), std::make_shared<const QImage>(std::move(image)));
        }
        draw.addDrawables(shapes, root);
        draw.commitStep();
        // The brushes take their images once the frame that adds the shapes is drawn: that frame
        // does not also paint every image.
        draw.viewer().runAfterNextFrame([images = std::move(images)] {
            for (const auto& [brush, image] : images)
                brush->takeImage(image);
        });
        interactor->focusWindow();
    } catch (const ReplyDroppedExcept&) {
        // The editor or its window went away while the images were read: nothing is left to add to.
    }
}

// The page for an export, painted on the UI thread after the next frame: the Export button shows
// the work under way before the painting holds the thread.
ThreadReply<QImage> paintForExport(const std::weak_ptr<EditorScreenState>& target)
{
    const std::shared_ptr<EditorScreenState> state = target.lock();
    if (!state)
        return ThreadReply<QImage>::failed(std::make_exception_ptr(ReplyDroppedExcept()));
    state->fileExport.setValue(FileExport::writing);
    ThreadReply<QImage> painted;
    // Dropped, not left waiting, when the frame never comes (the editor went first).
    const std::shared_ptr<ThreadReply<QImage>> pending(new ThreadReply<QImage>(painted), [](ThreadReply<QImage>* reply) {
        reply->drop();
        delete reply;
    });
    state->drawController->viewer().runAfterNextFrame([target, pending] {
        const std::shared_ptr<EditorScreenState> state = target.lock();
        if (!state)
            return;
        DrawController& draw = *state->drawController;
        const Result<QImage> page = draw.captureImage(draw.drawableController().root());
        if (page.isSuccess())
            pending->complete(*page.value());
        else
            pending->fail(page.errorCase().error());
    });
    return painted;
}

QCoro::Task<void> exportFile(std::weak_ptr<EditorScreenState> target, std::shared_ptr<IEditorScreenInteractor> interactor)
{
    try {
        SaveFileDialogActionParams params;
        params.render = [target] { return paintForExport(target); };
        QCoro::Task<bool> saving = interactor->saveFileDialog(std::move(params));
        const bool written = co_await saving;
        if (const std::shared_ptr<EditorScreenState> state = target.lock(); state && written)
            state->exportError.setValue(std::nullopt);
    } catch (...) {
        if (const std::shared_ptr<EditorScreenState> state = target.lock()) {
            const std::exception_ptr error = std::current_exception();
            clipboardLog().error("The page could not be exported: " + describeException(error));
            state->exportError.setValue(FileFailure::of(error));
        }
    }
    if (const std::shared_ptr<EditorScreenState> state = target.lock())
        state->fileExport.setValue(FileExport::none);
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

CheckedPaste checkPastedImages(std::vector<EditorClipboard::PastedImage> images, qint64 maxBytes)
{
    CheckedPaste checked;
    qint64 taken = 0;
    for (EditorClipboard::PastedImage& image : images) {
        if (image.file.isEmpty()) {
            image.size = image.bytes.size();
        } else {
            const QFileInfo info(image.file);
            const std::string refusal = refusalOf(info);
            if (!refusal.empty()) {
                checked.refused.push_back(image.file.toStdString() + ": " + refusal);
                continue;
            }
            image.size = info.size();
        }
        // The first images up to the cap, as with the count: the rest is skipped.
        if (checked.skipped > 0 || image.size > maxBytes - taken) {
            ++checked.skipped;
            continue;
        }
        taken += image.size;
        checked.taken.push_back(std::move(image));
    }
    return checked;
}

DecodedPastedImage decodePastedImage(const EditorClipboard::PastedImage& image)
{
    DecodedPastedImage decoded;
    if (image.file.isEmpty()) {
        decoded.bytes = image.bytes;
    } else {
        decoded.bytes.reserve(image.size);
        try {
            // No more than was checked: a file that grew meanwhile is not taken.
            const ByteChunks chunks = cappedChunks(byteChunksOfFile(image.file), image.size);
            while (const std::optional<QByteArray> block = chunks())
                decoded.bytes += *block;
        } catch (const std::exception& failed) {
            decoded.refusal = describe(image) + ": " + failed.what();
            return decoded;
        }
    }
    std::string problem;
    decoded.image = decodeImage(decoded.bytes, problem);
    if (decoded.image.isNull()) {
        decoded.refusal = describe(image) + ": no image (" + problem + ")";
        decoded.bytes.clear();
    }
    return decoded;
}

ByteChunks cappedChunks(ByteChunks chunks, qint64 maxBytes)
{
    auto read = std::make_shared<qint64>(0);
    return [chunks = std::move(chunks), read, maxBytes]() -> std::optional<QByteArray> {
        std::optional<QByteArray> block = chunks();
        if (block && (*read += block->size()) > maxBytes)
            throw AppExcept("FileReadExcept", "The file is larger than " + std::to_string(maxBytes) + " bytes");
        return block;
    };
}

void EditorClipboard::onCopy()
{
    DrawableList selected = state_->drawController->getSelectedDrawables();
    if (selected.empty()) {
        copied_ = DrawableList();
        exportToClipboard();
        return;
    }
    // A clone of a node holds its children: a child copied with an ancestor is pasted once, inside it.
    copied_ = outermostOf(std::move(selected));
    interactor_->clipboard().write({});
}

void EditorClipboard::onCut()
{
    DrawController& draw = *state_->drawController;
    // Only the outermost leave their parents: the others go inside them, still whole for a paste.
    DrawableList selected = outermostOf(draw.getSelectedDrawables());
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
    Paste images;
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
    // One run for all the images, so they land together in the order they were dropped.
    Paste images;
    for (const std::unique_ptr<IClipReader>& item : items)
        paste(*item, at, images);
    addImages(std::move(images));
}

void EditorClipboard::addImages(Paste paste)
{
    if (paste.skippedLinks > 0)
        clipboardLog().log(LogLevel::debug, "A paste takes the first " + std::to_string(kMaxClipLinks) + " links: " +
                                                std::to_string(paste.skippedLinks) + " links skipped");
    if (paste.images.size() > kMaxPastedImages) {
        clipboardLog().log(LogLevel::debug, "A paste takes at most " + std::to_string(kMaxPastedImages) + " images: " +
                                                std::to_string(paste.images.size() - kMaxPastedImages) + " images skipped");
        paste.images.resize(kMaxPastedImages);
    }
    if (!paste.images.empty())
        runUnawaited(addImagesInOrder(state_, interactor_, replies_.channel(), std::move(paste)), "paste an image");
}

bool EditorClipboard::paste(const IClipReader& reader, const QPointF& at, Paste& into)
{
    const auto readText = [&reader]() -> std::optional<QString> {
        const ClipRead read = reader.read(ClipFormat::plainText);
        if (!read.value) {
            readingFailed(read.error);
            return std::nullopt;
        }
        ClipText text = clipTextOf(*read.value, kMaxPastedTextBytes);
        if (text.skippedBytes > 0)
            clipboardLog().log(LogLevel::debug, "A paste takes at most " + std::to_string(kMaxPastedTextBytes >> 10) +
                                                    " KiB of text: " + std::to_string(text.skippedBytes) +
                                                    " bytes of the text skipped");
        return std::move(text.text);
    };
    if (reader.canProvide(ClipFormat::png) || reader.canProvide(ClipFormat::jpeg)) {
        const ClipFormat format = reader.canProvide(ClipFormat::png) ? ClipFormat::png : ClipFormat::jpeg;
        ClipRead read = reader.read(format);
        if (!read.value)
            readingFailed(read.error);
        else
            into.images.push_back(PastedImage{{}, std::move(*read.value), mimeTypeOf(format)});
        return true;
    }
    if (reader.canProvide(ClipFormat::fileUri)) {
        const LinkedFiles linked = reader.localFiles();
        into.skippedLinks += linked.skippedLinks;
        for (const QString& file : linked.files)
            into.images.push_back(PastedImage{file, {}, {}});
        // The links as text: what lands when no linked file is an image (a path is text too).
        if (!into.text && reader.canProvide(ClipFormat::plainText)) {
            into.text = readText();
            into.textAt = at;
        }
        return true;
    }
    if (!reader.canProvide(ClipFormat::plainText))
        return false;
    if (const std::optional<QString> text = readText())
        addText(*state_->drawController, *interactor_, *text, at);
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
    // A press while an export is under way (queued behind the one that started it) does nothing.
    if (state_->fileExport.peek() != FileExport::none)
        return;
    state_->fileExport.setValue(FileExport::asking);
    runUnawaited(exportFile(state_, interactor_), "export the page");
}

void EditorClipboard::showExportError(std::exception_ptr error)
{
    clipboardLog().error("The page could not be exported: " + describeException(error));
    state_->exportError.setValue(FileFailure::of(error));
}

} // namespace vandrel
