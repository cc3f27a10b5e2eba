#pragma once

#include "entities/color.h"
#include "entities/edge.h"
#include "entities/win_options.h"
#include "entities/window_event.h"
#include "app/services/window_manager_plus.h"
#include "core/observable.h"
#include "core/observable_value.h"
#include "core/result.h"
#include "platform/frame_scheduler.h"

#include <qcoro/qcorotask.h>

#include <QRectF>
#include <QSize>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// How the application drives the window its engine runs in.
class IWindowService {
public:
    virtual ~IWindowService() = default;

    virtual QCoro::Task<void> setWindowOptions(WinOptions options) = 0;
    virtual QCoro::Task<void> waitUntilReady() = 0;
    virtual QCoro::Task<void> show(std::optional<WinOptions> options = std::nullopt) = 0;
    virtual QCoro::Task<void> hide() = 0;
    virtual void minimize() = 0;
    virtual void maximize(bool vertically) = 0;
    virtual void unmaximize() = 0;
    virtual void dragStart() = 0;
    virtual void resizeStart(Edge edge) = 0;
    // Opens a new window; its id once it has started, none when none started.
    virtual QCoro::Task<std::optional<int>> openWindow() = 0;
    virtual void closeWindow() = 0;
    virtual QCoro::Task<void> destroy() = 0;
    virtual QCoro::Task<QRectF> getBounds() = 0;
    // A screen overlay (the capture window) keeps the window manager out: its size and place are
    // exactly the ones asked for and it takes the keyboard itself. Counts from the next show on.
    virtual QCoro::Task<void> setBypassWindowManager(bool bypass) = 0;
    // The least size the window's content needs to show whole, in device pixels: the window's
    // minimum is the larger of it and the options' minimum, side by side, as far as the work area
    // of its monitor holds it.
    virtual QCoro::Task<void> setContentMinimumSize(QSize size) = 0;

    virtual ObservableValue<bool>& focusStream() = 0;
    virtual ObservableValue<Unit>& resizeStream() = 0;
    virtual ObservableValue<WindowEvent>& eventStream() = 0;
    virtual Observable<bool>& maximized() = 0;
    virtual bool isMainWindow() const = 0;
    virtual WindowManagerPlus& windowManager() = 0;
};

// The window id given by the first argument: a whole number, else 0 (the main window).
int windowIdFromArguments(const std::vector<std::string>& arguments);

// The window service of one window: applies window options (only what changed), shows, hides and
// moves the window, turns its events into streams, and decides what a close request means (the main
// window hides, any other window closes).
class WindowService : public IWindowService, public WindowListener {
public:
    static QCoro::Task<std::unique_ptr<WindowService>> build(WindowManagerPlusContext& context,
                                                              IFrameScheduler& frames,
                                                              std::vector<std::string> arguments);
    ~WindowService() override;

    QCoro::Task<void> setWindowOptions(WinOptions options) override;
    QCoro::Task<void> waitUntilReady() override;
    QCoro::Task<void> show(std::optional<WinOptions> options = std::nullopt) override;
    QCoro::Task<void> hide() override;
    void minimize() override;
    void maximize(bool vertically) override;
    void unmaximize() override;
    void dragStart() override;
    void resizeStart(Edge edge) override;
    QCoro::Task<std::optional<int>> openWindow() override;
    void closeWindow() override;
    QCoro::Task<void> destroy() override;
    QCoro::Task<QRectF> getBounds() override;
    QCoro::Task<void> setBypassWindowManager(bool bypass) override;
    QCoro::Task<void> setContentMinimumSize(QSize size) override;

    ObservableValue<bool>& focusStream() override { return focusStream_; }
    ObservableValue<Unit>& resizeStream() override { return resizeStream_; }
    ObservableValue<WindowEvent>& eventStream() override { return eventStream_; }
    Observable<bool>& maximized() override { return maximized_; }
    bool isMainWindow() const override { return isMainWindow_; }
    WindowManagerPlus& windowManager() override { return *windowManager_; }

    const std::optional<WinOptions>& lastOptions() const { return lastOptions_; }
    bool isClosing() const { return isClosing_; }

    void onWindowClose(std::optional<int>) override;
    void onWindowFocus(std::optional<int>) override;
    void onWindowBlur(std::optional<int>) override;
    void onWindowMaximize(std::optional<int>) override;
    void onWindowUnmaximize(std::optional<int>) override;
    void onWindowMoved(std::optional<int>) override;
    void onWindowResized(std::optional<int>) override;
    QCoro::Task<JsonValue> onEventFromWindow(std::string method, std::int64_t fromWindowId,
                                             JsonValue arguments) override;

private:
    WindowService(WindowManagerPlusContext& context, IFrameScheduler& frames,
                  std::shared_ptr<WindowManagerPlus> windowManager, bool isMainWindow, bool maximized);
    // Gives the window the larger of the two minimums, when that differs from what it has.
    std::optional<QCoro::Task<void>> applyMinimumSize();

    WindowManagerPlusContext& context_;
    IFrameScheduler& frames_;
    std::shared_ptr<WindowManagerPlus> current_;
    std::shared_ptr<WindowManagerPlus> windowManager_;
    bool isMainWindow_;
    std::optional<WinOptions> lastOptions_;
    // The two minimums the window's own is made of, and the one it was given last.
    QSize optionsMinimum_{0, 0};
    QSize contentMinimum_{0, 0};
    std::optional<QSize> appliedMinimum_;
    bool isClosing_ = false;
    ObservableValue<bool> focusStream_;
    ObservableValue<Unit> resizeStream_;
    ObservableValue<WindowEvent> eventStream_;
    Observable<bool> maximized_;
};

} // namespace vandrel
