#include "platform/single_instance.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace vandrel {

namespace {

constexpr QByteArrayView kActivate = "activate\n";
// How long a later start waits for the first to take its request.
constexpr int kRequestTimeoutSeconds = 2;

// The user of the process at the other end of a connected local socket.
std::optional<uid_t> peerUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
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

// A local socket address: a name in the abstract namespace (a leading zero byte, the name's bytes
// and nothing after them) or a file path. None when it does not fit.
struct LocalAddress {
    sockaddr_un address{};
    socklen_t length = 0;
    const sockaddr* raw() const { return reinterpret_cast<const sockaddr*>(&address); }
};

std::optional<LocalAddress> localAddress(const QString& name, bool abstract)
{
    LocalAddress local;
    local.address.sun_family = AF_UNIX;
    const QByteArray bytes = abstract ? name.toUtf8() : QFile::encodeName(name);
    const std::size_t offset = abstract ? 1 : 0;
    // A path needs room for its terminating zero.
    if (bytes.isEmpty() || offset + std::size_t(bytes.size()) + (abstract ? 0 : 1) > sizeof local.address.sun_path)
        return std::nullopt;
    std::memcpy(local.address.sun_path + offset, bytes.constData(), std::size_t(bytes.size()));
    local.length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(bytes.size()) + (abstract ? 0 : 1));
    return local;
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
        case Attempt::retry: // the other instance went away between our bind and our connect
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
            ::unlink(QFile::encodeName(path).constData());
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
    const std::optional<LocalAddress> local = localAddress(address, abstract);
    if (!local) {
        qWarning("Cannot guard the single instance: the address %s is too long", qUtf8Printable(address));
        return Attempt::failed;
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) {
        qWarning("Cannot guard the single instance: %s", std::strerror(errno));
        return Attempt::failed;
    }
    // A file socket is made with the umask's rights: the folder is private already.
    if (::bind(listener, local->raw(), local->length) != 0) {
        const int error = errno;
        ::close(listener);
        if (error != EADDRINUSE) {
            qWarning("Cannot guard the single instance: %s", std::strerror(error));
            return Attempt::failed;
        }
        return sendActivate(address, abstract);
    }
    if (::listen(listener, 16) != 0) {
        qWarning("Cannot guard the single instance: %s", std::strerror(errno));
        ::close(listener);
        if (!abstract)
            ::unlink(QFile::encodeName(address).constData());
        return Attempt::failed;
    }
    listener_ = listener;
    listeningAt_ = address;
    listeningOnFile_ = !abstract;
    listenerNotifier_ = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptCallers);
    return Attempt::primary;
}

SingleInstance::Attempt SingleInstance::sendActivate(const QString& address, bool abstract)
{
    const std::optional<LocalAddress> local = localAddress(address, abstract);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!local || socket < 0) {
        if (socket >= 0)
            ::close(socket);
        return Attempt::failed;
    }
    // Neither the connection (a full queue) nor the request waits longer than this.
    const timeval timeout{kRequestTimeoutSeconds, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int connected;
    do
        connected = ::connect(socket, local->raw(), local->length);
    while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        ::close(socket);
        return Attempt::retry;
    }
    // Only an instance of our own user is asked anything.
    if (peerUser(socket) != owner_) {
        ::close(socket);
        return Attempt::foreign;
    }
    ssize_t sent;
    do
        sent = ::send(socket, kActivate.data(), std::size_t(kActivate.size()), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    ::close(socket);
    return sent == kActivate.size() ? Attempt::secondary : Attempt::retry;
}

void SingleInstance::acceptCallers()
{
    while (listener_ >= 0) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waits (or no descriptor is left: the next readiness tries again)
        }
        if (peerUser(descriptor) != owner_) {
            // Another user's process: not heard at all.
            ::close(descriptor);
            continue;
        }
        auto caller = std::make_unique<Caller>();
        caller->descriptor = descriptor;
        caller->notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        Caller* raw = caller.get();
        connect(caller->notifier, &QSocketNotifier::activated, this, [this, raw] { readRequest(raw); });
        callers_.push_back(std::move(caller));
    }
}

void SingleInstance::readRequest(Caller* caller)
{
    // Never more than one request's length waits here.
    char bytes[maxRequestBytes];
    const qint64 room = maxRequestBytes - caller->pending.size();
    const ssize_t got = ::recv(caller->descriptor, bytes, std::size_t(room), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    bool ended = got <= 0;
    int activations = 0;
    if (got > 0) {
        caller->pending.append(bytes, got);
        for (qsizetype newline; (newline = caller->pending.indexOf('\n')) >= 0;) {
            if (QByteArrayView(caller->pending).first(newline + 1) == kActivate)
                ++activations;
            caller->pending.remove(0, newline + 1);
        }
        // A line longer than any request: the peer is cut off.
        ended = caller->pending.size() >= maxRequestBytes;
    }
    if (ended)
        dropCaller(caller);
    // A receiver may release us, or end us.
    const QPointer<SingleInstance> alive(this);
    for (int i = 0; i < activations && alive; ++i)
        emit activateRequested();
}

void SingleInstance::dropCaller(Caller* caller)
{
    // Called from the notifier's own signal: it goes once that has returned.
    caller->notifier->setEnabled(false);
    caller->notifier->deleteLater();
    ::close(caller->descriptor);
    std::erase_if(callers_, [caller](const std::unique_ptr<Caller>& c) { return c.get() == caller; });
}

void SingleInstance::release()
{
    while (!callers_.empty())
        dropCaller(callers_.back().get());
    if (listener_ < 0)
        return;
    listenerNotifier_->setEnabled(false);
    listenerNotifier_->deleteLater();
    listenerNotifier_ = nullptr;
    ::close(listener_);
    listener_ = -1;
    if (listeningOnFile_)
        ::unlink(QFile::encodeName(listeningAt_).constData());
    listeningAt_.clear();
}

QString SingleInstance::listeningAt() const
{
    return listeningAt_;
}

} // namespace vandrel
