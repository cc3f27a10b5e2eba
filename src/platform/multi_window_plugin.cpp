#include "platform/multi_window_plugin.h"

#include "platform/engine_runtime.h"
#include "platform/freed_memory.h"
#include "platform/multi_window_registry.h"
#include "platform/screen_work_area.h"
#include "platform/window_channel_names.h"
#include "platform/x11_window.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

namespace vandrel {

namespace {

// A malformed argument map: answered with an error instead of acting on a guess.
class InvalidArguments : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const ChannelValue& member(const ChannelValue& arguments, const char* key)
{
    if (!arguments.is_object() || !arguments.contains(key))
        throw InvalidArguments(std::string("missing argument ") + key);
    return arguments.at(key);
}

bool flag(const ChannelValue& arguments, const char* key)
{
    const ChannelValue& value = member(arguments, key);
    if (!value.is_boolean())
        throw InvalidArguments(std::string("argument ") + key + " is not a boolean");
    return value.get<bool>();
}

double number(const ChannelValue& arguments, const char* key)
{
    const ChannelValue& value = member(arguments, key);
    if (!value.is_number())
        throw InvalidArguments(std::string("argument ") + key + " is not a number");
    const double result = value.get<double>();
    if (!std::isfinite(result))
        throw InvalidArguments(std::string("argument ") + key + " is not finite");
    return result;
}

// A flag the caller may leave out (or send as null); any other type is an error.
bool optionalFlag(const ChannelValue& arguments, const char* key, bool fallback)
{
    if (!arguments.is_object() || !arguments.contains(key) || arguments.at(key).is_null())
        return fallback;
    return flag(arguments, key);
}

// A length or position in device pixels, turned into window pixels. Anything a window cannot hold
// is refused, so the conversion to int never overflows.
int windowPixels(double devicePixels, double devicePixelRatio, const char* key)
{
    const double pixels = std::round(devicePixels / devicePixelRatio);
    if (!(std::abs(pixels) <= QWIDGETSIZE_MAX))
        throw InvalidArguments(std::string("argument ") + key + " is out of range");
    return static_cast<int>(pixels);
}

std::optional<double> optionalNumber(const ChannelValue& arguments, const char* key)
{
    if (!arguments.is_object() || !arguments.contains(key) || arguments.at(key).is_null())
        return std::nullopt;
    return number(arguments, key);
}

std::int64_t wholeNumber(const ChannelValue& arguments, const char* key)
{
    const ChannelValue& value = member(arguments, key);
    if (!value.is_number_integer())
        throw InvalidArguments(std::string("argument ") + key + " is not a whole number");
    return value.get<std::int64_t>();
}

// A window id is an int: a larger number names no window rather than wrapping onto another one.
std::optional<int> windowIdOf(std::int64_t id)
{
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(id);
}

int channelByte(const ChannelValue& arguments, const char* key)
{
    const std::int64_t value = wholeNumber(arguments, key);
    if (value < 0 || value > 255)
        throw InvalidArguments(std::string("argument ") + key + " is not a byte");
    return static_cast<int>(value);
}

const std::vector<QByteArray> kSkipTaskbarStates = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};

constexpr int kDefaultSettleDelayMs = 250;

} // namespace

void windowManagerPlusPluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    auto plugin = std::make_unique<MultiWindowPlugin>(registrar, registrar.engine().runtime().windows());
    registrar.addPlugin(std::move(plugin));
}

MultiWindowPlugin::MultiWindowPlugin(PluginRegistrar& registrar, MultiWindowRegistry& registry)
    : engine_(registrar.engine()), registry_(registry)
{
    ChannelHub& hub = engine_.hub();
    const int id = windowId();
    hub.setHandler(ChannelSide::platform, id, kWindowManagerChannel,
                   [this](MethodCall call, ReplyCallback reply) { handleInitChannel(std::move(call), std::move(reply)); });
    hub.setHandler(ChannelSide::platform, id, kWindowManagerStaticChannel,
                   [this](MethodCall call, ReplyCallback reply) { handleStaticChannel(std::move(call), std::move(reply)); });
    hub.setHandler(ChannelSide::platform, id, windowManagerWindowChannel(id),
                   [this](MethodCall call, ReplyCallback reply) { handleWindowChannel(std::move(call), std::move(reply)); });
    registrar.registerTopLevelEventDelegate(
        [this](QWidget* window, QEvent* event) { return handleTopLevelEvent(window, event); });

    for (QTimer* timer : {&movedTimer_, &resizedTimer_}) {
        timer->setSingleShot(true);
        timer->setInterval(kDefaultSettleDelayMs);
    }
    connect(&movedTimer_, &QTimer::timeout, this, [this] { sendEvent("moved"); });
    connect(&resizedTimer_, &QTimer::timeout, this, [this] { sendEvent("resized"); });
    registry_.attach(*this);
}

MultiWindowPlugin::~MultiWindowPlugin()
{
    registry_.detach(*this);
    ChannelHub& hub = engine_.hub();
    const int id = windowId();
    hub.setHandler(ChannelSide::platform, id, kWindowManagerChannel, {});
    hub.setHandler(ChannelSide::platform, id, kWindowManagerStaticChannel, {});
    hub.setHandler(ChannelSide::platform, id, windowManagerWindowChannel(id), {});
}

QWidget* MultiWindowPlugin::window() const
{
    QWidget* view = engine_.view();
    return view ? view->window() : nullptr;
}

void MultiWindowPlugin::setSettleDelay(int milliseconds)
{
    movedTimer_.setInterval(milliseconds);
    resizedTimer_.setInterval(milliseconds);
}

double MultiWindowPlugin::devicePixelRatio() const
{
    QWidget* w = window();
    return w ? w->devicePixelRatioF() : 1.0;
}

void MultiWindowPlugin::handleInitChannel(MethodCall call, ReplyCallback reply)
{
    if (call.method != "ensureInitialized") {
        reply(ChannelReply::failure("notImplemented", call.method + " is not a method of " + kWindowManagerChannel));
        return;
    }
    try {
        const std::int64_t requested = wholeNumber(call.arguments, "windowId");
        // An engine speaks for its own window only.
        if (requested != windowId()) {
            reply(ChannelReply::failure("windowMismatch", "engine " + std::to_string(windowId()) +
                                                              " cannot initialise window " + std::to_string(requested)));
            return;
        }
    } catch (const InvalidArguments& e) {
        reply(ChannelReply::failure("invalidArguments", e.what()));
        return;
    }
    initialized_ = true;
    reply(ChannelReply::success());
    registry_.windowInitialized(windowId());
}

void MultiWindowPlugin::handleStaticChannel(MethodCall call, ReplyCallback reply)
{
    if (call.method != "createWindow") {
        reply(ChannelReply::failure("notImplemented", call.method + " is not a method of " + kWindowManagerStaticChannel));
        return;
    }
    // The id is answered first; the window follows through a queued call, after the reply.
    const int id = registry_.reserveWindow(call.callerEngineId);
    reply(ChannelReply::success(id));
    registry_.openWindowSoon(id);
}

void MultiWindowPlugin::handleWindowChannel(MethodCall call, ReplyCallback reply)
{
    MultiWindowPlugin* target = this;
    if (call.arguments.is_object() && call.arguments.contains("windowId")) {
        const ChannelValue& id = call.arguments.at("windowId");
        const std::optional<int> windowId =
            id.is_number_integer() ? windowIdOf(id.get<std::int64_t>()) : std::nullopt;
        target = windowId ? registry_.plugin(*windowId) : nullptr;
        if (target == nullptr) {
            reply(ChannelReply::failure("unknownWindow", "no window " + id.dump()));
            return;
        }
    }
    if (target->window() == nullptr) {
        reply(ChannelReply::failure("unknownWindow", "window " + std::to_string(target->windowId()) + " is not open"));
        return;
    }
    try {
        target->perform(call, reply);
    } catch (const InvalidArguments& e) {
        reply(ChannelReply::failure("invalidArguments", call.method + ": " + e.what()));
    } catch (const ChannelValue::exception& e) {
        // An argument read that does not go through the checked readers above.
        reply(ChannelReply::failure("invalidArguments", call.method + ": " + e.what()));
    }
}

void MultiWindowPlugin::perform(const MethodCall& call, const ReplyCallback& reply)
{
    QWidget* w = window();
    const ChannelValue& args = call.arguments;
    const std::string& m = call.method;
    auto done = [&reply](ChannelValue value = nullptr) { reply(ChannelReply::success(std::move(value))); };

    if (m == "show") {
        const bool inactive = optionalFlag(args, "inactive", false);
        setVisibleByRequest(true);
        bringForward(!inactive);
        done();
    } else if (m == "hide") {
        setVisibleByRequest(false);
        // The main window hidden to the tray: what its content let go of goes back to the system.
        // A capture window's hide is left alone: the next capture may follow at once, and finds
        // the screen grab's buffers still mapped.
        if (windowId() == 0)
            FreedMemory::returnSoon();
        done();
    } else if (m == "focus") {
        bringForward(true);
        done();
    } else if (m == "blur") {
        // X11 has no "unfocus": the window goes behind the others, as on a click elsewhere.
        if (w->isVisible())
            w->lower();
        done();
    } else if (m == "minimize") {
        setStateFlag(Qt::WindowMinimized, true);
        done();
    } else if (m == "restore") {
        setStateFlag(Qt::WindowMinimized, false);
        done();
    } else if (m == "maximize") {
        if (optionalFlag(args, "vertically", false)) {
            // The full height of the display's work area; width and horizontal position stay.
            const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
            const QRect area = screen ? screen->availableGeometry() : w->geometry();
            w->setGeometry(w->x(), area.top(), w->width(), area.height());
        } else {
            setStateFlag(Qt::WindowMaximized, true);
        }
        done();
    } else if (m == "unmaximize") {
        setStateFlag(Qt::WindowMaximized, false);
        done();
    } else if (m == "isMinimized") {
        done(w->isMinimized());
    } else if (m == "isMaximized") {
        done(w->isMaximized());
    } else if (m == "isFullScreen") {
        done(w->isFullScreen());
    } else if (m == "setFullScreen") {
        setStateFlag(Qt::WindowFullScreen, flag(args, "isFullScreen"));
        done();
    } else if (m == "setBounds") {
        // A full-screen window keeps the screen's geometry (the client nudges the size after a change).
        if (w->isFullScreen()) {
            done();
            return;
        }
        const double dpr = devicePixelRatio();
        const auto x = optionalNumber(args, "x"), y = optionalNumber(args, "y");
        const auto width = optionalNumber(args, "width"), height = optionalNumber(args, "height");
        QRect g = w->geometry();
        if (x && y)
            g.moveTo(windowPixels(*x, dpr, "x"), windowPixels(*y, dpr, "y"));
        if (width && height)
            g.setSize(QSize(windowPixels(*width, dpr, "width"), windowPixels(*height, dpr, "height")));
        w->setGeometry(g);
        done();
    } else if (m == "getBounds") {
        const double dpr = devicePixelRatio();
        const QRect g = w->geometry();
        done(ChannelValue{{"x", g.x() * dpr}, {"y", g.y() * dpr}, {"width", g.width() * dpr}, {"height", g.height() * dpr}});
    } else if (m == "setMinimumSize") {
        const double dpr = devicePixelRatio();
        askedMinimum_ = QSize(windowPixels(number(args, "width"), dpr, "width"),
                              windowPixels(number(args, "height"), dpr, "height"));
        holdLeastSize();
        done();
    } else if (m == "setTitle") {
        const ChannelValue& title = member(args, "title");
        if (!title.is_string())
            throw InvalidArguments("argument title is not a text");
        w->setWindowTitle(QString::fromStdString(title.get<std::string>()));
        done();
    } else if (m == "setAlwaysOnTop") {
        setWindowFlag(Qt::WindowStaysOnTopHint, flag(args, "isAlwaysOnTop"));
        done();
    } else if (m == "setBypassWindowManager") {
        // Override-redirect on X11: no frame, no placement and no focus rules of a window manager.
        // The X server reads it when the window is mapped, so it counts from the next show on.
        setWindowFlag(Qt::X11BypassWindowManagerHint, flag(args, "isBypassWindowManager"));
        done();
    } else if (m == "setResizable") {
        resizable_ = flag(args, "isResizable");
        done();
    } else if (m == "setHasShadow") {
        hasShadow_ = flag(args, "hasShadow");
        done();
    } else if (m == "setSkipTaskbar") {
        skipTaskbar_ = flag(args, "isSkipTaskbar");
        if (w->internalWinId() != 0)
            x11::setNetWmStates(w, kSkipTaskbarStates, skipTaskbar_);
        done();
    } else if (m == "setVisibleOnAllWorkspaces") {
        visibleOnAllWorkspaces_ = flag(args, "visible");
        done();
    } else if (m == "setOpacity") {
        opacity_ = std::clamp(number(args, "opacity"), 0.0, 1.0);
        w->setWindowOpacity(opacity_);
        applyVisibility();
        done();
    } else if (m == "setBackgroundColor") {
        const QColor color(channelByte(args, "backgroundColorR"), channelByte(args, "backgroundColorG"),
                           channelByte(args, "backgroundColorB"), channelByte(args, "backgroundColorA"));
        if (color.alpha() < 255) {
            // A window gets an alpha channel only when it is created with one.
            if (w->internalWinId() != 0 && !w->testAttribute(Qt::WA_TranslucentBackground))
                qWarning("Window %d already exists; its background cannot become translucent", windowId());
            w->setAttribute(Qt::WA_TranslucentBackground, true);
            w->setAutoFillBackground(false);
        } else {
            w->setAttribute(Qt::WA_TranslucentBackground, false);
            w->setAutoFillBackground(true);
        }
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, color);
        w->setPalette(palette);
        done();
    } else if (m == "setTitleBarStyle") {
        const ChannelValue& style = member(args, "titleBarStyle");
        if (!style.is_string())
            throw InvalidArguments("argument titleBarStyle is not a text");
        // Host windows never get a system title bar; the style is kept for whoever asks.
        titleBarHidden_ = style.get<std::string>() == "hidden";
        done();
    } else if (m == "setPreventClose") {
        preventClose_ = flag(args, "isPreventClose");
        done();
    } else if (m == "close") {
        // With prevent-close set the close request turns into a "close" event (see the delegate).
        w->close();
        done();
    } else if (m == "startDragging") {
        if (QWindow* handle = w->windowHandle())
            handle->startSystemMove();
        done();
    } else if (m == "startResizing") {
        Qt::Edges edges;
        if (flag(args, "top"))
            edges |= Qt::TopEdge;
        if (flag(args, "bottom"))
            edges |= Qt::BottomEdge;
        if (flag(args, "right"))
            edges |= Qt::RightEdge;
        if (flag(args, "left"))
            edges |= Qt::LeftEdge;
        QWindow* handle = w->windowHandle();
        done(resizable_ && handle != nullptr && edges != Qt::Edges() && handle->startSystemResize(edges));
    } else if (m == "invokeMethodToWindow") {
        const std::int64_t targetId = wholeNumber(args, "targetWindowId");
        ChannelValue message = member(args, "args");
        if (!message.is_object())
            throw InvalidArguments("argument args is not a map");
        const std::optional<int> found = windowIdOf(targetId);
        if (!found || registry_.plugin(*found) == nullptr) {
            reply(ChannelReply::failure("unknownWindow", "no window " + std::to_string(targetId)));
            return;
        }
        const int target = *found;
        // The sender is the engine the call came from, whatever the message claims.
        message["fromWindowId"] = call.callerEngineId;
        engine_.hub().invoke(ChannelSide::engine, target, windowManagerWindowChannel(target), "onEvent",
                             std::move(message), [reply](ChannelReply answer) { reply(std::move(answer)); },
                             kPlatformCaller);
    } else {
        reply(ChannelReply::failure("notImplemented", m + " is not a method of the window channel"));
    }
}

void MultiWindowPlugin::setWindowFlag(Qt::WindowType type, bool on)
{
    QWidget* w = window();
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(type, on);
    // Without recreating the native window (setWindowFlags would hide it).
    w->overrideWindowFlags(flags);
    if (QWindow* handle = w->windowHandle())
        handle->setFlags(flags);
}

void MultiWindowPlugin::setStateFlag(Qt::WindowState state, bool on)
{
    QWidget* w = window();
    Qt::WindowStates states = w->windowState();
    states.setFlag(state, on);
    // Changes the state without showing a hidden window.
    w->setWindowState(states);
}

void MultiWindowPlugin::setVisibleByRequest(bool visible)
{
    wantVisible_ = visible;
    applyVisibility();
}

void MultiWindowPlugin::applyVisibility()
{
    QWidget* w = window();
    if (w == nullptr)
        return;
    // Where opacity does not show on screen, a fully transparent window is hidden instead.
    const bool shown = wantVisible_ && (opacity_ > 0.0 || registry_.opacityHonoured());
    if (shown == w->isVisible())
        return;
    if (shown) {
        if (w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
            answerOverModalWindows(*w);
        w->show();
    } else {
        w->hide();
        // Off the screen before anything runs that may grab it (the capture of a new window).
        x11::syncWithServer();
        releaseHidden(*w);
    }
}

void MultiWindowPlugin::answerOverModalWindows(QWidget& overlay)
{
    // A question a file dialog asks blocks every other window of the program until it is answered,
    // and would leave the overlay over the whole screen without the keyboard. A window that belongs
    // to the modal window is not blocked by it.
    if (overlay.parentWidget() != nullptr)
        return;
    overlay.winId();
    QWindow* handle = overlay.windowHandle();
    QWindow* modal = QGuiApplication::modalWindow();
    if (handle != nullptr && modal != handle)
        handle->setTransientParent(modal);
}

void MultiWindowPlugin::releaseHidden(QWidget& window)
{
    // The backing store keeps the window's size (shared memory with the X server: 12 MB for a
    // large window on a 4K screen) while the window is hidden; a window shown again is painted
    // whole into a store of its size anyway.
    if (QBackingStore* store = window.backingStore())
        store->resize(QSize(1, 1));
}

void MultiWindowPlugin::applyNativeStates()
{
    if (skipTaskbar_)
        x11::setNetWmStates(window(), kSkipTaskbarStates, true);
}

void MultiWindowPlugin::holdLeastSize()
{
    QWidget* w = window();
    if (w == nullptr)
        return;
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screenWorkArea(*screen) : QRect();
    // The frame a window manager draws around the window takes room of the area too.
    const QRect frame = w->frameGeometry();
    const QRect bounds = w->geometry();
    const QSize framing = frame.size() - bounds.size();
    const QSize least =
        area.isEmpty() ? askedMinimum_ : askedMinimum_.boundedTo((area.size() - framing).expandedTo(QSize(0, 0)));
    QRect grown = frame;
    grown.setSize(frame.size().expandedTo(least + framing));
    // A maximised or full-screen window is sized by the window manager.
    const bool sizedByTheManager = w->isMaximized() || w->isFullScreen();
    if (grown != frame && !sizedByTheManager && !area.isEmpty()) {
        grown.moveLeft(std::max(area.left(), std::min(grown.left(), area.right() + 1 - grown.width())));
        grown.moveTop(std::max(area.top(), std::min(grown.top(), area.bottom() + 1 - grown.height())));
        w->setGeometry(grown.marginsRemoved(QMargins(bounds.left() - frame.left(), bounds.top() - frame.top(),
                                                     frame.right() - bounds.right(), frame.bottom() - bounds.bottom())));
    }
    const double scale = w->devicePixelRatioF();
    if (w->minimumSize() != least) {
        w->setMinimumSize(least);
    } else if (QWindow* handle = w->windowHandle(); handle && scale != leastSizeScale_) {
        // The window manager has the least size in the pixels of the screen it was given on; on a
        // screen of another scale it must hear it again. Qt sends it only when the size changes.
        handle->setMinimumSize(QSize());
        handle->setMinimumSize(least);
    }
    leastSizeScale_ = scale;
}

void MultiWindowPlugin::activate()
{
    QWidget* w = window();
    if (w == nullptr)
        return;
    setStateFlag(Qt::WindowMinimized, false);
    setVisibleByRequest(true);
    bringForward(true);
}

void MultiWindowPlugin::bringForward(bool activate)
{
    QWidget* w = window();
    if (w == nullptr || !w->isVisible())
        return;
    // The dialogs open over the window come along, each above the window it belongs to. A window
    // that was hidden (during a capture) is a new window to the window manager, which has forgotten
    // which dialogs belong to it (and to them) and would raise it over them, out of sight while
    // they block it: it is told again, all of them before anything is raised.
    const std::vector<QWidget*> dialogs = shownDialogsOf(w);
    for (QWidget* dialog : dialogs)
        x11::restateTransientFor(dialog);
    w->raise();
    // The keyboard goes to the dialog the window waits on.
    QWidget* answering = w;
    for (QWidget* dialog : dialogs) {
        dialog->raise();
        if (dialog->isModal())
            answering = dialog;
    }
    if (activate)
        answering->activateWindow();
}

void MultiWindowPlugin::handKeyboardToItsDialog()
{
    QWidget* w = window();
    if (w == nullptr)
        return;
    QPointer<QWidget> waitedOn;
    for (QWidget* dialog : shownDialogsOf(w))
        if (dialog->isModal())
            waitedOn = dialog;
    if (!waitedOn)
        return;
    // After the activation has been taken: the dialog's own activation would otherwise be undone.
    QMetaObject::invokeMethod(
        waitedOn, [waitedOn] {
            if (waitedOn && waitedOn->isVisible() && !waitedOn->isActiveWindow())
                waitedOn->activateWindow();
        },
        Qt::QueuedConnection);
}

std::vector<QWidget*> MultiWindowPlugin::shownDialogsOf(QWidget* window)
{
    // Parents before the dialogs that belong to them (the question a file dialog asks).
    std::vector<QWidget*> dialogs;
    std::vector<QWidget*> owners{window};
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (std::size_t k = 0; k < owners.size(); ++k)
        for (QWidget* candidate : windows)
            if (candidate != window && candidate->isVisible() && candidate->parentWidget() &&
                candidate->parentWidget()->window() == owners[k]) {
                dialogs.push_back(candidate);
                owners.push_back(candidate);
            }
    return dialogs;
}

void MultiWindowPlugin::sendEvent(const char* eventName)
{
    // Events flow only once the application has set up its channel client.
    if (!initialized_)
        return;
    engine_.hub().invoke(ChannelSide::engine, windowId(), windowManagerWindowChannel(windowId()), "onEvent",
                         ChannelValue{{"eventName", eventName}}, {}, kPlatformCaller);
}

bool MultiWindowPlugin::handleTopLevelEvent(QWidget*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (preventClose_) {
            event->ignore();
            sendEvent("close");
            return true;
        }
        return false;
    case QEvent::WindowActivate:
        sendEvent("focus");
        handKeyboardToItsDialog();
        return false;
    case QEvent::WindowDeactivate:
        sendEvent("blur");
        return false;
    case QEvent::WindowStateChange: {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = window()->windowState();
        auto changed = [&](Qt::WindowState s, const char* on, const char* off) {
            if (before.testFlag(s) != now.testFlag(s))
                sendEvent(now.testFlag(s) ? on : off);
        };
        changed(Qt::WindowMaximized, "maximize", "unmaximize");
        changed(Qt::WindowMinimized, "minimize", "restore");
        changed(Qt::WindowFullScreen, "enter-full-screen", "leave-full-screen");
        return false;
    }
    case QEvent::Move:
        sendEvent("move");
        movedTimer_.start();
        return false;
    case QEvent::Resize:
        sendEvent("resize");
        resizedTimer_.start();
        return false;
    case QEvent::WinIdChange:
        applyNativeStates();
        return false;
    case QEvent::ScreenChangeInternal:
        // Qt keeps the window's size in the new screen's pixels, which on a screen of another scale
        // may be less than its content needs; the size in logical pixels follows once this event is
        // through.
        QMetaObject::invokeMethod(this, [this] { holdLeastSize(); }, Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

} // namespace vandrel
