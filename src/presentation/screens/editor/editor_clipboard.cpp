#include "presentation/screens/editor/editor_clipboard.h"

#include "core/async/run_in_pool.h"
#include "core/async/run_unawaited.h"
#include "core/except.h"
#include "core/logger.h"
#include "data/file_refusal.h"
#include "data/image_reading.h"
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
#include <optional>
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

using Cause = PasteFailure::Cause;

PasteFailure failureOf(Cause cause, QString file, std::string detail)
{
    PasteFailure failure;
    failure.cause = cause;
    failure.file = std::move(file);
    failure.detail = std::move(detail);
    return failure;
}

// Why an image is not taken, from what its header or its data said; `file` is empty for the
// clipboard's data.
PasteFailure failureOf(const ImageProblem& problem, const QString& file)
{
    switch (problem.kind) {
    case ImageProblem::Kind::tooLarge: {
        PasteFailure failure = failureOf(Cause::tooLarge, file, problem.text);
        failure.size = problem.declared;
        return failure;
    }
    case ImageProblem::Kind::unknownFormat:
    case ImageProblem::Kind::formatNotRead:
        // Data offered as an image that is none is a damaged image; a file is just not one.
        return failureOf(file.isEmpty() ? Cause::damaged : Cause::notAPicture, file, problem.text);
    case ImageProblem::Kind::none:
    case ImageProblem::Kind::noSize:
    case ImageProblem::Kind::damaged:
        break;
    }
    return failureOf(Cause::damaged, file, problem.text);
}

PasteFailure tooManyBytes(const QString& file, std::string detail)
{
    PasteFailure failure = failureOf(Cause::tooManyBytes, file, std::move(detail));
    failure.limitMb = static_cast<int>(ImageReading::maxImportBytes >> 20);
    return failure;
}

// Why a linked file is not taken; none when it is an image we read. Only a regular file is opened:
// opening a FIFO waits for a writer, a device may never end.
std::optional<PasteFailure> refusalOf(const QFileInfo& info)
{
    const QString path = info.filePath();
    if (!info.exists())
        return failureOf(Cause::missingFile, path, "no such file");
    if (!info.isFile()) {
        PasteFailure failure = failureOf(Cause::fileRefused, path, "not a regular file");
        failure.refusal = info.isDir() ? FileRefusal::notAFile : FileRefusal::notAPlainFile;
        return failure;
    }
    if (info.size() > ImageReading::maxImportBytes)
        return tooManyBytes(path, "larger than " + std::to_string(ImageReading::maxImportBytes >> 20) + " MiB");
    const ImageProblem problem = ImageReading::headerProblem(path);
    if (problem.kind == ImageProblem::Kind::none)
        return std::nullopt;
    return failureOf(problem, path);
}

// A value the clipboard did not give, in the user's terms.
PasteFailure failureOf(const ClipRead& read, qint64 maxBytes)
{
    switch (read.problem) {
    case ClipProblem::noAnswer:
        return failureOf(Cause::noAnswer, {}, read.error.toStdString());
    case ClipProblem::tooSlow:
        return failureOf(Cause::tooSlow, {}, read.error.toStdString());
    case ClipProblem::badList:
        return failureOf(Cause::unreadableList, {}, read.error.toStdString());
    case ClipProblem::tooLarge: {
        PasteFailure failure = failureOf(Cause::tooManyBytes, {}, read.error.toStdString());
        failure.limitMb = static_cast<int>(maxBytes >> 20);
        return failure;
    }
    case ClipProblem::none:
    case ClipProblem::notOffered:
    case ClipProblem::noData:
        break;
    }
    return failureOf(Cause::noData, {}, read.error.toStdString());
}

std::string describe(const EditorClipboard::PastedImage& image)
{
    return image.file.isEmpty() ? "the " + image.type.toStdString() + " data" : image.file.toStdString();
}

// Why the paste or drop added nothing, told under the canvas; none once something has landed.
void tell(EditorScreenState& state, std::optional<PasteFailure> failure)
{
    if (failure)
        clipboardLog().log(LogLevel::debug, "The paste added nothing: " + failure->detail);
    state.pasteError.setValue(std::move(failure));
}

void addText(EditorScreenState& state, IEditorScreenInteractor& interactor, const QString& text, const QPointF& at)
{
    DrawController& draw = *state.drawController;
    TextArgs args;
    args.position = draw.worldToScreen(at);
    args.text = DrawText(text, DrawTextStyle());
    draw.addDrawable(Drawable::make<TextDrawable>(std::move(args)));
    draw.commitStep();
    interactor.focusWindow();
    tell(state, std::nullopt);
}

bool isBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The text of an item, cut to what a paste takes; none, with the reason in `failure`, when it
// cannot be read or holds no character to show.
std::optional<QString> textOf(const ClipRead& read, std::optional<PasteFailure>& failure)
{
    if (!read.value) {
        readingFailed(read.error);
        failure = failureOf(read, kMaxClipTextBytes);
        return std::nullopt;
    }
    ClipText text = clipTextOf(*read.value, kMaxPastedTextBytes);
    if (text.skippedBytes > 0)
        clipboardLog().log(LogLevel::debug, "A paste takes at most " + std::to_string(kMaxPastedTextBytes >> 10) +
                                                " KiB of text: " + std::to_string(text.skippedBytes) +
                                                " bytes of the text skipped");
    if (isBlank(text.text)) {
        failure = failureOf(Cause::emptyText, {}, "the text has no character to show");
        return std::nullopt;
    }
    return std::move(text.text);
}

// Takes what the item offers onto the page: a text at once, at `at` (a point of the canvas view);
// an image, or linked files, go to `into`. False when it offers none of them.
bool takeItem(const IClipReader& reader, const QPointF& at, EditorClipboard::Paste& into, EditorScreenState& state,
              IEditorScreenInteractor& interactor)
{
    const auto noteFailure = [&into](std::optional<PasteFailure> failure) {
        if (!into.failure)
            into.failure = std::move(failure);
    };
    if (reader.canProvide(ClipFormat::png) || reader.canProvide(ClipFormat::jpeg)) {
        const ClipFormat format = reader.canProvide(ClipFormat::png) ? ClipFormat::png : ClipFormat::jpeg;
        ClipRead read = reader.read(format);
        if (!read.value) {
            readingFailed(read.error);
            noteFailure(failureOf(read, ImageReading::maxImportBytes));
        } else {
            into.images.push_back(EditorClipboard::PastedImage{{}, std::move(*read.value), mimeTypeOf(format)});
        }
        return true;
    }
    if (reader.canProvide(ClipFormat::fileUri)) {
        const LinkedFiles linked = reader.localFiles();
        into.skippedLinks += linked.skippedLinks;
        for (const QString& file : linked.files)
            into.images.push_back(EditorClipboard::PastedImage{file, {}, {}});
        // The links as text: what lands when no linked file is an image (a path is text too).
        if (!into.text && reader.canProvide(ClipFormat::plainText)) {
            std::optional<PasteFailure> ignored;
            into.text = textOf(reader.read(ClipFormat::plainText), ignored);
            into.textAt = at;
        }
        return true;
    }
    if (!reader.canProvide(ClipFormat::plainText))
        return false;
    std::optional<PasteFailure> failure;
    if (const std::optional<QString> text = textOf(reader.read(ClipFormat::plainText), failure))
        addText(state, interactor, *text, at);
    else
        noteFailure(std::move(failure));
    return true;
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
        for (PasteRefusal& refusal : checked.refused) {
            skipped(refusal.line);
            if (!paste.failure)
                paste.failure = std::move(refusal.why);
        }
        if (checked.skipped > 0) {
            clipboardLog().log(LogLevel::debug, "A paste copies at most " + std::to_string(kMaxPastedBytes >> 20) +
                                                    " MiB of images: " + std::to_string(checked.skipped) +
                                                    " images skipped");
            if (!paste.failure) {
                paste.failure = failureOf(Cause::tooManyBytes, {}, "more bytes of images than a paste copies");
                paste.failure->limitMb = static_cast<int>(kMaxPastedBytes >> 20);
            }
        }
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
                if (!paste.failure)
                    paste.failure = std::move(decoded.failure);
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
                const std::exception_ptr error = std::current_exception();
                readingFailed(QString::fromStdString(describeException(error)));
                if (!paste.failure) {
                    // The copy could not be written: the system's refusal of the file.
                    const FileFailure refused = FileFailure::of(error);
                    paste.failure = failureOf(Cause::fileRefused, refused.blockingPath, refused.detail);
                    paste.failure->refusal = refused.cause;
                }
            }
        }
        if (copies.empty() && !paste.text && paste.textSource) {
            // No linked file was an image: the text the clipboard also offers, read only now.
            QCoro::Task<ClipRead> reading = paste.textSource->read(ClipFormat::plainText, kMaxClipTextBytes);
            const ClipRead read = co_await reading;
            std::optional<PasteFailure> ignored;
            paste.text = textOf(read, ignored);
        }
        const std::shared_ptr<EditorScreenState> state = target.lock();
        if (!state || !replies->isOpen())
            co_return;
        DrawController& draw = *state->drawController;
        if (copies.empty()) {
            if (paste.text)
                addText(*state, *interactor, *paste.text, paste.textAt);
            else
                tell(*state, paste.failure ? paste.failure : failureOf(Cause::nothingUsable, {}, "no pasted image could be taken"));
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
        tell(*state, std::nullopt);
    } catch (const ReplyDroppedExcept&) {
        // The editor or its window went away while the images were read: nothing is left to add to.
    }
}

// Lands what one paste or drop brought: its images, or the text it also offered; with neither,
// says why nothing lands.
QCoro::Task<void> landPaste(std::weak_ptr<EditorScreenState> target, std::shared_ptr<IEditorScreenInteractor> interactor,
                            std::shared_ptr<ReplyChannel> replies, EditorClipboard::Paste paste)
{
    if (paste.skippedLinks > 0)
        clipboardLog().log(LogLevel::debug, "A paste takes the first " + std::to_string(kMaxClipLinks) + " links: " +
                                                std::to_string(paste.skippedLinks) + " links skipped");
    if (paste.images.size() > kMaxPastedImages) {
        clipboardLog().log(LogLevel::debug, "A paste takes at most " + std::to_string(kMaxPastedImages) + " images: " +
                                                std::to_string(paste.images.size() - kMaxPastedImages) + " images skipped");
        paste.images.resize(kMaxPastedImages);
    }
    if (!paste.images.empty()) {
        QCoro::Task<void> adding = addImagesInOrder(std::move(target), std::move(interactor), std::move(replies), std::move(paste));
        co_await adding;
    } else if (paste.failure) {
        if (const std::shared_ptr<EditorScreenState> state = target.lock())
            tell(*state, std::move(paste.failure));
    }
}

// Clones of the remembered drawables as they are now, all on the view's centre, one step.
void pasteClones(EditorScreenState& state, const DrawableList& copied, const QPointF& centre)
{
    DrawController& draw = *state.drawController;
    const Pt at = draw.worldToScreen(centre);
    DrawableList clones;
    for (const DrawablePtr& drawable : copied) {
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
    tell(state, std::nullopt);
}

// The format a paste takes of those offered: an image, else links, else a text.
std::optional<ClipFormat> chosenFormat(const ClipOffer& offer)
{
    for (ClipFormat format : {ClipFormat::png, ClipFormat::jpeg, ClipFormat::fileUri, ClipFormat::plainText})
        if (offer.offers(format))
            return format;
    return std::nullopt;
}

// Marks a paste that reads the clipboard, for as long as it lives.
class ReadingMark {
public:
    explicit ReadingMark(std::shared_ptr<bool> reading) : reading_(std::move(reading)) { *reading_ = true; }
    ~ReadingMark() { *reading_ = false; }
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

private:
    std::shared_ptr<bool> reading_;
};

// The clipboard's formats asked for once, then the one value the paste takes read: an image, a list
// of links (whose text is read only when no linked file is an image) or a text. With none of them
// the remembered drawables land, or the paste says why nothing does. Nothing here waits on the UI
// thread: the clipboard answers on its event loop.
QCoro::Task<void> pasteClipboard(std::weak_ptr<EditorScreenState> target, std::shared_ptr<IEditorScreenInteractor> interactor,
                                 std::shared_ptr<ReplyChannel> replies, std::shared_ptr<bool> reading,
                                 std::optional<DrawableList> copied, QPointF centre)
{
    std::optional<ReadingMark> mark;
    mark.emplace(std::move(reading));
    const std::shared_ptr<IClipSource> source = interactor->clipboard().read();
    QCoro::Task<ClipOffer> asking = source->formats();
    const ClipOffer offer = co_await asking;
    std::shared_ptr<EditorScreenState> state = target.lock();
    if (!state || !replies->isOpen())
        co_return;
    if (offer.problem != ClipProblem::none) {
        const QString why = offer.problem == ClipProblem::badList
                                ? QStringLiteral("the clipboard's list of formats cannot be read")
                                : QStringLiteral("the clipboard's owner did not say in time what it offers");
        tell(*state, failureOf(ClipRead::failed(why, offer.problem), 0));
        co_return;
    }
    const std::optional<ClipFormat> format = chosenFormat(offer);
    if (!format) {
        if (copied) {
            pasteClones(*state, *copied, centre);
            co_return;
        }
        const Cause cause = offer.types.isEmpty()          ? Cause::emptyClipboard
                            : offer.offers(ClipFormat::html) ? Cause::webPageOnly
                                                             : Cause::nothingUsable;
        tell(*state, failureOf(cause, {}, "the clipboard offers " + offer.types.join(' ').toStdString()));
        co_return;
    }
    const bool image = *format == ClipFormat::png || *format == ClipFormat::jpeg;
    const qint64 cap = image ? ImageReading::maxImportBytes : kMaxClipTextBytes;
    QCoro::Task<ClipRead> readingValue = source->read(*format, cap);
    const ClipRead read = co_await readingValue;
    state = target.lock();
    if (!state || !replies->isOpen())
        co_return;
    if (!read.value) {
        readingFailed(read.error);
        tell(*state, failureOf(read, cap));
        co_return;
    }
    const std::unique_ptr<IClipReader> reader = clipReaderOfValues({{*format, *read.value}});
    if (*format == ClipFormat::fileUri && !reader->canProvide(ClipFormat::fileUri)) {
        // Links to the web only: the text offered with them, or why nothing lands.
        if (!offer.offers(ClipFormat::plainText)) {
            tell(*state, failureOf(Cause::remoteLinks, {}, "the links name no local file"));
            co_return;
        }
        QCoro::Task<ClipRead> readingText = source->read(ClipFormat::plainText, kMaxClipTextBytes);
        const ClipRead text = co_await readingText;
        state = target.lock();
        if (!state || !replies->isOpen())
            co_return;
        std::optional<PasteFailure> failure;
        if (const std::optional<QString> taken = textOf(text, failure))
            addText(*state, *interactor, *taken, centre);
        else
            tell(*state, std::move(failure));
        co_return;
    }
    EditorClipboard::Paste paste;
    if (*format == ClipFormat::fileUri && offer.offers(ClipFormat::plainText))
        paste.textSource = source;
    takeItem(*reader, centre, paste, *state, *interactor);
    // A browser's selection of a picture alone: a web page's content, and a text of no character.
    if (paste.failure && paste.failure->cause == Cause::emptyText && offer.offers(ClipFormat::html))
        paste.failure->cause = Cause::webPageOnly;
    // Read: the next paste may ask the clipboard while this one's images are copied.
    mark.reset();
    QCoro::Task<void> landing = landPaste(target, interactor, replies, std::move(paste));
    co_await landing;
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
            if (std::optional<PasteFailure> refusal = refusalOf(info)) {
                std::string line = image.file.toStdString() + ": " + refusal->detail;
                checked.refused.push_back({std::move(line), std::move(*refusal)});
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
            const FileFailure refused = FileFailure::of(std::current_exception());
            decoded.failure = failureOf(Cause::fileRefused, image.file, refused.detail);
            decoded.failure.refusal = refused.cause;
            decoded.bytes.clear();
            return decoded;
        }
    }
    ImageProblem problem;
    decoded.image = decodeImage(decoded.bytes, problem);
    if (decoded.image.isNull()) {
        decoded.refusal = describe(image) + ": no image (" + problem.text + ")";
        decoded.failure = failureOf(problem, image.file);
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
    ++*copies_;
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
    ++*copies_;
    interactor_->clipboard().write({});
}

void EditorClipboard::onPaste()
{
    if (*reading_)
        return;
    // The message of an earlier paste goes: what this one brings is told anew.
    state_->pasteError.setValue(std::nullopt);
    DrawController& draw = *state_->drawController;
    const QPointF centre(draw.viewportSize().width() / 2, draw.viewportSize().height() / 2);
    runUnawaited(pasteClipboard(state_, interactor_, replies_.channel(), reading_, copied_, centre), "paste");
}

void EditorClipboard::onFilesDropped(const std::vector<std::unique_ptr<IClipReader>>& items, const QPointF& at)
{
    state_->pasteError.setValue(std::nullopt);
    // One run for all the images, so they land together in the order they were dropped.
    Paste images;
    for (const std::unique_ptr<IClipReader>& item : items)
        takeItem(*item, at, images, *state_, *interactor_);
    runUnawaited(landPaste(state_, interactor_, replies_.channel(), std::move(images)), "drop");
}

} // namespace vandrel
