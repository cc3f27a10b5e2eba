/*
 * Passes each Qt message to the output, or to Qt's own handler, and then to the watcher. Both
 * pointers are atomic, so they can be swapped while other threads write messages.
 */
#include "platform/qt_messages.h"

#include <atomic>
#include <mutex>

namespace vandrel {

namespace {

// Process-wide by nature, as Qt's own handler is.
std::atomic<QtMessageHandler> gOutput{nullptr};
std::atomic<QtMessageHandler> gWatcher{nullptr};
QtMessageHandler gQtOwn = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QtMessageHandler output = gOutput.load();
    if (output != nullptr)
        output(type, context, text);
    if ((output == nullptr || type == QtFatalMsg) && gQtOwn != nullptr)
        gQtOwn(type, context, text);
    if (const QtMessageHandler watcher = gWatcher.load())
        watcher(type, context, text);
}

void installOnce()
{
    static std::once_flag once;
    // Installed once only: a second installation would return onQtMessage itself as gQtOwn, and it
    // would call itself endlessly.
    std::call_once(once, [] { gQtOwn = qInstallMessageHandler(onQtMessage); });
}

} // namespace

void setQtMessageOutput(QtMessageHandler output)
{
    installOnce();
    gOutput.store(output);
}

void setQtMessageWatcher(QtMessageHandler watcher)
{
    installOnce();
    gWatcher.store(watcher);
}

} // namespace vandrel
