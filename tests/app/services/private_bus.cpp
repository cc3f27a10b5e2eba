/*
 * Starts a dbus-daemon of its own for a test, with a configuration written to a temporary folder,
 * and hands out named connections to it. If a start-up step fails, the constructor returns early
 * and the address stays empty.
 */
#include "private_bus.h"

#include <QFile>

namespace vandrel::test {

PrivateBus::PrivateBus()
{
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
    daemon_ = std::make_unique<QProcess>();
    // With --nofork the daemon remains the direct child, so the destructor can stop it;
    // --print-address makes it write its address to the output read below.
    daemon_->start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address"});
    if (!daemon_->waitForStarted(5000))
        return;
    // Waits at most 50 times 100 ms, about 5 s, for a full line.
    for (int i = 0; i < 50 && !daemon_->canReadLine(); ++i)
        daemon_->waitForReadyRead(100);
    address_ = QString::fromUtf8(daemon_->readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    if (daemon_ && daemon_->state() != QProcess::NotRunning) {
        daemon_->terminate();
        if (!daemon_->waitForFinished(3000)) {
            daemon_->kill();
            daemon_->waitForFinished(3000);
        }
    }
}

QDBusConnection PrivateBus::connect(const QString& name) const
{
    // The names are kept so that the destructor can close these connections before it stops the
    // daemon.
    names_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
}

} // namespace vandrel::test
