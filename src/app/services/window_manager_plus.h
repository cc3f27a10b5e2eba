#pragma once

#include "app/services/method_channel.h"
#include "core/json.h"
#include "core/result_future.h"
#include "platform/engine.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// The edge or corner a system resize starts from; the names travel on the wire.
enum class ResizeEdge { top, right, bottom, left, topLeft, topRight, bottomRight, bottomLeft };
const char* name(ResizeEdge edge);
// "ResizeEdge.topLeft"
std::string toString(ResizeEdge edge);

enum class TitleBarStyle { normal, hidden };
const char* name(TitleBarStyle style);
// "TitleBarStyle.hidden"
std::string toString(TitleBarStyle style);

// Receives the events of a window. Every operation does nothing unless overridden.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void onWindowClose(std::optional<int>) {}
    virtual void onWindowFocus(std::optional<int>) {}
    virtual void onWindowBlur(std::optional<int>) {}
    virtual void onWindowMaximize(std::optional<int>) {}
    virtual void onWindowUnmaximize(std::optional<int>) {}
    virtual void onWindowMinimize(std::optional<int>) {}
    virtual void onWindowRestore(std::optional<int>) {}
    virtual void onWindowResize(std::optional<int>) {}
    virtual void onWindowResized(std::optional<int>) {}
    virtual void onWindowMove(std::optional<int>) {}
    virtual void onWindowMoved(std::optional<int>) {}
    virtual void onWindowEnterFullScreen(std::optional<int>) {}
    virtual void onWindowLeaveFullScreen(std::optional<int>) {}
    virtual void onWindowDocked(std::optional<int>) {}
    virtual void onWindowUndocked(std::optional<int>) {}
    // A message from another window; its value answers the sender.
    virtual QCoro::Task<JsonValue> onEventFromWindow(std::string method, std::int64_t fromWindowId, JsonValue arguments);
};

class WindowManagerPlusContext;

// A reply that is there at once, and one that fails.
QCoro::Task<JsonValue> readyReply(JsonValue value);
QCoro::Task<JsonValue> failedReply(ChannelExcept error);

// The application's client of the multi-window manager for one window (this engine's own, or
// another one driven through this engine's channel). Calls for a window other than the engine's own
// carry its id as "windowId". Coordinates on the wire are physical pixels.
class WindowManagerPlus {
public:
    WindowManagerPlus(WindowManagerPlusContext& context, int id, std::shared_ptr<MethodChannel> channel);

    int id() const { return id_; }
    // "WindowManagerPlus{id: 3}"
    std::string toString() const;

    void addListener(WindowListener* listener);
    void removeListener(WindowListener* listener);
    bool hasListener(const WindowListener* listener) const;
    const std::vector<WindowListener*>& listeners() const { return listeners_; }
    const std::shared_ptr<MethodChannel>& channel() const { return channel_; }

    QCoro::Task<void> waitUntilReadyToShow();
    QCoro::Task<void> show(bool inactive = false);
    QCoro::Task<void> hide();
    QCoro::Task<void> focus();
    QCoro::Task<void> blur();
    QCoro::Task<void> minimize();
    QCoro::Task<void> restore();
    QCoro::Task<void> maximize(bool vertically = false);
    QCoro::Task<void> unmaximize();
    QCoro::Task<void> close();
    QCoro::Task<bool> isMinimized();
    QCoro::Task<bool> isMaximized();
    QCoro::Task<bool> isFullScreen();
    QCoro::Task<void> setFullScreen(bool isFullScreen);
    QCoro::Task<void> setBounds(std::optional<QPointF> position, std::optional<QSizeF> size, bool animate = false);
    QCoro::Task<void> setSize(QSizeF size);
    // left = x, top = y, right = x + width, bottom = y + height.
    QCoro::Task<QRectF> getBounds();
    QCoro::Task<QSizeF> getSize();
    QCoro::Task<void> setMinimumSize(QSizeF size);
    QCoro::Task<void> setTitle(std::string title);
    QCoro::Task<void> setAlwaysOnTop(bool isAlwaysOnTop);
    // Keeps the window out of the window manager's hands (no frame, placement or focus rules), from
    // its next show on.
    QCoro::Task<void> setBypassWindowManager(bool isBypassWindowManager);
    QCoro::Task<void> setResizable(bool isResizable);
    QCoro::Task<void> setHasShadow(bool hasShadow);
    QCoro::Task<void> setSkipTaskbar(bool isSkipTaskbar);
    QCoro::Task<void> setVisibleOnAllWorkspaces(bool visible);
    QCoro::Task<void> setOpacity(double opacity);
    // 0xAARRGGBB.
    QCoro::Task<void> setBackgroundColor(std::uint32_t argb);
    QCoro::Task<void> setTitleBarStyle(TitleBarStyle style);
    QCoro::Task<void> setPreventClose(bool isPreventClose);
    QCoro::Task<void> startDragging();
    QCoro::Task<void> startResizing(ResizeEdge edge);
    // Sends a "captureResult" to the main window; the task gives that window's reply.
    QCoro::Task<JsonValue> invokeMethodToWindow(JsonValue arguments);

private:
    bool isCurrent() const;
    // The "windowId" rule: the own window's calls carry no id; an empty map is sent as null.
    JsonValue callArguments(JsonValue own) const;
    QCoro::Task<JsonValue> call(std::string method, JsonValue own = JsonValue::object());
    QCoro::Task<void> send(std::string method, JsonValue own = JsonValue::object());

    WindowManagerPlusContext& context_;
    int id_;
    std::shared_ptr<MethodChannel> channel_;
    std::vector<WindowListener*> listeners_;
};

// The engine's side of the multi-window manager: the client of the own window (`current`, made once
// by ensureInitialized) and the windows this engine is waiting for. One per engine.
class WindowManagerPlusContext {
public:
    WindowManagerPlusContext(EngineMessenger& messenger, std::function<double()> devicePixelRatio);
    ~WindowManagerPlusContext();

    QCoro::Task<void> ensureInitialized(int id);
    const std::shared_ptr<WindowManagerPlus>& current() const { return current_; }
    // A client for window `id` over the own window's channel (after ensureInitialized).
    std::shared_ptr<WindowManagerPlus> fromWindowId(int id);
    // A new window: its client once it reported itself initialised; null when no window was made, it
    // closed before it started or it never reported within the creation timeout. When a window made
    // here goes, the own window's listeners get the message WindowEvent::windowClosed from it.
    QCoro::Task<std::shared_ptr<WindowManagerPlus>> createWindow();

    void setCreateTimeout(std::chrono::milliseconds timeout) { createTimeout_ = timeout; }
    std::size_t pendingCreationCount() const { return pending_.size(); }
    double devicePixelRatio() const { return devicePixelRatio_ ? devicePixelRatio_() : 1.0; }

private:
    enum class Creation { initialized, closed, timedOut, abandoned };

    QCoro::Task<JsonValue> handleCall(std::string method, JsonValue arguments);
    void settleCreation(int windowId, Creation outcome);

    EngineMessenger& messenger_;
    std::function<double()> devicePixelRatio_;
    MethodChannel initChannel_;
    MethodChannel staticChannel_;
    std::shared_ptr<WindowManagerPlus> current_;
    std::map<int, std::shared_ptr<ResultCompleter<Creation>>> pending_;
    std::chrono::milliseconds createTimeout_{10000};
    QObject timers_;
};

} // namespace vandrel
