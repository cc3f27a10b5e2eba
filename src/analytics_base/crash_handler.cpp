#include "analytics_base/crash_handler.h"

#include "core/missing_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

namespace vandrel {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kAltStackSize = 64 * 1024;

// Process-wide by necessity: a signal handler receives no context of ours.
struct HandlerState {
    int fd = -1;
    QString path;
    // The folders install made for the file.
    std::optional<MissingFolders> madeFolders;
    std::string header; // release, environment and pid lines, made before any crash
    struct sigaction previous[std::size(kSignals)] = {};
    std::terminate_handler previousTerminate = nullptr;
    stack_t previousStack = {};
    void* altStack = nullptr;
};
HandlerState* g_state = nullptr;
std::atomic<bool> g_writing{false};

// Only async-signal-safe calls from here on: write, no allocation, no stdio.
void put(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void putNumber(int fd, long long value)
{
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    *--p = '\0';
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && p > buffer + 1);
    if (negative)
        *--p = '-';
    put(fd, p);
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void writeCommonTail(int fd)
{
    put(fd, "time: ");
    putNumber(fd, static_cast<long long>(::time(nullptr)));
    put(fd, "\n");
    put(fd, g_state->header.c_str());
    put(fd, "backtrace:\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
}

void onFatalSignal(int signal, siginfo_t*, void*)
{
    if (g_state && g_state->fd >= 0 && !g_writing.exchange(true)) {
        const int fd = g_state->fd;
        put(fd, "vandrel-crash-report 1\nkind: signal\nsignal: ");
        putNumber(fd, signal);
        put(fd, " ");
        put(fd, signalName(signal));
        put(fd, "\n");
        writeCommonTail(fd);
    }
    // Die of the same signal, so the exit status and any core dump stay what they would be.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onTerminate()
{
    if (g_state && g_state->fd >= 0 && !g_writing.exchange(true)) {
        const int fd = g_state->fd;
        put(fd, "vandrel-crash-report 1\nkind: terminate\nexception: ");
        if (std::exception_ptr error = std::current_exception()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                put(fd, typeid(e).name());
                put(fd, ": ");
                // One line: the reader splits at line ends.
                for (const char* c = e.what(); *c; ++c) {
                    const char ch = (*c == '\n' || *c == '\r') ? ' ' : *c;
                    (void)::write(fd, &ch, 1);
                }
            } catch (...) {
                put(fd, "unknown exception");
            }
        } else {
            put(fd, "none");
        }
        put(fd, "\n");
        writeCommonTail(fd);
    }
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

bool CrashHandler::install(const CrashHandlerSettings& settings)
{
    if (g_state)
        return false;
    MissingFolders madeFolders(settings.folder);
    if (!QDir().mkpath(settings.folder))
        return false;
    const QString path = QDir(settings.folder).filePath(
        QString("crash-%1-%2%3").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch()).arg(reportSuffix()));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;

    auto* state = new HandlerState;
    state->fd = fd;
    state->path = path;
    state->madeFolders = std::move(madeFolders);
    state->header = "release: " + settings.release + "\nenvironment: " + settings.environment +
                    "\npid: " + std::to_string(::getpid()) + "\n";
    // backtrace() loads its unwinder on first use, which must not happen inside a signal handler. A
    // call for no frames loads it without walking the stack: a walk would read the unwind tables of
    // every library on the way and keep them in an idle program's memory.
    void* warmUp[1];
    ::backtrace(warmUp, 0);

    // A stack overflow leaves no stack for the handler: give it one of its own.
    state->altStack = ::operator new(kAltStackSize);
    stack_t stack = {};
    stack.ss_sp = state->altStack;
    stack.ss_size = kAltStackSize;
    ::sigaltstack(&stack, &state->previousStack);

    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &state->previous[i]);
    g_writing = false;
    g_state = state;
    state->previousTerminate = std::set_terminate(onTerminate);
    return true;
}

void CrashHandler::uninstall()
{
    HandlerState* state = g_state;
    if (!state)
        return;
    std::set_terminate(state->previousTerminate);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &state->previous[i], nullptr);
    g_state = nullptr;
    const bool empty = ::lseek(state->fd, 0, SEEK_END) == 0;
    ::close(state->fd);
    if (empty) {
        QFile::remove(state->path);
        // A run that had nothing to report leaves no folder it made either; one that holds other
        // reports stays.
        state->madeFolders->removeEmpty();
    }
    ::sigaltstack(&state->previousStack, nullptr);
    ::operator delete(state->altStack);
    delete state;
}

bool CrashHandler::isInstalled()
{
    return g_state != nullptr;
}

QString CrashHandler::reportPath()
{
    return g_state ? g_state->path : QString();
}

} // namespace vandrel
