#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace vandrel {

// One running instance per user and display. The first start listens on a local socket in the
// abstract namespace (no file is left behind after a crash, and binding is atomic, so two programs
// starting together cannot both win); a later start finds it, asks it to activate its main window
// and ends.
//
// The abstract namespace has no permissions: both ends check the other's user (SO_PEERCRED). A
// name held by another user is not our instance; we then claim a socket in our own runtime folder
// (XDG_RUNTIME_DIR, private to the user) instead. A request is one short line; a peer that sends
// more without a newline is cut off.
//
// Plain local sockets watched by the event loop: the program's start loads no network library.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim { primary, secondary, unguarded };

    // `owner` is the user whose instances count (this process's own user; tests pick another to
    // play a foreign peer).
    explicit SingleInstance(QString name, uid_t owner = ::getuid());
    ~SingleInstance() override;

    // "vandrel-<user id>-<display>".
    static QString defaultName();
    // The longest request line a peer may send.
    static constexpr qint64 maxRequestBytes = 64;

    // primary: this process runs the program and will hear activation requests; secondary: another
    // process of our user runs it and was asked to activate; unguarded: neither was possible
    // (logged).
    Claim claim();
    // Stops listening; the name is free again.
    void release();
    // Where the claim was made: the abstract name, or the socket file in the runtime folder.
    QString listeningAt() const;

signals:
    void activateRequested();

private:
    enum class Attempt { primary, secondary, foreign, retry, failed };
    // A connection of our own user; its notifier is a child of ours.
    struct Caller {
        int descriptor = -1;
        QSocketNotifier* notifier = nullptr;
        QByteArray pending;
    };
    Attempt tryClaim(const QString& address, bool abstract);
    Attempt sendActivate(const QString& address, bool abstract);
    void acceptCallers();
    void readRequest(Caller* caller);
    void dropCaller(Caller* caller);

    QString name_;
    uid_t owner_;
    int listener_ = -1;
    QSocketNotifier* listenerNotifier_ = nullptr;
    // Where the listener is bound; a socket file is removed on release.
    QString listeningAt_;
    bool listeningOnFile_ = false;
    std::vector<std::unique_ptr<Caller>> callers_;
};

} // namespace vandrel
