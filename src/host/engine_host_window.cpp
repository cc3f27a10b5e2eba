/*
 * Ties one engine to the life of a host window. Opening creates the engine, registers its
 * plug-ins, attaches its view and only then runs it; releasing the window destroys it. In between,
 * events are offered to the engine before the base class.
 */
#include "host/engine_host_window.h"

#include "host/host_plugins.h"
#include "platform/engine_runtime.h"
#include "platform/multi_window_plugin.h"
#include "platform/window_channel_names.h"

#include <QEvent>

namespace vandrel {

EngineHostWindow::EngineHostWindow(EngineRuntime& runtime, int engineId, EngineProject project,
                                   SystemColorScheme* colorScheme)
    : HostWindow(colorScheme), runtime_(runtime), engineId_(engineId), project_(std::move(project))
{
}

EngineHostWindow::~EngineHostWindow()
{
    // The engine goes before the window it lives in.
    releaseWindow();
}

bool EngineHostWindow::onWindowOpened()
{
    // The base class opens the window first, because the engine is created at the size of its
    // client area.
    if (!HostWindow::onWindowOpened())
        return false;
    engine_ = Engine::create(runtime_, engineId_, project_, clientBounds().size());
    if (!engine_ || engine_->view() == nullptr)
        return false;
    if (registerAllPlugins_)
        registerAllPlugins(*engine_);
    else
        windowManagerPlusPluginRegisterWithRegistrar(engine_->registrar(kWindowManagerPluginName));
    attachContent(engine_->view());
    // Nothing waits for the first frame: the window stays hidden until the application shows it.
    engine_->setNextFrameCallback([] {});
    engine_->forceRedraw();
    engine_->run();
    return true;
}

void EngineHostWindow::onWindowReleased()
{
    engine_.reset();
}

bool EngineHostWindow::handleEvent(QEvent* event)
{
    // An event the engine consumes stops here. The engine is checked because it exists only
    // between opening and release.
    if (engine_ && engine_->handleTopLevelEvent(window(), event))
        return true;
    // A font change is not consumed: the base class still receives it below.
    if (event->type() == QEvent::ApplicationFontChange && engine_)
        engine_->reloadSystemFonts();
    return HostWindow::handleEvent(event);
}

} // namespace vandrel
