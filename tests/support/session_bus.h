#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vandrel::test {
class ChildProcess;
}

namespace vandrel::test {

// A D-Bus session daemon of the test's own, with no activatable services; ended with the object.
// Programs a test starts are pointed at it, so that none of them reaches the caller's session bus
// or, where the machine has dbus-launch, autolaunches one (which writes into the test's home).
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    // The value of DBUS_SESSION_BUS_ADDRESS for a program on this bus.
    const QString& address() const { return address_; }
    // A new connection of this process to the bus under a name of the caller's choosing.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir folder_;
    std::unique_ptr<ChildProcess> daemon_;
    QString address_;
    mutable QStringList names_;
};

} // namespace vandrel::test
