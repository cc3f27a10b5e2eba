#include "platform/ui_application.h"

#include "platform/microtask_queue.h"

namespace vandrel {

UiApplication::UiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool UiApplication::notify(QObject* receiver, QEvent* event)
{
    ++depth_;
    bool handled = false;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        MicrotaskQueue::current().reportError(std::current_exception());
    }
    --depth_;
    if (depth_ == 0)
        MicrotaskQueue::current().drain();
    return handled;
}

} // namespace vandrel
