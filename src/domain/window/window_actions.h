#pragma once

#include "app/services/window_service.h"
#include "core/action.h"
#include "core/json.h"

#include <qcoro/qcorotask.h>

#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

// The operations the window actions forward to; those that give nothing start the operation and
// return at once.
namespace window_operations {
inline void minimize(IWindowService& service) { service.minimize(); }
inline void maximize(IWindowService& service, WindowMaximizeActionParams params) { service.maximize(params.vertically); }
inline void unmaximize(IWindowService& service) { service.unmaximize(); }
// Completes when the window is hidden.
inline QCoro::Task<void> hide(IWindowService& service) { return service.hide(); }
inline void dragStart(IWindowService& service) { service.dragStart(); }
inline void resizeStart(IWindowService& service, WindowResizeStartActionParams params) { service.resizeStart(params.edge); }
// Shows the window with focus requested, every time.
void focus(IWindowService& service);
// Opens a new (capture) window; the task gives its id once it has started, none when none started.
QCoro::Task<std::optional<int>> create(IWindowService& service, WindowCreateActionParams params);
// Asks the platform to close this window (the window service decides what that means).
inline void close(IWindowService& service) { service.closeWindow(); }
// The least size the window's content needs (device pixels); the window is kept at least as large.
inline QCoro::Task<void> holdContentMinimumSize(IWindowService& service, QSize size)
{
    return service.setContentMinimumSize(size);
}
// Sends the payload to the main window; the task gives that window's reply.
QCoro::Task<JsonValue> invoke(IWindowService& service, WindowInvokeActionParams params);
} // namespace window_operations

namespace detail {

template <auto Operation, class Signature = decltype(Operation)>
class WindowServiceActionBase;

template <auto Operation, class R>
class WindowServiceActionBase<Operation, R (*)(IWindowService&)> : public ActionSyncNoParams<R> {
public:
    explicit WindowServiceActionBase(std::shared_ptr<IWindowService> service) : service_(std::move(service)) {}

protected:
    R execute() override { return Operation(*service_); }

private:
    std::shared_ptr<IWindowService> service_;
};

template <auto Operation, class R, class P>
class WindowServiceActionBase<Operation, R (*)(IWindowService&, P)> : public ActionSync<P, R> {
public:
    explicit WindowServiceActionBase(std::shared_ptr<IWindowService> service) : service_(std::move(service)) {}

protected:
    R execute(P params) override { return Operation(*service_, std::move(params)); }

private:
    std::shared_ptr<IWindowService> service_;
};

} // namespace detail

// A window action: it forwards to one operation of its window's service, which it keeps alive (an
// action can outlive the screen that asked for it), and holds no other state.
template <auto Operation>
class WindowServiceAction final : public detail::WindowServiceActionBase<Operation> {
public:
    using detail::WindowServiceActionBase<Operation>::WindowServiceActionBase;
};

using WindowMinimizeAction = WindowServiceAction<&window_operations::minimize>;
using WindowMaximizeAction = WindowServiceAction<&window_operations::maximize>;
using WindowUnmaximizeAction = WindowServiceAction<&window_operations::unmaximize>;
using WindowHideAction = WindowServiceAction<&window_operations::hide>;
using WindowDragStartAction = WindowServiceAction<&window_operations::dragStart>;
using WindowResizeStartAction = WindowServiceAction<&window_operations::resizeStart>;
using WindowFocusAction = WindowServiceAction<&window_operations::focus>;
using WindowCreateAction = WindowServiceAction<&window_operations::create>;
using WindowCloseAction = WindowServiceAction<&window_operations::close>;
using WindowInvokeAction = WindowServiceAction<&window_operations::invoke>;
using WindowContentMinimumSizeAction = WindowServiceAction<&window_operations::holdContentMinimumSize>;

} // namespace vandrel
