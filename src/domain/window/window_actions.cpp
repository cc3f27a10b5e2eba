#include "domain/window/window_actions.h"

#include "core/async/run_unawaited.h"

namespace vandrel::window_operations {

void focus(IWindowService& service)
{
    WinOptions options;
    options.focus = true;
    runUnawaited(service.show(options), "focus");
}

QCoro::Task<std::optional<int>> create(IWindowService& service, WindowCreateActionParams)
{
    return service.openWindow();
}

QCoro::Task<JsonValue> invoke(IWindowService& service, WindowInvokeActionParams params)
{
    // The target and the method are fixed by the channel client (window 0, "captureResult").
    return service.windowManager().invokeMethodToWindow(JsonValue(std::move(params.arguments)));
}

} // namespace vandrel::window_operations
