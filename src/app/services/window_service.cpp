/*
 * Carries out window commands through a platform client and turns that client's events into
 * streams and observable state. The static build step awaits the context's initialisation before
 * the object exists; the constructor then registers it as listener, and the destructor takes it
 * off. Options are compared with the ones remembered from earlier calls, so a repeated value costs
 * no platform call, focus excepted. Close requests come back as an event, which hides the main
 * window and ends any other.
 */
#include "app/services/window_service.h"

#include "core/async/run_unawaited.h"
#include "core/result_future.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace vandrel {

namespace {

// 0xAARRGGBB of a colour, each channel rounded to the nearest of 0..255.
std::uint32_t argb32(const Color& color)
{
    // A NaN or an infinity counts as 0 before the clamp, since clamping would let NaN through to
    // the rounding. 0.5 gives 127.5, which lround takes away from zero to 128.
    auto channel = [](double value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0) * 255.0));
    };
    // Opaque red (a 1, r 1, g 0, b 0) gives 0xFFFF0000.
    return channel(color.a) << 24 | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

ResizeEdge resizeEdge(Edge edge)
{
    switch (edge) {
    case Edge::top: return ResizeEdge::top;
    case Edge::topLeft: return ResizeEdge::topLeft;
    case Edge::topRight: return ResizeEdge::topRight;
    case Edge::left: return ResizeEdge::left;
    case Edge::right: return ResizeEdge::right;
    case Edge::bottom: return ResizeEdge::bottom;
    case Edge::bottomLeft: return ResizeEdge::bottomLeft;
    case Edge::bottomRight: return ResizeEdge::bottomRight;
    }
    // Reached only by a value outside the eight enumerators. The switch has no default label, so a
    // compiler can warn when an enumerator is added without its case.
    return ResizeEdge::bottomRight;
}

// The pending opacity change: fails its waiter if the frame callback is dropped unrun (the window
// closed), so no waiter is left forever.
struct OpacityRequest {
    // Shared with the waiter, so the completer outlives this request and can still deliver the
    // failure set by the destructor.
    std::shared_ptr<ResultCompleter<Unit>> done = std::make_shared<ResultCompleter<Unit>>();
    ~OpacityRequest()
    {
        // Runs when the last holder of the request lets go. After sendOpacity has reported, the
        // completer is already done and must not be completed a second time.
        if (!done->isCompleted())
            done->complete(Result<Unit>::error(ChannelExcept("frameDropped", "the window closed before its next frame")));
    }
};

// Sends the opacity once the frame it waited for has been drawn, and reports the reply.
QCoro::Task<void> sendOpacity(std::shared_ptr<WindowManagerPlus> client, double opacity,
                              std::shared_ptr<OpacityRequest> request)
{
    // The frame callback discards this task, so an exception leaving it would reach nobody; it
    // travels through the completer instead.
    try {
        co_await client->setOpacity(opacity);
        request->done->complete(Result<Unit>::success(Unit{}));
    } catch (...) {
        request->done->complete(Result<Unit>::error(std::current_exception()));
    }
}

// Turns the completer's outcome back into a task that throws on error, so the opacity can be
// awaited in the same list as the plain client calls.
QCoro::Task<void> awaitCompletion(std::shared_ptr<ResultCompleter<Unit>> done)
{
    const Result<Unit> result = co_await ResultFuture<Unit>(done);
    if (result.isError())
        std::rethrow_exception(result.errorCase().error());
}

// Ends a window for good. The window's own channel goes with it, so the close call's reply can never
// arrive: the call failing with "channelClosed" is the close having happened, not an error.
QCoro::Task<void> closeForGood(std::shared_ptr<WindowManagerPlus> windowManager)
{
    // Close prevention has to go first: while it is on, closing only produces another close event.
    try {
        co_await windowManager->setPreventClose(false);
        co_await windowManager->close();
    } catch (const ChannelExcept& e) {
        if (e.channelCode() != "channelClosed")
            throw;
    }
}

} // namespace

int windowIdFromArguments(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return 0;
    const std::string& text = arguments.front();
    int id = 0;
    // The whole text must be a number that fits an int: "12" gives 12, while "12x" stops before
    // the x and gives 0, as do an empty text, a leading space and an overflowing number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return id;
}

QCoro::Task<std::unique_ptr<WindowService>> WindowService::build(WindowManagerPlusContext& context,
                                                                  IFrameScheduler& frames,
                                                                  std::vector<std::string> arguments)
{
    const int id = windowIdFromArguments(arguments);
    // Must finish before the client is looked up by id, and before the constructor reads the
    // context's current client.
    co_await context.ensureInitialized(id);
    std::shared_ptr<WindowManagerPlus> windowManager = context.fromWindowId(id);
    // From now on a close request arrives as the "close" event.
    co_await windowManager->setPreventClose(true);
    // Asked once for the starting value; later changes arrive through the maximize and unmaximize
    // events.
    const bool maximized = co_await windowManager->isMaximized();
    co_return std::unique_ptr<WindowService>(new WindowService(context, frames, windowManager, id == 0, maximized));
}

// Keeps references to the context and the frame scheduler, so both must outlive the service. Two
// clients are held: the context's current one carries the listener and most commands, the one
// looked up by id serves closing and windowManager().
WindowService::WindowService(WindowManagerPlusContext& context, IFrameScheduler& frames,
                             std::shared_ptr<WindowManagerPlus> windowManager, bool isMainWindow, bool maximized)
    : context_(context), frames_(frames), current_(context.current()), windowManager_(std::move(windowManager)),
      isMainWindow_(isMainWindow), maximized_(maximized)
{
    current_->addListener(this);
}

WindowService::~WindowService()
{
    current_->removeListener(this);
}

QCoro::Task<void> WindowService::setWindowOptions(WinOptions options)
{
    // A reference, not a copy: lastOptions_ must stay untouched until every comparison below is
    // made.
    const std::optional<WinOptions>& last = lastOptions_;
    // Given, and new or different from what was applied before.
    auto changed = [&last](const auto& given, auto WinOptions::*member) {
        // With title "A" remembered, giving title "A" and a new opacity sends the opacity alone.
        // An option that was not given never counts as changed.
        return given.has_value() && (!last || (*last).*member != given);
    };
    // QCoro tasks start running when they are created, so the calls go out in the order of the
    // pushes, without waiting for each other's replies; the list is only awaited further down.
    std::vector<QCoro::Task<void>> calls;
    // Not compared with the last options: focus also moves without them, so a repeated request has
    // to be sent.
    if (options.focus)
        calls.push_back(*options.focus ? current_->focus() : current_->blur());
    if (changed(options.alwaysOnTop, &WinOptions::alwaysOnTop))
        calls.push_back(current_->setAlwaysOnTop(*options.alwaysOnTop));
    if (changed(options.title, &WinOptions::title))
        calls.push_back(current_->setTitle(options.title->toStdString()));
    if (changed(options.minSize, &WinOptions::minSize)) {
        // Fractions are cut off, so 300.7 becomes 300. Stored first because applyMinimumSize reads
        // it, and that may find nothing to send when the content's minimum is the larger.
        optionsMinimum_ = QSize(static_cast<int>(options.minSize->width), static_cast<int>(options.minSize->height));
        if (std::optional<QCoro::Task<void>> applying = applyMinimumSize())
            calls.push_back(std::move(*applying));
    }
    if (changed(options.showTitleBar, &WinOptions::showTitleBar))
        calls.push_back(current_->setTitleBarStyle(*options.showTitleBar ? TitleBarStyle::normal : TitleBarStyle::hidden));
    const bool withPosition = changed(options.position, &WinOptions::position);
    const bool withSize = changed(options.size, &WinOptions::size);
    if (withPosition || withSize) {
        // Position and size travel in one call, and a half that did not change is passed as none.
        calls.push_back(current_->setBounds(withPosition ? std::optional(options.position->toOffset()) : std::nullopt,
                                            withSize ? std::optional(options.size->toSize()) : std::nullopt));
    }
    // After the bounds: they are what the window returns to when it is restored.
    if (changed(options.maximized, &WinOptions::maximized))
        calls.push_back(*options.maximized ? current_->maximize(false) : current_->unmaximize());
    if (changed(options.backgroundColor, &WinOptions::backgroundColor))
        calls.push_back(current_->setBackgroundColor(argb32(*options.backgroundColor)));
    if (changed(options.resizable, &WinOptions::resizable))
        calls.push_back(current_->setResizable(*options.resizable));
    if (changed(options.shadow, &WinOptions::shadow))
        calls.push_back(current_->setHasShadow(*options.shadow));
    if (changed(options.fullscreen, &WinOptions::fullscreen))
        calls.push_back(current_->setFullScreen(*options.fullscreen));
    if (changed(options.visibleOnAllWorkspaces, &WinOptions::visibleOnAllWorkspaces))
        calls.push_back(current_->setVisibleOnAllWorkspaces(*options.visibleOnAllWorkspaces));
    if (changed(options.skipTaskbar, &WinOptions::skipTaskbar))
        calls.push_back(current_->setSkipTaskbar(*options.skipTaskbar));
    if (changed(options.opacity, &WinOptions::opacity)) {
        // The opacity changes only after the view has drawn a frame with the state of this moment.
        auto request = std::make_shared<OpacityRequest>();
        std::shared_ptr<WindowManagerPlus> client = current_;
        const double opacity = *options.opacity;
        // The callback holds copies and not the service. The local request ends with this block,
        // so a dropped callback releases the last one and its destructor fails the waiter.
        frames_.scheduleAfterNextFrame([client, opacity, request] { sendOpacity(client, opacity, request); });
        frames_.requestFrame();
        // Takes only the completer: holding the request here would keep it alive and hide a
        // dropped frame from the waiter.
        calls.push_back(awaitCompletion(request->done));
    }
    // Remembered before the first wait, so an overlapping call compares with these options and not
    // with the older ones.
    lastOptions_ = lastOptions_ ? lastOptions_->copyWithOther(options) : options;

    // Each call is awaited even after one fails; the first failure in list order is thrown at the
    // end and later ones are dropped.
    std::exception_ptr firstFailure;
    for (QCoro::Task<void>& call : calls) {
        try {
            co_await call;
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    frames_.requestFrame();
}

QCoro::Task<void> WindowService::setContentMinimumSize(QSize size)
{
    contentMinimum_ = size;
    if (std::optional<QCoro::Task<void>> applying = applyMinimumSize()) {
        QCoro::Task<void> call = std::move(*applying);
        co_await call;
    }
}

std::optional<QCoro::Task<void>> WindowService::applyMinimumSize()
{
    // Width and height are taken separately: 400x300 from the options and 350x500 from the content
    // give 400x500.
    const QSize wanted = optionsMinimum_.expandedTo(contentMinimum_);
    // Empty until the first call, so even a 0x0 minimum is sent once.
    if (appliedMinimum_ == wanted)
        return std::nullopt;
    // Noted before the reply, so an equal request made meanwhile sends nothing.
    appliedMinimum_ = wanted;
    return current_->setMinimumSize(QSizeF(wanted));
}

QCoro::Task<void> WindowService::waitUntilReady()
{
    return current_->waitUntilReadyToShow();
}

QCoro::Task<void> WindowService::show(std::optional<WinOptions> options)
{
    // Applied before the window is shown; a failure here passes to the caller and the window is
    // not shown.
    if (options)
        co_await setWindowOptions(std::move(*options));
    co_await current_->show();
    co_await current_->focus();
    frames_.requestFrame();
}

QCoro::Task<void> WindowService::hide()
{
    return current_->hide();
}

void WindowService::minimize()
{
    runUnawaited(current_->minimize(), "minimize");
}

void WindowService::maximize(bool vertically)
{
    // The maximized value is not touched here; it follows when the window's event arrives.
    runUnawaited(current_->maximize(vertically), "maximize");
}

void WindowService::unmaximize()
{
    runUnawaited(current_->unmaximize(), "unmaximize");
}

void WindowService::dragStart()
{
    runUnawaited(current_->startDragging(), "startDragging");
}

void WindowService::resizeStart(Edge edge)
{
    runUnawaited(current_->startResizing(resizeEdge(edge)), "startResizing");
}

QCoro::Task<std::optional<int>> WindowService::openWindow()
{
    const std::shared_ptr<WindowManagerPlus> created = co_await context_.createWindow();
    std::optional<int> id;
    if (created)
        id = created->id();
    co_return id;
}

void WindowService::closeWindow()
{
    // With close prevention on since build, this comes back as onWindowClose, which decides
    // between hiding and closing.
    runUnawaited(windowManager_->close(), "close");
}

QCoro::Task<void> WindowService::destroy()
{
    // Taken off before the close call, so onWindowClose does not answer it.
    current_->removeListener(this);
    return current_->close();
}

QCoro::Task<QRectF> WindowService::getBounds()
{
    return current_->getBounds();
}

QCoro::Task<void> WindowService::setBypassWindowManager(bool bypass)
{
    return current_->setBypassWindowManager(bypass);
}

void WindowService::onWindowClose(std::optional<int>)
{
    // Further close events are ignored while closeForGood waits for its replies.
    if (isClosing_)
        return;
    // The closing flag stays unset here, so the next close request hides the window again.
    if (isMainWindow_) {
        runUnawaited(current_->hide(), "hide");
        return;
    }
    isClosing_ = true;
    runUnawaited(closeForGood(windowManager_), "close");
}

void WindowService::onWindowFocus(std::optional<int>)
{
    focusStream_.addValue(true);
    frames_.requestFrame();
}

void WindowService::onWindowBlur(std::optional<int>)
{
    focusStream_.addValue(false);
}

void WindowService::onWindowMaximize(std::optional<int>)
{
    maximized_.setValue(true);
}

void WindowService::onWindowUnmaximize(std::optional<int>)
{
    maximized_.setValue(false);
}

void WindowService::onWindowMoved(std::optional<int>)
{
    // Moves and resizes share this stream and the value does not tell them apart; a listener that
    // needs the geometry asks getBounds.
    resizeStream_.addValue(Unit{});
}

void WindowService::onWindowResized(std::optional<int>)
{
    resizeStream_.addValue(Unit{});
}

QCoro::Task<JsonValue> WindowService::onEventFromWindow(std::string method, std::int64_t fromWindowId,
                                                        JsonValue arguments)
{
    WindowEvent event;
    event.id = fromWindowId;
    event.methodName = std::move(method);
    event.arguments = std::move(arguments);
    eventStream_.addValue(std::move(event));
    // The sender gets an empty reply at once; results of the stream's listeners are not passed
    // back.
    return readyReply(JsonValue());
}

} // namespace vandrel
