/*
 * Builds an engine around a resolved application entry, runs that entry once from the event loop
 * and tears everything down in a fixed order. The constructor makes the view and its frame
 * scheduler, then announces the engine to the runtime. Plug-ins reach the engine through
 * registrars, which forward to it and own the plug-ins. A nonzero status or an exception from the
 * entry ends in a single failure signal.
 */
#include "platform/engine.h"

#include "platform/engine_runtime.h"

#include <QMetaObject>
#include <QTimer>
#include <QVBoxLayout>
#include <QtGlobal>

#include <exception>

namespace vandrel {

ChannelHub& PluginRegistrar::hub() const
{
    return engine_.hub();
}

int PluginRegistrar::engineId() const
{
    return engine_.id();
}

QWidget* PluginRegistrar::view() const
{
    return engine_.view();
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin)
{
    plugins_.push_back(std::move(plugin));
}

void PluginRegistrar::registerTopLevelEventDelegate(TopLevelEventDelegate delegate)
{
    engine_.addTopLevelEventDelegate(std::move(delegate));
}

std::unique_ptr<Engine> Engine::create(EngineRuntime& runtime, int id, EngineProject project, QSize size)
{
    QString error;
    EngineEntry entry = runtime.resolveEntry(project, &error);
    // Checked before construction, so a failed lookup leaves no view behind and no engine id in
    // the hub.
    if (!entry) {
        qWarning("Cannot start the application for window %d: %s", id, qUtf8Printable(error));
        return nullptr;
    }
    return std::unique_ptr<Engine>(new Engine(runtime, id, std::move(project), std::move(entry), size));
}

Engine::Engine(EngineRuntime& runtime, int id, EngineProject project, EngineEntry entry, QSize size)
    : runtime_(runtime), id_(id), project_(std::move(project)), entry_(std::move(entry)),
      messenger_(runtime.hub(), id)
{
    auto* view = new QWidget;
    view->resize(size);
    // The application's root view fills the engine view.
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = view;
    frames_ = std::make_unique<FrameScheduler>(view);
    runtime_.engineCreated(*this);
}

Engine::~Engine()
{
    // The application goes first, while its channels and view still exist; then the plug-ins.
    application_.reset();
    delegates_.clear();
    registrars_.clear();
    frames_.reset();
    runtime_.engineDestroyed(id_);
    // Null if the view was deleted earlier, by a parent widget for instance; the delete then does
    // nothing.
    delete view_.data();
}

ChannelHub& Engine::hub() const
{
    return runtime_.hub();
}

PluginRegistrar& Engine::registrar(const std::string& name)
{
    auto& registrar = registrars_[name];
    if (!registrar) {
        registrar = std::make_unique<PluginRegistrar>(*this, name);
        registrarOrder_.push_back(name);
    }
    return *registrar;
}

std::vector<std::string> Engine::registeredPluginNames() const
{
    std::vector<std::string> names;
    for (const std::string& name : registrarOrder_) {
        // A name appears once per plug-in: a registrar with two gives it twice, one with none
        // leaves it out.
        const auto& registrar = registrars_.at(name);
        for (std::size_t i = 0; i < registrar->plugins().size(); ++i)
            names.push_back(name);
    }
    return names;
}

bool Engine::handleTopLevelEvent(QWidget* window, QEvent* event)
{
    // In order of registration; the first delegate to answer true keeps the event from the later
    // ones.
    for (const auto& delegate : delegates_) {
        if (delegate(window, event))
            return true;
    }
    return false;
}

void Engine::run()
{
    if (runQueued_ || started_)
        return;
    runQueued_ = true;
    // The engine is the call's context object, so Qt drops the queued start if the engine is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
}

void Engine::start()
{
    started_ = true;
    int status = 0;
    QString reason;
    // Exceptions must not escape into Qt's event loop; they become status -1 and take the same
    // path as a nonzero answer.
    try {
        status = entry_(*this);
        if (status != 0)
            reason = QString("the application entry answered %1").arg(status);
    } catch (const std::exception& e) {
        status = -1;
        reason = QString("the application entry failed: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        status = -1;
        reason = "the application entry failed";
    }
    if (status != 0)
        reportStartFailure(reason);
}

void Engine::reportStartFailure(const QString& reason)
{
    // The entry may report a failure itself and then answer nonzero: only the first reason is
    // logged and emitted.
    if (failed_)
        return;
    failed_ = true;
    qWarning("Window %d failed to start: %s", id_, qUtf8Printable(reason));
    emit startFailed(reason);
}

} // namespace vandrel
