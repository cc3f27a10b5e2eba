#include "platform/single_instance.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QUuid>

#include <cstring>
#include <memory>
#include <vector>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vandrel::test {
namespace {

QString freshName()
{
    return "vandrel-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A plain connection to an instance's name, as any local process could make.
std::unique_ptr<QLocalSocket> connectTo(const QString& name)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket->connectToServer(name);
    EXPECT_TRUE(socket->waitForConnected(2000));
    return socket;
}

TEST(SingleInstance, SecondClaimAsksTheFirstToActivate)
{
    const QString name = freshName();
    SingleInstance first(name);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++activations; });

    SingleInstance second(name);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::secondary);
    EXPECT_TRUE(waitFor([&] { return activations == 1; }));

    // Once the first lets go, the name is free at once (nothing is left behind).
    first.release();
    SingleInstance third(name);
    EXPECT_EQ(third.claim(), SingleInstance::Claim::primary);
}

// Requests arrive in pieces or several at once; each whole "activate" line counts once, other lines
// are skipped.
TEST(SingleInstance, EachWholeActivateLineCountsOnce)
{
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;
        int activations;
    };
    const std::vector<Case> cases = {
        {"one line", {"activate\n"}, 1},
        {"split inside the word", {"acti", "vate\n"}, 1},
        {"split before the newline", {"activate", "\n"}, 1},
        {"two lines in one write", {"activate\nactivate\n"}, 2},
        {"a second line split", {"activate\nact", "ivate\n"}, 2},
        {"an unknown line first", {"hello\n", "activate\n"}, 1},
        {"a longer word is no request", {"activated\nactivate\n"}, 1},
    };
    for (const Case& c : cases) {
        const QString name = freshName();
        SingleInstance first(name);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::primary) << c.name;
        int activations = 0;
        QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++activations; });

        auto peer = connectTo(name);
        for (const QByteArray& piece : c.pieces) {
            peer->write(piece);
            ASSERT_TRUE(peer->waitForBytesWritten(2000)) << c.name;
            settle(2);
        }
        peer->disconnectFromServer();
        EXPECT_TRUE(waitFor([&] { return activations >= c.activations; })) << c.name;
        settle();
        EXPECT_EQ(activations, c.activations) << c.name;
    }
}

// The instance checks the user of whoever calls. Here it counts another user as its own, so this
// process is a stranger to it.
TEST(SingleInstance, ACallerOfAnotherUserIsNotHeard)
{
    const QString name = freshName();
    SingleInstance holder(name, ::getuid() + 1);
    ASSERT_EQ(holder.claim(), SingleInstance::Claim::primary);
    int activations = 0;
    QObject::connect(&holder, &SingleInstance::activateRequested, [&] { ++activations; });

    // A raw request from a stranger is cut off unheard.
    auto stranger = connectTo(name);
    stranger->write("activate\n");
    stranger->flush();
    EXPECT_TRUE(waitFor([&] { return stranger->state() == QLocalSocket::UnconnectedState; }));
    settle();
    EXPECT_EQ(activations, 0);
}

// A peer of our own user that sends an endless line is cut off before it is buffered.
TEST(SingleInstance, AnOverlongRequestIsCutOff)
{
    const QString name = freshName();
    SingleInstance first(name);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++activations; });

    auto flood = connectTo(name);
    flood->write(QByteArray(1 << 20, 'a'));
    EXPECT_TRUE(waitFor([&] {
        flood->waitForBytesWritten(10);
        return flood->state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_EQ(activations, 0);
}

// Another user's process holds our name (the abstract namespace has no permissions): we start as
// the first instance on a socket in our private runtime folder, and a second start finds us there.
// Needs root, to run the other user's process.
TEST(SingleInstance, ANameHeldByAnotherUserMovesUsToTheRuntimeFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    const QString name = freshName();
    const QString runtime = tempFolder();
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

    // The other user: binds the name, says so, and reports how many bytes each caller sent.
    int ready[2], heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray raw = name.toUtf8();
        std::memcpy(address.sun_path + 1, raw.constData(), raw.size());
        const socklen_t length = offsetof(sockaddr_un, sun_path) + 1 + raw.size();
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 4) != 0)
            ::_exit(4);
        (void)!::write(ready[1], "r", 1);
        for (;;) {
            const int caller = ::accept(listener, nullptr, nullptr);
            if (caller < 0)
                ::_exit(5);
            char buffer[256];
            long total = 0;
            for (ssize_t got; (got = ::read(caller, buffer, sizeof buffer)) > 0;)
                total += got;
            ::close(caller);
            const char mark = total > 0 ? 'D' : '0';
            (void)!::write(heard[1], &mark, 1);
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    SingleInstance ours(name);
    EXPECT_EQ(ours.claim(), SingleInstance::Claim::primary);
    EXPECT_EQ(ours.listeningAt(), runtime + "/" + name + ".socket");
    int activations = 0;
    QObject::connect(&ours, &SingleInstance::activateRequested, [&] { ++activations; });

    SingleInstance second(name);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::secondary);
    EXPECT_TRUE(waitFor([&] { return activations == 1; }));

    // The other user's process was called (to learn who it is) but sent nothing.
    pollfd wait{heard[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 2000), 1);
    ASSERT_EQ(::read(heard[0], &byte, 1), 1);
    EXPECT_EQ(byte, '0');

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    for (int fd : {ready[0], ready[1], heard[0], heard[1]})
        ::close(fd);
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
}

} // namespace
} // namespace vandrel::test
