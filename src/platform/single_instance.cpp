#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QtGlobal>

#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

constexpr QByteArrayView kActivate = "activate\n";

// The user of the process at the other end of a connected local socket.
std::optional<uid_t> peerUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

// The user's runtime folder, when it is what it must be: a folder of that user that nobody else
// may enter.
QString privateRuntimeFolder(uid_t owner)
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat status {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != owner || (status.st_mode & 077) != 0)
        return {};
    return folder;
}

} // namespace

SingleInstance::SingleInstance(QString name, uid_t owner) : name_(std::move(name)), owner_(owner) {}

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
    bool foreign = false;
    for (int attempt = 0; attempt < 3 && !foreign; ++attempt) {
        switch (tryClaim(name_, true)) {
        case Attempt::primary:
            return Claim::primary;
        case Attempt::secondary:
            return Claim::secondary;
        case Attempt::failed:
            return Claim::unguarded;
        case Attempt::foreign:
            foreign = true;
            break;
        case Attempt::retry: // the other instance went away between our listen and our connect
            break;
        }
    }
    if (!foreign) {
        qWarning("Cannot guard the single instance: the name %s stays taken", qUtf8Printable(name_));
        return Claim::unguarded;
    }

    // Someone else holds our name. Our own folder is ours alone: claim a socket file there.
    qWarning("The instance name %s is held by another user; using the runtime folder", qUtf8Printable(name_));
    const QString folder = privateRuntimeFolder(owner_);
    if (folder.isEmpty()) {
        qWarning("Cannot guard the single instance: no private runtime folder");
        return Claim::unguarded;
    }
    const QString path = folder + "/" + name_ + ".socket";
    for (int attempt = 0; attempt < 3; ++attempt) {
        switch (tryClaim(path, false)) {
        case Attempt::primary:
            return Claim::primary;
        case Attempt::secondary:
            return Claim::secondary;
        case Attempt::retry:
            // Nobody answers on the file: a crashed instance left it behind.
            QLocalServer::removeServer(path);
            break;
        case Attempt::foreign:
        case Attempt::failed:
            return Claim::unguarded;
        }
    }
    qWarning("Cannot guard the single instance: %s stays taken", qUtf8Printable(path));
    return Claim::unguarded;
}

SingleInstance::Attempt SingleInstance::tryClaim(const QString& address, bool abstract)
{
    auto server = std::make_unique<QLocalServer>();
    // A file socket gets no access option: the folder is private already, and Qt would make it in a
    // temporary folder and rename it into place, replacing a running instance's socket.
    server->setSocketOptions(abstract ? QLocalServer::AbstractNamespaceOption : QLocalServer::NoOptions);
    if (server->listen(address)) {
        server_ = std::move(server);
        connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::readRequests);
        return Attempt::primary;
    }
    if (server->serverError() != QAbstractSocket::AddressInUseError) {
        qWarning("Cannot guard the single instance: %s", qUtf8Printable(server->errorString()));
        return Attempt::failed;
    }
    return sendActivate(address, abstract);
}

SingleInstance::Attempt SingleInstance::sendActivate(const QString& address, bool abstract)
{
    QLocalSocket socket;
    if (abstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(address);
    if (!socket.waitForConnected(2000))
        return Attempt::retry;
    // Only an instance of our own user is asked anything.
    if (peerUser(socket.socketDescriptor()) != owner_) {
        socket.abort();
        return Attempt::foreign;
    }
    socket.write(kActivate.data(), kActivate.size());
    if (!socket.waitForBytesWritten(2000))
        return Attempt::retry;
    socket.disconnectFromServer();
    return Attempt::secondary;
}

void SingleInstance::readRequests()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (peerUser(socket->socketDescriptor()) != owner_) {
            // Another user's process: not heard at all.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt stops reading from the peer once this much waits unread.
        socket->setReadBufferSize(maxRequestBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine(maxRequestBytes + 1) == kActivate)
                    emit activateRequested();
            }
            if (socket->bytesAvailable() >= maxRequestBytes) {
                // A line longer than any request: the peer is cut off.
                socket->abort();
                socket->deleteLater();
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

QString SingleInstance::listeningAt() const
{
    return server_ ? server_->fullServerName() : QString();
}

} // namespace vandrel
