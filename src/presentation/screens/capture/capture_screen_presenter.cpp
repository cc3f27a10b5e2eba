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
    if (image.depth() != 32)
        return image.copy(rect);
    const uchar* first = image.constBits() + static_cast<qsizetype>(rect.top()) * image.bytesPerLine() + rect.left() * 4;
    auto* keeper = new QImage(image);
    return QImage(first, rect.width(), rect.height(), image.bytesPerLine(), image.format(),
                  [](void* kept) { delete static_cast<QImage*>(kept); }, keeper);
}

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
    try {
        const PointInt pointer = interactor->getMousePosition();
        startPointer_.emplace(pointer.x(), pointer.y());
        state->pointerPosition.set(pointer);
    } catch (const std::exception& error) {
        log().warning(std::string("The pointer position is unknown: ") + error.what());
    }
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
    if (!sent_) {
        state->focus.addListenerValue(Callback<void(const bool&)>::bind<&CaptureScreenPresenter::onFocusChanged>(this));
        listeningToFocus_ = true;
    }
}

CaptureScreenPresenter::~CaptureScreenPresenter()
{
    onDispose();
}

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
        if (!screenshot->displays().empty())
            state->pointerPosition.set(startPointer_->x() - left, startPointer_->y() - top);
    }
    state->screenshot.setValue(std::move(screenshot));
    interactor->showWindow();
}

CropItemController& CaptureScreenPresenter::cropItemController()
{
    if (!controller_)
        controller_ = std::make_unique<CropItemController>(*this, *state, [this] { return modifiers_(); });
    return *controller_;
}

void CaptureScreenPresenter::setModifierSource(std::function<Qt::KeyboardModifiers()> source)
{
    modifiers_ = std::move(source);
}

void CaptureScreenPresenter::onPointerDown(const CapturePointerEvent& event, double ratio)
{
    if (!pressed_) {
        pressed_ = true;
        const PointInt at = toPosition(event.position, ratio);
        log().info("First press at " + std::to_string(at.x()) + ", " + std::to_string(at.y()));
    }
    cropItemController().onPointerDown(event, ratio);
}

void CaptureScreenPresenter::onPointerMove(const CapturePointerEvent& event, double ratio)
{
    state->pointerPosition.set(toPosition(event.position, ratio));
    cropItemController().onPointerMove(event, ratio);
}

void CaptureScreenPresenter::onPointerUp(const CapturePointerEvent& event, double ratio)
{
    cropItemController().onPointerUp(event, ratio);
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
    std::vector<QImage> images = getCropImages();
    log().info("Enter: " + std::to_string(images.size()) + " regions, " + std::to_string(colors.size()) + " colours" +
               (sent_ ? " (the result is already on its way)" : ""));
    finish(std::move(colors), std::move(images));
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
        if (const std::optional<Color> color = screenshot->colorAt(point.x(), point.y()))
            colors.push_back(*color);
    }
    return colors;
}

std::vector<QImage> CaptureScreenPresenter::getCropImages() const
{
    std::vector<QImage> images;
    const Screenshot* screenshot = state->currentScreenshot();
    if (!screenshot)
        return images;
    const QImage& image = screenshot->image();
    for (const CropItemPtr& item : state->cropItems.peek()) {
        if (item->type() != CropItemType::rect || item->isRemoved())
            continue;
        const RectInt& rect = static_cast<const RectCropItem&>(*item).rect();
        if (rect.width() <= 0 || rect.height() <= 0)
            continue;
        const QRect part = rect.toQRect() & image.rect();
        if (!part.isEmpty())
            images.push_back(regionOf(image, part));
    }
    return images;
}

ThreadReply<void> CaptureScreenPresenter::sendDataToMainWindow(std::vector<Color> colors, std::vector<QImage> images)
{
    if (sent_)
        return ThreadReply<void>::completed(Unit{});
    sent_ = true;
    onDispose();
    ThreadReply<void> done;
    ThreadReply<EncodedOutput> text = runInPool<EncodedOutput>(replies_.channel(), [colors, images] {
        CaptureScreenOutput output;
        output.colors = colors;
        for (const QImage& image : images)
            output.images.push_back(CapturedImage::encode(image));
        // The files are lent to the main window, not copied into the text.
        EncodedOutput encoded{{}, std::make_shared<std::vector<SharedBytesLease>>()};
        encoded.text = output.toSharedJsonString(*encoded.lent);
        return encoded;
    });
    std::weak_ptr<const void> alive = lifeToken();
    text.onDone([this, alive, done, colors](const ThreadReply<EncodedOutput>& encoded) mutable {
        if (alive.expired())
            return;
        std::string arguments;
        if (encoded.isFailed()) {
            // Never seen in practice; the colours at least reach the main window.
            log().error("The regions could not be encoded: " + describeException(encoded.error()));
            CaptureScreenOutput output;
            output.colors = colors;
            arguments = output.toJsonString();
        } else {
            arguments = encoded.value().text;
            // Lent until this window closes. The main window takes them while it handles the message
            // (its listeners run as immediate tasks of that delivery), before its answer can reach
            // this window and close it.
            lent_ = encoded.value().lent;
        }
        log().info("Sending the capture result (" + std::to_string(arguments.size()) + " bytes)");
        runUnawaited(completeWith(interactor->sendCaptureResult(std::move(arguments)), done), "sendCaptureResult");
    });
    return done;
}

void CaptureScreenPresenter::finish(std::vector<Color> colors, std::vector<QImage> images)
{
    if (sent_) {
        interactor->closeWindow();
        return;
    }
    ThreadReply<void> sending = sendDataToMainWindow(std::move(colors), std::move(images));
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
        interactor->closeWindow();
    });
}

void CaptureScreenPresenter::addCropItem(CropItemPtr item)
{
    state->cropItems.add(std::move(item));
}

void CaptureScreenPresenter::removeCropItem(CropItemPtr item)
{
    item->setState();
    std::weak_ptr<CropItemBase> weak = item;
    QTimer::singleShot(kRemovalDelayMs, &timers_, [this, weak] {
        if (CropItemPtr gone = weak.lock())
            state->cropItems.remove(gone);
    });
}

void CaptureScreenPresenter::moveItemToForeground(CropItemPtr item)
{
    state->cropItems.remove(item);
    state->cropItems.add(std::move(item));
}

void CaptureScreenPresenter::setCursorType(std::optional<CaptureCursorKind> kind)
{
    state->cursor.setValue(kind);
}

} // namespace vandrel
