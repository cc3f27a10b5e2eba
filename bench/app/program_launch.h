#pragma once

// A program of ours started as a user would, on a benchmark's private X server, with a home of its
// own and its trace of steps.
#include "support/test_support.h"
#include "support/xvfb_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

namespace vandrel::bench {

inline long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A program started with a home of its own on the benchmark's X server.
class Launch {
public:
    // `prepare` fills the new home before the program starts (a library it is to find there).
    Launch(const test::XvfbServer& server, const QString& program,
           const std::function<void(const QDir& home)>& prepare = {})
    {
        if (prepare)
            prepare(QDir(home_.path()));
        QProcessEnvironment env = test::programEnvironment(server, home_.path());
        env.insert("VANDREL_STARTUP_TRACE", home_.filePath("trace"));
        env.remove("VANDREL_APP_LIBRARY");
        process_.setProcessEnvironment(env);
        // Nobody reads the program's output while it runs: into a file, never into a full pipe.
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(home_.filePath("stderr"));
        process_.setProgram(program);
        started_ = monotonicNanoseconds();
        process_.start();
        process_.waitForStarted(5000);
    }
    ~Launch()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // Nanoseconds from the start of the process until every step was noted; none in 10 s.
    std::optional<long long> timeUntil(std::initializer_list<const char*> steps)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            const std::map<QByteArray, long long> noted = trace();
            long long last = 0;
            bool all = true;
            for (const char* step : steps) {
                auto it = noted.find(step);
                if (it == noted.end()) {
                    all = false;
                    break;
                }
                last = std::max(last, it->second);
            }
            if (all)
                return last - started_;
            QThread::usleep(500);
        }
        return std::nullopt;
    }

    // The monotonic time (nanoseconds) at which the step was first noted after `after`; none when it
    // is not noted within `timeoutMs`.
    std::optional<long long> stepAfter(const char* step, long long after, int timeoutMs = 10000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            QFile file(home_.filePath("trace"));
            if (file.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : file.readAll().split('\n')) {
                    const QList<QByteArray> parts = line.split(' ');
                    if (parts.size() == 2 && parts[0] == step && parts[1].toLongLong() > after)
                        return parts[1].toLongLong();
                }
            }
            QThread::usleep(200);
        }
        return std::nullopt;
    }

    // Resident memory in kB: all of it, or one kind of it ("RssAnon": the heap and other private
    // memory; "RssFile": pages of mapped files, the code of the program and its libraries above all).
    long residentKb(const QByteArray& kind = "VmRSS") const
    {
        QFile status(QString("/proc/%1/status").arg(process_.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray label = kind + ':';
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(label))
                return line.mid(label.size()).trimmed().split(' ').front().toLong();
        }
        return -1;
    }

private:
    std::map<QByteArray, long long> trace() const
    {
        std::map<QByteArray, long long> steps;
        QFile file(home_.filePath("trace"));
        if (!file.open(QIODevice::ReadOnly))
            return steps;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                steps.emplace(parts[0], parts[1].toLongLong());
        }
        return steps;
    }

    QTemporaryDir home_;
    QProcess process_;
    long long started_ = 0;
};

// How long a program sits idle before its memory is read: 10 s, or VANDREL_BENCH_IDLE_SECONDS (the
// smoke runs shorten it).
inline int idleSeconds()
{
    return qEnvironmentVariableIsSet("VANDREL_BENCH_IDLE_SECONDS") ? qEnvironmentVariableIntValue("VANDREL_BENCH_IDLE_SECONDS")
                                                                   : 10;
}

// The resident memory (kB) of the launched program once it has noted the steps and then sat idle;
// none when it did not get there in 10 s.
inline std::optional<long> idleResidentKb(Launch& launch, std::initializer_list<const char*> steps)
{
    if (!launch.timeUntil(steps))
        return std::nullopt;
    QThread::sleep(static_cast<unsigned long>(idleSeconds()));
    return launch.residentKb();
}

} // namespace vandrel::bench
