/*
 * Supplies the timing, process, folder and image helpers that the tests share. The waiting
 * functions alternate Qt's event loop with the microtask queue, because work in either one can
 * create work for the other, and they stretch their limits through scaledMs(). The home helpers
 * build one list of variables, applied either to this process or to the environment of a program
 * it starts.
 */
#include "support/test_support.h"

#include "platform/microtask_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

namespace vandrel::test {

void settle(int rounds)
{
    // Every round runs, with no early exit when idle. The second flush picks up what the event
    // handlers have just queued.
    for (int i = 0; i < rounds; ++i) {
        flushMicrotasks();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        flushMicrotasks();
    }
}

int timeScale()
{
    // Read once, on the first call; later changes to the variable have no effect. Unset,
    // unparsable, zero or negative values give 1. With a value of 3, scaledMs(3000) gives 9000.
    static const int scale = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("VANDREL_TEST_TIME_SCALE", &ok);
        return ok && value > 1 ? value : 1;
    }();
    return scale;
}

int scaledMs(int ms)
{
    return ms * timeScale();
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const qint64 deadline = scaledMs(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds without running
    // any events.
    while (!done()) {
        if (timer.elapsed() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        flushMicrotasks();
        // processEvents() returns at once when nothing is pending, so without this sleep the loop
        // would spin.
        QThread::msleep(1);
    }
    return true;
}

void runEventsFor(int ms)
{
    const qint64 period = scaledMs(ms);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < period) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        flushMicrotasks();
        QThread::msleep(1);
    }
}

QString tempFolder()
{
    // The static list owns the folders, so each one outlives the call and is removed when statics
    // are destroyed at exit.
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>());
    return folders.back()->path();
}

std::vector<std::pair<const char*, QString>> privateHomeVariables(const QString& folder)
{
    const QString runtime = folder + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Temporary files too (the program's previews among them) stay in the folder and go with it,
    // never into the machine's own /tmp.
    const QString temporary = folder + "/tmp";
    QDir().mkpath(temporary);
    return {{"HOME", folder},
            {"XDG_CONFIG_HOME", folder + "/.config"},
            {"XDG_DATA_HOME", folder + "/.local/share"},
            {"XDG_CACHE_HOME", folder + "/.cache"},
            {"XDG_RUNTIME_DIR", runtime},
            {"TMPDIR", temporary}};
}

std::unique_ptr<QProcess> startProgram(const QString& program, const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProgram(program);
    process->start();
    // The outcome of this wait is not passed on: the process object is returned even if the start
    // failed, and endProcess() then finds it not running and does nothing.
    process->waitForStarted(scaledMs(kPatienceMs));
    return process;
}

void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(scaledMs(3000))) {
        process.kill();
        process.waitForFinished(scaledMs(3000));
    }
}

void usePrivateHome(const QString& folder)
{
    for (const auto& [name, value] : privateHomeVariables(folder))
        qputenv(name, value.toUtf8());
}

CapturedErrors::CapturedErrors()
{
    // The handler holds this object's address, so it must be taken off the queue before the object
    // goes.
    MicrotaskQueue::current().setErrorHandler([this](std::exception_ptr e) { errors.push_back(e); });
}

CapturedErrors::~CapturedErrors()
{
    // Installs an empty handler, not the one that was there before, so two of these objects should
    // not overlap on the same queue.
    MicrotaskQueue::current().setErrorHandler({});
}

QRgb patternPixel(int x, int y)
{
    // For example x = 10, y = 4 gives red 74, green 50 and blue 1 ^ 1 = 0. Red and green wrap at
    // 256.
    return qRgb((x * 7 + y) & 0xFF, (y * 5 + 3 * x) & 0xFF, ((x >> 3) ^ (y >> 2)) & 0xFF);
}

QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores each pixel as one 32-bit QRgb, which is what makes this cast valid.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = patternPixel(x, y);
    }
    return image;
}

} // namespace vandrel::test
