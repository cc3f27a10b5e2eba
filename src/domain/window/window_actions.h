#pragma once

#include "app/services/window_service.h"
#include "core/action.h"
#include "core/json.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <string>

namespace vandrel {

struct WindowMaximizeActionParams {
    // true: the full height of the display only; false: maximise.
    bool vertically = false;
};

struct WindowResizeStartActionParams {
    Edge edge = Edge::bottomRight;
};

struct WindowCreateActionParams {};

struct WindowInvokeActionParams {
    // Always the main window (0).
    std::int64_t targetWindowId = 0;
    // Always "captureResult".
    std::string method;
    // The payload, as one text.
    std::string arguments;
};

// The window actions: each forwards to the window service of its own window and holds no state.
// Those that give nothing start the operation and return at once.

class WindowMinimizeAction : public ActionSyncNoParams<void> {
public:
    explicit WindowMinimizeAction(IWindowService& service) : service_(service) {}

protected:
    void execute() override { service_.minimize(); }

private:
    IWindowService& service_;
};

class WindowMaximizeAction : public ActionSync<WindowMaximizeActionParams, void> {
public:
    explicit WindowMaximizeAction(IWindowService& service) : service_(service) {}

protected:
    void execute(WindowMaximizeActionParams params) override { service_.maximize(params.vertically); }

private:
    IWindowService& service_;
};

class WindowUnmaximizeAction : public ActionSyncNoParams<void> {
public:
    explicit WindowUnmaximizeAction(IWindowService& service) : service_(service) {}

protected:
    void execute() override { service_.unmaximize(); }

private:
    IWindowService& service_;
};

// Completes when the window is hidden.
class WindowHideAction : public ActionSyncNoParams<QCoro::Task<void>> {
public:
    explicit WindowHideAction(IWindowService& service) : service_(service) {}

protected:
    QCoro::Task<void> execute() override { return service_.hide(); }

private:
    IWindowService& service_;
};

class WindowDragStartAction : public ActionSyncNoParams<void> {
public:
    explicit WindowDragStartAction(IWindowService& service) : service_(service) {}

protected:
    void execute() override { service_.dragStart(); }

private:
    IWindowService& service_;
};

class WindowResizeStartAction : public ActionSync<WindowResizeStartActionParams, void> {
public:
    explicit WindowResizeStartAction(IWindowService& service) : service_(service) {}

protected:
    void execute(WindowResizeStartActionParams params) override { service_.resizeStart(params.edge); }

private:
    IWindowService& service_;
};

// Shows the window with focus requested, every time.
class WindowFocusAction : public ActionSyncNoParams<void> {
public:
    explicit WindowFocusAction(IWindowService& service) : service_(service) {}

protected:
    void execute() override;

private:
    IWindowService& service_;
};

// Opens a new (capture) window; does not wait for it.
class WindowCreateAction : public ActionSync<WindowCreateActionParams, void> {
public:
    explicit WindowCreateAction(IWindowService& service) : service_(service) {}

protected:
    void execute(WindowCreateActionParams) override;

private:
    IWindowService& service_;
};

// Asks the platform to close this window (the window service decides what that means).
class WindowCloseAction : public ActionSyncNoParams<void> {
public:
    explicit WindowCloseAction(IWindowService& service) : service_(service) {}

protected:
    void execute() override { service_.closeWindow(); }

private:
    IWindowService& service_;
};

// Sends the payload to the main window; the task gives that window's reply.
class WindowInvokeAction : public ActionSync<WindowInvokeActionParams, QCoro::Task<JsonValue>> {
public:
    explicit WindowInvokeAction(IWindowService& service) : service_(service) {}

protected:
    QCoro::Task<JsonValue> execute(WindowInvokeActionParams params) override;

private:
    IWindowService& service_;
};

} // namespace vandrel
