// kwxrun: runs request lines in the running studio and prints its replies.
//
//     kwxrun ["/c <command line>" | "/m <text>" | "/s <text>" | "/l <macro file>"]...
//
// Without arguments the lines are read from standard input. The exit status is the one the studio ends
// the connection with; 2 when the lines cannot be sent: no studio is running, the socket cannot be
// trusted, or the lines are too large for one request. Ctrl+C while the studio runs the lines tells it
// that the client leaves (a macro started with "/l" stops) and exits with 130.
#include "core/KWTerminalText.h"
#include "host/RemoteRunProtocol.h"
#include "host/RemoteRunSocket.h"
#include "services/KWProduct.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTextStream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The exit status of a client stopped by Ctrl+C, as a shell reports a program ended by SIGINT.
constexpr int kInterruptedStatus = 128 + SIGINT;

int g_interruptPipe[2] = {-1, -1};

void OnInterrupt(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_interruptPipe[1], &byte, 1); // safe in a signal handler
}

// From here on Ctrl+C is heard on the pipe instead of ending the program at once.
void CatchInterrupts() {
    if (pipe2(g_interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool Interrupted() {
    char byte;
    return g_interruptPipe[0] >= 0 && read(g_interruptPipe[0], &byte, 1) == 1;
}

// Waits up to a second for a reply, for room to send the rest of the request, or for Ctrl+C; answers
// true on Ctrl+C.
bool WaitForSocketOrInterrupt(const QLocalSocket& socket) {
    const short events = short(POLLIN | (socket.bytesToWrite() > 0 ? POLLOUT : 0));
    pollfd waiting[2] = {{int(socket.socketDescriptor()), events, 0}, {g_interruptPipe[0], POLLIN, 0}};
    poll(waiting, g_interruptPipe[0] >= 0 ? 2 : 1, 1000); // a signal ends it early: Ctrl+C is on the pipe
    return Interrupted();
}

// Tells the studio that the client leaves, so that it stops what it runs for it.
int Leave(QLocalSocket& socket) {
    if (socket.state() == QLocalSocket::ConnectedState) {
        socket.write(kwxrun::Encode(kwxrun::kDisconnect, {}));
        socket.waitForBytesWritten(1000);
    }
    return kInterruptedStatus;
}

int Refuse(const QString& why) {
    std::fprintf(stderr, "kwxrun: %s\n", qPrintable(why));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList lines = application.arguments().mid(1);
    if (lines.isEmpty()) {
        QTextStream input(stdin);
        for (QString line = input.readLine(); !line.isNull(); line = input.readLine())
            lines << line;
    }
    const QByteArray requests = lines.join(u'\n').toUtf8();
    if (quint64(requests.size()) > kwxrun::kMaxFrameText)
        return Refuse(QStringLiteral("the request lines are larger than %1 bytes").arg(kwxrun::kMaxFrameText));
    const kwxrun::SocketLocation location = kwxrun::SocketPath();
    if (location.path.isEmpty())
        return Refuse(location.error);
    CatchInterrupts();
    QLocalSocket socket;
    socket.connectToServer(location.path);
    if (!socket.waitForConnected(3000))
        return Refuse(QStringLiteral("no " KW_PRODUCT_NAME " is running (nothing listens at %1)").arg(location.path));
    // The requests are the user's: they go only to a studio of the same user.
    if (!kwxrun::PeerIsThisUser(socket.socketDescriptor()))
        return Refuse(QStringLiteral("the process listening at %1 belongs to another user").arg(location.path));
    if (Interrupted())
        return kInterruptedStatus; // nothing was asked yet
    socket.write(kwxrun::Encode(kwxrun::kConnect, requests));
    socket.flush();
    QByteArray buffer;
    for (;;) {
        if (Interrupted())
            return Leave(socket);
        while (const auto frame = kwxrun::Decode(buffer)) {
            if (frame->kind == kwxrun::kText) {
                // Replies carry project data: the terminal gets its control characters written out.
                const std::string shown = EscapeTerminalControls(frame->text.toStdString());
                std::fwrite(shown.data(), 1, shown.size(), stdout);
                if (!frame->text.endsWith('\n'))
                    std::fputc('\n', stdout);
                std::fflush(stdout);
            } else if (frame->kind == kwxrun::kEnd) {
                return frame->text.toInt();
            }
        }
        if (kwxrun::Oversized(buffer)) {
            std::fprintf(stderr, "kwxrun: the studio sent a reply larger than %u bytes\n", kwxrun::kMaxFrameText);
            return 1;
        }
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) {
            std::fprintf(stderr, "kwxrun: the studio closed the connection\n");
            return 1;
        }
        // The socket and Ctrl+C are waited for together; then the socket is served without waiting.
        if (WaitForSocketOrInterrupt(socket))
            return Leave(socket);
        socket.flush();
        socket.waitForReadyRead(0);
        buffer += socket.readAll();
    }
}
