/*
 * Turns termination signals and a lost X connection into an end of the program that first lets the
 * registered handlers store their work. A signal travels from onEndSignal through the pipe to the
 * socket notifier, then readSignals and requestEnd, so the handlers run in the event loop and not
 * inside the signal handler. A lost display is found by checkDisplay, which onQtMessage calls for
 * messages on the UI thread. Both paths call the handlers only while their owner is alive.
 */
#include "platform/program_end.h"

#include "platform/qt_messages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>

#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace vandrel {

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// Process-wide by nature: a signal handler and Qt's message handler reach the one watch through these.
std::atomic<int> gSignalWriteEnd{-1};
std::atomic<ProgramEnd*> gWatch{nullptr};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "a signal";
    }
}

extern "C" void onEndSignal(int signal)
{
    // The write below may change errno, and the interrupted code may be about to read its own.
    const int saved = errno;
    // From now on a second signal ends the process at once.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    // All three are reset, not just the one that came: SIGINT after SIGTERM also ends the process.
    for (int end : kEndSignals)
        sigaction(end, &fallback, nullptr);
    const unsigned char byte = static_cast<unsigned char>(signal);
    const int fd = gSignalWriteEnd.load();
    // Below zero no watch holds a pipe. A failed write is dropped, as nothing could be done about
    // it here.
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// An empty result means there is no X11 connection to ask, and watchDisplay then registers
// nothing.
std::function<bool()> qtDisplayLost()
{
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return {};
    return [connection] { return xcb_connection_has_error(connection) != 0; };
}

} // namespace

ProgramEnd::ProgramEnd(QObject* parent) : QObject(parent)
{
    deadline_.setSingleShot(true);
    deadline_.setInterval(kDeadline);
    // The orderly end did not finish in time: what it has stored is kept, the rest ends with the
    // event loop.
    connect(&deadline_, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
}

ProgramEnd::~ProgramEnd()
{
    if (watchingDisplay_) {
        setQtMessageWatcher(nullptr);
        gWatch.store(nullptr);
    }
    // The signals are detached before the pipe closes, so that the handler cannot write to a
    // closed or reused descriptor. A signal whose handler is no longer onEndSignal is left as it
    // is.
    if (signalPipe_[0] >= 0) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        for (int end : kEndSignals) {
            struct sigaction current {};
            if (sigaction(end, nullptr, &current) == 0 && current.sa_handler == &onEndSignal)
                sigaction(end, &fallback, nullptr);
        }
        gSignalWriteEnd.store(-1);
        ::close(signalPipe_[0]);
        ::close(signalPipe_[1]);
    }
}

bool ProgramEnd::watchSignals()
{
    if (signalPipe_[0] >= 0)
        return true;
    // Non-blocking at both ends: a full pipe cannot hang the signal handler, and the loop in
    // readSignals stops once the pipe is empty.
    if (gSignalWriteEnd.load() >= 0 || ::pipe2(signalPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe_[0] = signalPipe_[1] = -1;
        return false;
    }
    // Published before the handlers are installed, so that the first signal already finds the
    // pipe.
    gSignalWriteEnd.store(signalPipe_[1]);
    signalNotifier_ = new QSocketNotifier(signalPipe_[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });

    struct sigaction action {};
    action.sa_handler = &onEndSignal;
    sigemptyset(&action.sa_mask);
    // Each of the three is held back while the handler runs for another.
    for (int end : kEndSignals)
        sigaddset(&action.sa_mask, end);
    action.sa_flags = SA_RESTART;
    for (int end : kEndSignals) {
        struct sigaction before {};
        if (sigaction(end, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(end, &action, nullptr);
    }
    return true;
}

void ProgramEnd::watchDisplay(std::function<bool()> lost)
{
    // A later call replaces only the test; the watcher stays registered once.
    displayLost_ = lost ? std::move(lost) : qtDisplayLost();
    if (!displayLost_ || watchingDisplay_)
        return;
    watchingDisplay_ = true;
    gWatch.store(this);
    setQtMessageWatcher(&ProgramEnd::onQtMessage);
}

void ProgramEnd::setHandlers(std::weak_ptr<const void> owner, Handlers handlers)
{
    owner_ = std::move(owner);
    handlers_ = std::move(handlers);
}

void ProgramEnd::readSignals()
{
    unsigned char received[16];
    int signal = 0;
    // Drains the pipe and keeps the first byte of the last read: 15 and 2 read together give 15,
    // SIGTERM.
    for (ssize_t count; (count = ::read(signalPipe_[0], received, sizeof received)) > 0;)
        signal = received[0];
    if (signal != 0)
        requestEnd(signalName(signal));
}

void ProgramEnd::requestEnd(const std::string& reason)
{
    if (ending_)
        return;
    // Set before the handler runs, so that a further request cannot start a second end. The
    // deadline also starts first, and can fire only while an event loop runs.
    ending_ = true;
    deadline_.start();
    if (!owner_.expired() && handlers_.orderly)
        handlers_.orderly(reason);
    else
        QCoreApplication::exit(0);
}

void ProgramEnd::onQtMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
    // Qt's plug-in reports the broken connection on the UI thread, right before it ends the process;
    // the watch itself is only touched there.
    ProgramEnd* watch = gWatch.load();
    if (watch != nullptr && onUiThread())
        watch->checkDisplay();
}

void ProgramEnd::checkDisplay()
{
    if (lastChanceTaken_ || !displayLost_ || !displayLost_())
        return;
    // Set before the last chance, because a Qt message written by that handler comes back here
    // through the watcher.
    lastChanceTaken_ = true;
    const bool owned = !owner_.expired();
    const int status = owned ? handlers_.lostDisplayStatus : 0;
    if (owned && handlers_.lastChance)
        handlers_.lastChance();
    // _Exit runs no destructors or atexit functions and need not flush stdio, so buffered output
    // is written out first.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace vandrel
