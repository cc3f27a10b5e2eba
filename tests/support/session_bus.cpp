/*
 * Runs a private dbus-daemon for a test. The constructor writes a configuration into a temporary
 * folder, starts the daemon on it and reads back the address it prints. A step that fails returns
 * early and leaves the address empty, which is what isRunning() looks at, so callers check that
 * rather than catch an error. connect() records the names it hands to Qt, and the destructor
 * releases them before it stops the daemon.
 */
#include "support/session_bus.h"

#include "support/child_process.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace vandrel::test {

SessionBus::SessionBus()
{
    if (!folder_.isValid())
        return;
    const QString config = folder_.filePath("bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=)" + folder_.path().toUtf8() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    file.close();

    // The daemon writes its address into a pipe we hand it as descriptor 3.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    daemon_ = std::make_unique<ChildProcess>();
    ChildProcess::Options options;
    options.descriptor3 = fds[1];
    // --nofork keeps the daemon itself as the direct child, so isRunning() and stop() act on it
    // and not on a launcher that has already exited.
    const bool started =
        daemon_->start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=3"}, options);
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    QByteArray address;
    QElapsedTimer timer;
    timer.start();
    // The read end does not block, so an empty pipe leads to a short sleep and the loop still
    // notices the deadline or a daemon that died. The address may come in pieces; only the newline
    // shows it is complete.
    while (timer.elapsed() < scaledMs(kPatienceMs) && !address.contains('\n') && daemon_->isRunning()) {
        char buffer[256];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            address.append(buffer, static_cast<int>(n));
        else
            QThread::msleep(5);
    }
    ::close(fds[0]);
    if (address.contains('\n'))
        address_ = QString::fromUtf8(address.left(address.indexOf('\n')));
}

SessionBus::~SessionBus()
{
    // Qt keeps named connections in a process-wide table until they are disconnected by name.
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    if (daemon_)
        daemon_->stop(scaledMs(3000));
}

QDBusConnection SessionBus::connect(const QString& name) const
{
    names_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
}

} // namespace vandrel::test
