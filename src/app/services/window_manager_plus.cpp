/*
 * Drives windows over method channels and hands their events back to listeners. A
 * WindowManagerPlus operation packs its arguments as a JSON map, call adds the window id where
 * needed and posts the map, and small coroutines check the reply. The context's ensureInitialized
 * makes the own window's client and installs handleCall on its channel, so it has to run before
 * fromWindowId or createWindow. handleCall sorts what comes in: notices about created windows
 * settle the waits in pending_, messages go to deliverMessage, and other events reach the own
 * window's listeners by name. Clients refer to the context and must not outlive it.
 */
#include "app/services/window_manager_plus.h"

#include "core/async/run_unawaited.h"
#include "core/logger.h"
#include "entities/window_event.h"
#include "platform/window_channel_names.h"

#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace vandrel {

namespace {

using ListenerOperation = void (WindowListener::*)(std::optional<int>);

// Event names of the own window and the listener operation each one reaches.
const std::array<std::pair<const char*, ListenerOperation>, 15> kWindowEvents = {{
    {"close", &WindowListener::onWindowClose},
    {"focus", &WindowListener::onWindowFocus},
    {"blur", &WindowListener::onWindowBlur},
    {"maximize", &WindowListener::onWindowMaximize},
    {"unmaximize", &WindowListener::onWindowUnmaximize},
    {"minimize", &WindowListener::onWindowMinimize},
    {"restore", &WindowListener::onWindowRestore},
    {"resize", &WindowListener::onWindowResize},
    {"resized", &WindowListener::onWindowResized},
    {"move", &WindowListener::onWindowMove},
    {"moved", &WindowListener::onWindowMoved},
    {"enter-full-screen", &WindowListener::onWindowEnterFullScreen},
    {"leave-full-screen", &WindowListener::onWindowLeaveFullScreen},
    {"docked", &WindowListener::onWindowDocked},
    {"undocked", &WindowListener::onWindowUndocked},
}};

// The reply itself has to be the boolean; null or a number is refused too, so a missing answer
// never passes for false.
bool replyFlag(const JsonValue& reply, const char* method)
{
    if (!reply.is_boolean())
        throw ChannelExcept("typeError", std::string(method) + " answered " + reply.dump() + ", not a boolean");
    return reply.get<bool>();
}

double replyReal(const JsonValue& reply, const char* key)
{
    // An integer is refused as well: 800.0 passes and 800 throws, so the other side has to send
    // reals.
    if (!reply.is_object() || !reply.contains(key) || !reply.at(key).is_number_float())
        throw ChannelExcept("typeError", std::string("getBounds: ") + key + " is not a number with a fraction");
    return reply.at(key).get<double>();
}

// Argument maps are built outside the coroutines (GCC 12 cannot keep a braced list in one).
JsonValue flagArgument(const char* key, bool value)
{
    JsonValue map = JsonValue::object();
    map[key] = value;
    return map;
}

JsonValue windowIdArgument(int id)
{
    JsonValue map = JsonValue::object();
    map["windowId"] = id;
    return map;
}

JsonValue createArguments()
{
    JsonValue map = JsonValue::object();
    map["args"] = nullptr;
    return map;
}

// A corner sets two of the flags: topLeft sends top and left as true, bottom and right as false,
// next to the name "topLeft". A plain edge sets one.
JsonValue resizeArguments(ResizeEdge edge)
{
    const bool top = edge == ResizeEdge::top || edge == ResizeEdge::topLeft || edge == ResizeEdge::topRight;
    const bool bottom = edge == ResizeEdge::bottom || edge == ResizeEdge::bottomLeft || edge == ResizeEdge::bottomRight;
    const bool right = edge == ResizeEdge::right || edge == ResizeEdge::topRight || edge == ResizeEdge::bottomRight;
    const bool left = edge == ResizeEdge::left || edge == ResizeEdge::topLeft || edge == ResizeEdge::bottomLeft;
    return {{"resizeEdge", name(edge)}, {"top", top}, {"bottom", bottom}, {"right", right}, {"left", left}};
}

// Coroutines that turn a reply into what an operation gives. They take the reply's task by value,
// so the operations themselves stay plain functions that post their call at once.
QCoro::Task<void> discardReply(QCoro::Task<JsonValue> reply)
{
    co_await reply;
}

// The method name is kept as a bare pointer across the await, so callers must pass text that
// outlives the call, such as a literal. A failed call throws out of the co_await and on to whoever
// awaits this task.
QCoro::Task<bool> flagReply(QCoro::Task<JsonValue> reply, const char* method)
{
    const JsonValue value = co_await reply;
    co_return replyFlag(value, method);
}

QCoro::Task<QRectF> boundsReply(QCoro::Task<JsonValue> reply)
{
    const JsonValue value = co_await reply;
    const double x = replyReal(value, "x"), y = replyReal(value, "y");
    const double width = replyReal(value, "width"), height = replyReal(value, "height");
    // QRectF gets two corners here: x 10, y 20, width 800 and height 600 give (10, 20) and (810,
    // 620), and size() is 800 by 600 again.
    co_return QRectF(QPointF(x, y), QPointF(x + width, y + height));
}

} // namespace

QCoro::Task<JsonValue> readyReply(JsonValue value)
{
    co_return value;
}

QCoro::Task<JsonValue> failedReply(ChannelExcept error)
{
    throw error;
    // Not reached, but a co_ keyword is what makes this function a coroutine; without it the throw
    // would hit the caller directly instead of failing the returned task.
    co_return JsonValue();
}

// The listeners of the own window in turn, until one answers; one that fails is passed over.
QCoro::Task<JsonValue> deliverMessage(std::shared_ptr<WindowManagerPlus> own, std::string method, std::int64_t from,
                                      JsonValue payload)
{
    // A copy, because listeners may be added or removed while one of them is awaited, which could
    // invalidate iterators into the client's own list. The pointer held by this coroutine keeps
    // the client alive meanwhile.
    const std::vector<WindowListener*> listeners = own->listeners();
    for (WindowListener* listener : listeners) {
        // The pointers in the copy are not owned, so membership is asked again before each one is
        // used; a listener that was removed may already be destroyed.
        if (!own->hasListener(listener))
            break;
        try {
            JsonValue answer = co_await listener->onEventFromWindow(method, from, payload);
            co_return answer;
        } catch (...) {
        }
    }
    co_return JsonValue();
}

const char* name(ResizeEdge edge)
{
    switch (edge) {
    case ResizeEdge::top: return "top";
    case ResizeEdge::right: return "right";
    case ResizeEdge::bottom: return "bottom";
    case ResizeEdge::left: return "left";
    case ResizeEdge::topLeft: return "topLeft";
    case ResizeEdge::topRight: return "topRight";
    case ResizeEdge::bottomRight: return "bottomRight";
    case ResizeEdge::bottomLeft: return "bottomLeft";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn about an edge left out.
    return "top";
}

std::string toString(ResizeEdge edge)
{
    return std::string("ResizeEdge.") + name(edge);
}

const char* name(TitleBarStyle style)
{
    return style == TitleBarStyle::hidden ? "hidden" : "normal";
}

std::string toString(TitleBarStyle style)
{
    return std::string("TitleBarStyle.") + name(style);
}

QCoro::Task<JsonValue> WindowListener::onEventFromWindow(std::string, std::int64_t, JsonValue)
{
    // The default gives null at once instead of failing, and deliverMessage takes that for an
    // answer.
    return readyReply(JsonValue());
}

// --- WindowManagerPlus ----------------------------------------------------------------------------

WindowManagerPlus::WindowManagerPlus(WindowManagerPlusContext& context, int id, std::shared_ptr<MethodChannel> channel)
    : context_(context), id_(id), channel_(std::move(channel))
{
}

std::string WindowManagerPlus::toString() const
{
    return "WindowManagerPlus{id: " + std::to_string(id_) + "}";
}

void WindowManagerPlus::addListener(WindowListener* listener)
{
    // Null and repeated listeners are ignored, so one removeListener call is enough to take a
    // listener out. The pointer is not owned: a listener has to be removed before it is destroyed.
    if (listener != nullptr && !hasListener(listener))
        listeners_.push_back(listener);
}

void WindowManagerPlus::removeListener(WindowListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool WindowManagerPlus::hasListener(const WindowListener* listener) const
{
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

// Compares ids, not objects, so a client that fromWindowId makes for the own window counts as
// current too. Until ensureInitialized has made the own client, nothing is current.
bool WindowManagerPlus::isCurrent() const
{
    return context_.current() != nullptr && context_.current()->id() == id_;
}

// For hide, which has no arguments, a client of window 3 sends {"windowId": 3} when 3 is not the
// own window and null when it is. The operation's own keys are written last and would win over the
// id.
JsonValue WindowManagerPlus::callArguments(JsonValue own) const
{
    JsonValue arguments = JsonValue::object();
    if (!isCurrent())
        arguments["windowId"] = id_;
    for (auto& [key, value] : own.items())
        arguments[key] = std::move(value);
    if (arguments.empty())
        return JsonValue();
    return arguments;
}

QCoro::Task<JsonValue> WindowManagerPlus::call(std::string method, JsonValue own)
{
    return channel_->invokeMethod(std::move(method), callArguments(std::move(own)));
}

// Brings the window back to a plain state: out of full screen, then unmaximized, then restored.
// Each question is sent only once the previous change was answered, and a failed call ends the
// sequence.
QCoro::Task<void> WindowManagerPlus::waitUntilReadyToShow()
{
    // Each answer is kept in a local first: GCC 12 mishandles a task awaited inside a condition.
    const bool fullScreen = co_await isFullScreen();
    if (fullScreen)
        co_await setFullScreen(false);
    const bool maximized = co_await isMaximized();
    if (maximized)
        co_await unmaximize();
    const bool minimized = co_await isMinimized();
    if (minimized)
        co_await restore();
}

QCoro::Task<void> WindowManagerPlus::show(bool inactive)
{
    // A minimized window is restored first, and the show request follows only after that reply.
    const bool minimized = co_await isMinimized();
    if (minimized)
        co_await restore();
    co_await send("show", flagArgument("inactive", inactive));
}

QCoro::Task<void> WindowManagerPlus::hide()
{
    return send("hide");
}

QCoro::Task<void> WindowManagerPlus::focus()
{
    return send("focus");
}

QCoro::Task<void> WindowManagerPlus::blur()
{
    return send("blur");
}

QCoro::Task<void> WindowManagerPlus::minimize()
{
    return send("minimize");
}

QCoro::Task<void> WindowManagerPlus::restore()
{
    return send("restore");
}

QCoro::Task<void> WindowManagerPlus::maximize(bool vertically)
{
    // This function is not a coroutine, so the braced map can be written in place; show and
    // setFullScreen are coroutines and build theirs through flagArgument.
    return send("maximize", JsonValue{{"vertically", vertically}});
}

QCoro::Task<void> WindowManagerPlus::unmaximize()
{
    return send("unmaximize");
}

QCoro::Task<void> WindowManagerPlus::close()
{
    return send("close");
}

QCoro::Task<bool> WindowManagerPlus::isMinimized()
{
    return flagReply(call("isMinimized"), "isMinimized");
}

QCoro::Task<bool> WindowManagerPlus::isMaximized()
{
    return flagReply(call("isMaximized"), "isMaximized");
}

QCoro::Task<bool> WindowManagerPlus::isFullScreen()
{
    return flagReply(call("isFullScreen"), "isFullScreen");
}

QCoro::Task<void> WindowManagerPlus::setFullScreen(bool isFullScreen)
{
    co_await send("setFullScreen", flagArgument("isFullScreen", isFullScreen));
    // A size change by one pixel and back makes the view lay itself out for the new state. Both are
    // awaited: the change is over when this returns, so nothing of it lands after the caller's next
    // call (a resize the caller asks for next is never followed by this one's size).
    const QSizeF size = co_await getSize();
    // With a size of 800 by 600 this asks for 801 by 601, and the next call for 800 by 600 again.
    co_await setSize(QSizeF(size.width() + 1, size.height() + 1));
    co_await setSize(size);
}

// A part left out puts no key in the map, so setSize sends width and height without x or y. The
// pixel ratio is read from the context at each call, not remembered.
QCoro::Task<void> WindowManagerPlus::setBounds(std::optional<QPointF> position, std::optional<QSizeF> size,
                                               bool animate)
{
    JsonValue own = JsonValue::object();
    own["devicePixelRatio"] = jsonReal(context_.devicePixelRatio());
    if (position) {
        own["x"] = jsonReal(position->x());
        own["y"] = jsonReal(position->y());
    }
    if (size) {
        own["width"] = jsonReal(size->width());
        own["height"] = jsonReal(size->height());
    }
    own["animate"] = animate;
    return send("setBounds", std::move(own));
}

QCoro::Task<void> WindowManagerPlus::setSize(QSizeF size)
{
    return setBounds(std::nullopt, size);
}

QCoro::Task<QRectF> WindowManagerPlus::getBounds()
{
    return boundsReply(call("getBounds", JsonValue{{"devicePixelRatio", jsonReal(context_.devicePixelRatio())}}));
}

QCoro::Task<QSizeF> WindowManagerPlus::getSize()
{
    const QRectF bounds = co_await getBounds();
    co_return bounds.size();
}

QCoro::Task<void> WindowManagerPlus::setMinimumSize(QSizeF size)
{
    return send("setMinimumSize", JsonValue{{"devicePixelRatio", jsonReal(context_.devicePixelRatio())},
                                            {"width", jsonReal(size.width())},
                                            {"height", jsonReal(size.height())}});
}

QCoro::Task<void> WindowManagerPlus::setTitle(std::string title)
{
    return send("setTitle", JsonValue{{"title", std::move(title)}});
}

QCoro::Task<void> WindowManagerPlus::setAlwaysOnTop(bool isAlwaysOnTop)
{
    return send("setAlwaysOnTop", JsonValue{{"isAlwaysOnTop", isAlwaysOnTop}});
}

QCoro::Task<void> WindowManagerPlus::setBypassWindowManager(bool isBypassWindowManager)
{
    return send("setBypassWindowManager", JsonValue{{"isBypassWindowManager", isBypassWindowManager}});
}

QCoro::Task<void> WindowManagerPlus::setResizable(bool isResizable)
{
    return send("setResizable", JsonValue{{"isResizable", isResizable}});
}

QCoro::Task<void> WindowManagerPlus::setHasShadow(bool hasShadow)
{
    return send("setHasShadow", JsonValue{{"hasShadow", hasShadow}});
}

QCoro::Task<void> WindowManagerPlus::setSkipTaskbar(bool isSkipTaskbar)
{
    return send("setSkipTaskbar", JsonValue{{"isSkipTaskbar", isSkipTaskbar}});
}

QCoro::Task<void> WindowManagerPlus::setVisibleOnAllWorkspaces(bool visible)
{
    // Only visible is the caller's choice; visibleOnFullScreen goes out as false each time.
    return send("setVisibleOnAllWorkspaces", JsonValue{{"visible", visible}, {"visibleOnFullScreen", false}});
}

QCoro::Task<void> WindowManagerPlus::setOpacity(double opacity)
{
    return send("setOpacity", JsonValue{{"opacity", jsonReal(opacity)}});
}

QCoro::Task<void> WindowManagerPlus::setBackgroundColor(std::uint32_t argb)
{
    // Each component is moved down to the low byte and masked: 0xFF102030 sends A 255, R 16, G 32
    // and B 48.
    return send("setBackgroundColor", JsonValue{{"backgroundColorA", (argb >> 24) & 0xFF},
                                                {"backgroundColorR", (argb >> 16) & 0xFF},
                                                {"backgroundColorG", (argb >> 8) & 0xFF},
                                                {"backgroundColorB", argb & 0xFF}});
}

QCoro::Task<void> WindowManagerPlus::setTitleBarStyle(TitleBarStyle style)
{
    return send("setTitleBarStyle", JsonValue{{"titleBarStyle", name(style)}, {"windowButtonVisibility", true}});
}

QCoro::Task<void> WindowManagerPlus::setPreventClose(bool isPreventClose)
{
    return send("setPreventClose", JsonValue{{"isPreventClose", isPreventClose}});
}

// The full-screen question is a round trip of its own, so the drag request leaves only after its
// reply. In full screen nothing is sent and the task ends normally; startResizing works the same
// way.
QCoro::Task<void> WindowManagerPlus::startDragging()
{
    const bool fullScreen = co_await isFullScreen();
    if (fullScreen)
        co_return;
    co_await send("startDragging");
}

QCoro::Task<void> WindowManagerPlus::startResizing(ResizeEdge edge)
{
    const bool fullScreen = co_await isFullScreen();
    if (fullScreen)
        co_return;
    co_await send("startResizing", resizeArguments(edge));
}

QCoro::Task<JsonValue> WindowManagerPlus::invokeMethodToWindow(JsonValue arguments)
{
    // The inner map has the keys that handleCall looks for in an "event-from-window" event:
    // method, fromWindowId and arguments. A key renamed here has to be renamed there too.
    JsonValue envelope = {{"targetWindowId", 0},
                          {"args",
                           {{"fromWindowId", id_},
                            {"eventName", "event-from-window"},
                            {"method", "captureResult"},
                            {"arguments", std::move(arguments)}}}};
    return call("invokeMethodToWindow", std::move(envelope));
}

QCoro::Task<void> WindowManagerPlus::send(std::string method, JsonValue own)
{
    // The reply's value is dropped, but a failed call still throws at whoever awaits the task.
    return discardReply(call(std::move(method), std::move(own)));
}

// --- WindowManagerPlusContext ----------------------------------------------------------------------

WindowManagerPlusContext::WindowManagerPlusContext(EngineMessenger& messenger, std::function<double()> devicePixelRatio)
    : messenger_(messenger), devicePixelRatio_(std::move(devicePixelRatio)),
      initChannel_(messenger, kWindowManagerChannel), staticChannel_(messenger, kWindowManagerStaticChannel)
{
}

WindowManagerPlusContext::~WindowManagerPlusContext()
{
    // Creations still waiting end without a window (the engine is going away).
    auto pending = std::move(pending_);
    // The map was emptied first, so whatever a completion runs finds no entry to settle again.
    // createWindow returns on abandoned before it touches a member.
    for (auto& [id, completer] : pending)
        completer->complete(Result<Creation>::success(Creation::abandoned));
}

QCoro::Task<void> WindowManagerPlusContext::ensureInitialized(int id)
{
    if (current_)
        co_return;
    co_await initChannel_.invokeMethod("ensureInitialized", windowIdArgument(id));
    if (current_)
        co_return; // made by a call that finished first; never replaced
    auto channel = std::make_shared<MethodChannel>(messenger_, windowManagerWindowChannel(id));
    // The handler holds a bare pointer to this context, so the context has to live as long as
    // calls can arrive on this channel.
    channel->setMethodCallHandler([this](std::string method, JsonValue arguments) {
        return handleCall(std::move(method), std::move(arguments));
    });
    current_ = std::make_shared<WindowManagerPlus>(*this, id, std::move(channel));
}

std::shared_ptr<WindowManagerPlus> WindowManagerPlusContext::fromWindowId(int id)
{
    if (!current_)
        throw AppExcept("StateError", "the window manager client is not initialised");
    // The new client shares the channel but starts with an empty listener list. handleCall visits
    // the listeners of current_, not those added to this client.
    return std::make_shared<WindowManagerPlus>(*this, id, current_->channel());
}

// Needs ensureInitialized first: the notices that settle the wait come through the handler it
// installs. Without them the wait runs into createTimeout_, 10 s unless set otherwise.
QCoro::Task<std::shared_ptr<WindowManagerPlus>> WindowManagerPlusContext::createWindow()
{
    const JsonValue reply = co_await staticChannel_.invokeMethod("createWindow", createArguments());
    if (reply.is_null())
        co_return std::shared_ptr<WindowManagerPlus>();
    if (!reply.is_number_integer())
        throw ChannelExcept("typeError", "createWindow answered " + reply.dump() + ", not a window id");
    const int windowId = reply.get<int>();
    auto completer = std::make_shared<ResultCompleter<Creation>>();
    pending_[windowId] = completer;
    // Never wait forever for a window that does not start.
    std::weak_ptr<ResultCompleter<Creation>> weak = completer;
    // timers_ is the context object of this timer, so it dies with this context and the lambda
    // never runs on a dangling this. The wait ends through whichever comes first: this timer,
    // handleCall or the destructor.
    QTimer::singleShot(createTimeout_, &timers_, [this, windowId, weak] {
        auto it = pending_.find(windowId);
        // The id alone is not enough: if a later creation got the same id, its completer differs
        // from the one watched here and is left to its own timer. The weak pointer lets a finished
        // completer go before the timer fires.
        if (it != pending_.end() && it->second == weak.lock())
            settleCreation(windowId, Creation::timedOut);
    });
    const Result<Creation> outcome = co_await ResultFuture<Creation>(completer);
    if (outcome.value() == Creation::abandoned)
        co_return std::shared_ptr<WindowManagerPlus>(); // this context is gone: touch nothing of it
    if (outcome.value() == Creation::timedOut) {
        Logger("WindowManagerPlus").warning("Window " + std::to_string(windowId) + " did not start in time");
        co_return std::shared_ptr<WindowManagerPlus>();
    }
    if (outcome.value() == Creation::closed)
        co_return std::shared_ptr<WindowManagerPlus>(); // it failed to start, or closed at once
    co_return fromWindowId(windowId);
}

// Only the first outcome counts. The entry leaves the map before the completer is completed, so a
// close after initialized, or the timer firing later, finds nothing and does nothing.
void WindowManagerPlusContext::settleCreation(int windowId, Creation outcome)
{
    auto it = pending_.find(windowId);
    if (it == pending_.end())
        return;
    auto completer = std::move(it->second);
    pending_.erase(it);
    completer->complete(Result<Creation>::success(outcome));
}

QCoro::Task<JsonValue> WindowManagerPlusContext::handleCall(std::string method, JsonValue arguments)
{
    // Everything is read here, outside any coroutine; only the listener visit awaits.
    if (method != "onEvent")
        return failedReply(ChannelExcept("notImplemented", method + " is not handled by the window manager client"));
    const bool isMap = arguments.is_object();
    // contains is asked before the index operator, which on a non-const map would insert a missing
    // key.
    if (!isMap || !arguments.contains("eventName") || !arguments["eventName"].is_string())
        return failedReply(ChannelExcept("typeError", "onEvent: eventName is not a text"));
    const std::string event = arguments["eventName"].get<std::string>();
    // An event with a windowId never reaches the table of window events: focus with windowId 5 is
    // answered with null and no listener hears it.
    if (arguments.contains("windowId") && !arguments["windowId"].is_null()) {
        if (!arguments["windowId"].is_number_integer())
            return failedReply(ChannelExcept("typeError", "onEvent: windowId is not a whole number"));
        // A notice about a window this engine made.
        const int windowId = arguments["windowId"].get<int>();
        if (event == "initialized") {
            settleCreation(windowId, Creation::initialized);
        } else if (event == "close") {
            // A window that closes before it started ends its wait here. For one already running
            // there is no entry left to settle, and the message below still goes out.
            settleCreation(windowId, Creation::closed);
            // The own window hears that a window it made has gone, as a message from that window.
            if (std::shared_ptr<WindowManagerPlus> own = current_)
                return deliverMessage(std::move(own), std::string(WindowEvent::windowClosed), windowId, JsonValue());
        }
        return readyReply(JsonValue());
    }
    std::shared_ptr<WindowManagerPlus> own = current_;
    if (!own)
        return readyReply(JsonValue());
    if (event == "event-from-window") {
        if (!arguments.contains("method") || !arguments["method"].is_string() || !arguments.contains("fromWindowId") ||
            !arguments["fromWindowId"].is_number_integer())
            return readyReply(JsonValue()); // not delivered
        std::string called = arguments["method"].get<std::string>();
        const std::int64_t from = arguments["fromWindowId"].get<std::int64_t>();
        // The payload is moved out of the arguments, which are not read again; when there is none,
        // null is delivered.
        JsonValue payload = arguments.contains("arguments") ? std::move(arguments["arguments"]) : JsonValue();
        return deliverMessage(std::move(own), std::move(called), from, std::move(payload));
    }
    // Names are matched exactly; one that is not in the table reaches no listener and still gets a
    // null reply.
    auto found = std::find_if(kWindowEvents.begin(), kWindowEvents.end(),
                              [&event](const auto& entry) { return event == entry.first; });
    if (found != kWindowEvents.end()) {
        // Copied and checked again as in deliverMessage, since a callback may change the list. The
        // callbacks get no window id, because the event concerns the own window.
        const std::vector<WindowListener*> listeners = own->listeners();
        for (WindowListener* listener : listeners) {
            if (!own->hasListener(listener))
                break;
            (listener->*(found->second))(std::nullopt);
        }
    }
    return readyReply(JsonValue());
}

} // namespace vandrel
