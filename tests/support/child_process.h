#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace vandrel::test {

// A program the tests start (an X server, a tray, an X client), stopped by its process id when
// this object ends. Started with posix_spawn rather than QProcess: Qt starts a child with a vfork
// whose child side runs Qt's code in this thread's memory, and under ThreadSanitizer that leaves
// the sanitizer's record of this thread broken (it then misses the locks the thread takes and
// reports races that are not there). Standard input reads /dev/null; standard error is dropped.
class ChildProcess {
public:
    struct Options {
        // "NAME=value" entries; empty: this process's environment.
        QStringList environment;
        // Keep standard output for readOutput(); otherwise it is dropped.
        bool captureOutput = false;
        // A descriptor of ours the child gets as its descriptor 3 (-1: none).
        int descriptor3 = -1;
    };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program cannot be started (not found, no resources).
    bool start(const QString& program, const QStringList& arguments, const Options& options);
    bool isRunning();
    // Waits for the end, at most `timeoutMs` (not scaled here); true when it ended.
    bool waitForFinished(int timeoutMs);
    // After the end: whether it exited by itself with status 0.
    bool succeeded() const { return ended_ && exitedNormally_ && exitCode_ == 0; }
    // Everything it wrote to standard output so far (with captureOutput).
    QByteArray readOutput();
    // SIGTERM, a wait, then SIGKILL if it is still there.
    void stop(int graceMs);

private:
    void collectOutput();
    bool reap(bool block);

    pid_t pid_ = -1;
    int outputFd_ = -1;
    QByteArray output_;
    bool ended_ = false;
    bool exitedNormally_ = false;
    int exitCode_ = -1;
};

} // namespace vandrel::test
