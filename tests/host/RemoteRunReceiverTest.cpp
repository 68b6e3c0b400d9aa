// The remote-run receiver and its socket: only a private folder of the user holds the socket, only the
// same user is heard, and no client can make it hold unbounded data or outlive it.
#include "support/OtherUser.h"

#include "host/KWRemoteRunReceiver.h"
#include "host/RemoteRunProtocol.h"
#include "host/RemoteRunSocket.h"
#include "services/KWPrivateFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

void ProcessEventsUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class RemoteRun : public testing::Test {
protected:
    // A client of the receiver's socket, connected and accepted.
    std::unique_ptr<QLocalSocket> Client() {
        auto client = std::make_unique<QLocalSocket>();
        client->connectToServer(kwxrun::SocketPath().path);
        EXPECT_TRUE(client->waitForConnected(2000));
        QCoreApplication::processEvents();
        return client;
    }
    static bool Ended(const QLocalSocket& client) { return client.state() == QLocalSocket::UnconnectedState; }
    // The head of a frame that announces length bytes of text.
    static QByteArray Header(quint32 kind, quint32 length) {
        QByteArray header(8, '\0');
        qToLittleEndian<quint32>(kind, header.data());
        qToLittleEndian<quint32>(length, header.data() + 4);
        return header;
    }

    int argc = 1;
    char name[24] = "remote_run_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication qt{argc, argv};
};

TEST_F(RemoteRun, ReceiverDropsOversizedAndStalledRequestsAndServesTheNext) {
    CKWRemoteRunReceiver receiver(300);
    ASSERT_EQ(receiver.Listen(), QString());

    auto oversized = Client();
    oversized->write(Header(kwxrun::kConnect, 0xFFFFFFF0u));
    oversized->flush();
    ProcessEventsUntil([&] { return Ended(*oversized); });
    EXPECT_TRUE(Ended(*oversized)) << "a frame announcing 4 GiB was kept waiting for";

    auto stalled = Client();
    stalled->write(Header(kwxrun::kConnect, 100) + "half of it");
    stalled->flush();
    ProcessEventsUntil([&] { return Ended(*stalled); });
    EXPECT_TRUE(Ended(*stalled)) << "a half-sent request was kept past its time";

    auto good = Client();
    good->write(kwxrun::Encode(kwxrun::kConnect, "/x not a request line"));
    good->flush();
    QByteArray reply;
    ProcessEventsUntil([&] {
        reply += good->readAll();
        return reply.contains(kwxrun::Encode(kwxrun::kEnd, "0"));
    });
    EXPECT_TRUE(reply.contains(kwxrun::Encode(kwxrun::kEnd, "0")));
}

TEST_F(RemoteRun, ReceiverHoldsAFewConnectionsAtOnce) {
    CKWRemoteRunReceiver receiver;
    ASSERT_EQ(receiver.Listen(), QString());
    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int i = 0; i < CKWRemoteRunReceiver::kMaxConnections; ++i)
        held.push_back(Client());
    auto extra = Client();
    ProcessEventsUntil([&] { return Ended(*extra); });
    EXPECT_TRUE(Ended(*extra));
    for (const auto& client : held)
        EXPECT_FALSE(Ended(*client));

    held.front()->abort(); // a place comes free
    ProcessEventsUntil([] { return false; }, 200);
    auto next = Client();
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(Ended(*next));
}

// A client that says it leaves gives its place up at once, whether or not it closes its end.
TEST_F(RemoteRun, LeavingClientsFreeTheirPlaces) {
    CKWRemoteRunReceiver receiver;
    ASSERT_EQ(receiver.Listen(), QString());
    std::vector<std::unique_ptr<QLocalSocket>> left;
    for (int i = 0; i < CKWRemoteRunReceiver::kMaxConnections; ++i) {
        left.push_back(Client());
        left.back()->write(kwxrun::Encode(kwxrun::kConnect, "/x nothing") + kwxrun::Encode(kwxrun::kDisconnect, {}));
        left.back()->flush();
    }
    ProcessEventsUntil([] { return false; }, 300);
    auto next = Client();
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(Ended(*next));
}

// Its sockets go before its members: a socket ending while the receiver is destroyed finds nothing
// freed.
TEST_F(RemoteRun, ReceiverGoesWithClientsConnectedAndRequestsHalfSent) {
    auto receiver = std::make_unique<CKWRemoteRunReceiver>();
    ASSERT_EQ(receiver->Listen(), QString());
    auto idle = Client();
    auto half = Client();
    half->write(Header(kwxrun::kConnect, 50) + "abc");
    half->flush();
    ProcessEventsUntil([] { return false; }, 100);
    receiver.reset();
    ProcessEventsUntil([&] { return Ended(*idle) && Ended(*half); });
    EXPECT_TRUE(Ended(*idle));
    EXPECT_TRUE(Ended(*half));
}

class SocketFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        savedData = qgetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", saved);
        qputenv("XDG_DATA_HOME", savedData);
    }

    QString Folder(const char* name, mode_t mode) const {
        const QString folder = scratch.filePath(name);
        mkdir(QFile::encodeName(folder).constData(), mode);
        chmod(QFile::encodeName(folder).constData(), mode);
        return folder;
    }

    QTemporaryDir scratch;
    QByteArray saved, savedData;
};

TEST_F(SocketFolder, OnlyAPrivateFolderOfTheUserHoldsTheSocket) {
    const QString good = Folder("good", 0700);
    const QString open = Folder("open", 0755);
    const QString link = scratch.filePath("link");
    ASSERT_EQ(symlink(QFile::encodeName(good).constData(), QFile::encodeName(link).constData()), 0);
    const QString file = scratch.filePath("file");
    std::ofstream(file.toStdString()) << "x";
    const struct {
        QString folder;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {good, nullptr},
        {open, "mode 0755"},
        {link, "symbolic link"},
        {file, "not a folder"},
        {scratch.filePath("missing"), "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        qputenv("XDG_RUNTIME_DIR", c.folder.toLocal8Bit());
        const kwxrun::SocketLocation location = kwxrun::SocketPath();
        if (c.refusal == nullptr) {
            EXPECT_EQ(location.path, c.folder + "/kwstudio-xrun");
        } else {
            EXPECT_EQ(location.path, QString());
            EXPECT_TRUE(location.error.contains(c.refusal)) << location.error.toStdString();
        }
    }
}

// Without a runtime folder the socket goes in a folder of the user's under their data folder (never a
// name in the shared temporary folder that another user could take first): made private when missing,
// refused when it is open, another user's or a link.
TEST_F(SocketFolder, DataFolderFallbackIsMadePrivateOrRefused) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_DATA_HOME", scratch.filePath("data/share").toLocal8Bit()); // not there yet
    const QString own = scratch.filePath("data/share/kwstudio-runtime");
    const QByteArray ownName = QFile::encodeName(own);
    const mode_t savedMask = umask(0); // even an open umask leaves the folder private
    const kwxrun::SocketLocation made = kwxrun::SocketPath();
    umask(savedMask);
    EXPECT_EQ(made.path, own + "/kwstudio-xrun") << made.error.toStdString();
    EXPECT_EQ(PrivateRuntimeFolder().path, own);
    struct stat status {};
    ASSERT_EQ(lstat(ownName.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    chmod(ownName.constData(), 0777); // as another user would leave a folder they made
    EXPECT_TRUE(kwxrun::SocketPath().error.contains("mode 0777"));
    EXPECT_EQ(PrivateRuntimeFolder().path, QString());
    chmod(ownName.constData(), 0700);
    if (CanRunAsAnotherUser()) {
        ASSERT_EQ(chown(ownName.constData(), kOtherUser, kOtherUser), 0);
        EXPECT_TRUE(kwxrun::SocketPath().error.contains("another user"));
        ASSERT_EQ(chown(ownName.constData(), geteuid(), getegid()), 0);
    }
    // A link in its place is not followed, even to a private folder of the user.
    const QString elsewhere = Folder("elsewhere", 0700);
    ASSERT_EQ(rename(ownName.constData(), QFile::encodeName(scratch.filePath("moved")).constData()), 0);
    ASSERT_EQ(symlink(QFile::encodeName(elsewhere).constData(), ownName.constData()), 0);
    EXPECT_TRUE(kwxrun::SocketPath().error.contains("symbolic link"));
}

// A process of another user at the other end of a socket is told apart from one of the same user. Only
// root can run a process as another user; otherwise the case is skipped.
TEST_F(SocketFolder, PeerOfAnotherUserIsRefused) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(kwxrun::PeerIsThisUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    if (!CanRunAsAnotherUser())
        GTEST_SKIP() << "running a process as another user needs root";

    chmod(QFile::encodeName(scratch.path()).constData(), 0755);
    const std::string path = scratch.filePath("open-socket").toStdString();
    const sockaddr_un address = LocalSocketAddress(path);
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    chmod(path.c_str(), 0777);
    ASSERT_EQ(listen(server, 1), 0);
    const pid_t child = fork();
    if (child == 0) { // only system calls from here on
        const int client = socket(AF_UNIX, SOCK_STREAM, 0);
        if (setresuid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
            connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            _exit(1);
        pause();
        _exit(0);
    }
    const EndsChildProcess endChild{child};
    pollfd waiting{server, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 5000), 1) << "the other user's process did not connect";
    const int accepted = accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(kwxrun::PeerIsThisUser(accepted));
    close(accepted);
    close(server);
}

} // namespace
