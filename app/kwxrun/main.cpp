// kwxrun: runs request lines in the running studio and prints its replies.
//
//     kwxrun ["/c <command line>" | "/m <text>" | "/s <text>" | "/l <macro file>"]...
//
// Without arguments the lines are read from standard input. The exit status is the one the studio ends
// the connection with; 2 when the lines cannot be sent: no studio is running, the socket cannot be
// trusted, or the lines are too large for one request.
#include "core/KWTerminalText.h"
#include "host/RemoteRunProtocol.h"
#include "host/RemoteRunSocket.h"
#include "services/KWProduct.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTextStream>

#include <cstdio>
#include <string>

namespace {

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
    QLocalSocket socket;
    socket.connectToServer(location.path);
    if (!socket.waitForConnected(3000))
        return Refuse(QStringLiteral("no " KW_PRODUCT_NAME " is running (nothing listens at %1)").arg(location.path));
    // The requests are the user's: they go only to a studio of the same user.
    if (!kwxrun::PeerIsThisUser(socket.socketDescriptor()))
        return Refuse(QStringLiteral("the process listening at %1 belongs to another user").arg(location.path));
    socket.write(kwxrun::Encode(kwxrun::kConnect, requests));
    socket.flush();
    QByteArray buffer;
    for (;;) {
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
        socket.waitForReadyRead(1000);
        buffer += socket.readAll();
    }
}
