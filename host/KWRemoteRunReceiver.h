// The remote-run receiver: one outside console client at a time (kwxrun) sends request lines that
// the studio runs: "/m" and "/s" texts for the command window, "/l" macro files, "/c" command lines.
// Replies go back to the client; the connection ends with an exit code.
//
// A macro started with "/l" belongs to its client: what the command window shows while it runs goes to
// the client, the client's later lines wait for its end, and it is stopped when the client goes. A
// macro that fails, is stopped or cannot start (another one runs) ends its client with status 1.
//
// Only processes of the same user are heard, a few at a time; a connection that announces an oversized
// frame, or leaves its request half-sent, is dropped.
#pragma once

#include "core/KWStr.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QPointer>

#include <deque>
#include <map>

class QLocalSocket;
class QTimer;

class CKWRemoteRunReceiver : public QObject {
public:
    // Connections held at once, waiting ones included; more are closed at once.
    static constexpr int kMaxConnections = 8;
    // Replies a client may leave unread before it is dropped.
    static constexpr qint64 kMaxUnreadReplyBytes = 16 * 1024 * 1024;
    // How long a connection may take to deliver its request once accepted, in milliseconds.
    static constexpr int kRequestTimeoutMs = 10000;

    explicit CKWRemoteRunReceiver(int requestTimeoutMs = kRequestTimeoutMs);
    ~CKWRemoteRunReceiver() override;

    // The receiver while it exists (KWXRun talks to its client).
    static CKWRemoteRunReceiver* Instance();

    // Listens at the user's socket. Empty when listening, else why not.
    QString Listen();

    // To the connected client: a text to print, or the end of the connection with an exit code.
    void Reply(const CKWStr& text);
    void End(int exitCode);

private:
    struct Connection {
        QByteArray pending; // what was sent that is not a whole frame yet
        QTimer* deadline;   // drops a connection that has not delivered its request in time
    };

    void Accept();
    void Read(QLocalSocket* socket);
    void Drop(QLocalSocket* socket);
    void Connect(QLocalSocket* socket, const QByteArray& requests);
    void RunLinesWhenUnwound();
    void RunNextLine();
    void RunLine(const CKWStr& line);
    void RunMacro(const CKWStr& name);
    void MacroEnded(int32_t code);
    // The client's lines no longer wait for its macro (it ended, or the client went).
    void StopWaitingForMacro();

    const int m_requestTimeoutMs;
    QLocalServer m_server;
    std::map<QLocalSocket*, Connection> m_connections;
    QPointer<QLocalSocket> m_client;
    std::deque<CKWStr> m_lines;
    bool m_running = false;
    bool m_missedFile = false; // a "/l" of this client named no file: it ends with 1
    // The client whose macro runs; its lines wait while m_waitingForMacro is set.
    QPointer<QLocalSocket> m_macroClient;
    bool m_waitingForMacro = false;
    // The window's output goes to the macro's client (the tee is set).
    bool m_teeSet = false;
};
