#include "KWRemoteRunReceiver.h"

#include "RemoteRunProtocol.h"
#include "RemoteRunSocket.h"

#include "cmdwin/CommandProcessor.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWHostSock.h"
#include "services/KWMainWindow.h"
#include "services/KWMessagePump.h"
#include "services/KWPath.h"
#include "services/KWQtText.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <optional>
#include <utility>

namespace {

CKWRemoteRunReceiver* g_receiver = nullptr;

int32_t RunCommandLine(const CKWStr& line, CKWStr& result) { return SendLineAsHost(line.c_str(), &result); }

// A line for the command window, run there as if typed; its result is what the window printed for it.
int32_t RunInCommandWindow(const CKWStr& line, CKWStr& result) { return SendAsHost(u"KWSCW", line.c_str(), &result); }

// A request line: its two-character prefix ("/c", "/m", "/s", "/l", any case) and the rest without the
// blanks around it. A line too short for a prefix has none.
struct RequestLine {
    char16_t kind = 0; // 'C', 'M', 'S' or 'L'; 0 for anything else
    CKWStr rest;
};

RequestLine Parse(std::u16string_view line) {
    if (line.size() < 2 || line[0] != u'/')
        return {};
    const char16_t kind = FoldAsciiCase(line[1]);
    if (kind != u'C' && kind != u'M' && kind != u'S' && kind != u'L')
        return {};
    return {kind, CKWStr(TrimBlanks(line.substr(2)))};
}

bool IsFile(const CKWStr& path) { return QFileInfo(ToQString(path)).isFile(); }

// A macro file (quotes around it taken off) named relative to the current project's folder, else to
// the command window's folder; empty when it is in neither.
CKWStr FindMacroFile(const CKWStr& name) {
    if (name.IsEmpty())
        return {};
    const CKWStr written = kwpath::WithSlashes(WithoutQuotes(name.View()));
    if (kwpath::IsAbsolute(written.View()))
        return IsFile(written) ? written : CKWStr();
    constexpr struct {
        const char16_t* command;
        const char16_t* arguments;
    } kFolders[] = {{u"KWFolder", u"/GetPath,Project"}, {u"KWGETCURRENTDIR", u""}};
    for (const auto& ask : kFolders) {
        CKWStr folder;
        if (SendAsHost(ask.command, ask.arguments, &folder) < 0 || folder.IsEmpty())
            continue;
        if (const std::optional<CKWStr> path = kwpath::Combine(folder.View(), written.View()); path && IsFile(*path))
            return *path;
    }
    return {};
}

} // namespace

CKWRemoteRunReceiver::CKWRemoteRunReceiver(int requestTimeoutMs) : m_requestTimeoutMs(requestTimeoutMs) {
    g_receiver = this;
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] { Accept(); });
}

// The client gets what was written to it and its end; then the server and every socket go, with their
// connections to this object, so that no socket can reach the members while they are destroyed.
CKWRemoteRunReceiver::~CKWRemoteRunReceiver() {
    if (g_receiver == this)
        g_receiver = nullptr;
    // A macro that outlives the receiver prints to nobody.
    if (CCommandProcessor* window = CCommandProcessor::Instance(); window != nullptr && m_teeSet)
        window->SetOutputTee(nullptr);
    m_waitingForMacro = false;
    End(0);
    m_server.disconnect(this);
    m_server.close();
    while (!m_connections.empty())
        Drop(m_connections.begin()->first);
}

CKWRemoteRunReceiver* CKWRemoteRunReceiver::Instance() { return g_receiver; }

QString CKWRemoteRunReceiver::Listen() {
    const kwxrun::SocketLocation location = kwxrun::SocketPath();
    if (location.path.isEmpty())
        return location.error;
    // A socket file left by a studio that ended without cleaning up would block the name.
    QLocalSocket probe;
    probe.connectToServer(location.path);
    if (probe.waitForConnected(200)) {
        probe.abort();
        return QStringLiteral("another studio is listening at ") + location.path;
    }
    QLocalServer::removeServer(location.path);
    if (!m_server.listen(location.path))
        return m_server.errorString();
    return {};
}

void CKWRemoteRunReceiver::Accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (int(m_connections.size()) >= kMaxConnections || !kwxrun::PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket] { Drop(socket); });
        deadline->start(m_requestTimeoutMs);
        m_connections.emplace(socket, Connection{{}, deadline});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Drop(socket); });
    }
}

void CKWRemoteRunReceiver::Read(QLocalSocket* socket) {
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    QByteArray& buffer = found->second.pending;
    buffer += socket->readAll();
    while (const auto frame = kwxrun::Decode(buffer)) {
        if (frame->kind == kwxrun::kConnect) {
            found->second.deadline->stop();
            Connect(socket, frame->text);
        } else if (frame->kind == kwxrun::kDisconnect) {
            // The client leaves: its place is free for the next one.
            Drop(socket);
            return;
        }
    }
    if (kwxrun::Oversized(buffer))
        Drop(socket);
}

// Forgets the socket and frees it once its signals have returned. A client that goes takes its lines
// with it, and its macro is stopped.
void CKWRemoteRunReceiver::Drop(QLocalSocket* socket) {
    if (m_connections.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    const bool itsMacroRuns = m_waitingForMacro && socket == m_macroClient;
    if (socket == m_client) {
        m_client = nullptr;
        m_lines.clear();
    }
    if (itsMacroRuns) {
        StopWaitingForMacro();
        SendAsHost(u"KWMACROESC", u"");
    }
}

void CKWRemoteRunReceiver::Connect(QLocalSocket* socket, const QByteArray& requests) {
    if (m_client != nullptr && m_client != socket) {
        // One client at a time: the one connected so far is told and ended, and its macro stopped.
        const bool itsMacroRuns = m_waitingForMacro && m_client == m_macroClient;
        m_client->write(kwxrun::Encode(kwxrun::kText, "Double connection\n"));
        End(1);
        if (itsMacroRuns)
            SendAsHost(u"KWMACROESC", u"");
    }
    m_client = socket;
    m_lines.clear();
    m_missedFile = false;
    const CKWStr text = CKWStr::FromUtf8(requests.toStdString());
    const CKWTokenList lines(text.c_str(), u'\n', true, true, true);
    for (int i = 0; i < lines.Count(); ++i)
        if (*lines.GetToken(i) != 0)
            m_lines.emplace_back(lines.GetToken(i));
    if (!m_running) {
        m_running = true;
        RunLinesWhenUnwound();
    }
}

// A line runs when no command, pump or dialog is on the stack, one per turn of the event loop: the
// studio stays responsive, a second client is heard, and a line never runs inside another.
void CKWRemoteRunReceiver::RunLinesWhenUnwound() {
    CKWMessagePump::Instance().PostWhenUnwound([receiver = QPointer<CKWRemoteRunReceiver>(this)] {
        if (receiver != nullptr)
            receiver->RunNextLine();
    });
}

void CKWRemoteRunReceiver::RunNextLine() {
    if (m_client == nullptr || m_lines.empty()) {
        m_running = false;
        if (m_client != nullptr)
            End(std::exchange(m_missedFile, false) ? 1 : 0);
        return;
    }
    const CKWStr line = m_lines.front();
    m_lines.pop_front();
    {
        // While the line runs the studio does not end under it: the end waits for it to return.
        const CKWMessagePump::Nested running;
        const CKWOutsideLine outside;
        RunLine(line);
    }
    if (!m_waitingForMacro)
        RunLinesWhenUnwound();
}

void CKWRemoteRunReceiver::RunLine(const CKWStr& line) {
    const RequestLine request = Parse(line.View());
    const QPointer<QLocalSocket> client = m_client;
    CKWStr result;
    switch (request.kind) {
    case u'M': RunInCommandWindow(request.rest, result); break;
    case u'C':
    case u'S':
        if (request.kind == u'C')
            RunCommandLine(request.rest, result);
        else
            RunInCommandWindow(request.rest, result);
        // A client that connected while the line ran ended the line's client: the answer is not theirs.
        if (!result.IsEmpty() && m_client == client)
            Reply(result);
        break;
    case u'L': RunMacro(request.rest); break;
    default: break; // not a request line
    }
}

// The macro runs on the command window's run loop; the client hears what the window shows until it
// ends, and its next line waits for that.
void CKWRemoteRunReceiver::RunMacro(const CKWStr& name) {
    const CKWStr file = FindMacroFile(name);
    if (file.IsEmpty()) {
        CKWStr reply(u"File does not exist. ( ");
        reply += name.View();
        reply += u" )";
        Reply(reply);
        m_missedFile = true; // its lines go on, and it ends with 1: a macro it asked for did not run
        return;
    }
    CKWStr start(u"< \"");
    start += file.View();
    start += u"\"";
    const QPointer<QLocalSocket> client = m_client;
    CKWStr result;
    const int32_t code = SendAsHost(u"KWSCW", start.c_str(), &result);
    CCommandProcessor* window = CCommandProcessor::Instance();
    if (code < 0 || window == nullptr || !window->MacroRunning()) {
        // Refused (another macro runs, the file's blocks do not match): the client is told why.
        if (code < 0 && m_client == client) {
            if (!result.IsEmpty())
                Reply(result);
            End(1);
        }
        return;
    }
    if (m_client != client) {
        // A client that connected while the macro started ended this one: the macro has no client.
        SendAsHost(u"KWMACROESC", u"");
        return;
    }
    m_macroClient = client;
    m_waitingForMacro = true;
    m_teeSet = true;
    window->SetOutputTee([this, client](const CKWStr& shown) {
        if (client != nullptr && client == m_client)
            Reply(shown);
    });
    window->Runner().WhenEnded([receiver = QPointer<CKWRemoteRunReceiver>(this)](int32_t ended) {
        if (receiver != nullptr)
            receiver->MacroEnded(ended);
    });
}

void CKWRemoteRunReceiver::MacroEnded(int32_t code) {
    if (CCommandProcessor* window = CCommandProcessor::Instance(); window != nullptr && std::exchange(m_teeSet, false))
        window->SetOutputTee(nullptr);
    if (!m_waitingForMacro)
        return; // its client went before it ended
    // A macro that failed or was stopped said so in the window's lines; its client ends with a failure.
    if (code != kKWDone && m_client == m_macroClient)
        End(1);
    StopWaitingForMacro();
}

void CKWRemoteRunReceiver::StopWaitingForMacro() {
    if (!std::exchange(m_waitingForMacro, false))
        return;
    m_macroClient = nullptr;
    RunLinesWhenUnwound();
}

// A client that does not read its replies is dropped before they pile up in the studio.
void CKWRemoteRunReceiver::Reply(const CKWStr& text) {
    if (m_client == nullptr)
        return;
    if (m_client->bytesToWrite() > kMaxUnreadReplyBytes) {
        QLocalSocket* reader = m_client;
        m_client = nullptr;
        m_lines.clear();
        Drop(reader);
        return;
    }
    m_client->write(kwxrun::Encode(kwxrun::kText, QByteArray::fromStdString(text.ToUtf8())));
}

void CKWRemoteRunReceiver::End(int exitCode) {
    if (m_client == nullptr)
        return;
    m_client->write(kwxrun::Encode(kwxrun::kEnd, QByteArray::number(exitCode)));
    m_client->flush();
    m_client->disconnectFromServer();
    const bool itsMacroRuns = m_waitingForMacro && m_client == m_macroClient;
    m_client = nullptr;
    m_lines.clear();
    // Ended while its macro runs (KWXRun in the macro): the macro goes on without a client.
    if (itsMacroRuns)
        StopWaitingForMacro();
}
