#include "platform/ui_application.h"

#include "platform/microtask_queue.h"

#include <csignal>

namespace vandrel {

UiApplication::UiApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Past the file-size limit a write then fails with EFBIG, which the save reports, instead of
    // the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
}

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
