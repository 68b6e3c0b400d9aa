#include "components/target/session/EmulatorControl.h"

#include "components/target/session/TargetWait.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Most answers come within this time: it is waited for on the socket alone, so that no other request
// runs meanwhile. A slower answer is waited for with the studio's loop running.
constexpr int kQuietWaitMs = 10;
// An answer longer than this is no answer of ours (the largest, 64 KiB dumped byte by byte, is 0.5 MiB).
constexpr qsizetype kLongestLine = 16 << 20;

} // namespace

CEmulatorControl::CEmulatorControl(std::string path) : m_path(std::move(path)) {}

// The notifier goes with the control, never inside its own signal: nothing the signal runs lets go of
// the control. It is not left to the loop to delete: the loop may not turn again before the program
// ends, nor before the component's library, which holds the connected code, is unloaded.
CEmulatorControl::~CEmulatorControl() {
    Close();
    m_notifier.reset();
}

void CEmulatorControl::Close() {
    m_closed = true;
    // Only silenced: this may run inside the notifier's own signal.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        QObject::disconnect(m_notifier.get(), nullptr, nullptr, nullptr);
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
}

bool CEmulatorControl::Open(std::string& why) {
    if (m_closed) {
        why = "the session has ended";
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_path.empty() || m_path.size() >= sizeof address.sun_path) {
        why = "no control socket";
        return false;
    }
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        why = m_path + ": " + std::strerror(errno);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
    // Sent at once, its answer not waited for: a command after it is answered only once it is through,
    // and tells its failure if it failed.
    const QJsonObject negotiate{{"execute", "qmp_capabilities"}, {"id", qint64(++m_lastId)}};
    return Send(QJsonDocument(negotiate).toJson(QJsonDocument::Compact) + '\n', why);
}

bool CEmulatorControl::Send(const QByteArray& line, std::string& why) {
    qsizetype sent = 0;
    const QDeadlineTimer deadline(1000);
    while (sent < line.size() && m_fd >= 0) {
        const ssize_t written = ::send(m_fd, line.constData() + sent, std::size_t(line.size() - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN && !deadline.hasExpired()) {
            pollfd ready{m_fd, POLLOUT, 0};
            ::poll(&ready, 1, 20);
            continue;
        }
        why = "the emulator's control socket: " + std::string(written < 0 ? std::strerror(errno) : "closed");
        Close();
        return false;
    }
    return sent == line.size();
}

void CEmulatorControl::Drain() {
    char buffer[65536];
    for (;;) {
        const ssize_t got = m_fd >= 0 ? ::recv(m_fd, buffer, sizeof buffer, 0) : 0;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            break;
        if (got <= 0) { // qemu ended, or the connection broke
            Close();
            return;
        }
        m_pending.append(buffer, got);
    }
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QJsonObject message = QJsonDocument::fromJson(m_pending.left(end).trimmed()).object();
        m_pending.remove(0, end + 1);
        // Events, the greeting and answers nobody waits for any more have no id waited for.
        const uint64_t id = uint64_t(message.value("id").toInteger(0));
        if (!m_waiting.contains(id))
            continue;
        KWControlAnswer& answer = m_answers[id];
        answer.ok = message.contains("return");
        answer.value = message.value("return");
        if (!answer.ok)
            answer.error = message.value("error").toObject().value("desc").toString("no answer").toStdString();
    }
    if (m_pending.size() > kLongestLine)
        Close();
}

KWControlAnswer CEmulatorControl::Execute(const QString& command, const QJsonObject& arguments, int limitMs) {
    std::string why;
    if (m_fd < 0 && !Open(why))
        return {false, {}, why};
    const uint64_t id = ++m_lastId;
    QJsonObject message{{"execute", command}, {"id", qint64(id)}};
    if (!arguments.isEmpty())
        message.insert("arguments", arguments);
    m_waiting.insert(id);
    if (!Send(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n', why)) {
        m_waiting.erase(id);
        return {false, {}, why};
    }
    const QDeadlineTimer deadline(limitMs);
    const QDeadlineTimer quiet(std::min(kQuietWaitMs, limitMs));
    while (!Answered(id) && !quiet.hasExpired()) {
        pollfd ready{m_fd, POLLIN, 0};
        ::poll(&ready, 1, int(std::max<qint64>(quiet.remainingTime(), 0)));
        Drain();
    }
    KWWaitEnd end = KWWaitEnd::Done;
    if (!Answered(id))
        end = PumpUntil([&] { return Answered(id); }, int(std::max<qint64>(deadline.remainingTime(), 0)));
    m_waiting.erase(id);
    if (const auto it = m_answers.find(id); it != m_answers.end()) {
        KWControlAnswer answer = std::move(it->second);
        m_answers.erase(it);
        return answer;
    }
    if (m_fd < 0)
        return {false, {}, "the emulator closed its control socket"};
    if (end == KWWaitEnd::Esc)
        return {false, {}, "cancelled"};
    return {false, {}, "the emulator did not answer within " + std::to_string(limitMs) + " ms"};
}

KWControlAnswer CEmulatorControl::HumanMonitor(const std::string& line, int limitMs) {
    KWControlAnswer answer = Execute("human-monitor-command", {{"command-line", QString::fromStdString(line)}}, limitMs);
    if (answer.ok && !answer.value.isString()) {
        answer.ok = false;
        answer.error = "the emulator's answer is not a text";
    }
    return answer;
}
