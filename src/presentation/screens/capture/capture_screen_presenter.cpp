/*
 * Runs one capture from the grab to the result. The constructor starts the grab, and
 * onScreenshot() either publishes the image and shows the window or ends the capture empty.
 * Pointer events go to an item controller made on first use, and each pointer release starts
 * encoding new or changed regions on the pool. Enter, Escape, a lost focus and a failed grab all
 * end in finish(), where sent_ lets one result out and turns later calls into a plain close. The
 * callbacks of the grab and the send check a weak life token before they touch members.
 */
#include "presentation/screens/capture/capture_screen_presenter.h"

#include "app/services/method_channel.h"
#include "core/logger.h"
#include "presentation/flow/capture_screen_output.h"
#include "presentation/screens/capture/items/color_crop_item.h"
#include "presentation/screens/capture/items/rect_crop_item.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace vandrel {

namespace {

const Logger& log()
{
    static const Logger logger("CaptureScreen");
    return logger;
}

// The pixels of a rectangle of the image without copying them: the view keeps the image alive.
QImage regionOf(const QImage& image, const QRect& rect)
{
    // The offset below counts four bytes per pixel, so an image of another depth is copied
    // instead.
    if (image.depth() != 32)
        return image.copy(rect);
    // With 7680 bytes per line, a part at left 10, top 2 starts at byte 2 * 7680 + 10 * 4 = 15400.
    // The cast widens the product before it can overflow an int.
    const uchar* first = image.constBits() + static_cast<qsizetype>(rect.top()) * image.bytesPerLine() + rect.left() * 4;
    // This QImage shares the pixel data rather than duplicating it. The cleanup function deletes
    // it with the last copy of the view, and the view keeps the full image's bytes per line so
    // that each row starts at the right place.
    auto* keeper = new QImage(image);
    return QImage(first, rect.width(), rect.height(), image.bytesPerLine(), image.format(),
                  [](void* kept) { delete static_cast<QImage*>(kept); }, keeper);
}

// Carries the outcome of a coroutine over to a reply: normal completion completes it, and an
// exception becomes its failure, so whoever waits on the reply hears of both.
QCoro::Task<void> completeWith(QCoro::Task<void> work, ThreadReply<void> done)
{
    try {
        co_await work;
        done.complete(Unit{});
    } catch (...) {
        done.fail(std::current_exception());
    }
}

} // namespace

CaptureScreenPresenter::CaptureScreenPresenter(CaptureScreenConfiguration configuration)
    : SviperPresenter(std::move(configuration)),
      modifiers_([] { return QGuiApplication::queryKeyboardModifiers(); })
{
    // An unknown pointer is not fatal: startPointer_ stays empty, and onScreenshot() then leaves
    // the pointer position alone.
    try {
        const PointInt pointer = interactor->getMousePosition();
        startPointer_.emplace(pointer.x(), pointer.y());
        state->pointerPosition.set(pointer);
    } catch (const std::exception& error) {
        log().warning(std::string("The pointer position is unknown: ") + error.what());
    }
    // A grab that throws at once is turned into an error result, so it ends the capture the same
    // way as one that fails later through the future.
    try {
        grab_ = interactor->takeScreenshot();
    } catch (...) {
        onScreenshot(Result<Screenshot>::error(std::current_exception()));
    }
    if (grab_) {
        std::weak_ptr<const void> alive = lifeToken();
        grab_->then([this, alive](const Result<Screenshot>& result) {
            if (!alive.expired())
                onScreenshot(result);
        });
    }
    // A grab that has already failed has run finish(), whose onDispose() found no listener to
    // remove. Registering one now would let a focus loss reach a capture that has ended.
    if (!sent_) {
        state->focus.addListenerValue(Callback<void(const bool&)>::bind<&CaptureScreenPresenter::onFocusChanged>(this));
        listeningToFocus_ = true;
    }
}

CaptureScreenPresenter::~CaptureScreenPresenter()
{
    onDispose();
}

// Runs both when the result is sent and on destruction; the flag makes the second run do nothing.
// The listener is found by the key of an identical binding, so method and object must match those
// used in the constructor.
void CaptureScreenPresenter::onDispose()
{
    if (listeningToFocus_) {
        listeningToFocus_ = false;
        state->focus.removeListener(Callback<void(const bool&)>::bind<&CaptureScreenPresenter::onFocusChanged>(this).key());
    }
}

void CaptureScreenPresenter::onScreenshot(const Result<Screenshot>& result)
{
    if (!result.isSuccess() || !result.value()) {
        // The main window still hears from this window, and comes back.
        log().error("The screen could not be captured: " +
                    (result.isError() ? describeException(result.errorCase().error()) : std::string("cancelled")));
        finish({}, {});
        return;
    }
    auto screenshot = std::make_shared<const Screenshot>(*result.value());
    if (startPointer_) {
        // The screenshot starts at the smallest left and the smallest top of the displays.
        std::int64_t left = std::numeric_limits<std::int64_t>::max(), top = std::numeric_limits<std::int64_t>::max();
        for (const DisplayInfo& display : screenshot->displays()) {
            left = std::min(left, display.position.x);
            top = std::min(top, display.position.y);
        }
        // Desktop pixels become screenshot pixels: with displays at left -1920 and 0, a pointer at
        // x = -100 lands at -100 - (-1920) = 1820. Without displays the minimums are still the
        // type's maximum, so the position is not touched.
        if (!screenshot->displays().empty())
            state->pointerPosition.set(startPointer_->x() - left, startPointer_->y() - top);
    }
    // The image is published before the window is asked to appear, so the screenshot's listeners
    // have heard of it by then.
    state->screenshot.setValue(std::move(screenshot));
    interactor->showWindow();
}

CropItemController& CaptureScreenPresenter::cropItemController()
{
    // The lambda reads modifiers_ at each call, so a source set after the controller was made
    // still takes effect.
    if (!controller_)
        controller_ = std::make_unique<CropItemController>(*this, *state, [this] { return modifiers_(); });
    return *controller_;
}

void CaptureScreenPresenter::setModifierSource(std::function<Qt::KeyboardModifiers()> source)
{
    modifiers_ = std::move(source);
}

void CaptureScreenPresenter::onPointerDown(const CapturePointerEvent& event)
{
    if (!pressed_) {
        pressed_ = true;
        const PointInt at = toPosition(event.position);
        log().info("First press at " + std::to_string(at.x()) + ", " + std::to_string(at.y()));
    }
    cropItemController().onPointerDown(event);
}

void CaptureScreenPresenter::onPointerMove(const CapturePointerEvent& event)
{
    state->pointerPosition.set(toPosition(event.position));
    cropItemController().onPointerMove(event);
}

void CaptureScreenPresenter::onPointerUp(const CapturePointerEvent& event)
{
    cropItemController().onPointerUp(event);
    // A region drawn, moved or resized: its file is made while the user goes on.
    prepareCropFiles();
}

void CaptureScreenPresenter::onPointerCancel()
{
    setCursorType(std::nullopt);
}

void CaptureScreenPresenter::onPointerScroll(bool scrollDown)
{
    cropItemController().onPointerScroll(scrollDown);
}

void CaptureScreenPresenter::onModePressed(int mode)
{
    switch (mode) {
    case 1: cropItemController().setCropItemType(CropItemType::rect); break;
    case 2: cropItemController().setCropItemType(CropItemType::color); break;
    case 3: cropItemController().setCropItemType(CropItemType::measure); break;
    default: break;
    }
}

void CaptureScreenPresenter::onEnterPressed()
{
    std::vector<Color> colors = getColorPickers();
    std::vector<ThreadReply<CapturedImage>> files;
    // After a send finish() only closes the window, so no encoding is started for files nobody
    // would use.
    if (!sent_)
        files = getCropFiles();
    log().info("Enter: " + std::to_string(cropParts().size()) + " regions, " + std::to_string(colors.size()) +
               " colours" + (sent_ ? " (the result is already on its way)" : ""));
    finish(std::move(colors), std::move(files));
}

void CaptureScreenPresenter::onCancelPressed()
{
    finish(getColorPickers(), {});
}

void CaptureScreenPresenter::onFocusChanged(bool focused)
{
    log().info(focused ? "The capture window has the keyboard" : "The capture window lost the keyboard: the capture ends");
    if (!focused)
        finish({}, {});
}

std::vector<Color> CaptureScreenPresenter::getColorPickers() const
{
    std::vector<Color> colors;
    const Screenshot* screenshot = state->currentScreenshot();
    if (!screenshot)
        return colors;
    for (const CropItemPtr& item : state->cropItems.peek()) {
        if (item->type() != CropItemType::color || item->isRemoved())
            continue;
        const PointInt& point = static_cast<const ColorCropItem&>(*item).point();
        // A pick whose point yields no colour is left out, so the list can be shorter than the
        // number of picks.
        if (const std::optional<Color> color = screenshot->colorAt(point.x(), point.y()))
            colors.push_back(*color);
    }
    return colors;
}

std::vector<std::pair<std::string, QRect>> CaptureScreenPresenter::cropParts() const
{
    std::vector<std::pair<std::string, QRect>> parts;
    const Screenshot* screenshot = state->currentScreenshot();
    if (!screenshot)
        return parts;
    const QRect bounds = screenshot->image().rect();
    for (const CropItemPtr& item : state->cropItems.peek()) {
        if (item->type() != CropItemType::rect || item->isRemoved())
            continue;
        const RectInt& rect = static_cast<const RectCropItem&>(*item).rect();
        if (rect.width() <= 0 || rect.height() <= 0)
            continue;
        // Only the part inside the image is kept: on an image 1920 wide, a region at left 1900
        // with width 50 keeps 20 columns. A region wholly outside leaves nothing and is skipped.
        const QRect part = rect.toQRect() & bounds;
        if (!part.isEmpty())
            parts.emplace_back(item->id(), part);
    }
    return parts;
}

ThreadReply<CapturedImage> CaptureScreenPresenter::encodePart(const QRect& part)
{
    // Needs a screenshot; both callers loop over cropParts(), which is empty without one. The task
    // captures the view by value, which keeps the pixels alive while the pool works.
    const QImage pixels = regionOf(state->currentScreenshot()->image(), part);
    return runInPool<CapturedImage>(replies_.channel(), [pixels] { return CapturedImage::encode(pixels); });
}

void CaptureScreenPresenter::prepareCropFiles()
{
    if (sent_)
        return;
    std::map<std::string, PreparedFile> next;
    for (const auto& [id, part] : cropParts()) {
        // A file is reused only if the region still covers the same pixels. Moving it by a single
        // pixel gives another part and so a new encoding, while untouched regions keep theirs,
        // finished or not.
        auto found = prepared_.find(id);
        if (found != prepared_.end() && found->second.part == part)
            next.emplace(id, std::move(found->second));
        else
            next.emplace(id, PreparedFile{part, encodePart(part)});
    }
    // What is left belongs to regions that changed or went: their files are dropped unread.
    prepared_ = std::move(next);
}

std::vector<ThreadReply<CapturedImage>> CaptureScreenPresenter::getCropFiles()
{
    std::vector<ThreadReply<CapturedImage>> files;
    for (const auto& [id, part] : cropParts()) {
        auto found = prepared_.find(id);
        // Unfinished files are taken as well, since the sender waits for them. A file started here
        // is not stored in prepared_, because the caller gets the only use of it.
        if (found != prepared_.end() && found->second.part == part && !found->second.file.isDropped())
            files.push_back(found->second.file);
        else
            files.push_back(encodePart(part));
    }
    return files;
}

bool CaptureScreenPresenter::cropFilesReady() const
{
    for (const auto& [id, part] : cropParts()) {
        auto found = prepared_.find(id);
        if (found == prepared_.end() || found->second.part != part || !found->second.file.isDone())
            return false;
    }
    // Also reached when there are no regions, so an empty screen counts as ready.
    return true;
}

ThreadReply<void> CaptureScreenPresenter::sendDataToMainWindow(std::vector<Color> colors,
                                                               std::vector<ThreadReply<CapturedImage>> files)
{
    if (sent_)
        return ThreadReply<void>::completed(Unit{});
    sent_ = true;
    // The focus listener goes before finish() hides the window. Otherwise a focus loss caused by
    // hiding would call finish() again and close the window before the result is through.
    onDispose();
    prepared_.clear();
    ThreadReply<void> done;
    std::weak_ptr<const void> alive = lifeToken();
    // Sends once every file is made (in item order), on the UI thread.
    auto send = [this, alive, done, colors, files]() mutable {
        if (alive.expired())
            return;
        CaptureScreenOutput output;
        output.colors = std::move(colors);
        // Each file is done by now, so its value or error can be read without waiting.
        for (const ThreadReply<CapturedImage>& file : files) {
            if (file.isFailed())
                log().error("A region could not be encoded and is left out: " + describeException(file.error()));
            else
                output.images.push_back(file.value());
        }
        // Lent until this window closes. The main window takes them while it handles the message
        // (its listeners run as immediate tasks of that delivery), before its answer can reach this
        // window and close it.
        lent_ = std::make_shared<std::vector<SharedBytesLease>>();
        std::string arguments = output.toSharedJsonString(*lent_);
        log().info("Sending the capture result (" + std::to_string(arguments.size()) + " bytes)");
        runUnawaited(completeWith(interactor->sendCaptureResult(std::move(arguments)), done), "sendCaptureResult");
    };
    // Counts the files still being made, shared by their callbacks. With three regions and one
    // file ready it starts at 2, and the callback that brings it to 0 sends.
    auto waiting = std::make_shared<std::size_t>(0);
    for (const ThreadReply<CapturedImage>& file : files)
        if (!file.isDone())
            ++*waiting;
    if (*waiting == 0) {
        // Nothing to wait for: sent on the next loop turn all the same, after the window is hidden.
        QTimer::singleShot(0, &timers_, std::move(send));
        return done;
    }
    auto shared = std::make_shared<decltype(send)>(std::move(send));
    for (ThreadReply<CapturedImage>& file : files) {
        // The test must match the one used for counting: a file counted but given no callback
        // would keep the count above zero, and nothing would be sent.
        if (file.isDone())
            continue;
        file.onDone([waiting, shared](const ThreadReply<CapturedImage>&) {
            if (--*waiting == 0)
                (*shared)();
        });
    }
    return done;
}

void CaptureScreenPresenter::finish(std::vector<Color> colors, std::vector<ThreadReply<CapturedImage>> files)
{
    // A further Enter or Escape closes the window without waiting for a send that is still under
    // way.
    if (sent_) {
        interactor->closeWindow();
        return;
    }
    ThreadReply<void> sending = sendDataToMainWindow(std::move(colors), std::move(files));
    // The desktop is back at once; the result follows.
    interactor->hideWindow();
    std::weak_ptr<const void> alive = lifeToken();
    sending.onDone([this, alive](const ThreadReply<void>& sent) {
        if (alive.expired())
            return;
        if (sent.isFailed())
            log().error("The capture result did not reach the main window: " + describeException(sent.error()));
        else
            log().info("The main window has the capture result; the capture window closes");
        // The window closes after a failed send too, so no hidden window is left behind.
        interactor->closeWindow();
    });
}

void CaptureScreenPresenter::addCropItem(CropItemPtr item)
{
    state->cropItems.add(std::move(item));
}

void CaptureScreenPresenter::removeCropItem(CropItemPtr item)
{
    // Marking the item comes first, so the output leaves it out at once although it stays listed
    // for the fade. The timer holds it weakly and does nothing if it has gone meanwhile; timers_
    // as context ends the timer with the presenter.
    item->setState();
    prepared_.erase(item->id());
    std::weak_ptr<CropItemBase> weak = item;
    QTimer::singleShot(kRemovalDelayMs, &timers_, [this, weak] {
        if (CropItemPtr gone = weak.lock())
            state->cropItems.remove(gone);
    });
}

void CaptureScreenPresenter::moveItemToForeground(CropItemPtr item)
{
    // Re-adding at the end brings the item to the front and also makes it last in the output. The
    // parameter keeps it alive while it is out of the list.
    state->cropItems.remove(item);
    state->cropItems.add(std::move(item));
}

void CaptureScreenPresenter::setCursorType(std::optional<CaptureCursorKind> kind)
{
    state->cursor.setValue(kind);
}

} // namespace vandrel
