#include "support/test_support.h"

#include "platform/microtask_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

namespace vandrel::test {

void settle(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        flushMicrotasks();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        flushMicrotasks();
    }
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        flushMicrotasks();
        QThread::msleep(1);
    }
    return true;
}

QString tempFolder()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>());
    return folders.back()->path();
}

void usePrivateHome(const QString& folder)
{
    qputenv("HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (folder + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (folder + "/.cache").toUtf8());
    QDir().mkpath(folder + "/runtime");
    QFile::setPermissions(folder + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (folder + "/runtime").toUtf8());
}

CapturedErrors::CapturedErrors()
{
    MicrotaskQueue::current().setErrorHandler([this](std::exception_ptr e) { errors.push_back(e); });
}

CapturedErrors::~CapturedErrors()
{
    MicrotaskQueue::current().setErrorHandler({});
}

} // namespace vandrel::test
