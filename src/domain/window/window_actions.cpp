#include "domain/window/window_actions.h"

#include "core/async/run_unawaited.h"

namespace vandrel {

void WindowFocusAction::execute()
{
    WinOptions options;
    options.focus = true;
    runUnawaited(service_.show(options), "focus");
}

void WindowCreateAction::execute(WindowCreateActionParams)
{
    runUnawaited(service_.openWindow(), "createWindow");
}

QCoro::Task<JsonValue> WindowInvokeAction::execute(WindowInvokeActionParams params)
{
    // The target and the method are fixed by the channel client (window 0, "captureResult").
    return service_.windowManager().invokeMethodToWindow(JsonValue(std::move(params.arguments)));
}

} // namespace vandrel
