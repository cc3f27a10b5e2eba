#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vandrel::test {

// A D-Bus daemon of the test's own, with no activatable services; ended with the object.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();

    bool isRunning() const { return !address_.isEmpty(); }
    // A new connection to the bus under a name of the caller's choosing.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir folder_;
    std::unique_ptr<QProcess> daemon_;
    QString address_;
    mutable QStringList names_;
};

} // namespace vandrel::test
