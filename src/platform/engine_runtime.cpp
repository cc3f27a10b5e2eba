#include "platform/engine_runtime.h"

#include "platform/multi_window_registry.h"

#include <QFileInfo>

namespace vandrel {

EngineRuntime::EngineRuntime() : windows_(std::make_unique<MultiWindowRegistry>(*this)) {}

EngineRuntime::~EngineRuntime()
{
    // The windows and their engines go first, while the hub they use still exists. (Destroying a
    // QLibrary does not unload it: the application's code stays mapped until exit.)
    windows_->closeAll();
}

EngineEntry EngineRuntime::resolveEntry(const EngineProject& project, QString* error)
{
    if (resolver_)
        return resolver_(project);
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return EngineEntry();
    };
    // Never a path relative to the current folder: the library must be the one beside the program.
    if (project.libraryPath.isEmpty() || !QFileInfo(project.libraryPath).isAbsolute())
        return fail("the application library path is not absolute: " + project.libraryPath);
    auto& library = libraries_[project.libraryPath];
    if (!library) {
        library = std::make_unique<QLibrary>(project.libraryPath);
        library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    }
    if (!library->isLoaded() && !library->load())
        return fail(library->errorString());
    const std::string symbol = project.entryPoint.empty() ? kDefaultEngineEntry : project.entryPoint;
    auto function = reinterpret_cast<EngineEntryFunction>(library->resolve(symbol.c_str()));
    if (function == nullptr)
        return fail(library->errorString());
    return [function](Engine& engine) { return function(&engine); };
}

void EngineRuntime::engineCreated(Engine& engine)
{
    hub_.addEngine(engine.id());
}

void EngineRuntime::engineDestroyed(int engineId)
{
    hub_.removeEngine(engineId);
    windows_->engineGone(engineId);
}

} // namespace vandrel
