#include "platform/single_instance.h"

#include <QGuiApplication>
#include <QLocalSocket>
#include <QtGlobal>

#include <unistd.h>

namespace vandrel {

namespace {
constexpr QByteArrayView kActivate = "activate\n";
}

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::defaultName()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QGuiApplication::platformName();
    return QString("vandrel-%1-%2").arg(::getuid()).arg(display);
}

SingleInstance::Claim SingleInstance::claim()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        if (server->listen(name_)) {
            server_ = std::move(server);
            connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::readRequests);
            return Claim::primary;
        }
        if (server->serverError() != QAbstractSocket::AddressInUseError) {
            qWarning("Cannot guard the single instance: %s", qUtf8Printable(server->errorString()));
            return Claim::unguarded;
        }
        if (sendActivate())
            return Claim::secondary;
        // The other instance went away between our listen and our connect: try again.
    }
    qWarning("Cannot guard the single instance: the name %s stays taken", qUtf8Printable(name_));
    return Claim::unguarded;
}

bool SingleInstance::sendActivate()
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name_);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(kActivate.data(), kActivate.size());
    if (!socket.waitForBytesWritten(2000))
        return false;
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::readRequests()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kActivate)
                    emit activateRequested();
            }
        });
        // Bytes may have arrived with the connection.
        if (socket->bytesAvailable() > 0)
            emit socket->readyRead();
    }
}

void SingleInstance::release()
{
    if (server_) {
        server_->close();
        server_.reset();
    }
}

} // namespace vandrel
