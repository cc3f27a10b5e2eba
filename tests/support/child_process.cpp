/*
 * Runs one child program: start sets up its arguments, environment and descriptors and spawns it,
 * and reap collects its exit status and remembers it. isRunning, waitForFinished and stop all
 * learn of the end through reap. Output comes over a pipe that is read without blocking, so
 * waiting can alternate between emptying the pipe and asking whether the child has ended.
 */
#include "support/child_process.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vandrel::test {

ChildProcess::~ChildProcess()
{
    // The child is stopped before the read end closes; otherwise its next write could end it with
    // SIGPIPE.
    stop(3000);
    if (outputFd_ >= 0)
        ::close(outputFd_);
}

bool ChildProcess::start(const QString& program, const QStringList& arguments, const Options& options)
{
    // The process id is kept after the child ends, so an object starts at most one program
    // successfully.
    if (pid_ > 0)
        return false;
    int pipeFds[2] = {-1, -1};
    if (options.captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;

    // argv and envp hold pointers into these byte arrays, so the arrays are filled first and must
    // live until the spawn returns.
    std::vector<QByteArray> argumentBytes{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environmentBytes;
    for (const QString& entry : options.environment)
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Both pipe ends are close-on-exec; the duplicate on descriptor 1 is not, so it is the one the
    // child keeps.
    if (options.captureOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (options.descriptor3 >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.descriptor3, 3);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(),
                                      options.environment.isEmpty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end has to go, or reading would never see the end of the output.
    // Non-blocking mode is set on the read end alone, so the child's writes still block as usual.
    if (options.captureOutput) {
        ::close(pipeFds[1]);
        if (failed) {
            ::close(pipeFds[0]);
        } else {
            outputFd_ = pipeFds[0];
            ::fcntl(outputFd_, F_SETFL, O_NONBLOCK);
        }
    }
    if (failed)
        return false;
    pid_ = pid;
    ended_ = false;
    return true;
}

bool ChildProcess::reap(bool block)
{
    // Once the status is collected the system may reuse the id, so later calls answer from the
    // stored result.
    if (pid_ <= 0 || ended_)
        return ended_;
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    // With WNOHANG, waitpid gives 0 while the child is still running.
    if (done != pid_)
        return false;
    ended_ = true;
    exitedNormally_ = WIFEXITED(status);
    // A child ended by a signal has no exit status and gets -1.
    exitCode_ = exitedNormally_ ? WEXITSTATUS(status) : -1;
    return true;
}

bool ChildProcess::isRunning()
{
    return pid_ > 0 && !reap(false);
}

void ChildProcess::collectOutput()
{
    if (outputFd_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<int>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return; // nothing more for now, or the writer closed it
    }
}

bool ChildProcess::waitForFinished(int timeoutMs)
{
    if (pid_ <= 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    // Output is read while waiting, so a child never blocks on a full pipe.
    for (;;) {
        collectOutput();
        if (reap(false)) {
            // Picks up what the child wrote between the read above and its end.
            collectOutput();
            return true;
        }
        // Checked after reap, so a timeout of 0 still looks once.
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(5);
    }
}

QByteArray ChildProcess::readOutput()
{
    collectOutput();
    return output_;
}

void ChildProcess::stop(int graceMs)
{
    if (!isRunning())
        return;
    ::kill(pid_, SIGTERM);
    if (!waitForFinished(graceMs)) {
        ::kill(pid_, SIGKILL);
        // SIGKILL cannot be caught or ignored, so a blocking wait is acceptable here, and it
        // leaves no zombie behind.
        reap(true);
    }
}

} // namespace vandrel::test
