// The control socket (QMP) of a session's qemu, in the user's private runtime folder beside the GDB
// stub's socket (TargetGdbSocket.h). It answers while the board runs, when GDB cannot read: the
// memory shown while running is read here (memory/LiveMemory.h).
//
// One connection per session, made at the first command, its capabilities negotiated once. Each
// command carries an id and waits for the answer with that id, so a command sent while another waits
// (a request answered while the loop runs) never takes the other's answer. qemu's events (the board
// stopped, resumed) are read and dropped as they come, so that nothing piles up in qemu or here.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class QSocketNotifier;

// A control command's answer.
struct KWControlAnswer {
    bool ok = false;     // qemu answered with "return"
    QJsonValue value;    // what it returned
    std::string error;   // qemu's "desc", or why there was no answer
};

class CEmulatorControl {
public:
    // path: the socket qemu listens on.
    explicit CEmulatorControl(std::string path);
    ~CEmulatorControl();
    CEmulatorControl(const CEmulatorControl&) = delete;
    CEmulatorControl& operator=(const CEmulatorControl&) = delete;

    // Runs command with arguments and waits for its answer, at most limitMs; Esc ends the wait.
    KWControlAnswer Execute(const QString& command, const QJsonObject& arguments, int limitMs);
    // A line for the human monitor; its text on success.
    KWControlAnswer HumanMonitor(const std::string& line, int limitMs);
    // Closes the connection for good: the session ended. A waiting command gives up.
    void Close();

private:
    bool Open(std::string& why);
    bool Send(const QByteArray& line, std::string& why);
    // Reads what has come and keeps the answers somebody waits for; the end of the connection closes it.
    void Drain();
    bool Answered(uint64_t id) const { return m_answers.contains(id) || m_fd < 0; }

    std::string m_path;
    int m_fd = -1;
    bool m_closed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_pending;
    uint64_t m_lastId = 0;
    std::set<uint64_t> m_waiting;
    std::map<uint64_t, KWControlAnswer> m_answers;
};
